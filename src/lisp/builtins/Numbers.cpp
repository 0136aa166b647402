// Arithmetic built-ins. The system ran on a floating-point unit that trapped division by zero,
// invalid operations and overflow, and on integer arithmetic with overflow checks; those traps
// are raised here as EBvFloatError and EBvIntError, which the evaluator reports.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace fendrel::lisp::builtins {

namespace {

enum class TOperation { Add, Subtract, Multiply, Divide, Remainder };

// Used by 1+ and 1-, which also accept a symbol standing for its bound number.
constexpr TBvTypeSet kNumberOrSymbol = kNumberTypes | TypeBit(TBvCellType::Sym);

// A NaN result is reported as an invalid operation and an infinite one as an overflow, so no
// non-finite REAL is ever returned from here.
double Checked(double r) {
  if (std::isnan(r)) throw EBvFloatError(msg::kInvalidOp);
  if (std::isinf(r)) throw EBvFloatError(msg::kFloatOverflow);
  return r;
}

// A whole REAL within the integer range becomes INT.
void CollapseToInteger(TBvCell &result) {
  if (result.Type() != TBvCellType::Real) return;
  const double v = result.RealValue();
  // Values within 1e-8 of a whole number count as whole: 6.0000000001 becomes INT 6, while 2.5 and
  // 3e9 stay REAL.
  if (std::fabs(v - std::trunc(v)) < 1e-8 && std::fabs(v) < 2147483647.0) result.SetInteger(RoundToInt32(v));
}

// rem: after the division the cell holds (q - n) x d, n being q rounded to even.
void TakeRemainder(TBvCell &result, const TBvCell &divisor) {
  result.DivideCell(divisor);
  const double q = result.RealValue();
  // If the quotient is 3.5 with divisor 2, n is 4 and the remainder is (3.5 - 4) x 2 = -1.
  result.SetReal(Checked((q - std::nearbyint(q)) * divisor.AsReal()));
}

// A left fold over the operands: (- 10 3 2) is (10 - 3) - 2. With a single operand, the result is
// a copy of that operand after the collapse to INT.
TBvCell *Arithmetic(TBvLispCore &core, TBvCell *args, TOperation operation, const char *name,
                    bool withContext) {
  // Only ADD passes true, so only its type errors carry the argument list.
  const TBvCell *context = withContext ? args : nullptr;
  TBvCell *first = args ? Eval(args->Car()) : nullptr;
  CheckOperandType(name, first, context, kNumberTypes);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Real);
  // The result takes the first operand's type and value, so the REAL type given to NewResultCell
  // does not decide the type of the result.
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
    case TOperation::Remainder:
      TakeRemainder(*result, *x);
      break;
    }
  }
  // The collapse happens once, after the whole fold: (+ 1.5 2.5) gives INT 4.
  CollapseToInteger(*result);
  return result;
}

// The one operand of a one-operand function. With context the count is checked with the
// argument list in the message ("%s:numero di argomenti errato") and the operand against it;
// without, the operand is reported alone.
TBvCell *SingleOperand(const char *name, TBvCell *args, bool withContext, TBvTypeSet types = kNumberTypes) {
  // A wrong count is raised before anything is evaluated, with no operand to show.
  if (CellListLength(args) != 1) CheckArgCountAndOperand(name, nullptr, args, {1}, types);
  TBvCell *x = Eval(args->Car());
  if (withContext)
    CheckArgCountAndOperand(name, x, args, {1}, types);
  else
    CheckOperand(name, x, types);
  return x;
}

TBvCell *NewReal(TBvLispCore &core, double value) {
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Real);
  result->SetReal(value);
  return result;
}

TBvCell *NewInteger(TBvLispCore &core, std::int32_t value) {
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(value);
  return result;
}

// The value of a number operand, or of the number a symbol operand is bound to.
const TBvCell *NumberOf(const TBvCell *x) {
  // The symbol's own value counts only when it is an INT or a REAL; any other value gives null.
  if (x->Type() == TBvCellType::Sym) {
    const TBvCell *own = x->OwnValue();
    return own && (own->Type() == TBvCellType::Int || own->Type() == TBvCellType::Real) ? own : nullptr;
  }
  return x;
}

