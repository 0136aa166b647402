// The host-function contract: registration and lookup of host functions, the argument checks
// and their messages, reading and setting variables, the lifetime of the cells a host function
// answers, and the helpers (MakeList, CellsEqual, the operand sets). Meant to run under
// AddressSanitizer as well.
#include "BuiltinCases.h"

#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispError.h"
#include "lisp/Reader.h"

namespace fendrel::lisp::test {
namespace {

// Host functions are plain functions; they reach the interpreter of the test through this.
TBvLispCore *g_core = nullptr;

// (scale number factor): the product as a new REAL of the result pool.
TBvCell *HostScale(TBvCell *args) {
  CheckArgCount("SCALE", args, 2);
  TBvCell *x = Eval(args->Car());
  CheckOperandType("SCALE", x, args, kNumberTypes);
  TBvCell *factor = Eval(args->Cdr()->Car());
  CheckOperandType("SCALE", factor, args, kNumberTypes);
  TBvCell *result = g_core->CMM().NewResultCell(TBvCellType::Real);
  result->SetReal(x->AsReal() * factor->AsReal());
  return result;
}

// (written arg): the argument as written; host functions evaluate only what they choose to.
TBvCell *HostWritten(TBvCell *args) { return args ? args->Car() : nullptr; }

// (getvar "name"): the variable's value cell itself, nil when unbound.
TBvCell *HostGetVar(TBvCell *args) {
  TBvCell *name = Eval(args ? args->Car() : nullptr);
  CheckOperand("GETVAR", name, kStringTypes);
  TBvCell *binding = g_core->CMM().Lookup(name->Text, kLookupSym);
  return binding ? binding->BoundValue() : nullptr;
}

// (setvar "name" value): binds a copy of the value, creating a global variable when missing.
TBvCell *HostSetVar(TBvCell *args) {
  CheckArgCount("SETVAR", args, 2);
  TBvCell *name = Eval(args->Car());
  CheckOperand("SETVAR", name, kStringTypes);
  TBvCell *value = Eval(args->Cdr()->Car());
  g_core->CMM().FindOrCreate(name->Text, TBvCellType::Sym, true)->AssignValue(value);
  return TCell();
}

TBvCell *HostText(const char *text) {
  TBvCell *result = g_core->CMM().NewResultCell(TBvCellType::Str);
  result->SetString(text);
  return result;
}
TBvCell *HostFirst(TBvCell *) { return HostText("first"); }
TBvCell *HostSecond(TBvCell *) { return HostText("second"); }

class HostFunctionTest : public CaseTableFixture {
protected:
  HostFunctionTest() {
    g_core = &core;
    core.RegisterHostFunction("Scale", "", &HostScale);
    core.RegisterHostFunction("written", "", &HostWritten);
    core.RegisterHostFunction("getvar", "", &HostGetVar);
    core.RegisterHostFunction("setvar", "", &HostSetVar);
  }
  ~HostFunctionTest() override { g_core = nullptr; }
};

TEST_F(HostFunctionTest, CallsChecksAndVariables) {
  Check({
      {"(scale 2 3)", "6"},
      {"(type (scale 2 3))", "REAL"},
      {"(ScAlE 2 1.5)", "3"}, // names are found without regard to letter case
      {"(scale 2 (scale 2 2))", "8"},
      {"(scale 1)", "", "SCALE:argomenti \"(1)\" insufficienti.", "(1)"},
      {"(scale 1 2 3)", "", "SCALE:Troppi argomenti \"(1 2 3)\"", "(1 2 3)"},
      {"(scale \"a\" 2)", "", "SCALE:Operando \"a\" non valido in (\"a\" 2)", "<none>"},
      {"(scale 2 \"b\") (strcat \"next\")", "next", "SCALE:Operando \"b\" non valido in (2 \"b\")"},
      {"(written (+ 1 2))", "(+ 1 2)"},
      {"(written)", "nil"},
      {"(setvar \"v$\" 5) (getvar \"v$\")", "5"},
      {"(setvar \"w\" (list 1 \"a\")) w", "(1 \"a\")"},
      {"(getvar \"nothing\")", "nil"},
      {"(getvar 5)", "", "GETVAR:Operando 5 non valido"},
      // Inside a user function the innermost variable is found; names with "$" only globally.
      {"(defun g (w) (getvar \"w\")) (g 9)", "9"},
      {"(defun h (v$) (setvar \"v$\" 7) v$) (h 1)", "7"},
      {"v$", "7"},
  });
}

TEST_F(HostFunctionTest, FirstOfTwoEqualNamesWins) {
  core.RegisterHostFunction("twin", "", &HostFirst);
  core.RegisterHostFunction("TWIN", "", &HostSecond);
  int cells = 0;
  Cmm().HostFunctionPool().ForEachCell([&](TBvCell &c) { cells += c.Text == "TWIN"; });
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(Run("(twin)"), "first");
  // Also after a full collection, which drops every parse and re-reads the names.
  EXPECT_EQ(AsString(core.EvalString("(Twin)", true)), "first");
  core.RegisterHostFunction("other", "", &HostSecond);
  EXPECT_EQ(Run("(twin)"), "first");
}

TEST_F(HostFunctionTest, SomeNamesAreNeverFoundAsFunctions) {
  for (const char *name : {"$dollar", "dollar$", "9lives", "+plus", "-minus"}) {
    core.RegisterHostFunction(name, "", &HostFirst);
    EXPECT_EQ(Cmm().Lookup(name, kLookupHost), nullptr) << name;
  }
  EXPECT_EQ(Cmm().Lookup("scale", kLookupHost), Cmm().Lookup("SCALE", kLookupAny));
  EXPECT_EQ(Run("(9lives)"), "");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(HostFunctionTest, ClearingRemovesEveryHostFunction) {
  EXPECT_EQ(Run("(scale 1 2)"), "2");
  Cmm().ClearHostFunctions();
  EXPECT_EQ(Cmm().HostFunctionPool().LiveCount(), 0);
  EXPECT_EQ(Run("(scale 1 2)"), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Funzione (SCALE 1 2) sconosciuta");
}

TEST_F(HostFunctionTest, ResultLivesUntilTheNextEvaluation) {
  TBvCell *result = core.EvalString("(scale 2 3)");
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->Pool() && result->Pool()->IsResultPool());
  // The host path of parsing and evaluating cells leaves the results of the evaluation alone.
  std::string_view text = "(scale 4 5) (setq t1 1) (setq t1 \"s\")";
  TBvCell *forms = BuildCellTree(Cmm(), text);
  EXPECT_EQ(AsString(core.EvalCells(forms)), "s");
  EXPECT_EQ(result->RealValue(), 6);
  EXPECT_EQ(result->AsString(), "6");
  EXPECT_GT(Cmm().ResultPool().LiveCount(), 0);
  // The next evaluation empties the result pool; the cell is gone.
  core.EvalString("1");
  EXPECT_EQ(Cmm().ResultPool().LiveCount(), 0);
  // A value that belongs to a variable lives until the variable is rebound.
  TBvCell *value = core.EvalString("(setvar \"kept$\" (list 1 2)) (getvar \"kept$\")");
  ASSERT_NE(value, nullptr);
  core.EvalString("(scale 1 1)");
  EXPECT_EQ(value->AsString(), "(1 2)");
  EXPECT_EQ(value, Variable("kept$")->BoundValue());
}

TEST_F(HostFunctionTest, ValuesAreBoundAsCopies) {
  // A pool-less temporary cell may be bound and freed at once.
  auto temporary = TBvCell::Create(TBvCellType::Str);
  temporary->SetString("temp");
  Cmm().FindOrCreate("tmp$", TBvCellType::Sym, true)->AssignValue(temporary.get());
  temporary.reset();
  EXPECT_EQ(Run("tmp$"), "temp");
  // The same through evaluating a setq text.
  EXPECT_EQ(Run("(SETQ tmp$ \"other\" )"), "other");
  EXPECT_EQ(Run("(strcat tmp$)"), "other");
}

TEST_F(HostFunctionTest, CheckRoutines) {
  Run("(setq ctx 5)");
  TBvCell *three = core.EvalString("'(1 2 3)"); // valid until the next evaluation
  try {
    CheckArgCount("F", three, 2);
    ADD_FAILURE() << "no error";
  } catch (const ELispError &e) {
    EXPECT_STREQ(e.what(), "F:Troppi argomenti \"(1 2 3)\"");
    ASSERT_TRUE(e.HasCell());
    EXPECT_EQ(*e.CellText(), "(1 2 3)");
  }
  EXPECT_NO_THROW(CheckArgCountIn("F", three, {1, 3}));
  EXPECT_THROW(CheckArgCountIn("F", three, {2}), ELispError);
  auto integer = TBvCell::Create(TBvCellType::Int);
  auto real = TBvCell::Create(TBvCellType::Real);
  auto text = TBvCell::Create(TBvCellType::Str);
  text->SetString("a");
  EXPECT_NO_THROW(CheckOperandType("F", integer.get(), nullptr, 0x18));
  EXPECT_NO_THROW(CheckOperandType("F", real.get(), nullptr, 0x18));
  EXPECT_THROW(CheckOperandType("F", text.get(), nullptr, 0x18), ELispError);
  EXPECT_THROW(CheckOperandType("F", nullptr, nullptr, 0x18), ELispError);
  EXPECT_NO_THROW(CheckOperandType("F", nullptr, nullptr, 0x2));
  EXPECT_NO_THROW(CheckOperandType("F", text.get(), nullptr, 0x20000));
  // A symbol as context shows its value too.
  try {
    CheckOperandType("F", text.get(), Variable("ctx"), 0x18);
    ADD_FAILURE() << "no error";
  } catch (const ELispError &e) {
    EXPECT_STREQ(e.what(), "F:Operando \"a\" non valido in CTX : 5");
    EXPECT_FALSE(e.HasCell());
  }
  try {
    CheckArgCountAndOperand("F", text.get(), three, {3}, 0x18);
    ADD_FAILURE() << "no error";
  } catch (const ELispError &e) {
    EXPECT_STREQ(e.what(), "F:Operando \"a\" non valido in (1 2 3)");
  }
}

TEST_F(HostFunctionTest, ListsAndEquality) {
  auto one = TBvCell::Create(TBvCellType::Int);
  one->SetInteger(1);
  auto two = TBvCell::Create(TBvCellType::Int);
  two->SetInteger(2);
  TBvCell *list = MakeList(Cmm(), {one.get(), two.get()});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->AsString(), "(1 2)");
  EXPECT_NE(list->Car(), one.get());
  EXPECT_TRUE(list->Car()->Pool()->IsResultPool());
  EXPECT_EQ(MakeList(Cmm(), {}), nullptr);
  TBvListBuilder built(Cmm());
  built.Add(one.get());
  built.Add(nullptr);
  built.AddShared(two.get());
  EXPECT_EQ(built.Head()->AsString(), "(1 nil 2)");
  EXPECT_EQ(built.Head()->Cdr()->Cdr()->Car(), two.get());
  EXPECT_EQ(TBvListBuilder(Cmm()).HeadOrEmpty()->AsString(), "(nil)");

  auto lower = TBvCell::Create(TBvCellType::Str);
  lower->SetString("abc");
  auto upper = TBvCell::Create(TBvCellType::Str);
  upper->SetString("ABC");
  auto zero = TBvCell::Create(TBvCellType::Int);
  EXPECT_FALSE(CellsEqual(&Cmm(), lower.get(), upper.get(), nullptr));
  EXPECT_TRUE(CellsEqual(&Cmm(), lower.get(), upper.get(), zero.get()));
  EXPECT_TRUE(CellsEqual(&Cmm(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(CellsEqual(&Cmm(), nullptr, NilCell(), nullptr));
}

} // namespace
} // namespace fendrel::lisp::test
