// The bridge to the settings table and the interpreter, on a real O7_SETS in a SQLite
// catalogue opened by the configurator's data module: lookups and their parameters, texts to
// Lisp values and back, the binding step with its flags, the initialisation formulas and the
// attribute variables.
#include "ModelFixture.h"

#include "config/DMConf.h"
#include "config/ModelOperations.h"
#include "config/SettingsTable.h"
#include "db/K9Fixture.h"
#include "lisp/CellMemory.h"
#include "platform/RegionalSettings.h"

#include <fstream>

namespace fendrel::config {
namespace {

using lisp::TBvCell;
using lisp::TBvCellType;

// O7_SETS is keyed by user, type and three keys, with the setting text and three parameter fields.
// The DB_TABLES rows register it and O7_GCOD with their primary keys and load policies. The rows
// serve the PARAMS lookups and a composition FEN whose events name formulas, some without a
// BV_FORMULA row (F_MISSING, F_NONE).
std::vector<std::string> SettingsSchema() {
  return {
      "CREATE TABLE O7_SETS (STS_Utente @TEXT(60) NOT NULL, STS_Tiposet @TEXT(60) NOT NULL, "
      "STS_Chiave1 @TEXT(60) NOT NULL, STS_Chiave2 @TEXT(60) NOT NULL, STS_Chiave3 @TEXT(60) NOT NULL, "
      "STS_SETTING @MEMO, STS_DESCRIZIONE @TEXT(255), STS_PAR0001 @TEXT(255), STS_PAR0002 @TEXT(255), "
      "STS_PAR0003 @TEXT(255), "
      "PRIMARY KEY (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3))",
      "CREATE TABLE O7_GCOD (Tiporecord @TEXT(20) NOT NULL, progressivo INTEGER NOT NULL, F1 @TEXT(20), "
      "PRIMARY KEY (Tiporecord, progressivo))",
      "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
      "TAB_Policy, TAB_LastModified) VALUES "
      "('O7_SETS', 'STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3', 'O7_SETS', 0, 0, "
      "'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_GCOD', 'Tiporecord;progressivo', 'O7_GCOD', 0, 0, 'toco_query_on_demand', '2024-05-06 11:00:00')",
      "INSERT INTO O7_SETS VALUES ('TEST', 'PARAMS', 'K', '', '', 'value\r\n', 'a description', 'p1', 'p2', "
      "'p3')",
      "INSERT INTO O7_SETS VALUES ('TEST', 'PARAMS', 'TWO', '', '', 'two\nlines\n', '', 'q1', NULL, 'q3')",
      // The composition FEN: bindings and formulas.
      "INSERT INTO O7_SETS VALUES ('FEN', 'BV_FORMULA_INIT_COMPO', '', '', '', "
      "'F_INIT\r\nF_NONE\r\nF_SECOND', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_INIT', '', '', "
      "'(defun FEN_TWICE (x) (* x 2)) (setq INIT_ORDER$ (cons \"F_INIT\" INIT_ORDER$)) (setq "
      "FEN_READY$ T)', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_SECOND', '', '', "
      "'(setq INIT_ORDER$ (cons \"F_SECOND\" INIT_ORDER$))', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_ATTRIB_ONLYIF', 'KITSOSP', '', '', 'F_KIT_ON\r\n', '', '', '', "
      "'')",
      "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_KIT_ON', '', '', '(setq ON$ T)', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_ATTRIB_ONLYIF', 'OTTICA', '', '', 'F_MISSING', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_ATTRIB_CONSTRAINTS', 'SORG', '', '', 'F_SO\nRG', '', '', '', "
      "'')",
      "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_SORG', '', '', '(setq ON$ T)', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_INSERT_DRAW', 'BODY', '', '', 'F_BODY', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_BODY', '', '', '(setq CODE$ \"FN24\")', '', '', '', "
      "'')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_INSERT_ONLYIF', 'BODY', '', '', 'F_MISSING', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_INSERT_DRAW', 'SIDE2', '', '', 'F_MISSING', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_INSERT_ONLYIF', 'SIDE2', '', '', 'F_KIT_ON', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_INSERT_DRAW', 'KIT', '', '', 'F_MISSING', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_SOURCE_CALC', 'BODY', '', '', 'F_KIT_ON', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_SOURCE_CALC', 'ARM', '', '', 'F_MISSING', '', '', '', '')",
      "INSERT INTO O7_SETS VALUES ('FEN', 'ON_FOTOM_TUPLE', 'PH_MAIN', '', '', 'F_KIT_ON', '', '', '', '')",
  };
}

class SettingsBridgeTest : public db::test::K9Fixture {
protected:
  // The tables are created and opened before the data module is built, so the module finds them
  // along with the allocated aggregate tables. The decimal separator is fixed to "." for the
  // number parsing below.
  void SetUp() override {
    K9Fixture::SetUp();
    RunNet(SettingsSchema());
    OpenDbTables();
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    {
      core::ScopedLogCapture quiet;
      AllocateAggregateTables();
    }
    Aggregate().ResetCounts();
    dmConf = std::make_unique<TDMConf>(nullptr);
  }
  // The data module is destroyed first, which also clears ConfEngine().lisp, while the catalogue
  // it opened still exists.
  void TearDown() override {
    dmConf.reset();
    K9Fixture::TearDown();
  }