TBvCell *Step(TBvLispCore &core, TBvCell *args, const char *name, int delta) {
  TBvCell *x = SingleOperand(name, args, true, kNumberOrSymbol);
  // A symbol counts as the number it is bound to, 0 when it has none.
  const TBvCell *n = NumberOf(x);
  // A REAL stays REAL, and the sum goes through Checked.
  if (n && n->Type() == TBvCellType::Real) return NewReal(core, Checked(n->RealValue() + delta));
  const std::int32_t v = n ? n->IntValue() : 0;
  std::int32_t r;
  // The sum is checked in 32 bits: 1+ on 2147483647 raises an integer overflow instead of
  // wrapping.
  if (__builtin_add_overflow(v, delta, &r)) throw EBvIntError(msg::kIntOverflow);
  return NewInteger(core, r);
}

TBvCell *RealFunction(TBvLispCore &core, TBvCell *args, const char *name, double (*fn)(double)) {
  TBvCell *x = SingleOperand(name, args, true);
  // The result is always REAL, even for an INT operand.
  return NewReal(core, SnapToZero(Checked(fn(x->AsReal()))));
}

double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }
double ArcSine(double x) { return std::asin(x); }
double ArcCosine(double x) { return std::acos(x); }

// The bitwise functions take their operands as 32-bit integers (REAL values rounded).
TBvCell *Bitwise(TBvLispCore &core, TBvCell *args, const char *name, bool conjunction) {
  // With no operands, both LOGAND and LOGIOR give 0.
  if (!args) return NewInteger(core, 0);
  // Each starts from its identity, all bits set for AND and none for OR. For example, (logand 12
  // 10) is -1 & 12 = 12, then 12 & 10 = 8.
  std::int32_t r = conjunction ? -1 : 0;
  for (TBvCell *link = args; link; link = link->Cdr()) {
    TBvCell *x = Eval(link->Car());
    CheckOperand(name, x, kNumberTypes);
    r = conjunction ? (r & x->AsInteger()) : (r | x->AsInteger());
  }
  return NewInteger(core, r);
}

