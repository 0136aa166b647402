// Console output built-ins: princ, print, terpri and ver. The formulas run without a console:
// everything printed goes to the core's OnPrint event (and from there to the trace
// inspector). Line ends are the two characters backslash and n, as the system printed them.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

namespace {

constexpr const char *kPrintedLineEnd = "\\n";

} // namespace

TBvCell *Princ(TBvLispCore &core, TBvCell *args) {
  if (args) core.Print(AsString(Eval(args->Car())));
  return core.CMM().NewResultCell(TBvCellType::Void);
}

TBvCell *Print(TBvLispCore &core, TBvCell *args) {
  if (args) core.Print("\"" + AsString(Eval(args->Car())) + "\"" + kPrintedLineEnd);
  return core.CMM().NewResultCell(TBvCellType::Void);
}

TBvCell *Terpri(TBvLispCore &core, TBvCell *) {
  core.Print(kPrintedLineEnd);
  return core.CMM().NewResultCell(TBvCellType::Void);
}

TBvCell *Ver(TBvLispCore &core, TBvCell *) {
  core.Print(std::string("K9Lisp release 5.08") + kPrintedLineEnd);
  core.Print(std::string("31-gen-05 Zelvoro Software - Lecco") + kPrintedLineEnd);
  return NilCell();
}

} // namespace fendrel::lisp::builtins
