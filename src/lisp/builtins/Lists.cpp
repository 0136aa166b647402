// List access and construction built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

namespace {

bool HasLinks(const TBvCell *c) {
  return c && (c->Type() == TBvCellType::Pair || c->IsList() || c->Type() == TBvCellType::UserFunction);
}

} // namespace

TBvCell *Car(TBvLispCore &, TBvCell *args) {
  TBvCell *value = args ? Eval(args->Car()) : nullptr;
  return HasLinks(value) ? value->Car() : nullptr;
}

TBvCell *Cdr(TBvLispCore &, TBvCell *args) {
  TBvCell *value = args ? Eval(args->Car()) : nullptr;
  return HasLinks(value) ? value->Cdr() : nullptr;
}

TBvCell *Quote(TBvLispCore &core, TBvCell *args) {
  TBvCell *argument = args ? args->Car() : nullptr;
  if (!argument || !argument->IsList()) return argument;
  // A copy in which every symbol element is a reference of the same name.
  TBvCellMemoryManager &cmm = core.CMM();
  TBvCell *list = cmm.NewResultCell(TBvCellType::List);
  TBvCell *last = nullptr;
  for (const TBvCell *link = argument; link; link = link->Cdr()) {
    TBvCell *target = list;
    if (last) {
      target = cmm.NewResultCell(TBvCellType::ListChain);
      last->SetCdr(target);
    }
    last = target;
    const TBvCell *element = link->Car();
    if (!element) continue;
    TBvCell *copy = cmm.NewResultCell(TBvCellType::Nil);
    if (element->Type() == TBvCellType::Sym) {
      copy->SetType(TBvCellType::Ref);
      copy->Text = element->Text;
    } else {
      CopyCellTree(&cmm, element, copy);
    }
    target->SetCar(copy);
  }
  return list;
}

} // namespace fendrel::lisp::builtins
