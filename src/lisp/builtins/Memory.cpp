// Memory built-ins: mem (cell statistics), gc (a sweep) and atoms-family (the names known to
// the interpreter).
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <fmt/printf.h>

namespace fendrel::lisp::builtins {

TBvCell *Mem(TBvLispCore &core, TBvCell *args) {
  TBvCellMemoryManager &cmm = core.CMM();
  const int count = cmm.CellCount();
  const int bytes = count * TBvCellMemoryManager::CellSize();
  if (!args) {
    core.Print(fmt::sprintf(msg::kMem, count, bytes));
    return NilCell();
  }
  TBvCell *list = cmm.NewResultCell(TBvCellType::List);
  TBvCell *n = cmm.NewResultCell(TBvCellType::Int);
  n->SetInteger(count);
  list->SetCar(n);
  TBvCell *link = cmm.NewResultCell(TBvCellType::ListChain);
  TBvCell *size = cmm.NewResultCell(TBvCellType::Int);
  size->SetInteger(bytes);
  link->SetCar(size);
  list->SetCdr(link);
  return list;
}

TBvCell *Gc(TBvLispCore &core, TBvCell *) {
  // Inside an evaluation the sweep leaves the result pool alone and only unlinks the garbage;
  // the cells are destroyed when the outermost evaluation ends.
  core.CMM().Sweep();
  return NilCell();
}

TBvCell *AtomsFamily(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("ATOMS-FAMILY", args, {1, 2});
  TBvCellMemoryManager &cmm = core.CMM();
  TBvCell *result = cmm.NewResultCell(TBvCellType::List);
  TBvCell *last = nullptr;
  for (TBvCell *link = cmm.AllNamedCells(); link; link = link->Cdr()) {
    const TBvCell *named = link->Car();
    if (!named) continue;
    switch (named->Type()) {
    case TBvCellType::Sym:
    case TBvCellType::Subr:
    case TBvCellType::HostFunction:
    case TBvCellType::UserFunction:
      break;
    default:
      continue;
    }
    TBvCell *name = cmm.NewResultCell(TBvCellType::Str);
    name->Text = named->Text;
    TBvCell *chain = last ? cmm.NewResultCell(TBvCellType::ListChain) : result;
    chain->SetCar(name);
    if (last) last->SetCdr(chain);
    last = chain;
  }
  return result;
}

} // namespace fendrel::lisp::builtins
