/*
 * Decoding rebuilds the 39-bit mantissa from bytes 1 to 4 and the low seven bits of byte 5, then
 * scales 1.m by the unbiased exponent; encoding goes the other way through frexp and rounds the
 * mantissa.
 */
#include "photometry/SixByteReal.h"

#include <algorithm>
#include <cmath>

namespace fendrel::photometry {

namespace {

constexpr int kExponentBias = 129;
constexpr int kMantissaBits = 39;
constexpr std::uint64_t kMantissaLimit = std::uint64_t{1} << kMantissaBits;

} // namespace

double DecodeSixByteReal(std::span<const std::uint8_t, kSixByteRealSize> b) {
  // An exponent byte of 0 gives zero whatever the other bytes hold.
  if (b[0] == 0) return 0.0;
  std::uint64_t mantissa = 0;
  for (int i = 4; i >= 1; --i)
    mantissa = (mantissa << 8) | b[static_cast<std::size_t>(i)];
  mantissa |= static_cast<std::uint64_t>(b[5] & 0x7F) << 32;
  const double fraction = 1.0 + std::ldexp(static_cast<double>(mantissa), -kMantissaBits);
  // Example: exponent byte 130 with a zero mantissa gives 1.0 times 2^(130 - 129) = 2.0.
  const double value = std::ldexp(fraction, b[0] - kExponentBias);
  return (b[5] & 0x80) != 0 ? -value : value;
}

bool EncodeSixByteReal(double value, std::span<std::uint8_t, kSixByteRealSize> b) {
  std::fill(b.begin(), b.end(), std::uint8_t{0});
  if (value == 0.0) return true;
  if (!std::isfinite(value)) return false;
  int exponent = 0;
  // |value| = f * 2^exponent with f in [0.5, 1): the format's 1.m is 2f, its power exponent - 1.
  const double f = std::frexp(std::fabs(value), &exponent);
  // 2f - 1 holds at most 53 significant bits, so the scaled product is exact before rounding.
  auto mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(2.0 * f - 1.0, kMantissaBits)));
  int biased = exponent - 1 + kExponentBias;
  // Rounding can carry 2f - 1 up to exactly 1, which is 2^39 after scaling; that is 1.0 at the
  // next power, so the mantissa wraps to 0 and the exponent grows by one.
  if (mantissa == kMantissaLimit) {
    mantissa = 0;
    ++biased;
  }
  // Checked after the carry, so a value that rounds up past 255 is refused too; the bytes stay
  // zero from the fill.
  if (biased < 1 || biased > 255) return false;
  b[0] = static_cast<std::uint8_t>(biased);
  for (std::size_t i = 1; i <= 4; ++i) {
    b[i] = static_cast<std::uint8_t>(mantissa & 0xFF);
    mantissa >>= 8;
  }
  b[5] = static_cast<std::uint8_t>((mantissa & 0x7F) | (value < 0 ? 0x80 : 0));
  return true;
}

} // namespace fendrel::photometry
