/*
 * Implements the shared helpers: an argument evaluated and then type-checked, and scalar result
 * cells created empty in the configurator interpreter's result pool and then filled.
 */
#include "config/hostfunctions/HostSupport.h"

#include "config/hostfunctions/HostFunctionTable.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"

namespace fendrel::config::hostfn {

TBvCell *EvalArg(std::string_view name, TBvCell *args, int n, TBvTypeSet types) {
  TBvCell *value = lisp::Eval(lisp::ArgAt(args, n));
  lisp::CheckOperandType(name, value, args, types);
  return value;
}

// Needs a prior RegisterConfiguratorPrimitives, since ConfiguratorCore() is dereferenced here
// without a null test.
TBvCell *NewResult(TBvCellType type) { return ConfiguratorCore()->CMM().NewResultCell(type); }

TBvCell *NewString(std::string_view text) {
  TBvCell *cell = NewResult(TBvCellType::Str);
  cell->SetString(text);
  return cell;
}

TBvCell *NewInteger(std::int32_t value) {
  TBvCell *cell = NewResult(TBvCellType::Int);
  cell->SetInteger(value);
  return cell;
}

TBvCell *NewReal(double value) {
  TBvCell *cell = NewResult(TBvCellType::Real);
  cell->SetReal(value);
  return cell;
}

} // namespace fendrel::config::hostfn
