// The curve file the instance calculation reads: a photometry of the catalogue (or the user
// database) written as little-endian six-byte reals, twenty head records (plane count, type,
// symmetry, gamma count and step, fluxes) and then the intensities C plane by C plane at
// gamma 0..180. The instance calculation writes it into its curve folder and reads its head.
#pragma once

#include "photometry/PhotometricData.h"

#include <string>

namespace fendrel::photometry {

inline constexpr int kCurveFileHeadRecords = 20;

// Results of the curve-file writer beside the loader's own.
inline constexpr int kCurveFileWritten = 1;
inline constexpr int kCurveFileError = -2;
inline constexpr int kCurveFileType = -4;
inline constexpr int kCurveFileDownwardFlux = -11;
inline constexpr int kCurveFileEfficiency = -12;

// The file's bytes for a loaded curve and its record (intensities per 1000 lm; raw keeps
// them so, otherwise they are scaled to the catalogue flux): 1, or -4, -11, -12 when the
// curve head is out of range (bytes then empty).
int EncodeCurveFile(const SectionedCurve &curve, const PhotometricRecord &record, bool raw,
                    std::string &bytes);

// Loads the curve by code (filters applied) and writes <folder>/<code>: 1 on success, the
// loader's result when it is not 1, -4/-11/-12 for a head out of range, -2 for a code that is
// not a plain file name or a file that cannot be written. No file of that name is left
// behind by a failure.
int ExportCurveBinary(const std::string &code, const std::string &folder, bool fromNetwork, bool raw);

} // namespace fendrel::photometry
