// The error every operation of the luminaire-data components raises: a message saying what
// failed, naming the file where a file is at fault. The export's wrappers catch it and write
// their own name, ": " and the message to the export log.
#pragma once

#include "platform/dialux/ULDTypes.h"

#include <stdexcept>
#include <string>

namespace fendrel::platform::dialux {

class EULDError : public std::runtime_error {
public:
  explicit EULDError(const std::string &message) : std::runtime_error(message) {}
};

// The values must be finite numbers (a NaN or an infinity would reach the .uld): otherwise
// EULDError naming the operation.
double RequireFinite(double value, const char *operation);
void RequireFinite(const TULDVector &values, const char *operation);
void RequireFinite(const TULDRotationRange &range, const char *operation);

} // namespace fendrel::platform::dialux
