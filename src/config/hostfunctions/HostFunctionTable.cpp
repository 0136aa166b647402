/*
 * Keeps the fixed table that pairs each formula-visible name with its host function, and installs
 * that table on an interpreter while remembering the interpreter in one file-level pointer. The
 * host functions reach that pointer through ConfiguratorCore to allocate their answers, so
 * RegisterConfiguratorPrimitives has to run before any formula calls them. ForgetConfiguratorCore
 * undoes the remembering only for the interpreter that was remembered, and a registration on
 * another interpreter simply replaces it.
 */
#include "config/hostfunctions/HostFunctionTable.h"

#include "config/hostfunctions/HostFunctions.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"

namespace fendrel::config {

namespace {
// Not owned: it only points at the interpreter of the latest registration with a non-null core,
// and stays null until then or after the matching ForgetConfiguratorCore.
lisp::TBvLispCore *g_configuratorCore = nullptr;
} // namespace

// Builds the table on the first call and answers the same object each time, so the names and
// pointers it hands out stay valid for the program's life.
const std::array<THostFunctionEntry, kHostFunctionCount> &HostFunctionTable() {
  using namespace hostfn;
  // The order of the initialisers is the registration order. BV_Scegli and BV_ScegliCodice both
  // map to Scegli, so the two names behave identically. kHostFunctionCount fixes the size: a
  // longer list fails to compile, while a shorter one would still compile and leave trailing
  // entries with a null name and function.
  static const std::array<THostFunctionEntry, kHostFunctionCount> table = {{
      {"BV_GCode", &GCode},                     // 1
      {"BV_GCode01", &GCode01},                 // 2
      {"BV_GCode02", &GCode02},                 // 3
      {"BV_GCode03", &GCode03},                 // 4
      {"BV_Combine", &Combine},                 // 5
      {"BV_Combine1", &Combine1},               // 6
      {"BV_Rotate", &Rotate},                   // 7
      {"BV_FormatFloat", &FormatFloat},         // 8
      {"BV_CopyFile", &CopyFile},               // 9
      {"BV_EvaluateFormula", &EvaluateFormula}, // 10
      {"BV_EF", &EF},                           // 11
      {"BV_Scegli", &Scegli},                   // 12
      {"BV_ScegliCodice", &Scegli},             // 13
      {"BV_Trad", &Trad},                       // 14
      {"BV_TradU", &TradU},                     // 15
      {"BV_TradL", &TradL},                     // 16
      {"BV_TradUL", &TradUL},                   // 17
      {"BV_Uppercase", &Uppercase},             // 18
      {"BV_Lowercase", &Lowercase},             // 19
      {"BV_FormatDateTime", &FormatDateTime},   // 20
      {"BV_CompareDateTime", &CompareDateTime}, // 21
      {"BV_EncodeDateTime", &EncodeDateTime},   // 22
      {"BV_DecodeDateTime", &DecodeDateTime},   // 23
      {"BV_DebugMsg", &DebugMsg},               // 24
      {"BV_Append", &Append},                   // 25
      {"BV_Cons", &Cons},                       // 26
      {"BV_Remove", &Remove},                   // 27
      {"BV_StringReplace", &StringReplace},     // 28
      {"BV_Substn", &Substn},                   // 29
      {"BV_FileExists", &FileExists},           // 30
      {"BVMH_ArcCos", &ArcCos},                 // 31
      {"BVMH_ArcSin", &ArcSin},                 // 32
      {"BVMH_ArcTan2", &ArcTan2},               // 33
      {"BVMH_Tan", &Tan},                       // 34
      {"BVMH_Cotan", &Cotan},                   // 35
      {"BVMH_Secant", &Secant},                 // 36
      {"BVMH_Cosecant", &Cosecant},             // 37
      {"BVMH_SinCos", &SinCos},                 // 38
      {"BVMH_Hypot", &Hypot},                   // 39
      {"BVMH_RadToDeg", &RadToDeg},             // 40
      {"BVMH_RadToGrad", &RadToGrad},           // 41
      {"BVMH_RadToCycle", &RadToCycle},         // 42
      {"BVMH_DegToRad", &DegToRad},             // 43
      {"BVMH_DegToGrad", &DegToGrad},           // 44
      {"BVMH_DegToCycle", &DegToCycle},         // 45
      {"BVMH_GradToRad", &GradToRad},           // 46
      {"BVMH_GradToDeg", &GradToDeg},           // 47
      {"BVMH_GradToCycle", &GradToCycle},       // 48
      {"BVMH_CycleToRad", &CycleToRad},         // 49
      {"BVMH_CycleToDeg", &CycleToDeg},         // 50
      {"BVMH_CycleToGrad", &CycleToGrad},       // 51
      {"BVMH_Cot", &Cot},                       // 52
      {"BVMH_Sec", &Sec},                       // 53
      {"BVMH_Csc", &Csc},                       // 54
      {"BVMH_Cosh", &Cosh},                     // 55
      {"BVMH_Sinh", &Sinh},                     // 56
      {"BVMH_Tanh", &Tanh},                     // 57
      {"BVMH_CotH", &CotH},                     // 58
      {"BVMH_SecH", &SecH},                     // 59
      {"BVMH_CscH", &CscH},                     // 60
      {"BVMH_ArcCot", &ArcCot},                 // 61
      {"BVMH_ArcSec", &ArcSec},                 // 62
      {"BVMH_ArcCsc", &ArcCsc},                 // 63
      {"BVMH_ArcCosh", &ArcCosh},               // 64
      {"BVMH_ArcSinh", &ArcSinh},               // 65
      {"BVMH_ArcTanh", &ArcTanh},               // 66
      {"BVMH_ArcCotH", &ArcCotH},               // 67
      {"BVMH_ArcSecH", &ArcSecH},               // 68
      {"BVMH_ArcCscH", &ArcCscH},               // 69
      {"BVMH_LnXP1", &LnXP1},                   // 70
      {"BVMH_Log10", &Log10},                   // 71
      {"BVMH_Log2", &Log2},                     // 72
      {"BVMH_LogN", &LogN},                     // 73
      {"BVMH_IntPower", &IntPower},             // 74
      {"BVMH_Power", &Power},                   // 75
      {"BVMH_Frexp", &Frexp},                   // 76
      {"BVMH_Ldexp", &Ldexp},                   // 77
      {"BVMH_Ceil", &Ceil},                     // 78
      {"BVMH_Floor", &Floor},                   // 79
      {"BVMH_RoundTo", &RoundTo},               // 80
      {"BVLQ_OpenQuery", &OpenQuery},           // 81
      {"BVLQ_TableAttach", &TableAttach},       // 82
      {"BVLQ_CloseQuery", &CloseQuery},         // 83
      {"BVLQ_Locate", &Locate},                 // 84
      {"BVLQ_CloseAll", &CloseAll},             // 85
      {"BVLQ_RecordCount", &RecordCount},       // 86
      {"BVLQ_Eof", &QueryEof},                  // 87
      {"BVLQ_Bof", &QueryBof},                  // 88
      {"BVLQ_First", &QueryFirst},              // 89
      {"BVLQ_Next", &QueryNext},                // 90
      {"BVLQ_Prior", &QueryPrior},              // 91
      {"BVLQ_Last", &QueryLast},                // 92
      {"BVLQ_Append", &QueryAppend},            // 93
      {"BVLQ_Insert", &QueryInsert},            // 94
      {"BVLQ_Delete", &QueryDelete},            // 95
      {"BVLQ_Edit", &QueryEdit},                // 96
      {"BVLQ_Post", &QueryPost},                // 97
      {"BVLQ_Cancel", &QueryCancel},            // 98
      {"BVLQ_Field", &QueryField},              // 99
  }};
  return table;
}

// Answers null before the first registration and after the registered interpreter is forgotten;
// NewResult and the list builders use it without a null test.
lisp::TBvLispCore *ConfiguratorCore() { return g_configuratorCore; }

void ForgetConfiguratorCore(lisp::TBvLispCore *core) {
  // Both conditions matter: a null core is ignored, and forgetting an interpreter other than the
  // remembered one leaves the pointer alone, e.g. after registering on A, forgetting B keeps A.
  if (core && g_configuratorCore == core) g_configuratorCore = nullptr;
}

void RegisterConfiguratorPrimitives(lisp::TBvLispCore *core) {
  // A null core returns before anything changes, so the previously remembered interpreter, if any,
  // stays current.
  if (!core) return;
  g_configuratorCore = core;
  // Emptying the host functions first means a repeated registration on the same core starts from
  // an empty set instead of adding to what was there.
  core->CMM().ClearHostFunctions();
  for (const THostFunctionEntry &entry : HostFunctionTable())
    core->RegisterHostFunction(entry.name, "", entry.fn);
  // The pools are marked permanent only after the loop, once every entry of the table has been
  // added.
  core->CMM().HostFunctionPool().SetPermanent(true);
  core->CMM().ExtCmdPool().SetPermanent(true);
}

} // namespace fendrel::config
