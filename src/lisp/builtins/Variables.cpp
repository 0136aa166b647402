// Built-ins that bind variables.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <cstdint>
#include <fmt/printf.h>
#include <string>

namespace fendrel::lisp::builtins {

namespace {

// Upper-cases a name where it is written; names already in upper case (the usual case in the
// catalogue's formulas) cost no copy.
void UpperInPlace(std::string &name) {
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) {
      std::string upper;
      UpperName(name, upper);
      name.swap(upper);
      return;
    }
  }
}

// (setq g f) with f a user function: g becomes a user function sharing f's parameter list and
// body; the body takes g's name so that freeing one of the two leaves the shared parts alone.
TBvCell *ShareFunction(TBvCellMemoryManager &cmm, TBvCell *nameCell, TBvCell *expression) {
  TBvCell *source = cmm.FindUserFunction(expression->Text);
  std::string name;
  UpperName(nameCell->Text, name);
  TBvCell *target = cmm.FindUserFunction(name);
  if (!target) {
    target = cmm.NewUserFunctionCell(TBvCellType::UserFunction);
    target->Text = name;
    cmm.UserFunctionPool().ForgetAbsentName(name);
    cmm.UserFunctionPool().AddIndexEntry(target);
  }
  if (source && target != source) {
    target->SetCar(source->Car());
    target->SetCdr(source->Cdr());
    if (TBvCell *body = source->Cdr()) body->Text = name;
  }
  return source;
}

} // namespace

TBvCell *Setq(TBvLispCore &core, TBvCell *args) {
  TBvCellMemoryManager &cmm = core.CMM();
  if (CellListLength(args) % 2 != 0)
    RaiseLispError(fmt::sprintf(msg::kOperand, "SETQ", ToQuotedString(args)));
  TBvCell *value = nullptr;
  for (TBvCell *link = args; link && link->Cdr(); link = link->Cdr()->Cdr()) {
    TBvCell *nameCell = link->Car();
    TBvCell *expression = link->Cdr()->Car();
    if (!nameCell) continue;
    if (expression && expression->Type() == TBvCellType::Nil) {
      if (TBvCell *variable = cmm.Lookup(nameCell->Text, kLookupSym)) variable->AssignValue(NilCell());
      value = nullptr;
    } else if (expression && (expression->Type() == TBvCellType::UserFunction ||
                              expression->Type() == TBvCellType::LambdaRef)) {
      value = ShareFunction(cmm, nameCell, expression);
    } else {
      value = Eval(expression);
      if (!value) value = NilCell();
      UpperInPlace(nameCell->Text);
      TBvCell *variable = cmm.FindOrCreate(nameCell->Text, TBvCellType::Sym, true);
      variable->AssignValue(value);
      cmm.UserFunctionPool().ForgetAbsentName(variable);
    }
  }
  return value;
}

TBvCell *Set(TBvLispCore &core, TBvCell *args) {
  TBvCellMemoryManager &cmm = core.CMM();
  CheckArgCountIn("SET", args, {2});
  TBvCell *name = Eval(args->Car());
  CheckOperandType("SET", name, args, TypeBit(TBvCellType::Sym) | TypeBit(TBvCellType::Ref));
  TBvCell *value = Eval(args->Cdr()->Car());
  if (!value) value = NilCell();
  std::string upper;
  UpperName(name->Text, upper);
  TBvCell *variable = cmm.FindOrCreate(upper, TBvCellType::Sym, true);
  variable->AssignValue(value);
  cmm.UserFunctionPool().ForgetAbsentName(std::string_view(upper));
  return value;
}

TBvCell *Type(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("TYPE", args, {1});
  TBvCell *argument = args->Car();
  // A name written as the argument stands for what it names: a function, constant or variable.
  TBvCell *named = core.CMM().Lookup(ToQuotedString(argument), kLookupAny);
  TBvCell *value = Eval(named ? named : argument);
  if (!value) return nullptr;
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Type);
  result->Text = value->Text;
  result->SetTypeConstantCode(static_cast<std::uint8_t>(value->TypeCode()));
  return result;
}

} // namespace fendrel::lisp::builtins
