// Comparison and equality built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

TBvCell *NumEqual(TBvLispCore &, TBvCell *args) {
  CheckArgCount("=", args, 2);
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  if (!a && !b) return TCell();
  if (!a || !b) return nullptr;
  bool equal = false;
  switch (a->Type()) {
  case TBvCellType::Int:
  case TBvCellType::Real:
    equal = a->AsReal() == b->AsReal();
    break;
  case TBvCellType::Str:
    equal = b->Type() == TBvCellType::Str ? CompareQuotedText(*a, *b) == 0
                                          : a->ToQuotedString() == b->ToQuotedString();
    break;
  case TBvCellType::Nil:
  case TBvCellType::T:
    equal = b->Type() == a->Type();
    break;
  case TBvCellType::Sym:
    equal = a->ToQuotedString() == b->ToQuotedString();
    break;
  case TBvCellType::Ref:
    equal = b->Type() == TBvCellType::Ref && a->ValueIdentity() == b->ValueIdentity();
    break;
  case TBvCellType::Type:
    equal = a->AsString() == b->AsString();
    break;
  default:
    break;
  }
  return equal ? TCell() : nullptr;
}

TBvCell *Equal(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("EQUAL", args, {2, 3});
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  TBvCell *precision = args->Cdr()->Cdr() ? Eval(args->Cdr()->Cdr()->Car()) : nullptr;
  return CellsEqual(&core.CMM(), a, b, precision) ? TCell() : nullptr;
}

} // namespace fendrel::lisp::builtins
