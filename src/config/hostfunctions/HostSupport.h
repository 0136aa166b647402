// What every configurator host function shares: the interpreter the functions were registered
// on (its result pool receives their answers), the nine type sets their checks use, arguments
// evaluated once and checked, new result cells, and the guard that turns a failure into nil.
// The families of host functions (one file each in this folder) are written over these.
#pragma once

#include "lisp/Cell.h"
#include "lisp/LispTypes.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace fendrel::config::hostfn {

using lisp::TBvCell;
using lisp::TBvCellType;
using lisp::TBvTypeSet;
using lisp::TypeBit;

constexpr TBvTypeSet kInteger = TypeBit(TBvCellType::Int);
constexpr TBvTypeSet kNumber = TypeBit(TBvCellType::Int) | TypeBit(TBvCellType::Real);
constexpr TBvTypeSet kString = TypeBit(TBvCellType::Str);
constexpr TBvTypeSet kSymbol = TypeBit(TBvCellType::Sym);
constexpr TBvTypeSet kList = TypeBit(TBvCellType::List);
constexpr TBvTypeSet kListOrChain = TypeBit(TBvCellType::List) | TypeBit(TBvCellType::ListChain);
constexpr TBvTypeSet kSequence = TypeBit(TBvCellType::Ref) | TypeBit(TBvCellType::List) |
                                 TypeBit(TBvCellType::ListChain) | TypeBit(TBvCellType::UserFunction);
constexpr TBvTypeSet kAtom = TypeBit(TBvCellType::Nil) | TypeBit(TBvCellType::Int) |
                             TypeBit(TBvCellType::Real) | TypeBit(TBvCellType::Str) |
                             TypeBit(TBvCellType::Sym);
constexpr TBvTypeSet kValue = kAtom | TypeBit(TBvCellType::List);

// Evaluates argument n (0-based) once and checks its type against the set (the interface's
// warning and error on a refusal); answers the value.
TBvCell *EvalArg(std::string_view name, TBvCell *args, int n, TBvTypeSet types);

// New cells of the configurator interpreter's top result pool.
TBvCell *NewResult(TBvCellType type);
TBvCell *NewString(std::string_view text);
TBvCell *NewInteger(std::int32_t value);
TBvCell *NewReal(double value);

// Runs the body; any failure inside it (a refused type, an interpreter, arithmetic, file or
// database error) gives nil. Running out of memory is no failure of the function and goes on.
template <class F> TBvCell *Guarded(F &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    return nullptr;
  }
}

// The elements of a list in order (null elements stay null); stops after `limit` elements.
template <class F> void ForEachElement(const TBvCell *list, int limit, F &&visit) {
  int n = 0;
  for (const TBvCell *link = list; link && n < limit; link = link->Cdr(), ++n) {
    if (!link->IsList()) break;
    visit(link->Car());
  }
}

} // namespace fendrel::config::hostfn
