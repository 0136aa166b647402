/*
 * Sends the message as a warning to the current core, if there is one, then throws ELispError. The
 * cell overload first captures the cell's quoted printed text for the error.
 */
#include "lisp/LispError.h"

#include "lisp/Cell.h"
#include "lisp/LispCore.h"

namespace fendrel::lisp {

void RaiseLispError(const std::string &message, const TBvCell *cell) {
  std::optional<std::string> text;
  if (cell) text = cell->ToQuotedString();
  if (TBvLispCore *core = CurrentCore()) core->Warning(message);
  throw ELispError(message, std::move(text));
}

void RaiseLispError(const std::string &message) {
  if (TBvLispCore *core = CurrentCore()) core->Warning(message);
  throw ELispError(message);
}

} // namespace fendrel::lisp
