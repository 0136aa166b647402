// Control forms.
#include "lisp/Cell.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

TBvCell *If(TBvLispCore &, TBvCell *args) {
  CheckArgCountIn("IF", args, {2, 3});
  if (!IsNil(Eval(args->Car()))) return Eval(args->Cdr()->Car());
  TBvCell *alternative = args->Cdr()->Cdr();
  return alternative ? Eval(alternative->Car()) : nullptr;
}

TBvCell *Cond(TBvLispCore &, TBvCell *args) {
  for (TBvCell *link = args; link; link = link->Cdr()) {
    TBvCell *clause = link->Car();
    if (!clause || !clause->IsList()) continue;
    if (IsNil(Eval(clause->Car()))) continue;
    TBvCell *result = nullptr;
    for (TBvCell *action = clause->Cdr(); action; action = action->Cdr())
      result = Eval(action->Car());
    return result;
  }
  return nullptr;
}

TBvCell *Progn(TBvLispCore &, TBvCell *args) {
  TBvCell *result = nullptr;
  for (TBvCell *link = args; link; link = link->Cdr()) {
    if (!link->Car()) return VoidCell();
    result = Eval(link->Car());
  }
  return result;
}

} // namespace fendrel::lisp::builtins