TBvCell *Extreme(TBvLispCore &core, TBvCell *args, const char *name, bool largest) {
  // With no operands, the result is REAL 0.
  double best = 0;
  bool first = true;
  for (TBvCell *link = args; link; link = link->Cdr()) {
    TBvCell *x = Eval(link->Car());
    CheckOperand(name, x, kNumberTypes);
    const double v = x->AsReal();
    // The first operand is always taken. On a tie the earlier value stays, since only a strictly
    // larger or smaller value replaces it.
    if (first || (largest ? v > best : v < best)) best = v;
    first = false;
  }
  // The result is REAL even when every operand is INT.
  return NewReal(core, best);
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
TBvCell *Rem(TBvLispCore &core, TBvCell *args) {
  return Arithmetic(core, args, TOperation::Remainder, "REM", false);
}

TBvCell *OnePlus(TBvLispCore &core, TBvCell *args) { return Step(core, args, "1+", 1); }
TBvCell *OneMinus(TBvLispCore &core, TBvCell *args) { return Step(core, args, "1-", -1); }

TBvCell *BitNot(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("~", args, true);
  return NewInteger(core, ~x->AsInteger());
}

TBvCell *Abs(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("ABS", args, true);
  if (x->Type() == TBvCellType::Real) return NewReal(core, std::fabs(x->RealValue()));
  // The most negative integer has no positive counterpart and stays as it is.
  const std::int32_t v = x->IntValue();
  // The check keeps the negation from overflowing on the most negative value.
  return NewInteger(core, v < 0 && v != std::numeric_limits<std::int32_t>::min() ? -v : v);
}

TBvCell *Sin(TBvLispCore &core, TBvCell *args) { return RealFunction(core, args, "SIN", &Sine); }
TBvCell *Cos(TBvLispCore &core, TBvCell *args) { return RealFunction(core, args, "COS", &Cosine); }
TBvCell *Tan(TBvLispCore &core, TBvCell *args) { return RealFunction(core, args, "TAN", &Tangent); }
TBvCell *Asin(TBvLispCore &core, TBvCell *args) { return RealFunction(core, args, "ASIN", &ArcSine); }
TBvCell *Acos(TBvLispCore &core, TBvCell *args) { return RealFunction(core, args, "ACOS", &ArcCosine); }

TBvCell *Atan(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("ATAN", args, {1, 2});
  TBvCell *y = Eval(args->Car());
  CheckOperandType("ATAN", y, args, kNumberTypes);
  // One operand gives the plain arctangent. Two give atan2(y, x), which picks the quadrant from
  // the signs of both.
  if (!args->Cdr()) return NewReal(core, SnapToZero(std::atan(y->AsReal())));
  TBvCell *x = Eval(args->Cdr()->Car());
  CheckOperandType("ATAN", x, args, kNumberTypes);
  return NewReal(core, SnapToZero(std::atan2(y->AsReal(), x->AsReal())));
}

TBvCell *Exp(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("EXP", args, true);
  return NewReal(core, Checked(std::exp(x->AsReal())));
}

TBvCell *Expt(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("EXPT", args, {2});
  TBvCell *base = Eval(args->Car());
  CheckOperandType("EXPT", base, args, kNumberTypes);
  TBvCell *exponent = Eval(args->Cdr()->Car());
  CheckOperandType("EXPT", exponent, args, kNumberTypes);
  const double b = base->AsReal(), e = exponent->AsReal();
  // Zero raised to a negative power is reported as a division by zero before pow is called. Other
  // bad cases, such as a negative base with a fractional exponent, give NaN and are reported by
  // Checked.
  if (b == 0 && e < 0) throw EBvFloatError(msg::kZeroDivide);
  return NewReal(core, Checked(std::pow(b, e)));
}

TBvCell *Fix(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("FIX", args, false);
  if (x->Type() == TBvCellType::Int) return NewInteger(core, x->IntValue());
  // Truncation is toward zero: -2.7 gives -2.
  const double t = std::trunc(x->RealValue());
  // Written so that a NaN fails the comparison and is also reported as a range error.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) throw EBvIntError(msg::kRangeError);
  return NewInteger(core, static_cast<std::int32_t>(t));
}

TBvCell *Float(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("FLOAT", args, false);
  return NewReal(core, x->AsReal());
}

TBvCell *Log(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("LOG", args, false);
  const double v = x->AsReal();
  // Zero is reported as a division by zero. A negative operand gives NaN, which Checked reports as
  // an invalid operation.
  if (v == 0) throw EBvFloatError(msg::kZeroDivide);
  return NewReal(core, Checked(std::log(v)));
}

TBvCell *Sqrt(TBvLispCore &core, TBvCell *args) {
  TBvCell *x = SingleOperand("SQRT", args, true);
  return NewReal(core, Checked(std::sqrt(x->AsReal())));
}

TBvCell *Logand(TBvLispCore &core, TBvCell *args) { return Bitwise(core, args, "LOGAND", true); }
TBvCell *Logior(TBvLispCore &core, TBvCell *args) { return Bitwise(core, args, "LOGIOR", false); }

TBvCell *Lsh(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("LSH", args, {2});
  constexpr TBvTypeSet kInt = TypeBit(TBvCellType::Int);
  TBvCell *value = Eval(args->Car());
  CheckOperandType("LSH", value, args, kInt);
  TBvCell *count = Eval(args->Cdr()->Car());
  CheckOperandType("LSH", count, args, kInt);
  // The shift is done unsigned, so bits shifted out at the top are dropped. Only the low five bits
  // of the count are used: (lsh 1 33) gives 2, and a count of -1 shifts by 31.
  const auto bits = static_cast<std::uint32_t>(value->IntValue()) << (count->IntValue() & 31);
  return NewInteger(core, static_cast<std::int32_t>(bits));
}

TBvCell *Max(TBvLispCore &core, TBvCell *args) { return Extreme(core, args, "MAX", true); }
TBvCell *Min(TBvLispCore &core, TBvCell *args) { return Extreme(core, args, "MIN", false); }

} // namespace fendrel::lisp::builtins
