// The interpreter's exceptions. ELispError is what formulas, the reader and the argument checks
// raise; it carries the printed text of the offending cell (never the cell, which may be gone
// by the time the error is reported). EBvFloatError and EBvIntError stand for the platform's
// arithmetic faults; the evaluator reports the first with its own message and the second as
// "Errore di eccezione", as the system did.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace fendrel::lisp {

class TBvCell;

class ELispError : public std::runtime_error {
public:
  explicit ELispError(const std::string &message, std::optional<std::string> cellText = std::nullopt)
      : std::runtime_error(message), cellText_(std::move(cellText)) {}
  bool HasCell() const { return cellText_.has_value(); }
  // The quoted printed form of the offending cell.
  const std::optional<std::string> &CellText() const { return cellText_; }

private:
  std::optional<std::string> cellText_;
};

// Floating-point fault: division by zero, invalid operation, overflow.
class EBvFloatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Integer fault: overflow or a value outside the signed 32-bit range.
class EBvIntError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Builds the error with the cell's printed form, sends the message as a warning through the
// current core, and raises it.
[[noreturn]] void RaiseLispError(const std::string &message, const TBvCell *cell);
// The same without a cell.
[[noreturn]] void RaiseLispError(const std::string &message);

} // namespace fendrel::lisp
