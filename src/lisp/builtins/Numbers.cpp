// Arithmetic built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

#include <cmath>

namespace fendrel::lisp::builtins {

namespace {

enum class TOperation { Add, Subtract, Multiply, Divide };

TBvCell *Arithmetic(TBvLispCore &core, TBvCell *args, TOperation operation, const char *name,
                    bool withContext) {
  const TBvCell *context = withContext ? args : nullptr;
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Real);
  TBvCell *first = args ? Eval(args->Car()) : nullptr;
  CheckOperandType(name, first, context, kNumberTypes);
  result->AssignFrom(first);
  for (TBvCell *link = args->Cdr(); link; link = link->Cdr()) {
    TBvCell *x = Eval(link->Car());
    CheckOperandType(name, x, context, kNumberTypes);
    switch (operation) {
    case TOperation::Add:
      result->AddCell(*x);
      break;
    case TOperation::Subtract:
      result->SubtractCell(*x);
      break;
    case TOperation::Multiply:
      result->MultiplyCell(*x);
      break;
    case TOperation::Divide:
      result->DivideCell(*x);
      break;
    }
  }
  // A whole REAL within the integer range becomes INT.
  if (result->Type() == TBvCellType::Real) {
    const double v = result->RealValue();
    if (std::fabs(v - std::trunc(v)) < 1e-8 && std::fabs(v) < 2147483647.0)
      result->SetInteger(RoundToInt32(v));
  }
  return result;
}

} // namespace

TBvCell *Add(TBvLispCore &core, TBvCell *args) {
  return Arithmetic(core, args, TOperation::Add, "ADD", true);
}
TBvCell *Subtract(TBvLispCore &core, TBvCell *args) {
  return Arithmetic(core, args, TOperation::Subtract, "SUB", false);
}
TBvCell *Multiply(TBvLispCore &core, TBvCell *args) {
  return Arithmetic(core, args, TOperation::Multiply, "MUL", false);
}
TBvCell *Divide(TBvLispCore &core, TBvCell *args) {
  return Arithmetic(core, args, TOperation::Divide, "DIV", false);
}

} // namespace fendrel::lisp::builtins
