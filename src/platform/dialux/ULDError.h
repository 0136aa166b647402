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

// A luminaire file that could not be written: the file and the system's words for why ("No
// space left on device"), which the main window shows beside its own message.
class EULDWriteError : public EULDError {
public:
  EULDWriteError(const std::string &file, const std::string &reason)
      : EULDError("cannot write the luminaire file \"" + file + "\": " + reason), file_(file),
        reason_(reason) {}
  const std::string &File() const { return file_; }
  const std::string &Reason() const { return reason_; }

private:
  std::string file_, reason_;
};

// The values must be finite numbers (a NaN or an infinity would reach the .uld): otherwise
// EULDError naming the operation.
double RequireFinite(double value, const char *operation);
void RequireFinite(const TULDVector &values, const char *operation);
void RequireFinite(const TULDRotationRange &range, const char *operation);

} // namespace fendrel::platform::dialux
