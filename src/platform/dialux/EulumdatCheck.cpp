/*
 * Checks an EULUMDAT text by its structure alone. The text is cut into trimmed lines and four
 * header counts are read within fixed limits. From those counts the code works out where the angle
 * block and the intensity block must start, and how many lines the file must hold. Every line from
 * the direct ratios to the end must be a number, and the total must match exactly; the first
 * disagreement ends the check and fills message.
 */
#include "platform/dialux/EulumdatCheck.h"

#include "platform/TextTrim.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace fendrel::platform::dialux {

namespace {

// Header lines (1-based) of the counts the check reads.
constexpr std::size_t kSymmetryLine = 3, kPlanesLine = 4, kGammaLine = 6, kLampSetsLine = 26;
constexpr std::size_t kHeaderLines = 26, kLampSetLines = 6, kDirectRatioLines = 10;
// Far above any real file, low enough that no count can overflow.
constexpr long kMaxPlanes = 3600, kMaxGammaAngles = 3600, kMaxLampSets = 1000;

// Splits on '\n' only and trims each piece with kLineEndBlanks. Trailing empty lines are dropped,
// so a final newline adds no line. Blank lines in the middle stay and later fail as numbers. Empty
// input gives no lines.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(TrimView(bytes.substr(start), kLineEndBlanks));
      break;
    }
    lines.push_back(TrimView(bytes.substr(start, end - start), kLineEndBlanks));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  return lines;
}

// A real in the C locale; a decimal comma, as some writers put it, reads as a point.
bool ReadReal(std::string_view text, double &value) {
  if (text.empty() || text.size() > 64) return false;
  std::string copy(text);
  for (char &c : copy)
    if (c == ',') c = '.';
  const char *begin = copy.data();
  // from_chars refuses a leading '+', so it is stepped over here; a '-' is left for from_chars.
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, copy.data() + copy.size(), value);
  return ec == std::errc() && end == copy.data() + copy.size() && std::isfinite(value);
}

bool ReadCount(std::string_view text, long low, long high, long &value) {
  double real = 0;
  // A count must be a whole value inside [low, high]: "24.0" reads as 24, "24.5" fails.
  if (!ReadReal(text, real) || real != std::floor(real) || real < low || real > high) return false;
  value = static_cast<long>(real);
  return true;
}

} // namespace

// Symmetry 0 stores every C-plane, 1 stores one, 2 and 3 store half plus one, and 4 stores a
// quarter plus one. Example: 24 planes and 19 gamma angles under symmetry 4 give (6 + 1) * 19 =
// 133 values.
long EulumdatValueCount(int symmetry, long planes, long gammaAngles) {
  switch (symmetry) {
  case 0:
    return planes * gammaAngles;
  case 1:
    return gammaAngles;
  case 2:
  case 3:
    return (planes / 2 + 1) * gammaAngles;
  case 4:
    return (planes / 4 + 1) * gammaAngles;
  default:
    return -1;
  }
}

bool CheckEulumdat(std::string_view bytes, std::string &message) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (lines.size() < kHeaderLines) {
    message = fmt::format("the header has {} of its {} lines", lines.size(), kHeaderLines);
    return false;
  }
  long symmetry = 0, planes = 0, gammaAngles = 0, lampSets = 0;
  if (!ReadCount(lines[kSymmetryLine - 1], 0, 4, symmetry)) {
    message = fmt::format("line {}: the symmetry is not 0 to 4", kSymmetryLine);
    return false;
  }
  if (!ReadCount(lines[kPlanesLine - 1], 1, kMaxPlanes, planes)) {
    message = fmt::format("line {}: the number of C-planes is not 1 to {}", kPlanesLine, kMaxPlanes);
    return false;
  }
  if (!ReadCount(lines[kGammaLine - 1], 1, kMaxGammaAngles, gammaAngles)) {
    message = fmt::format("line {}: the number of gamma angles is not 1 to {}", kGammaLine, kMaxGammaAngles);
    return false;
  }
  if (!ReadCount(lines[kLampSetsLine - 1], 1, kMaxLampSets, lampSets)) {
    message = fmt::format("line {}: the number of lamp sets is not 1 to {}", kLampSetsLine, kMaxLampSets);
    return false;
  }
  // The symmetry is 0..4 here, so values is never -1. Example: one lamp set, 24 planes, 19 gamma
  // angles and symmetry 1 put the angles after 42 lines and the values after 85, and the file must
  // then have exactly 104 lines.
  const long values = EulumdatValueCount(static_cast<int>(symmetry), planes, gammaAngles);
  const std::size_t anglesStart =
      kHeaderLines + kLampSetLines * static_cast<std::size_t>(lampSets) + kDirectRatioLines;
  const std::size_t valuesStart = anglesStart + static_cast<std::size_t>(planes + gammaAngles);
  const std::size_t expected = valuesStart + static_cast<std::size_t>(values);
  if (lines.size() < valuesStart) {
    message = fmt::format("the file ends at line {} before its {} C-plane and {} gamma angles", lines.size(),
                          planes, gammaAngles);
    return false;
  }
  // Starts at the direct ratios (the 33rd line with one lamp set), so ratios, angles, intensities
  // and any extra lines must all be numbers before the count is compared.
  for (std::size_t i = anglesStart - kDirectRatioLines; i < lines.size(); ++i) {
    double value = 0;
    if (!ReadReal(lines[i], value)) {
      message = fmt::format("line {} is not a number", i + 1);
      return false;
    }
  }
  if (lines.size() != expected) {
    message = fmt::format("the header announces {} intensity values, the file holds {}", values,
                          lines.size() - valuesStart);
    return false;
  }
  return true;
}

} // namespace fendrel::platform::dialux
