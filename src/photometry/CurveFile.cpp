/*
 * Turns a loaded curve and its photometric record into the bytes of the curve file and writes them
 * under a folder. ExportCurveBinary checks the code, loads the curve by it and encodes it with
 * EncodeCurveFile. It then writes the file atomically and deletes any file of that name when a
 * step fails.
 */
#include "photometry/CurveFile.h"

#include "photometry/CurveInterpolation.h"
#include "photometry/CurveLoading.h"
#include "photometry/SixByteReal.h"
#include "platform/SafeFile.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fendrel::photometry {

namespace {

void Append(std::string &bytes, double value) {
  std::array<std::uint8_t, kSixByteRealSize> b{};
  // NaN, negative values and values the encoder rejects are written as six zero bytes.
  if (!(value >= 0) || !EncodeSixByteReal(value, b)) b.fill(0);
  bytes.append(reinterpret_cast<const char *>(b.data()), b.size());
}

// A code names one file inside the folder: no separators, no "." or "..".
bool PlainFileName(const std::string &code) {
  if (code.empty() || code == "." || code == "..") return false;
  for (const char c : code)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

} // namespace

int EncodeCurveFile(const SectionedCurve &curve, const PhotometricRecord &record, bool raw,
                    std::string &bytes) {
  bytes.clear();
  if (curve.photometryType < 1 || curve.photometryType > 3) return kCurveFileType;
  // One section or symmetry 1 writes flag 1; every other symmetry writes 0.
  const int symmetry = curve.sectionCount == 1 || curve.symmetry == 1 ? 1 : 0;
  const long downward = std::lround(curve.downwardFlux);
  // Rounded first: 100.4 passes as 100, while 100.6 rounds to 101 and gives -11.
  if (!std::isfinite(curve.downwardFlux) || downward < 0 || downward > 100) return kCurveFileDownwardFlux;
  long efficiency = std::isfinite(curve.efficiency) ? std::lround(curve.efficiency) : -1;
  if (efficiency < 0) return kCurveFileEfficiency;
  // An efficiency above 100 is written as 100; NaN or a value below 0 has already returned -12.
  efficiency = std::min(efficiency, 100L);
  const double flux = std::isfinite(curve.catalogueFlux) ? std::round(curve.catalogueFlux) : 0.0;

  const bool regular = curve.curveState == 0;
  // State 0 writes the curve's sections; any other state writes the record's plane grid.
  const int planes = regular ? curve.sectionCount : record.planeCount;
  std::array<double, kCurveFileHeadRecords> head{};
  head[0] = planes;
  head[1] = curve.photometryType;
  head[2] = symmetry;
  head[3] = kGammaValues;
  head[4] = 1.0;
  head[15] = 1;
  head[17] = flux;
  // Upward and output fluxes: flux 3000 lm with 80 percent downward and efficiency 75 gives 600
  // and 2250.
  head[18] = static_cast<double>(100 - downward) * 0.01 * flux;
  head[19] = static_cast<double>(efficiency) * 0.01 * flux;
  bytes.reserve(static_cast<std::size_t>(kCurveFileHeadRecords + planes * kGammaValues) * kSixByteRealSize);
  for (const double v : head)
    Append(bytes, v);

  // A flux of 3000 lm multiplies the per-1000 lm values by 3; a non-finite flux, read as 0, zeroes
  // them all.
  const double scale = raw ? 1.0 : flux / 1000.0;
  const int over360 = curve.fullPlaneCount;
  for (int j = 0; j < planes; ++j) {
    for (int g = 0; g < kGammaValues; ++g) {
      double value = 0;
      if (regular) {
        // With 24 full planes, plane j sits at 15j degrees; a count of 0 or 1 reads every plane at
        // C0.
        const double c = over360 <= 1 ? 0.0 : j * (360.0 / over360);
        value = SectionIntensityAt(curve, c, g, 0);
      } else {
        // The spacing is rounded to whole degrees: 7 planes step by 51, not 51.43.
        const double c = j * std::round(360.0 / planes);
        value = IntensityAt(record.planeCount, c * M_PI / 180, g * M_PI / 180, 0, record.intensity);
      }
      Append(bytes, value * scale);
    }
  }
  return kCurveFileWritten;
}

int ExportCurveBinary(const std::string &code, const std::string &folder, bool fromNetwork, bool raw) {
  if (!PlainFileName(code)) return kCurveFileError;
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  const int loaded = LoadCurveByCode(code, fromNetwork, true, true, false, false, 1.0, 0, 0, curve, record);
  if (loaded != clrLoaded) return loaded;
  std::string bytes;
  const int encoded = EncodeCurveFile(*curve, *record, raw, bytes);
  const std::filesystem::path path = std::filesystem::path(folder) / code;
  std::error_code ignored;
  if (encoded != kCurveFileWritten) {
    // Removal errors are ignored; the removal only keeps an older file of this name from
    // remaining.
    std::filesystem::remove(path, ignored);
    return encoded;
  }
  if (!platform::WriteOwnFileAtomically(path, bytes)) {
    std::filesystem::remove(path, ignored);
    return kCurveFileError;
  }
  return kCurveFileWritten;
}

} // namespace fendrel::photometry
