// Built-ins that define, apply and evaluate functions.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/Reader.h"
#include "lisp/builtins/Primitives.h"

#include <algorithm>
#include <fmt/printf.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::lisp::builtins {

namespace {

constexpr TBvTypeSet kCallable =
    TypeBit(TBvCellType::Subr) | TypeBit(TBvCellType::HostFunction) | TypeBit(TBvCellType::UserFunction);
constexpr TBvTypeSet kMapFunction = TypeBit(TBvCellType::Ref) | TypeBit(TBvCellType::Subr) |
                                    TypeBit(TBvCellType::HostFunction) | TypeBit(TBvCellType::List) |
                                    TypeBit(TBvCellType::ListChain) | TypeBit(TBvCellType::UserFunction) |
                                    TypeBit(TBvCellType::LambdaRef);

bool IsListValue(const TBvCell *c) { return c && (c->IsList() || c->Type() == TBvCellType::UserFunction); }

// Elements of a list value; the empty list (one link without element) has none.
int ElementCount(const TBvCell *list) {
  if (!IsListValue(list)) return 0;
  if (!list->Car() && !list->Cdr()) return 0;
  return CellListLength(list);
}

// A call form built out of pool-less cells: the function value followed by arguments taken as
// written. It is evaluated like a call in a formula (nesting limit, trace events), and since a
// function only reads its argument links, none of them needs a cell of the result pool.
class TCallForm {
public:
  TCallForm(TBvCellMemoryManager &manager, TBvCell *function, int maxArguments)
      : manager_(manager), links_(std::make_unique<TBvCell[]>(static_cast<std::size_t>(maxArguments) + 1)),
        size_(maxArguments + 1) {
    links_[0].SetType(TBvCellType::List);
    links_[0].SetCar(function);
    for (int i = 1; i < size_; ++i)
      links_[static_cast<std::size_t>(i)].SetType(TBvCellType::ListChain);
    SetArgumentCount(maxArguments);
  }
  void SetFunction(TBvCell *function) { links_[0].SetCar(function); }
  // Uses the first n argument links.
  void SetArgumentCount(int n) {
    for (int i = 0; i < size_; ++i)
      links_[static_cast<std::size_t>(i)].SetCdr(i < n ? &links_[static_cast<std::size_t>(i) + 1] : nullptr);
  }
  void SetArgument(int i, TBvCell *argument) { links_[static_cast<std::size_t>(i) + 1].SetCar(argument); }
  // The value of the call. A value that is the form itself (a head that evaluates to its form,
  // or a host function answering its argument list) leaves as a copy.
  TBvCell *Evaluate() {
    TBvCell *value = Eval(&links_[0]);
    const std::less<const TBvCell *> before;
    if (value && !before(value, &links_[0]) && before(value, &links_[0] + size_)) {
      TBvCell *copy = manager_.NewResultCell(TBvCellType::Nil);
      CopyCellTree(&manager_, value, copy);
      value = copy;
    }
    return value;
  }

private:
  TBvCellMemoryManager &manager_;
  std::unique_ptr<TBvCell[]> links_;
  int size_;
};

TBvCell *MapOneList(TBvLispCore &core, TBvCell *function, TBvCell *list) {
  TBvListBuilder result(core.CMM());
  if (!IsListValue(list)) return result.HeadOrEmpty();
  switch (function->Type()) {
  case TBvCellType::List:
  case TBvCellType::ListChain:
    // A written function, such as a quoted lambda form: its value is what gets called.
    function = Eval(function);
    break;
  case TBvCellType::Subr:
  case TBvCellType::HostFunction:
  case TBvCellType::UserFunction:
  case TBvCellType::LambdaRef:
    break;
  default:
    function = nullptr;
    break;
  }
  TCallForm call(core.CMM(), function, 1);
  for (TBvCell *link = list; link; link = link->Cdr()) {
    TBvCell *element = link->Car();
    if (!element) continue;
    if (!function) {
      result.Add(NilCell());
      continue;
    }
    call.SetArgument(0, element);
    result.Add(call.Evaluate());
  }
  return result.HeadOrEmpty();
}

TBvCell *MapSeveralLists(TBvLispCore &core, TBvCell *function, TBvCell *args) {
  std::vector<TBvCell *> links;
  int passes = -1;
  for (TBvCell *link = args->Cdr(); link; link = link->Cdr()) {
    TBvCell *list = Eval(link->Car());
    CheckOperandType("MAPCAR", list, args, kListTypes);
    links.push_back(list);
    const int n = ElementCount(list);
    passes = passes < 0 ? n : std::min(passes, n);
  }
  TBvListBuilder result(core.CMM());
  const int lists = static_cast<int>(links.size());
  TCallForm call(core.CMM(), function, lists);
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 0; i < lists; ++i) {
      TBvCell *&link = links[static_cast<std::size_t>(i)];
      call.SetArgument(i, link->Car());
      link = link->Cdr();
    }
    result.Add(call.Evaluate());
  }
  return result.HeadOrEmpty();
}

} // namespace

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

TBvCell *EvalBuiltin(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("EVAL", args, {1});
  TBvCell *value = Eval(Eval(args->Car()));
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Nil);
  CopyCellTree(&core.CMM(), value, result);
  return result;
}

TBvCell *Apply(TBvLispCore &core, TBvCell *args) {
  CheckArgCount("APPLY", args, 2);
  TBvCell *function = Eval(args->Car());
  CheckOperandType("APPLY", function, args, kCallable);
  TBvCell *list = Eval(args->Cdr()->Car());
  if (IsNil(list)) return nullptr;
  CheckOperandType("APPLY", list, args, kListTypes);
  if (!list->Car()) return nullptr;
  // A fold: the first element alone, then the result so far with each further element.
  TCallForm call(core.CMM(), function, 2);
  call.SetArgumentCount(1);
  call.SetArgument(0, list->Car());
  TBvCell *result = call.Evaluate();
  call.SetArgumentCount(2);
  for (TBvCell *link = list->Cdr(); link; link = link->Cdr()) {
    call.SetArgument(0, result);
    call.SetArgument(1, link->Car());
    result = call.Evaluate();
  }
  return result;
}

TBvCell *Mapcar(TBvLispCore &core, TBvCell *args) {
  if (CellListLength(args) < 2)
    RaiseLispError(fmt::sprintf(msg::kArgCountIn, "MAPCAR", ToQuotedString(args)), args);
  TBvCell *function = Eval(args->Car());
  CheckOperandType("MAPCAR", function, args, kMapFunction);
  if (!args->Cdr()->Cdr()) return MapOneList(core, function, Eval(args->Cdr()->Car()));
  return MapSeveralLists(core, function, args);
}

TBvCell *Read(TBvLispCore &core, TBvCell *args) {
  TBvCellMemoryManager &cmm = core.CMM();
  const std::string text = AsString(args ? Eval(args->Car()) : nullptr);
  std::string_view source = text;
  std::string expression;
  ReadExpression(source, expression);
  if (expression.empty()) return cmm.NewResultCell(TBvCellType::List);
  std::string_view rest = expression;
  TBvCell *tree = ParseExpression(cmm, rest);
  TBvCell *result = cmm.NewResultCell(TBvCellType::List);
  if (tree && tree->Car()) CopyCellTree(&cmm, tree->Car(), result);
  return result;
}

} // namespace fendrel::lisp::builtins
