// The built-in primitives, by family; each family is one file of this folder. Every primitive
// receives the unevaluated argument list and answers a cell (null for nil), following the
// conventions of HostInterface.h: evaluate each argument once, check counts and types first,
// create new cells in the result pool, answer TCell() for true and null for false.
#pragma once

#include "lisp/LispTypes.h"

namespace fendrel::lisp::builtins {

// Numbers.cpp: arithmetic.
TBvCell *Add(TBvLispCore &core, TBvCell *args);
TBvCell *Subtract(TBvLispCore &core, TBvCell *args);
TBvCell *Multiply(TBvLispCore &core, TBvCell *args);
TBvCell *Divide(TBvLispCore &core, TBvCell *args);

// Comparison.cpp: comparison and equality.
TBvCell *NumEqual(TBvLispCore &core, TBvCell *args);
TBvCell *Equal(TBvLispCore &core, TBvCell *args);

// Variables.cpp: binding variables.
TBvCell *Setq(TBvLispCore &core, TBvCell *args);

// Lists.cpp: list access and construction.
TBvCell *Car(TBvLispCore &core, TBvCell *args);
TBvCell *Cdr(TBvLispCore &core, TBvCell *args);
TBvCell *Quote(TBvLispCore &core, TBvCell *args);

// Functions.cpp: defining functions.
TBvCell *Defun(TBvLispCore &core, TBvCell *args);
TBvCell *Lambda(TBvLispCore &core, TBvCell *args);

// Control.cpp: control forms.
TBvCell *If(TBvLispCore &core, TBvCell *args);
TBvCell *Cond(TBvLispCore &core, TBvCell *args);
TBvCell *Progn(TBvLispCore &core, TBvCell *args);

// Strings.cpp: strings.
TBvCell *Strcat(TBvLispCore &core, TBvCell *args);

} // namespace fendrel::lisp::builtins
