// Debug built-ins: DebugStart and DebugStop ask the core for a debug pause through the
// application's event loop (LispCore.h, IBvDebugPauseHost).
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

namespace {

TBvCell *One(TBvLispCore &core) {
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(1);
  return result;
}

} // namespace

TBvCell *DebugStart(TBvLispCore &core, TBvCell *) {
  core.DebugStart();
  return One(core);
}

TBvCell *DebugStop(TBvLispCore &core, TBvCell *) {
  core.DebugStop();
  return One(core);
}

} // namespace fendrel::lisp::builtins
