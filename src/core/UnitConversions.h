// Lengths between millimetres and feet, for the imperial unit of measure (UnitaMisura 1):
// the attribute values and the technical descriptions convert with these.
#pragma once

#include <cstdint>

namespace fendrel::core {

// Millimetres times 0.0032808398950131; 0 when the product is not a finite number.
double MmToFeet(double mm);

// Feet times 304.8, rounded to the nearest integer with halves to even; 0 when the product
// is not finite or does not fit a 64-bit integer.
std::int64_t FeetToMm(double feet);

} // namespace fendrel::core
