// The six-byte real of the catalogue's photometric value blocks: byte 0 the exponent with
// bias 129 (0 means the value 0), bytes 1 to 5 a 39-bit little-endian mantissa with an
// implicit leading 1, bit 7 of byte 5 the sign. The section reader decodes it; the curve-file
// and EULUMDAT writers encode it. Both directions are exact: a decoded value encodes back to
// the same bytes, and encoding rounds the mantissa to the nearest 39-bit value.
#pragma once

#include <cstdint>
#include <span>

namespace fendrel::photometry {

constexpr int kSixByteRealSize = 6;

double DecodeSixByteReal(std::span<const std::uint8_t, kSixByteRealSize> bytes);

// False when the value cannot be represented (not finite, beyond about 1.7e38, or a non-zero
// value below about 2.9e-39); the bytes are then six zeros, the value a writer puts instead.
bool EncodeSixByteReal(double value, std::span<std::uint8_t, kSixByteRealSize> bytes);

} // namespace fendrel::photometry
