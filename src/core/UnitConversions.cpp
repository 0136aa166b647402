#include "core/UnitConversions.h"

#include <cmath>

namespace fendrel::core {

namespace {
constexpr double kFeetPerMm = 0.0032808398950131;
constexpr double kMmPerFoot = 304.8;
// 2^63: the first double past the 64-bit integer range.
constexpr double kInt64Limit = 9223372036854775808.0;
} // namespace

double MmToFeet(double mm) {
  double feet = mm * kFeetPerMm;
  return std::isfinite(feet) ? feet : 0.0;
}

std::int64_t FeetToMm(double feet) {
  double mm = feet * kMmPerFoot;
  if (!std::isfinite(mm)) return 0;
  // Halves to even, whatever the floating-point rounding mode of the process.
  double lower = std::floor(mm);
  double fraction = mm - lower;
  double rounded = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
  if (rounded >= kInt64Limit || rounded < -kInt64Limit) return 0;
  return static_cast<std::int64_t>(rounded);
}

} // namespace fendrel::core
