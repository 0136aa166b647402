/*
 * Evaluates cells by type: self-evaluating values come back unchanged, symbols go through the
 * manager's lookup, and lists become calls dispatched on the head's type. The head may be a
 * built-in, a host function or a user function handled by ApplyUserFunction. ApplyUserFunction
 * evaluates the arguments in the caller's environment and binds them in a newly pushed one. It
 * copies the last body value into the result pool before the guard pops that environment. A
 * thread-local counter bounds call nesting, and the core's optional trace hooks run around each
 * call.
 */
#include "lisp/Eval.h"

#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"

#include <fmt/printf.h>
#include <vector>

namespace fendrel::lisp {

namespace {

// Per-thread depth of EvalCall frames, which EvalNesting reports.
thread_local int g_evalNesting = 0;

class TCallNesting {
public:
  // The check comes before the increment, so a throw here leaves the counter unchanged and no
  // destructor runs.
  explicit TCallNesting(TBvCell *form) {
    if (g_evalNesting >= kMaxNesting) RaiseLispError(msg::kException, form);
    ++g_evalNesting;
  }
  ~TCallNesting() { --g_evalNesting; }
  TCallNesting(const TCallNesting &) = delete;
  TCallNesting &operator=(const TCallNesting &) = delete;
};

// Pops the environments a call pushed, however the call ends.
class TEnvironmentGuard {
public:
  // The count is taken before the push, so the destructor also pops any environments pushed later
  // inside the call.
  explicit TEnvironmentGuard(TBvCellMemoryManager &manager)
      : manager_(manager), count_(manager.EnvironmentCount()) {
    manager_.PushEnvironment();
  }
  ~TEnvironmentGuard() { manager_.PopEnvironmentsTo(count_); }
  TEnvironmentGuard(const TEnvironmentGuard &) = delete;
  TEnvironmentGuard &operator=(const TEnvironmentGuard &) = delete;

private:
  TBvCellMemoryManager &manager_;
  int count_;
};

// A cell without a manager falls back to the current core's manager, and the result is null when
// there is no core either.
TBvCellMemoryManager *ManagerOf(const TBvCell *cell) {
  if (TBvCellMemoryManager *m = cell->Manager()) return m;
  TBvLispCore *core = CurrentCore();
  return core ? &core->CMM() : nullptr;
}

// An unbound symbol evaluates to null.
TBvCell *EvalSymbol(TBvCell *cell) {
  TBvCellMemoryManager *manager = ManagerOf(cell);
  if (!manager) return nullptr;
  TBvCell *binding = manager->Lookup(cell->Text, kLookupSym);
  return binding ? binding->BoundValue() : nullptr;
}

// Builds a new two-element result list from the function's car (the parameter list) and cdr (the
// body).
TBvCell *FunctionAsList(TBvCell *cell, TBvCell *fn) {
  TBvCellMemoryManager *manager = ManagerOf(cell);
  if (!manager || !fn) return nullptr;
  TBvCell *list = manager->NewResultCell(TBvCellType::List);
  list->Append(fn->Car());
  list->Append(fn->Cdr());
  return list;
}

TBvCell *EvalCall(TBvCell *form) {
  TBvCell *head = form->Car();
  if (!head) return nullptr;
  TCallNesting nesting(form);
  TBvLispCore *tracer = nullptr;
  // A tracer is looked up only when some core traces, and is kept only if its own tracing is on
  // and BeforeEval is set.
  if (TracingCores() > 0) {
    TBvCellMemoryManager *m = ManagerOf(form);
    tracer = m ? m->Core() : nullptr;
    if (tracer && (!tracer->TraceEnabled() || !tracer->BeforeEval)) tracer = nullptr;
    if (tracer) tracer->BeforeEval(form);
  }
  TBvCell *result = nullptr;
  switch (head->Type()) {
  // A list headed by a number or by another list is returned unevaluated as itself.
  case TBvCellType::Int:
  case TBvCellType::Real:
  case TBvCellType::List:
    result = form;
    break;
  case TBvCellType::Subr:
    // Built-ins and host functions receive the argument list unevaluated.
    if (TBvPrimitive fn = head->Primitive()) result = fn(*head->PrimitiveCore(), form->Cdr());
    break;
  case TBvCellType::HostFunction:
    if (TBvHostFunction fn = head->HostFunction()) result = fn(form->Cdr());
    break;
  case TBvCellType::UserFunction:
  case TBvCellType::LambdaRef:
    if (TBvCellMemoryManager *m = head->Manager(); m && m->Core())
      result = ApplyUserFunction(*m->Core(), form);
    break;
  default:
    // Any other head type raises an unknown-function error that quotes the whole form.
    RaiseLispError(fmt::sprintf(msg::kUnknownFunction, ToQuotedString(form)), form);
  }
  // AfterEval is skipped when the call throws, since the throw leaves before this line.
  if (tracer && tracer->AfterEval) tracer->AfterEval(result);
  return result;
}

} // namespace

int EvalNesting() { return g_evalNesting; }

TBvCell *Eval(TBvCell *cell) {
  if (!cell) return nullptr;
  switch (cell->Type()) {
  case TBvCellType::Nil:
  case TBvCellType::T:
  case TBvCellType::Int:
  case TBvCellType::Real:
  case TBvCellType::Str:
  case TBvCellType::Subr:
  case TBvCellType::HostFunction:
  case TBvCellType::Pair:
  case TBvCellType::File:
    return cell;
  case TBvCellType::Sym:
  case TBvCellType::Ref:
    return EvalSymbol(cell);
  // The core's OnCmd hook hears of the command before it runs; the answer is always the void cell.
  case TBvCellType::ExtCmd: {
    TBvCellMemoryManager *m = cell->Manager();
    if (!m || !m->Core()) return nullptr;
    if (m->Core()->OnCmd) m->Core()->OnCmd(cell->Text, cell);
    cell->RunExtCommand(nullptr);
    return VoidCell();
  }
  case TBvCellType::UserFunction:
    return FunctionAsList(cell, cell);
  case TBvCellType::LambdaRef:
    return FunctionAsList(cell, cell->LambdaTarget());
  case TBvCellType::List:
  case TBvCellType::ListChain:
    return EvalCall(cell);
  default:
    return nullptr;
  }
}

TBvCell *ApplyUserFunction(TBvLispCore &core, TBvCell *form) {
  TBvCellMemoryManager &manager = core.CMM();
  TBvCell *head = form->Car();
  // A LambdaRef takes its target's name, so the name lookup below finds the target function.
  if (head->Type() == TBvCellType::LambdaRef)
    if (TBvCell *target = head->LambdaTarget(); target && target != head && head->Text != target->Text)
      head->Text = target->Text;
  TBvCell *fn = manager.Lookup(head->Text, kLookupUserFunction);
  if (!fn || fn->Type() != TBvCellType::UserFunction)
    RaiseLispError(fmt::sprintf(msg::kUnknownFunction, head->Text), form);

  int parameterCount = 0;
  TBvCell *locals = nullptr;
  // Splits the parameter list at a "/" element: names before it are parameters and names after it
  // are locals. Example: (a b / c) gives two parameters and the local c.
  for (TBvCell *link = fn->Car(); link; link = link->Cdr()) {
    TBvCell *element = link->Car();
    if (element && element->Text == "/") {
      locals = link->Cdr();
      break;
    }
    ++parameterCount;
  }
  TBvCell *args = form->Cdr();
  if (CellListLength(args) != parameterCount) RaiseLispError(fmt::sprintf(msg::kArgCount, fn->Text), head);
  // This is reached only after the count matched, so a function with more than 101 parameters
  // fails with a range error even when the arguments fit.
  if (parameterCount > 101) throw EBvIntError(msg::kRangeError);

  // Arguments are evaluated in the caller's environment.
  TBvCell *inlineValues[8];
  std::vector<TBvCell *> moreValues;
  TBvCell **values = inlineValues;
  // Up to eight values fit in the stack array; more use the vector.
  if (parameterCount > 8) {
    moreValues.resize(static_cast<std::size_t>(parameterCount));
    values = moreValues.data();
  }
  int i = 0;
  for (TBvCell *link = args; link && i < parameterCount; link = link->Cdr())
    values[i++] = Eval(link->Car());

  TEnvironmentGuard environment(manager);
  i = 0;
  for (TBvCell *link = fn->Car(); link && i < parameterCount; link = link->Cdr()) {
    TBvCell *element = link->Car();
    // A null parameter element still gets a variable with an empty name, so values and parameters
    // stay paired.
    TBvCell *variable = manager.NewLocalVariable(element ? element->Text : std::string());
    variable->AssignValue(values[i++]);
  }
  // Locals are created without a value.
  for (TBvCell *link = locals; link; link = link->Cdr())
    if (TBvCell *element = link->Car()) manager.NewLocalVariable(element->Text);

  TBvCell *last = nullptr;
  // With an empty body, last stays null.
  for (TBvCell *link = fn->Cdr(); link; link = link->Cdr())
    last = Eval(link->Car());
  // The environment goes with the call: the value leaves as a copy in the result pool.
  TBvCell *result = manager.NewResultCell(TBvCellType::Nil);
  CopyCellTree(&manager, last, result);
  return result;
}

} // namespace fendrel::lisp
