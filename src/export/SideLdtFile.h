// One loose EULUMDAT file for one side (or arm, or pole) of the configured luminaire, joined
// from the files of the light sources on it: a side lit by seven 300 mm modules is one file a
// lighting designer can use, not seven. "Save photometric files" (PhotometricFiles.h) calls it
// with the loose files its per-source step wrote; the .uld keeps one object per source.
//
// The joined file is the first source's file with: the lengths of the luminaire and of its
// luminous area the sum of the sources' (the modules lie end to end along C0-C180), widths and
// heights the largest, lamps, lumens and watts the sums, and the intensities per 1000 lm, the
// downward flux fraction, the light output ratio and the utilisation factors the sources' own
// weighted by their lumens, which is the relative curve of their light together. Line 9 names
// the sources' product when they share one, else the luminaire, then " - " and what the file
// stands for ("side 1", "pole").
#pragma once

#include <string>
#include <vector>

namespace fendrel::dlx {

// The files are the writer's bytes (Windows-1252, CR LF lines), one lamp set each; the name is
// UTF-8. False, with the reason, when one is not such a file. Files on different angle grids
// cannot be averaged: the first file's curve then stands for them all, and note says so.
bool JoinSideLdtFiles(const std::vector<std::string> &files, const std::string &luminaireName,
                      const std::string &standsFor, std::string &joined, std::string &reason,
                      std::string &note);

} // namespace fendrel::dlx
