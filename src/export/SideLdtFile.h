// One loose EULUMDAT file for one side (or arm, or pole) of the configured luminaire, joined
// from the files of the light sources on it: a side lit by seven 300 mm modules is one file a
// lighting designer can use, not seven. "Save photometric files" (PhotometricFiles.h) calls it
// with the loose files its per-source step wrote; the .uld keeps one object per source.
//
// The joined file is the first source's file with: the luminaire's length the side's body
// (the modules of a 2000 mm body light 1800 mm of it) or, when longer or the body's length is
// not known, the sources' lengths end to end; the luminous area's length the sum of the
// sources' (the modules lie end to end along C0-C180), widths and heights the largest, lamps,
// lumens and watts the sums, and the intensities per 1000 lm, the downward flux fraction, the
// light output ratio and the utilisation factors the sources' own weighted by their lumens,
// which is the relative curve of their light together. Line 9 names the luminaire and what
// the file stands for ("<luminaire> - side 1"), line 10 the side's article, line 11 the joined
// file's own name (not its first source's): the IES file built from it says the same.
#pragma once

#include <string>
#include <vector>

namespace fendrel::dlx {

// What the joined file says of its side (UTF-8 texts).
struct TLooseSide {
  std::string luminaireName;
  std::string standsFor; // "side 1", "pole", "Seite 1", "Mast": in the window's language
  std::string article;   // the side's part-list code; empty: the first file's number stands
  double bodyLength = 0; // mm, 0 when not known
  std::string fileName;  // the joined file's own name; empty: the first file's name stands
};

// The files are the writer's bytes (Windows-1252, CR LF lines), one lamp set each. Line 9 keeps
// what it stands for whole and, within the format's 78 characters, the luminaire name's first
// clause and the technical data after its last " - " with as many of the clauses between as
// fit (else as many clauses or words as fit); line 10 is cut there too. False, with the
// reason, when one is not such a file. Files on different angle grids cannot be averaged: the
// first file's curve then stands for them all, and note says so.
bool JoinSideLdtFiles(const std::vector<std::string> &files, const TLooseSide &side, std::string &joined,
                      std::string &reason, std::string &note);

} // namespace fendrel::dlx
