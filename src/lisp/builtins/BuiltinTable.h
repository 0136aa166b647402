// The registration table of the 117 built-in functions: name, help text and primitive, in
// registration order. Interpreter start-up registers every row whose primitive is present.
// Each family of built-ins lives in its own file of this folder (Primitives.h lists them).
#pragma once

#include "lisp/LispTypes.h"

#include <array>

namespace fendrel::lisp {

struct TBvBuiltin {
  const char *name;
  const char *help; // "" for none
  TBvPrimitive fn;  // null while the built-in is not available
};

constexpr int kBuiltinCount = 117;

const std::array<TBvBuiltin, kBuiltinCount> &BuiltinTable();

// Defines the SUBR cells of the table on the core's memory manager, in table order.
void RegisterBuiltins(TBvLispCore &core);

} // namespace fendrel::lisp