  lisp::TBvLispCore &Lisp() { return dmConf->BrivaneLisp; }
  // Returns the cell bound to a symbol, or null when the interpreter has no such symbol; Printed
  // renders that cell as Lisp text.
  TBvCell *Value(std::string_view name) {
    TBvCell *symbol = Lisp().CMM().Lookup(name, lisp::kLookupSym);
    return symbol ? symbol->BoundValue() : nullptr;
  }
  std::string Printed(std::string_view name) { return lisp::AsString(Value(name)); }

  // A rule-based composition FEN with a few attributes, elements, sources and photometries.
  void LoadComposition(bool ruleBased = true) {
    // Writes straight into the slots and bumps the counts, giving attributes 1..5 (KITSOSP,
    // OTTICA, SORG, lowercase linea, empty code), elements BODY, SIDE2 and KIT, sources BODY and
    // ARM, and photometries 1 and 2 under count 3.
    TAggregateTables &t = Aggregate();
    t.Header().name = "FEN";
    t.Header().ruleBased = ruleBased ? 1 : 0;
    for (const char *code : {"KITSOSP", "OTTICA", "SORG", "linea", ""}) {
      AttributeRecord &a = t.Attribute(t.counts.attributeCount);
      a.code = code;
      a.currentValue = std::string("v_") + code;
      t.counts.attributeCount++;
    }
    for (const char *name : {"BODY", "SIDE2", "KIT"}) {
      t.Element(t.counts.elementCount).name = name;
      t.counts.elementCount++;
    }
    for (const char *name : {"BODY", "ARM"}) {
      t.Source(t.counts.sourceCount).elementName = name;
      t.counts.sourceCount++;
    }
    t.Photometry(1).name = "PH_MAIN";
    t.Photometry(2).name = "PH_OTHER";
    t.counts.photometryCount = 3;
  }

