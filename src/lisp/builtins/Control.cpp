// Control forms: they evaluate only what their rule says.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <fmt/printf.h>

namespace fendrel::lisp::builtins {

namespace {

// Passes are counted before the body and checked after it, so the body runs at most 10001 times
// before the error.
constexpr int kMaxWhilePasses = 10000;

constexpr TBvTypeSet kSym = TypeBit(TBvCellType::Sym);
// The first body form of FOREACH must be a list or a list chain.
constexpr TBvTypeSet kChain = TypeBit(TBvCellType::List) | TypeBit(TBvCellType::ListChain);

// "%s:argomenti "%s" insufficienti." when fewer than n arguments are written.
void RequireArguments(const char *name, TBvCell *args, int n) {
  // Only a minimum is enforced: any further arguments form the body.
  if (CellListLength(args) < n)
    RaiseLispError(fmt::sprintf(msg::kArgsTooFew, name, ToQuotedString(args)), args);
}

// Evaluates each form in order and returns the last value. An empty body gives nil.
TBvCell *EvalBody(TBvCell *body) {
  TBvCell *result = nullptr;
  for (TBvCell *link = body; link; link = link->Cdr())
    result = Eval(link->Car());
  return result;
}

// The environment of a foreach loop, popped however the loop ends.
class TLoopEnvironment {
public:
  // Records the environment count before pushing. The destructor then pops back to exactly that
  // depth, including environments the body pushed or left behind when an exception passed through.
  explicit TLoopEnvironment(TBvCellMemoryManager &manager)
      : manager_(manager), count_(manager.EnvironmentCount()) {
    manager_.PushEnvironment();
  }
  ~TLoopEnvironment() { manager_.PopEnvironmentsTo(count_); }
  TLoopEnvironment(const TLoopEnvironment &) = delete;
  TLoopEnvironment &operator=(const TLoopEnvironment &) = delete;

private:
  TBvCellMemoryManager &manager_;
  int count_;
};

} // namespace

// Stops at the first nil result without evaluating later arguments. It returns T rather than the
// last value, and gives T with no arguments.
TBvCell *And(TBvLispCore &, TBvCell *args) {
  for (TBvCell *link = args; link; link = link->Cdr())
    if (IsNil(Eval(link->Car()))) return nullptr;
  return TCell();
}

// Returns T at the first non-nil result rather than the value itself. With no arguments it gives
// nil.
TBvCell *Or(TBvLispCore &, TBvCell *args) {
  for (TBvCell *link = args; link; link = link->Cdr())
    if (!IsNil(Eval(link->Car()))) return TCell();
  return nullptr;
}

TBvCell *Not(TBvLispCore &, TBvCell *args) {
  CheckArgCountIn("NOT", args, {1});
  // A true argument gives NilCell, not a null pointer.
  return IsNil(Eval(args->Car())) ? TCell() : NilCell();
}

TBvCell *If(TBvLispCore &, TBvCell *args) {
  CheckArgCountIn("IF", args, {2, 3});
  if (!IsNil(Eval(args->Car()))) return Eval(args->Cdr()->Car());
  TBvCell *alternative = args->Cdr()->Cdr();
  // With only two arguments and a false test, the result is nil.
  return alternative ? Eval(alternative->Car()) : nullptr;
}

TBvCell *Cond(TBvLispCore &, TBvCell *args) {
  for (TBvCell *link = args; link; link = link->Cdr()) {
    TBvCell *clause = link->Car();
    // Clauses that are nil or not lists are skipped rather than raising an error.
    if (!clause || !clause->IsList()) continue;
    if (IsNil(Eval(clause->Car()))) continue;
    // A clause holding only a test gives nil from EvalBody, not the test's value, so (cond (5))
    // gives nil.
    return EvalBody(clause->Cdr());
  }
  return nullptr;
}

TBvCell *Progn(TBvLispCore &, TBvCell *args) {
  TBvCell *result = nullptr;
  for (TBvCell *link = args; link; link = link->Cdr()) {
    // A nil form stops PROGN: it returns VoidCell and does not evaluate the forms after it.
    if (!link->Car()) return VoidCell();
    result = Eval(link->Car());
  }
  return result;
}

TBvCell *Foreach(TBvLispCore &core, TBvCell *args) {
  RequireArguments("FOREACH", args, 3);
  TBvCell *name = args->Car();
  TBvCell *listExpression = args->Cdr()->Car();
  TBvCell *body = args->Cdr()->Cdr();
  // These checks run on the unevaluated forms. The name must be a symbol, the list expression a
  // symbol or a list, and the body's first form a list.
  CheckOperand("FOREACH", name, kSym);
  CheckOperand("FOREACH", listExpression, kSym | kListTypes);
  CheckOperand("FOREACH", body->Car(), kChain);
  TBvCellMemoryManager &cmm = core.CMM();
  TBvCell *result = nullptr;
  {
    TLoopEnvironment environment(cmm);
    // The variable is created after the push, inside the loop's own environment.
    TBvCell *variable = cmm.FindOrCreateLocal(name->Text, TBvCellType::Sym, true);
    TBvCell *list = Eval(listExpression);
    TBvCell *last = nullptr;
    // A value that is neither a list nor a user function runs no pass, and the loop gives nil.
    if (list && (list->IsList() || list->Type() == TBvCellType::UserFunction)) {
      for (TBvCell *link = list; link; link = link->Cdr()) {
        if (!link->Car()) continue; // the empty list has no elements
        variable->AssignValue(link->Car());
        last = EvalBody(body);
      }
    }
    // The loop's environment goes when the loop ends, and the last value may be one of its
    // cells (the loop variable's value, say): it leaves as a copy in the result pool.
    if (last && !IsSingleton(last)) {
      // The copy is made inside the block, before the TLoopEnvironment destructor pops the
      // environment whose cells it may reference.
      result = cmm.NewResultCell(TBvCellType::Nil);
      CopyCellTree(&cmm, last, result);
    } else {
      // Singletons and nil need no copy.
      result = last;
    }
  }
  return result;
}

TBvCell *Repeat(TBvLispCore &, TBvCell *args) {
  RequireArguments("REPEAT", args, 2);
  TBvCell *countExpression = args->Car();
  CheckOperand("REPEAT", countExpression,
               TypeBit(TBvCellType::Int) | kSym | TypeBit(TBvCellType::Subr) |
                   TypeBit(TBvCellType::HostFunction) | kListTypes);
  // The count is evaluated once. Zero or a negative count runs no pass and gives nil.
  const int count = AsInteger(Eval(countExpression));
  TBvCell *result = nullptr;
  for (int i = 0; i < count; ++i)
    result = EvalBody(args->Cdr());
  return result;
}

TBvCell *While(TBvLispCore &, TBvCell *args) {
  RequireArguments("WHILE", args, 2);
  TBvCell *condition = args->Car();
  // The condition form is type-checked unevaluated, then re-evaluated before every pass.
  CheckOperand("WHILE", condition, TypeBit(TBvCellType::Nil) | TypeBit(TBvCellType::T) | kSym | kListTypes);
  TBvCell *result = nullptr;
  int passes = 0;
  while (!IsNil(Eval(condition))) {
    ++passes;
    result = EvalBody(args->Cdr());
    // A runaway loop ends with an error; unlike other errors it is not sent as a warning first.
    if (passes > kMaxWhilePasses) throw ELispError(msg::kLoopCounter);
  }
  // This is the value of the last pass, or nil if the condition was nil at the start.
  return result;
}

// QUIT and EXIT never return: each ends the evaluation by raising its message.
TBvCell *Quit(TBvLispCore &, TBvCell *) { RaiseLispError(msg::kQuit); }
TBvCell *Exit(TBvLispCore &, TBvCell *) { RaiseLispError(msg::kExit); }

} // namespace fendrel::lisp::builtins
