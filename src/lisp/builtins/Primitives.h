// The built-in primitives, by family; each family is one file of this folder. Every primitive
// receives the unevaluated argument list and answers a cell (null for nil), following the
// conventions of HostInterface.h: evaluate each argument once, check counts and types first,
// create new cells in the result pool, answer TCell() for true and null for false.
#pragma once

#include "lisp/LispTypes.h"

namespace fendrel::lisp::builtins {

// Numbers.cpp: arithmetic and numeric functions.
TBvCell *Add(TBvLispCore &core, TBvCell *args);
TBvCell *Subtract(TBvLispCore &core, TBvCell *args);
TBvCell *Multiply(TBvLispCore &core, TBvCell *args);
TBvCell *Divide(TBvLispCore &core, TBvCell *args);
TBvCell *OnePlus(TBvLispCore &core, TBvCell *args);
TBvCell *OneMinus(TBvLispCore &core, TBvCell *args);
TBvCell *BitNot(TBvLispCore &core, TBvCell *args);
TBvCell *Abs(TBvLispCore &core, TBvCell *args);
TBvCell *Sin(TBvLispCore &core, TBvCell *args);
TBvCell *Cos(TBvLispCore &core, TBvCell *args);
TBvCell *Tan(TBvLispCore &core, TBvCell *args);
TBvCell *Asin(TBvLispCore &core, TBvCell *args);
TBvCell *Acos(TBvLispCore &core, TBvCell *args);
TBvCell *Atan(TBvLispCore &core, TBvCell *args);
TBvCell *Exp(TBvLispCore &core, TBvCell *args);
TBvCell *Expt(TBvLispCore &core, TBvCell *args);
TBvCell *Fix(TBvLispCore &core, TBvCell *args);
TBvCell *Float(TBvLispCore &core, TBvCell *args);
TBvCell *Log(TBvLispCore &core, TBvCell *args);
TBvCell *Logand(TBvLispCore &core, TBvCell *args);
TBvCell *Logior(TBvLispCore &core, TBvCell *args);
TBvCell *Lsh(TBvLispCore &core, TBvCell *args);
TBvCell *Max(TBvLispCore &core, TBvCell *args);
TBvCell *Min(TBvLispCore &core, TBvCell *args);
TBvCell *Rem(TBvLispCore &core, TBvCell *args);
TBvCell *Sqrt(TBvLispCore &core, TBvCell *args);

// Comparison.cpp: comparison, equality and predicates.
TBvCell *NumEqual(TBvLispCore &core, TBvCell *args);
TBvCell *Less(TBvLispCore &core, TBvCell *args);
TBvCell *Greater(TBvLispCore &core, TBvCell *args);
TBvCell *LessEqual(TBvLispCore &core, TBvCell *args);
TBvCell *GreaterEqual(TBvLispCore &core, TBvCell *args);
TBvCell *NotEqual(TBvLispCore &core, TBvCell *args);
TBvCell *Eq(TBvLispCore &core, TBvCell *args);
TBvCell *Equal(TBvLispCore &core, TBvCell *args);
TBvCell *Null(TBvLispCore &core, TBvCell *args);
TBvCell *Minusp(TBvLispCore &core, TBvCell *args);
TBvCell *Zerop(TBvLispCore &core, TBvCell *args);
TBvCell *Listp(TBvLispCore &core, TBvCell *args);
TBvCell *Boundp(TBvLispCore &core, TBvCell *args);
TBvCell *Numberp(TBvLispCore &core, TBvCell *args);
TBvCell *Atom(TBvLispCore &core, TBvCell *args);

// Variables.cpp: binding variables and types of values.
TBvCell *Type(TBvLispCore &core, TBvCell *args);
TBvCell *Set(TBvLispCore &core, TBvCell *args);
TBvCell *Setq(TBvLispCore &core, TBvCell *args);

// Lists.cpp: list access, construction and search.
TBvCell *Car(TBvLispCore &core, TBvCell *args);
TBvCell *Cdr(TBvLispCore &core, TBvCell *args);
TBvCell *Caar(TBvLispCore &core, TBvCell *args);
TBvCell *Cadr(TBvLispCore &core, TBvCell *args);
TBvCell *Cdar(TBvLispCore &core, TBvCell *args);
TBvCell *Cddr(TBvLispCore &core, TBvCell *args);
TBvCell *Caaar(TBvLispCore &core, TBvCell *args);
TBvCell *Caadr(TBvLispCore &core, TBvCell *args);
TBvCell *Cadar(TBvLispCore &core, TBvCell *args);
TBvCell *Cdaar(TBvLispCore &core, TBvCell *args);
TBvCell *Caddr(TBvLispCore &core, TBvCell *args);
TBvCell *Cdadr(TBvLispCore &core, TBvCell *args);
TBvCell *Cddar(TBvLispCore &core, TBvCell *args);
TBvCell *Cdddr(TBvLispCore &core, TBvCell *args);
TBvCell *List(TBvLispCore &core, TBvCell *args);
TBvCell *Quote(TBvLispCore &core, TBvCell *args);
TBvCell *Append(TBvLispCore &core, TBvCell *args);
TBvCell *Cons(TBvLispCore &core, TBvCell *args);
TBvCell *Last(TBvLispCore &core, TBvCell *args);
TBvCell *Length(TBvLispCore &core, TBvCell *args);
TBvCell *Nth(TBvLispCore &core, TBvCell *args);
TBvCell *Reverse(TBvLispCore &core, TBvCell *args);
TBvCell *Assoc(TBvLispCore &core, TBvCell *args);
TBvCell *Member(TBvLispCore &core, TBvCell *args);
TBvCell *Subst(TBvLispCore &core, TBvCell *args);

// Functions.cpp: defining, applying and evaluating functions.
TBvCell *Mapcar(TBvLispCore &core, TBvCell *args);
TBvCell *EvalBuiltin(TBvLispCore &core, TBvCell *args);
TBvCell *Apply(TBvLispCore &core, TBvCell *args);
TBvCell *Read(TBvLispCore &core, TBvCell *args);
TBvCell *Lambda(TBvLispCore &core, TBvCell *args);
TBvCell *Defun(TBvLispCore &core, TBvCell *args);

// Control.cpp: control forms.
TBvCell *And(TBvLispCore &core, TBvCell *args);
TBvCell *Or(TBvLispCore &core, TBvCell *args);
TBvCell *Not(TBvLispCore &core, TBvCell *args);
TBvCell *If(TBvLispCore &core, TBvCell *args);
TBvCell *Cond(TBvLispCore &core, TBvCell *args);
TBvCell *Progn(TBvLispCore &core, TBvCell *args);
TBvCell *Foreach(TBvLispCore &core, TBvCell *args);
TBvCell *Repeat(TBvLispCore &core, TBvCell *args);
TBvCell *While(TBvLispCore &core, TBvCell *args);
TBvCell *Quit(TBvLispCore &core, TBvCell *args);
TBvCell *Exit(TBvLispCore &core, TBvCell *args);

// Strings.cpp: strings.
TBvCell *Strcat(TBvLispCore &core, TBvCell *args);
TBvCell *Strcase(TBvLispCore &core, TBvCell *args);
TBvCell *Strlen(TBvLispCore &core, TBvCell *args);
TBvCell *Substr(TBvLispCore &core, TBvCell *args);
TBvCell *Strlsort(TBvLispCore &core, TBvCell *args);
TBvCell *Pos(TBvLispCore &core, TBvCell *args);

// Output.cpp: console output through the core's print event.
TBvCell *Princ(TBvLispCore &core, TBvCell *args);
TBvCell *Print(TBvLispCore &core, TBvCell *args);
TBvCell *Terpri(TBvLispCore &core, TBvCell *args);
TBvCell *Ver(TBvLispCore &core, TBvCell *args);

// Dialogs.cpp: message and input boxes through the prompt interface.
TBvCell *ShowMessage(TBvLispCore &core, TBvCell *args);
TBvCell *MessageBox(TBvLispCore &core, TBvCell *args);
TBvCell *InputBox(TBvLispCore &core, TBvCell *args);

// Memory.cpp: memory statistics and collection.
TBvCell *Mem(TBvLispCore &core, TBvCell *args);
TBvCell *Gc(TBvLispCore &core, TBvCell *args);
TBvCell *AtomsFamily(TBvLispCore &core, TBvCell *args);

// Conversion.cpp: numbers and characters to and from text.
TBvCell *Atoi(TBvLispCore &core, TBvCell *args);
TBvCell *Atof(TBvLispCore &core, TBvCell *args);
TBvCell *Itoa(TBvLispCore &core, TBvCell *args);
TBvCell *Rtos(TBvLispCore &core, TBvCell *args);
TBvCell *Ascii(TBvLispCore &core, TBvCell *args);
TBvCell *Chr(TBvLispCore &core, TBvCell *args);

// Files.cpp: text files and load.
TBvCell *Load(TBvLispCore &core, TBvCell *args);
TBvCell *Open(TBvLispCore &core, TBvCell *args);
TBvCell *Close(TBvLispCore &core, TBvCell *args);
TBvCell *ReadChar(TBvLispCore &core, TBvCell *args);
TBvCell *WriteChar(TBvLispCore &core, TBvCell *args);
TBvCell *ReadLine(TBvLispCore &core, TBvCell *args);
TBvCell *WriteLine(TBvLispCore &core, TBvCell *args);

// Debugging.cpp: the debug pause.
TBvCell *DebugStart(TBvLispCore &core, TBvCell *args);
TBvCell *DebugStop(TBvLispCore &core, TBvCell *args);

} // namespace fendrel::lisp::builtins
