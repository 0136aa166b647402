// Evaluation of cells: the value of a cell (Eval) and the call of a user function
// (ApplyUserFunction). Built-ins and host functions evaluate their arguments with Eval.
#pragma once

#include "lisp/LispTypes.h"

namespace fendrel::lisp {

// The value of a cell; null for null. Numbers, strings, T, nil, built-ins, pairs and files give
// themselves; symbols their binding's value; a list is a call of its head. Nesting deeper than
// kMaxNesting raises ELispError "Errore di eccezione" instead of exhausting the stack.
TBvCell *Eval(TBvCell *cell);

// Calls the user function named by the head of the call form with the evaluated arguments in
// a new environment; answers a copy of the last body value in the result pool.
TBvCell *ApplyUserFunction(TBvLispCore &core, TBvCell *form);

// Current nesting of calls being evaluated on this thread.
int EvalNesting();

} // namespace fendrel::lisp
