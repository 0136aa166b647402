// Built-ins that define functions.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <algorithm>
#include <fmt/printf.h>

namespace fendrel::lisp::builtins {

TBvCell *Defun(TBvLispCore &core, TBvCell *args) {
  if (CellListLength(args) < 3)
    RaiseLispError(fmt::sprintf(msg::kArgCountIn, "DEFUN", ToQuotedString(args)), args);
  TBvCell *nameCell = args->Car();
  if (nameCell) UpperName(std::string(nameCell->Text), nameCell->Text);
  const std::string name = ToQuotedString(nameCell);
  TBvCell *params = args->Cdr()->Car();
  TBvCell *body = args->Cdr()->Cdr();
  TBvCell *fn = core.CMM().DefineUserFunction(name, "", body, params);
  if (!core.CurrentSource().empty()) {
    std::string entry = fn->ToQuotedString() + " " + core.CurrentSource();
    auto &defined = core.DefinedFunctions();
    if (std::find(defined.begin(), defined.end(), entry) == defined.end())
      defined.push_back(std::move(entry));
  }
  return fn;
}

TBvCell *Lambda(TBvLispCore &core, TBvCell *args) {
  TBvCell *params = args ? args->Car() : nullptr;
  TBvCell *body = args ? args->Cdr() : nullptr;
  return core.CMM().DefineUserFunction("LAMBDAREF", "", body, params);
}

} // namespace fendrel::lisp::builtins