  std::unique_ptr<TDMConf> dmConf;
};

// Opening the module activates both tables with upper-cased key fields and hands the interpreter
// and O7_SETS to ConfEngine. It starts with tracing and the defun lock off and points the
// inspector at the same interpreter.
TEST_F(SettingsBridgeTest, TheDataModuleOpensItsTablesAndHandsThemOn) {
  EXPECT_TRUE(dmConf->O7Sets.Active());
  EXPECT_TRUE(dmConf->O7Gcod.Active());
  EXPECT_EQ(dmConf->O7Sets.IndexFieldNames(), "STS_UTENTE;STS_TIPOSET;STS_CHIAVE1;STS_CHIAVE2;STS_CHIAVE3");
  EXPECT_EQ(ConfEngine().lisp, &dmConf->BrivaneLisp);
  EXPECT_EQ(ConfEngine().sets, &dmConf->O7Sets);
  EXPECT_FALSE(Lisp().TraceEnabled());
  EXPECT_FALSE(Lisp().RedefineDefunLock);
  EXPECT_EQ(dmConf->BrivaneLispInspector.LispCore(), &dmConf->BrivaneLisp);
  dmConf.reset();
  EXPECT_EQ(ConfEngine().lisp, nullptr);
}

// Parameters 0..count are filled, so count 10 yields 11 entries, and fields the table lacks read
// as empty.
TEST_F(SettingsBridgeTest, LookupSettingAndItsParameters) {
  std::vector<std::string> params;
  std::string description = "old", setting = "old";
  ASSERT_TRUE(LookupSetting("TEST", "PARAMS", "K", "", "", 10, params, description, setting));
  EXPECT_EQ(setting, "value") << "one trailing line feed, then one carriage return removed";
  EXPECT_EQ(description, "a description");
  ASSERT_EQ(params.size(), 11u);
  // The table has STS_PAR0001..0003: the fourth parameter field is missing, the rest untouched.
  EXPECT_EQ(params[0], "p1");
  EXPECT_EQ(params[1], "p2");
  EXPECT_EQ(params[2], "p3");
  EXPECT_EQ(params[3], "");

  // Refilling with "untouched" shows which slots each call writes.
  params.assign(11, "untouched");
  ASSERT_TRUE(LookupSetting("TEST", "PARAMS", "TWO", "", "", 0, params, description, setting));
  EXPECT_EQ(setting, "two\nlines");
  EXPECT_EQ(params[0], "q1");
  EXPECT_EQ(params[1], "untouched") << "parameter count 0 reads one parameter";
  ASSERT_TRUE(LookupSetting("TEST", "PARAMS", "TWO", "", "", 2, params, description, setting));
  EXPECT_EQ(params[1], "") << "a null parameter reads as empty";
  EXPECT_EQ(params[2], "q3");

  // A failed lookup leaves setting as it was. A user key containing quote characters finds no row,
  // and a null table or a closed O7_SETS also gives false.
  setting = "kept";
  EXPECT_FALSE(LookupSetting("TEST", "PARAMS", "NOPE", "", "", 0, params, description, setting));
  EXPECT_EQ(setting, "kept");
  EXPECT_FALSE(
      LookupSetting("TEST'; DROP TABLE O7_SETS; --", "PARAMS", "K", "", "", 0, params, description, setting));
  EXPECT_FALSE(LookupSettingIn(nullptr, "TEST", "PARAMS", "K", "", "", 0, params, description, setting));
  dmConf->O7Sets.Close();
  EXPECT_FALSE(LookupSetting("TEST", "PARAMS", "K", "", "", 0, params, description, setting));
  EXPECT_EQ(setting, "kept");
}

// StripTrailingLineBreak drops one line feed only if it is last, then one carriage return, so
// "F\n\n" keeps one "\n" and "F\n\r" loses just "\r". StripLineBreaks drops every CR and LF
// wherever they stand.
TEST_F(SettingsBridgeTest, LineBreakHelpers) {
  struct Case {
    std::string in, trailing, all;
  } cases[] = {
      {"F\r\n", "F", "F"},        {"F\n", "F", "F"}, {"F\r", "F", "F"},     {"F\n\n", "F\n", "F"},
      {"F\r\nG", "F\r\nG", "FG"}, {"", "", ""},      {"F\n\r", "F\n", "F"}, // the line feed must come last to
                                                                            // go
  };
  for (const Case &c : cases) {
    std::string t = c.in, a = c.in;
    StripTrailingLineBreak(t);
    StripLineBreaks(a);
    EXPECT_EQ(t, c.trailing) << "[" << c.in << "]";
    EXPECT_EQ(a, c.all) << "[" << c.in << "]";
  }
}

// Type 3 parses integers, rounding 12.7 to 13, and gives nil for a comma, letters, empty text or
// "1e12". Type 4 parses reals and accepts a comma, and type 5 keeps the text as a string. "NIL" or
// "Nil" give nil, "t" gives T and type 1 always gives nil; every cell is built outside the pools.
TEST_F(SettingsBridgeTest, TextsBecomeLispValues) {
  struct Case {
    int type;
    std::string text;
    TBvCellType cellType;
    std::string printed;
  } cases[] = {
      {3, "12,7", TBvCellType::Nil, "nil"},
      {3, "12.7", TBvCellType::Int, "13"},
      {3, "12", TBvCellType::Int, "12"},
      {3, "abc", TBvCellType::Nil, "nil"},
      {3, "", TBvCellType::Nil, "nil"},
      {3, "1e12", TBvCellType::Nil, "nil"},
      {4, "12,7", TBvCellType::Real, "12.7"},
      {4, "-0.5", TBvCellType::Real, "-0.5"},
      {4, "x", TBvCellType::Nil, "nil"},
      {5, "NIL", TBvCellType::Nil, "nil"},
      {5, "t", TBvCellType::T, "T"},
      {3, "Nil", TBvCellType::Nil, "nil"},
      {5, "12,7", TBvCellType::Str, "12,7"},
      {5, "", TBvCellType::Str, ""},
      {1, "anything", TBvCellType::Nil, "nil"},
  };
  for (const Case &c : cases) {
    auto cell = MakeCellFromText(c.type, c.text);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Type(), c.cellType) << c.type << " " << c.text;
    EXPECT_EQ(cell->AsString(), c.printed) << c.type << " " << c.text;
    EXPECT_EQ(cell->PoolId(), lisp::kPoolNone);
  }
}

// AssignCellFromText rewrites the cell already bound: a real within 1e-8 of the old value is left
// unchanged, and a comma is accepted. A different type, unparsable text, or "nil" for a cell that
// is not nil give false.
TEST_F(SettingsBridgeTest, VariablesAreUpdatedInPlace) {
  TBvCell *symbol = SetLispVariable(kLispReal, "R", "2.0");
  ASSERT_NE(symbol, nullptr);
  TBvCell *cell = symbol->BoundValue();
  EXPECT_TRUE(AssignCellFromText(symbol, kLispReal, "2.000000001"));
  EXPECT_EQ(symbol->BoundValue(), cell) << "same cell";
  EXPECT_EQ(cell->RealValue(), 2.0) << "within 1e-8: kept";
  EXPECT_TRUE(AssignCellFromText(symbol, kLispReal, "2,5"));
  EXPECT_EQ(cell->RealValue(), 2.5);
  EXPECT_FALSE(AssignCellFromText(symbol, kLispInteger, "2")) << "a value of another type";
  EXPECT_FALSE(AssignCellFromText(symbol, kLispReal, "x")) << "a text that does not parse";
  EXPECT_FALSE(AssignCellFromText(symbol, kLispReal, "nil")) << "not already nil";

  // An integer given "6.6" rounds to 7. A second SetLispVariable reuses the string cell, "nil"
  // turns it into nil, and "NIL" is then accepted; a null lookup for an unknown symbol gives
  // false.
  SetLispVariable(kLispInteger, "I", "4");
  EXPECT_TRUE(AssignCellFromText(Lisp().CMM().Lookup("I", lisp::kLookupSym), kLispInteger, "6.6"));
  EXPECT_EQ(Printed("I"), "7");
  SetLispVariable(kLispString, "S", "a");
  TBvCell *s = Value("S");
  SetLispVariable(kLispString, "S", "b");
  EXPECT_EQ(Value("S"), s);
  EXPECT_EQ(Printed("S"), "b");
  SetLispVariable(kLispString, "S", "nil");
  EXPECT_EQ(Value("S")->Type(), TBvCellType::Nil);
  EXPECT_TRUE(AssignCellFromText(Lisp().CMM().Lookup("S", lisp::kLookupSym), kLispString, "NIL"));
  EXPECT_FALSE(AssignCellFromText(Lisp().CMM().Lookup("NOSUCH", lisp::kLookupSym), kLispString, "x"));

  // Attribute variables: the name upper-cased and "nil" read as the empty text.
  SetAttributeVariable(kLispString, "linea", "nil");
  ASSERT_NE(Value("LINEA"), nullptr);
  EXPECT_EQ(Value("LINEA")->Type(), TBvCellType::Str);
  EXPECT_EQ(Value("LINEA")->Text, "");
  // Only the lowercase spelling becomes empty text; "NIL" still binds nil.
  SetAttributeVariable(kLispString, "linea", "NIL");
  EXPECT_EQ(Value("LINEA")->Type(), TBvCellType::Nil);
}

// GetLispVariable gives text for lists, pairs, numbers, strings and T: list items are joined with
// spaces and a comma becomes a dot ("B,5" to "B.5"). Numbers also fill number, and T sets isT with
// empty text; nil, unbound symbols, functions and CAR answer false. isT starts true to show it
// gets reset.
TEST_F(SettingsBridgeTest, ReadingVariablesBack) {
  Lisp().EvalString("(setq L (list \"A\" \"B,5\")) (setq P (cons 1 2)) (setq N 12) (setq X 2.5) "
                    "(setq S \"text\") (setq TT T) (setq NN nil) (defun F () 1) (setq E (list))");
  struct Case {
    std::string name;
    bool found, isT;
    std::string text;
    double number;
  } cases[] = {
      {"L", true, false, "A B.5", 0}, {"P", true, false, "1  2", 0},   {"N", true, false, "12", 12},
      {"X", true, false, "2.5", 2.5}, {"S", true, false, "text", 0},   {"TT", true, true, "", 0},
      {"NN", false, false, "", 0},    {"NOSUCH", false, false, "", 0}, {"F", false, false, "", 0},
      {"CAR", false, false, "", 0},
  };
  for (const Case &c : cases) {
    bool isT = true;
    std::string text;
    double number = 0;
    EXPECT_EQ(GetLispVariable(c.name, isT, text, number), c.found) << c.name;
    EXPECT_EQ(isT, c.isT) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }

  // ReadLispList trims string items and prints nested lists as Lisp text. A non-list gives false
  // and empties the output, and an unknown name gives false.
  std::vector<std::string> list{"stale"};
  EXPECT_TRUE(ReadLispList("L", list));
  EXPECT_EQ(list, (std::vector<std::string>{"A", "B,5"}));
  Lisp().EvalString("(setq M (list 1 \" padded \" (list 2 3)))");
  EXPECT_TRUE(ReadLispList("M", list));
  EXPECT_EQ(list, (std::vector<std::string>{"1", "padded", "(2 3)"}));
  EXPECT_FALSE(ReadLispList("S", list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(ReadLispList("NOSUCH", list));
}

// For a rule-based aggregate, any CONF_ERROR$ other than nil or T counts as an error, while only T
// requests another pass. A plain aggregate reports neither.
TEST_F(SettingsBridgeTest, ConfigurationErrorAndAnotherPass) {
  LoadComposition();
  struct Case {
    std::string value;
    bool error, again;
  } cases[] = {
      {"T", false, true}, {"nil", false, false}, {"\"bad value\"", true, false},
      {"1", true, false}, {"2.5", true, false},
  };
  for (const Case &c : cases) {
    Lisp().EvalString("(setq CONF_ERROR$ " + c.value + ") (setq GEN_LOOP_ENGINE$ " + c.value + ")");
    EXPECT_EQ(ConfErrorRaised(), c.error) << c.value;
    EXPECT_EQ(GenLoopRequested(), c.again) << c.value;
  }
  Aggregate().Header().ruleBased = 0;
  Lisp().EvalString("(setq CONF_ERROR$ 1) (setq GEN_LOOP_ENGINE$ T)");
  EXPECT_FALSE(ConfErrorRaised());
  EXPECT_FALSE(GenLoopRequested());
}

// Binding sets COMPOSITION$ to the header name and one variable per attribute under its
// upper-cased code. A record's flag is set when one of its events names a formula with a
// BV_FORMULA row. OTTICA and KIT name only F_MISSING and stay 0, while SIDE2 gets 1 from ONLYIF;
// "F_SO\nRG" is read as F_SORG once the break is dropped.
TEST_F(SettingsBridgeTest, BindingStepSetsVariablesAndFlags) {
  LoadComposition();
  BindCompositionVariables();
  EXPECT_EQ(Printed("COMPOSITION$"), "FEN");
  EXPECT_EQ(Printed("KITSOSP"), "v_KITSOSP");
  EXPECT_EQ(Printed("LINEA"), "v_linea") << "the code upper-cased";
  TAggregateTables &t = Aggregate();
  // KITSOSP: ONLYIF bound with its formula. OTTICA: binding without formula. SORG: CONSTRAINTS,
  // its formula name broken over two lines.
  EXPECT_EQ(t.Attribute(1).formulaFlag, 1);
  EXPECT_EQ(t.Attribute(1).constraintsFlag, 0);
  EXPECT_EQ(t.Attribute(2).formulaFlag, 0);
  EXPECT_EQ(t.Attribute(3).formulaFlag, 1);
  EXPECT_EQ(t.Attribute(3).constraintsFlag, 1);
  // BODY: DRAW with formula; SIDE2: DRAW without formula, then ONLYIF with one; KIT: neither.
  EXPECT_EQ(t.Element(1).formulaFlag, 1);
  EXPECT_EQ(t.Element(2).formulaFlag, 1);
  EXPECT_EQ(t.Element(3).formulaFlag, 0);
  EXPECT_EQ(t.Source(1).formulaFlag, 1);
  EXPECT_EQ(t.Source(2).formulaFlag, 0);
  EXPECT_EQ(t.Photometry(1).formulaFlag, 1);
  EXPECT_EQ(t.Photometry(2).formulaFlag, 0);

  // The bindings are kept: no binding apart from a binding without formula.
  const TEventBinding &arm = EventBinding(kOnSourceCalc, "ARM");
  EXPECT_TRUE(arm.bound);
  EXPECT_FALSE(arm.hasFormula);
  const TEventBinding &none = EventBinding(kOnSourceCalc, "NOSOURCE");
  EXPECT_FALSE(none.bound);
  const TEventBinding &sorg = EventBinding(kOnAttribConstraints, "SORG");
  EXPECT_TRUE(sorg.hasFormula);
  EXPECT_EQ(sorg.formulaName, "F_SORG");
  EXPECT_EQ(sorg.formulaText, "(setq ON$ T)");
}

// The names in BV_FORMULA_INIT_COMPO run in order, and F_NONE, having no formula row, is skipped.
// Each formula prepends with cons, so "(F_SECOND F_INIT)" shows F_INIT ran first.
TEST_F(SettingsBridgeTest, InitialisationFormulasRunInOrderUnderTheDefunLock) {
  LoadComposition();
  InitCompositionRules();
  EXPECT_EQ(Printed("INIT_ORDER$"), "(\"F_SECOND\" \"F_INIT\")") << "F_NONE skipped, the rest in order";
  EXPECT_EQ(Printed("FEN_READY$"), "T");
  EXPECT_EQ(lisp::AsString(Lisp().EvalString("(FEN_TWICE 4)")), "8");
  EXPECT_FALSE(Lisp().RedefineDefunLock) << "cleared after the run";
  EXPECT_EQ(Printed("COMPOSITION$"), "FEN") << "the binding step follows";
  EXPECT_EQ(Aggregate().Attribute(1).formulaFlag, 1);

  // A second run keeps the function that is already defined.
  Lisp().EvalString("(defun FEN_TWICE (x) (* x 3))");
  // While the lock is set, the defun in F_INIT does not replace the function defined since, so
  // (FEN_TWICE 4) stays 12.
  EXPECT_TRUE(RunInitFormulas(kInitFormulasSetting));
  EXPECT_EQ(lisp::AsString(Lisp().EvalString("(FEN_TWICE 4)")), "12");
  EXPECT_FALSE(Lisp().RedefineDefunLock);

  Aggregate().Header().name = "OTHER";
  EXPECT_FALSE(RunInitFormulas(kInitFormulasSetting)) << "no list for the composition";
}

// OLD_<code> appears only when SetAttributeValue really changes a value, and it holds the previous
// text. Writing "nil" to linea makes LINEA empty text, as with SetAttributeVariable.
TEST_F(SettingsBridgeTest, OldValueVariablesOnlyAfterAChange) {
  LoadComposition();
  BindCompositionVariables();
  SetAttributeValue(1, "v_KITSOSP");
  EXPECT_EQ(Value("OLD_KITSOSP"), nullptr) << "unchanged value: no OLD_ variable";
  SetAttributeValue(1, "KS24");
  EXPECT_EQ(Printed("OLD_KITSOSP"), "v_KITSOSP");
  EXPECT_EQ(Printed("KITSOSP"), "KS24");
  SetAttributeValue(4, "nil");
  EXPECT_EQ(Printed("OLD_LINEA"), "v_linea");
  EXPECT_EQ(Value("LINEA")->Text, "");
}

// Without the rule-based flag no variable, flag or binding is made and no formula runs, yet
// SetAttributeValue still stores the value in the record.
TEST_F(SettingsBridgeTest, NothingForAnAggregateThatIsNotRuleBased) {
  LoadComposition(false);
  InitCompositionRules();
  BindCompositionVariables();
  SetAttributeValue(1, "KS24");
  EXPECT_FALSE(RunInitFormulas(kInitFormulasSetting));
  EXPECT_EQ(Value("COMPOSITION$"), nullptr);
  EXPECT_EQ(Value("KITSOSP"), nullptr);
  EXPECT_EQ(Value("OLD_KITSOSP"), nullptr);
  EXPECT_EQ(Value("INIT_ORDER$"), nullptr);
  EXPECT_EQ(Aggregate().Attribute(1).formulaFlag, 0);
  EXPECT_EQ(Aggregate().Element(1).formulaFlag, 0);
  EXPECT_FALSE(EventBinding(kOnAttribOnlyIf, "KITSOSP").bound);
  EXPECT_EQ(Aggregate().Attribute(1).currentValue, "KS24");
}

// Loads the demo settings script without its "--" lines, cut at the last ";", after deleting the
// fixture's own F_INIT row. O7_SETS is closed and reopened through OpenConfiguratorTables so the
// new rows are read. The composition is then named FEN24RB, and the functions it defines are
// evaluated with TIPOLAMP and TOPOLOGIA set.
TEST_F(SettingsBridgeTest, TheDemoInitialisationFormulasRun) {
  std::ifstream in(std::string(FENDREL_SOURCE_DIR) + "/data/demo/rows/network/settings.sql");
  ASSERT_TRUE(in);
  std::string sql, line;
  while (std::getline(in, line))
    if (line.rfind("--", 0) != 0) sql += line + "\n";
  RunNet({"DELETE FROM O7_SETS WHERE STS_Chiave1 = 'F_INIT'", sql.substr(0, sql.rfind(';'))});
  dmConf->O7Sets.Close();
  platform::TReason reason;
  ASSERT_TRUE(dmConf->OpenConfiguratorTables(reason)) << reason;
  LoadComposition();
  Aggregate().Header().name = "FEN24RB";
  InitCompositionRules();
  EXPECT_EQ(Printed("FEN_INIT_DONE$"), "T");
  Lisp().EvalString("(setq TIPOLAMP \"LED\" TOPOLOGIA \"LIN\")");
  EXPECT_EQ(lisp::AsString(Lisp().EvalString("(FEN_IS_LED)")), "T");
  EXPECT_EQ(lisp::AsString(Lisp().EvalString("(FEN_SIDE2_ON)")), "nil");
}

} // namespace
} // namespace fendrel::config
