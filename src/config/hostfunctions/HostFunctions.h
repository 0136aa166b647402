// The configurator's host functions by family; each family is one file of this folder and
// follows HostSupport.h. Every function receives the unevaluated argument list and answers a
// cell of the configurator interpreter's result pool, T, or null for nil.
#pragma once

#include "lisp/LispTypes.h"

namespace fendrel::config::hostfn {

using lisp::TBvCell;

// CodeFunctions.cpp: product codes from the code table, named formulas, reserved names.
TBvCell *GCode(TBvCell *args);
TBvCell *GCode01(TBvCell *args);
TBvCell *GCode02(TBvCell *args);
TBvCell *GCode03(TBvCell *args);
TBvCell *EvaluateFormula(TBvCell *args);
TBvCell *EF(TBvCell *args);
TBvCell *Scegli(TBvCell *args);

// TextFunctions.cpp: texts, formats, lists held by variables, files and the debug output.
TBvCell *Trad(TBvCell *args);
TBvCell *TradU(TBvCell *args);
TBvCell *TradL(TBvCell *args);
TBvCell *TradUL(TBvCell *args);
TBvCell *Uppercase(TBvCell *args);
TBvCell *Lowercase(TBvCell *args);
TBvCell *FormatFloat(TBvCell *args);
TBvCell *StringReplace(TBvCell *args);
TBvCell *Append(TBvCell *args);
TBvCell *Cons(TBvCell *args);
TBvCell *Remove(TBvCell *args);
TBvCell *Substn(TBvCell *args);
TBvCell *FileExists(TBvCell *args);
TBvCell *CopyFile(TBvCell *args);
TBvCell *DebugMsg(TBvCell *args);

// DateFunctions.cpp: dates in the day-count form.
TBvCell *FormatDateTime(TBvCell *args);
TBvCell *CompareDateTime(TBvCell *args);
TBvCell *EncodeDateTime(TBvCell *args);
TBvCell *DecodeDateTime(TBvCell *args);

// MathFunctions.cpp: the BVMH_ family, in registration order, and the chain placement.
TBvCell *ArcCos(TBvCell *args);
TBvCell *ArcSin(TBvCell *args);
TBvCell *ArcTan2(TBvCell *args);
TBvCell *Tan(TBvCell *args);
TBvCell *Cotan(TBvCell *args);
TBvCell *Secant(TBvCell *args);
TBvCell *Cosecant(TBvCell *args);
TBvCell *SinCos(TBvCell *args);
TBvCell *Hypot(TBvCell *args);
TBvCell *RadToDeg(TBvCell *args);
TBvCell *RadToGrad(TBvCell *args);
TBvCell *RadToCycle(TBvCell *args);
TBvCell *DegToRad(TBvCell *args);
TBvCell *DegToGrad(TBvCell *args);
TBvCell *DegToCycle(TBvCell *args);
TBvCell *GradToRad(TBvCell *args);
TBvCell *GradToDeg(TBvCell *args);
TBvCell *GradToCycle(TBvCell *args);
TBvCell *CycleToRad(TBvCell *args);
TBvCell *CycleToDeg(TBvCell *args);
TBvCell *CycleToGrad(TBvCell *args);
TBvCell *Cot(TBvCell *args);
TBvCell *Sec(TBvCell *args);
TBvCell *Csc(TBvCell *args);
TBvCell *Cosh(TBvCell *args);
TBvCell *Sinh(TBvCell *args);
TBvCell *Tanh(TBvCell *args);
TBvCell *CotH(TBvCell *args);
TBvCell *SecH(TBvCell *args);
TBvCell *CscH(TBvCell *args);
TBvCell *ArcCot(TBvCell *args);
TBvCell *ArcSec(TBvCell *args);
TBvCell *ArcCsc(TBvCell *args);
TBvCell *ArcCosh(TBvCell *args);
TBvCell *ArcSinh(TBvCell *args);
TBvCell *ArcTanh(TBvCell *args);
TBvCell *ArcCotH(TBvCell *args);
TBvCell *ArcSecH(TBvCell *args);
TBvCell *ArcCscH(TBvCell *args);
TBvCell *LnXP1(TBvCell *args);
TBvCell *Log10(TBvCell *args);
TBvCell *Log2(TBvCell *args);
TBvCell *LogN(TBvCell *args);
TBvCell *IntPower(TBvCell *args);
TBvCell *Power(TBvCell *args);
TBvCell *Frexp(TBvCell *args);
TBvCell *Ldexp(TBvCell *args);
TBvCell *Ceil(TBvCell *args);
TBvCell *Floor(TBvCell *args);
TBvCell *RoundTo(TBvCell *args);
TBvCell *Rotate(TBvCell *args);
// Tests: the chain matrices of BV_Rotate as at program start (zeros).
void ResetChainPlacement();

// QueryFunctions.cpp: numbered query slots.
TBvCell *OpenQuery(TBvCell *args);
TBvCell *TableAttach(TBvCell *args);
TBvCell *CloseQuery(TBvCell *args);
TBvCell *Locate(TBvCell *args);
TBvCell *CloseAll(TBvCell *args);
TBvCell *RecordCount(TBvCell *args);
TBvCell *QueryEof(TBvCell *args);
TBvCell *QueryBof(TBvCell *args);
TBvCell *QueryFirst(TBvCell *args);
TBvCell *QueryNext(TBvCell *args);
TBvCell *QueryPrior(TBvCell *args);
TBvCell *QueryLast(TBvCell *args);
TBvCell *QueryAppend(TBvCell *args);
TBvCell *QueryInsert(TBvCell *args);
TBvCell *QueryDelete(TBvCell *args);
TBvCell *QueryEdit(TBvCell *args);
TBvCell *QueryPost(TBvCell *args);
TBvCell *QueryCancel(TBvCell *args);
TBvCell *QueryField(TBvCell *args);

// CombineFunctions.cpp: module-length combinations.
TBvCell *Combine(TBvCell *args);
TBvCell *Combine1(TBvCell *args);

} // namespace fendrel::config::hostfn
