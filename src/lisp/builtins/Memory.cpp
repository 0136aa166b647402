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
  TBvListBuilder list(cmm);
  for (const int n : {count, bytes}) {
    TBvCell *number = cmm.NewResultCell(TBvCellType::Int);
    number->SetInteger(n);
    list.AddShared(number);
  }
  return list.Head();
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
  TBvListBuilder result(cmm);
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
    result.AddShared(name);
  }
  return result.HeadOrEmpty();
}

} // namespace fendrel::lisp::builtins
