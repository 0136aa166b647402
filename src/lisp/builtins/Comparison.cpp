// Comparison, equality and predicate built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

namespace {

// The ordering relations that Relation handles. Equality "=" has its own function, NumEqual,
// because it compares more cell types.
enum class TRelation { Less, Greater, LessEqual, GreaterEqual, NotEqual };

// Maps a C++ bool to a Lisp truth value: the T cell for true and a null pointer, which is nil, for
// false.
TBvCell *Truth(bool value) { return value ? TCell() : nullptr; }

// Relation uses this with doubles for numbers. For texts it passes the -1/0/1 result of
// CompareTexts against 0, so Less on a text that sorts first is Holds(Less, -1, 0), which is true.
template <typename T> bool Holds(TRelation relation, const T &a, const T &b) {
  switch (relation) {
  case TRelation::Less:
    return a < b;
  case TRelation::Greater:
    return a > b;
  case TRelation::LessEqual:
    return a <= b;
  case TRelation::GreaterEqual:
    return a >= b;
  case TRelation::NotEqual:
    return a != b;
  }
  // Reached only for a value outside the five enumerators.
  return false;
}

// Texts compare by their quoted printed forms, character code by character code.
int CompareTexts(const TBvCell &a, const TBvCell *b) {
  // When both operands are texts, CompareQuotedText decides. Any other second operand, including a
  // null one, is compared through its quoted printed form.
  if (b && b->Type() == TBvCellType::Str) return CompareQuotedText(a, *b);
  // std::string::compare may return any magnitude. It is folded to -1, 0 or 1 so that Holds can
  // test it against 0.
  const int c = a.ToQuotedString().compare(ToQuotedString(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Both arguments are evaluated before any type test, so the side effects of both happen even when
// the result is nil. The first operand's type picks the comparison, and the second is converted to
// match with the free AsReal or AsString, whatever its own type.
TBvCell *Relation(TBvCell *args, const char *name, TRelation relation) {
  CheckArgCount(name, args, 2);
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  // A nil first operand makes every relation nil, /= included.
  if (!a) return nullptr;
  switch (a->Type()) {
  case TBvCellType::Int:
  case TBvCellType::Real:
    return Truth(Holds(relation, a->AsReal(), AsReal(b)));
  case TBvCellType::Str:
    return Truth(Holds(relation, CompareTexts(*a, b), 0));
  case TBvCellType::Type:
    // Type cells support only /=. Every other relation on them gives nil.
    return relation == TRelation::NotEqual ? Truth(a->AsString() != AsString(b)) : nullptr;
  default:
    // Lists, symbols and other first operands give nil for every relation.
    return nullptr;
  }
}

// The one evaluated argument of a predicate ("%s:numero di argomenti errato : "%s"" otherwise).
TBvCell *PredicateArgument(const char *name, TBvCell *args) {
  CheckArgCountIn(name, args, {1});
  return Eval(args->Car());
}

// minusp and zerop: one number ("%s:numero di argomenti errato", then the operand in the list).
TBvCell *NumberArgument(const char *name, TBvCell *args) {
  // With a wrong count the check runs with no operand, so the error comes before the argument is
  // evaluated. After evaluation, the second check also rejects a non-number, so callers can apply
  // AsReal directly.
  if (CellListLength(args) != 1) CheckArgCountAndOperand(name, nullptr, args, {1}, kNumberTypes);
  TBvCell *x = Eval(args->Car());
  CheckArgCountAndOperand(name, x, args, {1}, kNumberTypes);
  return x;
}

} // namespace

TBvCell *NumEqual(TBvLispCore &, TBvCell *args) {
  CheckArgCount("=", args, 2);
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  // Two nils are equal, and one nil against a non-nil is not.
  if (!a && !b) return TCell();
  if (!a || !b) return nullptr;
  bool equal = false;
  switch (a->Type()) {
  case TBvCellType::Int:
  case TBvCellType::Real:
    // An Int and a Real compare by value, so (= 2 2.0) gives T.
    equal = a->AsReal() == b->AsReal();
    break;
  case TBvCellType::Str:
    equal = CompareTexts(*a, b) == 0;
    break;
  case TBvCellType::Nil:
  case TBvCellType::T:
    // Nil and T cells equal only a cell of the same type.
    equal = b->Type() == a->Type();
    break;
  case TBvCellType::Sym:
    // Symbols compare by their quoted printed form, not by identity.
    equal = a->ToQuotedString() == b->ToQuotedString();
    break;
  case TBvCellType::Ref:
    // A reference equals only another reference with the same ValueIdentity.
    equal = b->Type() == TBvCellType::Ref && a->ValueIdentity() == b->ValueIdentity();
    break;
  case TBvCellType::Type:
    equal = a->AsString() == b->AsString();
    break;
  default:
    // Lists and other types are never equal under "=".
    break;
  }
  return Truth(equal);
}

TBvCell *Less(TBvLispCore &, TBvCell *args) { return Relation(args, "<", TRelation::Less); }
TBvCell *Greater(TBvLispCore &, TBvCell *args) { return Relation(args, ">", TRelation::Greater); }
TBvCell *LessEqual(TBvLispCore &, TBvCell *args) { return Relation(args, "<=", TRelation::LessEqual); }
TBvCell *GreaterEqual(TBvLispCore &, TBvCell *args) { return Relation(args, ">=", TRelation::GreaterEqual); }
TBvCell *NotEqual(TBvLispCore &, TBvCell *args) { return Relation(args, "/=", TRelation::NotEqual); }

TBvCell *Eq(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("EQ", args, {2});
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  // EQ and EQUAL share CellsEqual. EQ passes no precision, while EQUAL passes its optional third
  // argument, evaluated, or null when it is absent.
  return Truth(CellsEqual(&core.CMM(), a, b, nullptr));
}

TBvCell *Equal(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("EQUAL", args, {2, 3});
  TBvCell *a = Eval(args->Car());
  TBvCell *b = Eval(args->Cdr()->Car());
  TBvCell *precision = args->Cdr()->Cdr() ? Eval(args->Cdr()->Cdr()->Car()) : nullptr;
  return Truth(CellsEqual(&core.CMM(), a, b, precision));
}

TBvCell *Null(TBvLispCore &, TBvCell *args) { return Truth(IsNil(PredicateArgument("NULL", args))); }

TBvCell *Atom(TBvLispCore &, TBvCell *args) {
  TBvCell *x = PredicateArgument("ATOM", args);
  // A null pointer, which is nil, counts as an atom.
  return Truth(!x || x->IsAtom());
}

TBvCell *Listp(TBvLispCore &, TBvCell *args) {
  TBvCell *x = PredicateArgument("LISTP", args);
  // False here is NilCell rather than a null pointer, unlike Truth. A user function counts as a
  // list, and nil does not.
  return x && (x->IsList() || x->Type() == TBvCellType::UserFunction) ? TCell() : NilCell();
}

// True for any evaluated argument that IsNil does not treat as nil.
TBvCell *Boundp(TBvLispCore &, TBvCell *args) { return Truth(!IsNil(PredicateArgument("BOUNDP", args))); }

TBvCell *Numberp(TBvLispCore &, TBvCell *args) {
  TBvCell *x = PredicateArgument("NUMBERP", args);
  return Truth(x && (x->Type() == TBvCellType::Int || x->Type() == TBvCellType::Real));
}

// NumberArgument has already rejected non-numbers, so AsReal needs no check. -0.0 is not less than
// 0, so MINUSP gives nil for it.
TBvCell *Minusp(TBvLispCore &, TBvCell *args) { return Truth(NumberArgument("MINUSP", args)->AsReal() < 0); }
TBvCell *Zerop(TBvLispCore &, TBvCell *args) { return Truth(NumberArgument("ZEROP", args)->AsReal() == 0); }

} // namespace fendrel::lisp::builtins
