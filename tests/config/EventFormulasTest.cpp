// The six event formulas on a real O7_SETS in a SQLite catalogue: bindings, the reply
// variables of the constraints event, the draw, source and tuple replies with their warnings,
// and the generation loop driven by formulas.
#include "config/EventFormulas.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/EnablingRules.h"
#include "config/FormulaVariables.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/SourceCalcMemo.h"
#include "config/ValueAvailability.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/K9Fixture.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "lisp/CellMemory.h"
#include "platform/RegionalSettings.h"

#include <functional>

namespace fendrel::config {
namespace {

// Row of O7_SETS binding an event to an object: user EVT, the event in STS_Tiposet, the object's
// code in STS_Chiave1 and the formula's name in STS_SETTING. The arguments go into the SQL text as
// they are, so none may hold a single quote.
std::string Set(const std::string &event, const std::string &object, const std::string &formula) {
  return "INSERT INTO O7_SETS VALUES ('EVT', '" + event + "', '" + object + "', '', '', '" + formula +
         "', '', '', '', '')";
}
// Formula row: user "*", type BV_FORMULA, the name in STS_Chiave1 and the Lisp text in
// STS_SETTING; the texts below use only double quotes inside.
std::string Formula(const std::string &name, const std::string &text) {
  return "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', '" + name + "', '', '', '" + text +
         "', '', '', '', '')";
}

// O7_SETS and O7_GCOD are registered in DB_TABLES, then come formulas with their bindings, then
// O7_PROD with products. F_MISSING is bound but has no formula row, which the tests use as a
// binding without formula; a binding may come before the formula row it names, as DSC's does.
std::vector<std::string> Schema() {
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
      Formula("F_T", "T"),
      Formula("F_NIL", "nil"),
      Set("ON_ATTRIB_ONLYIF", "GRPIN", "F_T"),
      Set("ON_ATTRIB_ONLYIF", "OTTICA", "F_MISSING"),
      Set("ON_ATTRIB_CONSTRAINTS", "LST", "F_NIL"),
      Set("ON_ATTRIB_CONSTRAINTS", "MIS", "F_NIL"),
      Set("ON_ATTRIB_CONSTRAINTS", "DSC", "F_DESC"),
      Formula("F_DESC", "(setq ON$ (list \"A\" \"b\")) (setq DESCRIPTION$ (list \"d1\" \"d2\")) T"),
      Set("ON_ATTRIB_CONSTRAINTS", "OFFA", "F_OFF"),
      Formula("F_OFF", "(setq OFF$ (list \"B\")) T"),
      Set("ON_ATTRIB_CONSTRAINTS", "MISMIN", "F_MIN"),
      Formula("F_MIN", "(setq MIN$ 100) T"),
      Set("ON_ATTRIB_CONSTRAINTS", "MISNONE", "F_T"),
      Set("ON_ATTRIB_CONSTRAINTS", "LUNGLIM", "F_LINE_LIMITS"),
      Formula("F_LINE_LIMITS", "(if (equal LINEALIM \"FE24\") (setq MIN$ 900 MAX$ 3600) (setq MIN$ 600)) T"),
      Set("ON_INSERT_DRAW", "PLAIN", "F_DRAW_PLAIN"),
      Formula("F_DRAW_PLAIN", "(list (list \"LAMP\" \"L1\"))"),
      Set("ON_INSERT_DRAW", "ROT", "F_ROT"),
      Formula("F_ROT", "(list (list \"ROTATION\" (list \"Z\" 90) (list \"W\" 10)))"),
      Set("ON_INSERT_DRAW", "LAZY", "F_LAZY"),
      Formula("F_LAZY",
              "(quote ((code (strcat \"FN\" \"24\")) (QTY \"many\") (HOLDER2 2) (SCALE (1 1 (* 2 3))) "
              "(OTHER 1) (DESCRIPTION (\"first\" \"second\"))))"),
      Set("ON_SOURCE_CALC", "PLAIN", "F_SRC_BAD"),
      Formula("F_SRC_BAD", "(list \"ROT\" 1 2 3 0 0 -1 \"PH_NONE\")"),
      Set("ON_SOURCE_CALC", "ROT", "F_SRC_GOOD"),
      Formula("F_SRC_GOOD", "(list \"LAZY\" 1 2 3 0 0 -1 \"PH1\")"),
      Set("ON_SOURCE_CALC", "LAZY", "F_MISSING"),
      Set("ON_SOURCE_CALC", "MEMO", "F_SRC_CODE"),
      Formula("F_SRC_CODE", "(list \"MEMO\" (strlen CODE$) 0 0 0 0 -1 \"PH1\")"),
      Set("ON_FOTOM_TUPLE", "PH1", "F_TUP0"),
      Formula("F_TUP0", "(list 0 \"f.ies\" 2.5)"),
      Set("ON_FOTOM_TUPLE", "PH2", "F_TUP7"),
      Formula("F_TUP7", "(list 7 \"g.ies\")"),
      Set("ON_ATTRIB_CONSTRAINTS", "KEYS", "F_KEYS"),
      Formula("F_KEYS", "(setq KEYS_RUNS (1+ KEYS_RUNS)) (setq DEFAULT$ (strcat \"K\" SIDE)) "
                        "(setq ON$ (list DEFAULT$)) T"),
      Set("ON_ATTRIB_CONSTRAINTS", "PICK", "F_PICK"),
      Formula("F_PICK", "(setq PICK_RUNS (1+ PICK_RUNS)) (if (member VALUE$ (list \"B\" \"D\")) "
                        "(setq ON$ (list VALUE$))) T"),
      Set("ON_INSERT_ONLYIF", "DRAWN", "F_T"),
      Set("ON_INSERT_DRAW", "DRAWN", "F_DRAWN"),
      Formula("F_DRAWN", "(list (list \"CODE\" (strcat \"C\" LINEA)) (list \"POSITION\" (list 1 2 3)))"),
      Set("ON_INSERT_ONLYIF", "BROKEN", "F_T"),
      Set("ON_INSERT_DRAW", "BROKEN", "F_BROKEN"),
      Formula("F_BROKEN", "(car 1)"),
      Set("ON_ATTRIB_ONLYIF", "LOOP", "F_LOOP"),
      Formula("F_LOOP", "(setq GEN_LOOP_ENGINE$ T) (setq CONF_ERROR$ \"loop error\") T"),
      "CREATE TABLE O7_PROD (PR2_Codice @TEXT(20) NOT NULL, PR2_A003 @TEXT(255), PR2_A004 @TEXT(10), "
      "PR2_A005 @TEXT(3), ATTIVO_CATALOGO @TEXT(2), New INTEGER, PRO_Abilita @TEXT(10), PRIMARY KEY "
      "(PR2_Codice))",
      "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
      "TAB_Policy, TAB_LastModified) VALUES ('O7_PROD', 'PR2_Codice', 'O7_PROD', 0, 0, 'toco_memory', "
      "'2024-05-06 11:00:00')",
      // The demo's products, and two more answering YES in other forms.
      "INSERT INTO O7_PROD VALUES ('FN24', ' Corpo standard ', '', '', 'SI', 0, ''), "
      "('FE24', 'Corpo per esterni', '', '', 'SI', 0, '0'), ('KS24', 'Kit di sospensione', '', '', 'SI', 1, "
      "''), "
      "('FO24', 'Corpo fuori produzione', '', 'YES', 'NO', 0, ''), ('FY24', '', '', ' yEs', 'SI', 0, ''), "
      "('FZ24', '', '', 'yes ', 'SI', 1, '')",
  };
}

class EventFormulasTest : public db::test::K9Fixture {
protected:
  void SetUp() override {
    K9Fixture::SetUp();
    RunNet(Schema());
    OpenDbTables();
    // The decimal separator is fixed to a dot; the formulas and replies here write numbers such as
    // 2.5 with a dot.
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    graphics::InitPaletteIndexes();
    {
      // Log lines written while the tables are allocated are caught, and they are dropped with the
      // capture at the end of the block.
      core::ScopedLogCapture quiet;
      AllocateAggregateTables();
    }
    // Counts start over; the sources in SourceAndTupleReplies show that the first record handed
    // out after this is number 1.
    Aggregate().ResetCounts();
    dmConf = std::make_unique<TDMConf>(nullptr);
    // Interpreter warnings land in warnings, which Warned searches; the sink captures this, and
    // dmConf is released first in TearDown.
    dmConf->BrivaneLisp.WarningSink = [this](const std::string &text) { warnings.push_back(text); };
    GenerationHook = nullptr;
    TAggregateTables &t = Aggregate();
    // EVT is the user that Set writes into each binding row.
    t.Header().name = "EVT";
    t.Header().ruleBased = 1;
  }
  void TearDown() override {
    dmConf.reset();
    K9Fixture::TearDown();
  }

  // Appends an attribute at the current count, with its values laid out contiguously in the value
  // table from firstValue, all selectable, so value j is AttributeValue(firstValue + j - 1). The
  // default is the first value, or current when the list is empty, as for measures such as MIS
  // with "10".
  int Attribute(const std::string &code, std::uint8_t kind = akNormal, std::vector<std::string> values = {},
                const std::string &current = {}) {
    TAggregateTables &t = Aggregate();
    const int a = t.counts.attributeCount++;
    AttributeRecord &r = t.Attribute(a);
    r.number = a;
    r.code = code;
    r.kind = kind;
    r.firstValue = t.counts.valueCount;
    for (const std::string &v : values) {
      AttributeValueRecord &value = t.AttributeValue(t.counts.valueCount++);
      value.value = v;
      value.selectable = 1;
    }
    r.valueCount = static_cast<int>(values.size());
    r.currentValue = current;
    r.defaultValue = values.empty() ? current : values.front();
    return a;
  }
  // Sets only number and name; the bindings match elements by name, as DRAWN's formulaFlag after
  // BindCompositionVariables shows.
  int Element(const std::string &name) {
    TAggregateTables &t = Aggregate();
    const int e = t.counts.elementCount++;
    t.Element(e).number = e;
    t.Element(e).name = name;
    return e;
  }
  // True when any warning collected since SetUp contains text.
  bool Warned(const std::string &text) const {
    for (const std::string &w : warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<TDMConf> dmConf;
  std::vector<std::string> warnings;
};

TEST_F(EventFormulasTest, OnlyIfEventAndItsGroups) {
  const int group = Attribute("GRP", akGroupStart);
  const int inner = Attribute("GRPIN", akNormal, {"A"}, "A");
  const int optics = Attribute("OTTICA", akNormal, {"A"}, "A");
  Aggregate().Attribute(inner).groupStart = group;
  BindCompositionVariables();
  ASSERT_EQ(Aggregate().Attribute(inner).formulaFlag, 1);

  bool enabled = true;
  // A disabled group settles the event: it reports the event handled and the attribute disabled,
  // without running F_T.
  Aggregate().Attribute(group).enabled = 0;
  const long before = EventFormulaRuns();
  EXPECT_TRUE(RunAttribOnlyIfEvent(inner, "A", enabled));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(EventFormulaRuns(), before) << "a disabled group decides without the formula";

  // With the group enabled F_T runs once, and its T enables.
  Aggregate().Attribute(group).enabled = 1;
  EXPECT_TRUE(RunAttribOnlyIfEvent(inner, "A", enabled));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(EventFormulaRuns(), before + 1);

  // A binding without formula leaves the decision to the attribute's rule.
  Aggregate().Attribute(optics).formulaFlag = 1;
  EXPECT_FALSE(RunAttribOnlyIfEvent(optics, "A", enabled));
  EXPECT_TRUE(EvaluateAttributeEnabling(optics));
}

// A formula that sets the maximum for one line only: on the other line the declared maximum
// holds, not the one the formula set while the first line was chosen.
TEST_F(EventFormulasTest, ALimitTheFormulaLeavesUnsetIsTheDeclaredOne) {
  // F_LINE_LIMITS sets MIN$ 900 and MAX$ 3600 for LINEALIM FE24, and only MIN$ 600 otherwise; the
  // declared limits are 300 and 6000.
  const int line = Attribute("LINEALIM", akNormal, {"FE24", "FN24"}, "FE24");
  const int length = Attribute("LUNGLIM", akMisura, {}, "3000");
  AttributeRecord &r = Aggregate().Attribute(length);
  r.minValue = 300;
  r.maxValue = 6000;
  BindCompositionVariables();
  ASSERT_EQ(r.constraintsFlag, 1);
  // FE24 with 4000 breaks 3600, and FN24 with 200 breaks 600; a step in error still keeps the
  // length it was given.
  const struct {
    const char *line, *length;
    bool error;
    double minValue, maxValue;
  } steps[] = {
      {"FE24", "3000", false, 900, 3600},
      {"FN24", "4000", false, 600, 6000}, // MAX$ unset: the declared maximum
      {"FE24", "4000", true, 900, 3600},
      {"FN24", "200", true, 600, 6000},
      {"FN24", "6000", false, 600, 6000},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(std::string(step.line) + " " + step.length);
    SetAttributeValue(line, step.line);
    SetAttributeValue(length, step.length);
    // Cleared so that a failure message shown belongs to this step.
    GenerationMessage.clear();
    RunGenerationLoop();
    EXPECT_EQ(GenerationError, step.error) << GenerationMessage;
    EXPECT_EQ(r.currentValue, step.length);
    EXPECT_EQ(r.minValue, step.minValue);
    EXPECT_EQ(r.maxValue, step.maxValue);
  }
  // A new load notes the limits it was loaded with.
  Aggregate().InvalidateIndexes();
  // 5500 is over the 5000 set after the invalidation, and that maximum is what remains after the
  // loop.
  r.maxValue = 5000;
  SetAttributeValue(line, "FN24");
  SetAttributeValue(length, "5500");
  RunGenerationLoop();
  EXPECT_TRUE(GenerationError);
  EXPECT_EQ(r.maxValue, 5000);
}

TEST_F(EventFormulasTest, ConstraintsEventVerdicts) {
  // LST and MIS run F_NIL, DSC gets ON$ ("A" "b") with descriptions, OFFA gets OFF$ ("B"), MISMIN
  // gets MIN$ 100, MISNONE a bare T, and FREE has no binding.
  const int list = Attribute("LST", akNormal, {"A", "B"}, "A");
  const int measure = Attribute("MIS", akMisura, {}, "10");
  const int described = Attribute("DSC", akNormal, {"A", "B", "C"}, "A");
  const int off = Attribute("OFFA", akNormal, {"A", "B"}, "A");
  const int min = Attribute("MISMIN", akMisura, {}, "5");
  const int none = Attribute("MISNONE", akMisura, {}, "5");
  const int unbound = Attribute("FREE", akNormal, {"A"}, "A");
  BindCompositionVariables();

  // nil refuses LST's A but admits MIS's 12 without a warning; DSC admits B though ON$ holds "b",
  // and refuses C; OFFA refuses only B; MISMIN admits 7 while its reply sets minValue to 100; F_T
  // on MISNONE refuses and warns.
  struct Case {
    int attribute;
    const char *candidate;
    int verdict;
  } cases[] = {
      {list, "A", kVerdictRefused},       {measure, "12", kVerdictAdmitted},
      {described, "B", kVerdictAdmitted}, {described, "C", kVerdictRefused},
      {off, "A", kVerdictAdmitted},       {off, "B", kVerdictRefused},
      {min, "7", kVerdictAdmitted},       {none, "7", kVerdictRefused},
  };
  for (const Case &c : cases) {
    // 99 is no verdict, so a call that leaves it untouched shows up.
    int verdict = 99;
    EXPECT_TRUE(RunAttribConstraintsEvent(c.attribute, c.candidate, verdict)) << c.candidate;
    EXPECT_EQ(verdict, c.verdict) << Aggregate().Attribute(c.attribute).code << " " << c.candidate;
  }
  int verdict = 99;
  // With no binding, the event reports false and the verdict is kVerdictUndecided.
  EXPECT_FALSE(RunAttribConstraintsEvent(unbound, "A", verdict));
  EXPECT_EQ(verdict, kVerdictUndecided);

  EXPECT_TRUE(Warned("(F_NIL): Bad call: LST/A/F_NIL"));
  EXPECT_FALSE(Warned("Bad call: MIS"));
  EXPECT_TRUE(Warned("Unsuccess call: MISNONE/7/F_T"));
  EXPECT_EQ(Aggregate().Attribute(min).minValue, 100);
  std::string text;
  // Descriptions go by value number from 1, d1 and d2 in the order of DESCRIPTION$.
  ASSERT_TRUE(GetAttributeValueDescription(described, 1, text));
  EXPECT_EQ(text, "d1");
  GetAttributeValueDescription(described, 2, text);
  EXPECT_EQ(text, "d2");
  GetAttributeValueDescription(described, 3, text);
  EXPECT_EQ(text, "d2") << "values past the list take the previous description";
}

// A long session runs event formulas by the hundred thousand, none of them inside another
// evaluation: what each run leaves (its results, the replies it replaced) is given back by the
// runs after it, so the interpreter holds about as many cells after thousands of runs as after
// a few.
TEST_F(EventFormulasTest, FormulaRunsGiveBackWhatTheyLeft) {
  const int described = Attribute("DSC", akNormal, {"A", "B", "C"}, "A");
  const int measure = Attribute("LUNGLIM", akMisura, {}, "1200");
  Attribute("LINEALIM", akNormal, {"FN24", "FE24"}, "FE24");
  BindCompositionVariables();
  const lisp::TBvCellMemoryManager &cells = dmConf->BrivaneLisp.CMM();
  const auto run = [&](int times) {
    for (int i = 0; i < times; ++i) {
      int verdict = 0;
      ASSERT_TRUE(RunAttribConstraintsEvent(described, "B", verdict));
      ASSERT_EQ(verdict, kVerdictAdmitted);
      ASSERT_TRUE(RunAttribConstraintsEvent(measure, "1500", verdict));
      ASSERT_EQ(verdict, kVerdictAdmitted);
    }
  };
  // Twenty runs reach a steady cell count; 3000 more may add at most the 1500 cells a sweep waits
  // for, plus a margin of 100.
  run(20);
  const int afterFew = cells.CellCount();
  run(3000);
  // A sweep waits for 1500 cells of garbage.
  EXPECT_LT(cells.CellCount(), afterFew + 1600);
  // LINEALIM is FE24, so F_LINE_LIMITS sets MIN$ 900 on every run.
  EXPECT_EQ(Aggregate().Attribute(measure).minValue, 900) << "the runs still read their replies";
}

// The availability of a list's values asks the constraints formula once per value. A formula
// that never looks at VALUE$ answers every candidate alike: it runs again only while the
// configuration it sees changes (here its own DEFAULT$ moves the key), not 40 times. One that
// reads VALUE$ runs for every candidate and answers each.
TEST_F(EventFormulasTest, AFormulaBlindToTheCandidateRunsOncePerSweep) {
  // F_KEYS counts its runs in KEYS_RUNS and admits only "K" followed by SIDE, K7 at first; F_PICK
  // counts in PICK_RUNS and admits B and D by VALUE$.
  Attribute("SIDE", akNormal, {"7", "9"}, "7");
  std::vector<std::string> keys;
  for (int k = 1; k <= 40; ++k)
    keys.push_back("K" + std::to_string(k));
  const int key = Attribute("KEYS", akStruttura, keys, "K1");
  const int pick = Attribute("PICK", akNormal, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "B");
  BindCompositionVariables();
  // Both counters start at 0, since the formulas add 1 to them.
  SetLispVariable(kLispInteger, "KEYS_RUNS", "0");
  SetLispVariable(kLispInteger, "PICK_RUNS", "0");
  // Reads a counter's number through GetLispVariable.
  const auto runs = [](const char *name) {
    bool isT = false;
    std::string text;
    double number = -1;
    EXPECT_TRUE(GetLispVariable(name, isT, text, number));
    return static_cast<int>(number);
  };
  // Lists an attribute's available values by number from 1, each followed by a space, as in "K7 ".
  const auto available = [](int attribute) {
    std::string list;
    const AttributeRecord &r = Aggregate().Attribute(attribute);
    for (int j = 1; j <= r.valueCount; ++j)
      if (Aggregate().ValueState(attribute).available[static_cast<std::size_t>(j - 1)])
        list += Aggregate().AttributeValue(r.firstValue + j - 1).value + " ";
    return list;
  };

  EvaluateValueAvailability();
  EXPECT_EQ(Aggregate().Attribute(key).currentValue, "K7");
  EXPECT_EQ(available(key), "K7 ");
  EXPECT_LE(runs("KEYS_RUNS"), 2);
  EXPECT_EQ(available(pick), "B D ");
  // F_PICK reads VALUE$, so each of the ten candidates runs it.
  EXPECT_EQ(runs("PICK_RUNS"), 10);

  // The next sweep runs it anew: a changed configuration is seen.
  SetAttributeValue(FindAttribute("SIDE"), "9");
  EvaluateValueAvailability();
  EXPECT_EQ(Aggregate().Attribute(key).currentValue, "K9");
  EXPECT_EQ(available(key), "K9 ");
  // With SIDE 9 the key moves to K9, and the count rises by at most two more runs.
  EXPECT_LE(runs("KEYS_RUNS"), 4);
  // Outside a sweep every call runs.
  int verdict = 0;
  // Three direct calls add exactly three runs.
  const int before = runs("KEYS_RUNS");
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(RunAttribConstraintsEvent(key, "K9", verdict));
  EXPECT_EQ(verdict, kVerdictAdmitted);
  EXPECT_EQ(runs("KEYS_RUNS"), before + 3);
}

TEST_F(EventFormulasTest, DrawReplies) {
  // F_DRAW_PLAIN replies ((LAMP L1)), F_ROT a ROTATION on Z and W, and F_LAZY a quoted list.
  const int plain = Element("PLAIN");
  const int rot = Element("ROT");
  const int lazy = Element("LAZY");
  BindCompositionVariables();
  TAggregateTables &t = Aggregate();
  // The draw reply resets code to "" and quantity to 1 and sets the lamp, while holder1 keeps
  // KEEP.
  t.Element(plain).code = "OLD";
  t.Element(plain).quantity = 4;
  t.Element(plain).holder1 = "KEEP";
  EXPECT_TRUE(RunInsertDrawEvent(plain));
  EXPECT_EQ(t.Element(plain).code, "");
  EXPECT_EQ(t.Element(plain).quantity, 1.0);
  EXPECT_EQ(t.Element(plain).lamp, "L1");
  EXPECT_EQ(t.Element(plain).holder1, "KEEP");

  // Slot 1 holds a rotation of 33 about axis 0 beforehand; (Z 90) writes axis 2 and angle 90 into
  // slot 0, and rotationCount 3 is one above the two slots.
  RotationRecord before;
  before.angle = 33;
  before.axis = 0;
  t.Element(rot).rotations[1] = before;
  EXPECT_TRUE(RunInsertDrawEvent(rot));
  EXPECT_EQ(t.Element(rot).rotations[0].axis, 2);
  EXPECT_EQ(t.Element(rot).rotations[0].angle, 90);
  EXPECT_EQ(t.Element(rot).rotations[1].angle, 33) << "axis W leaves rotation 2 alone";
  EXPECT_EQ(t.Element(rot).rotationCount, 3);

  // In F_LAZY, (strcat "FN" "24") is evaluated to FN24, QTY "many" is skipped so quantity keeps 1,
  // SCALE (1 1 (* 2 3)) gives z 6, and DESCRIPTION takes its first text.
  EXPECT_TRUE(RunInsertDrawEvent(lazy));
  const ElementRecord &e = t.Element(lazy);
  EXPECT_EQ(e.code, "FN24") << "items evaluated as they are read, keys in any case";
  EXPECT_EQ(e.quantity, 1.0) << "an unreadable entry is skipped";
  EXPECT_EQ(e.holder2, 2);
  EXPECT_EQ(e.scale.z, 6);
  EXPECT_EQ(e.description, "first");

  EXPECT_FALSE(RunInsertOnlyIfEvent(plain)) << "no ONLYIF formula";
}

TEST_F(EventFormulasTest, SourceAndTupleReplies) {
  const int plain = Element("PLAIN");
  const int rot = Element("ROT");
  const int lazy = Element("LAZY");
  TAggregateTables &t = Aggregate();
  for (const char *name : {"PLAIN", "ROT", "LAZY", "NOBIND"}) {
    // Four sources, all first tied to PLAIN; counting from the reset count they get numbers 1 to
    // 4, the numbers the calls below use.
    const int s = t.counts.sourceCount++;
    t.Source(s).elementName = name;
    t.Source(s).element = plain;
  }
  // Photometries 1 and 2 are PH1 and PH2; the count is one above.
  t.Photometry(1).name = "PH1";
  t.Photometry(2).name = "PH2";
  t.counts.photometryCount = 3;
  BindCompositionVariables();

  // F_SRC_BAD replies ("ROT" 1 2 3 0 0 -1 "PH_NONE"): element name, position, direction and
  // photometry name. PH_NONE is unknown, so the source goes off, yet position y already holds 2.
  EXPECT_FALSE(RunSourceCalcEvent(1)) << "an unknown photometry turns the source off";
  EXPECT_TRUE(Warned("Error in source PH_NONE"));
  EXPECT_EQ(t.Source(1).element, plain) << "the element link is not changed";
  EXPECT_EQ(t.Source(1).position.y, 2);

  // F_SRC_GOOD ties source 2 to LAZY and to PH1, photometry number 1.
  EXPECT_TRUE(RunSourceCalcEvent(2));
  EXPECT_EQ(t.Source(2).element, lazy);
  EXPECT_EQ(t.Source(2).photometry, 1);
  EXPECT_EQ(t.Source(2).direction.z, -1);
  EXPECT_FALSE(RunSourceCalcEvent(3)) << "a binding without formula: off";
  EXPECT_TRUE(RunSourceCalcEvent(4)) << "no binding: on";
  (void)rot;

  // The call takes a photometry and a source: PH1's F_TUP0 replies (0 "f.ies" 2.5), and tuple 0 is
  // refused with a warning, yet the file and first coefficient are set while the second keeps 8.
  int tuple = 99;
  PhotometryTuple entry;
  entry.file = "old.ies";
  entry.coefficients = {9, 8, 7};
  EXPECT_FALSE(RunFotomTupleEvent(1, 2, tuple, entry));
  EXPECT_EQ(tuple, 0);
  EXPECT_TRUE(Warned("Error in num tuple 0"));
  EXPECT_EQ(entry.file, "f.ies") << "the entry is set all the same";
  EXPECT_EQ(entry.coefficients[0], 2.5);
  EXPECT_EQ(entry.coefficients[1], 8);

  // PH2's F_TUP7 replies (7 "g.ies") with no coefficient: tuple 7, first coefficient 1.0, and
  // source 2 records 7 as its chosen tuple.
  EXPECT_TRUE(RunFotomTupleEvent(2, 2, tuple, entry));
  EXPECT_EQ(tuple, 7);
  EXPECT_EQ(entry.coefficients[0], 1.0) << "f1 absent: 1.0";
  EXPECT_EQ(t.Source(2).chosenTuple, 7);
}

// Inside a memo scope a source's formula runs again only when what it sees changed: the
// configuration's values, its element's code, or its record moved by someone else; a failed run
// is never remembered, and the memory ends with the scope.
TEST_F(EventFormulasTest, SourceFormulaRemembersOnlyWhileWhatItSeesHolds) {
  // F_SRC_CODE puts the length of the element's code CODE$ into position x: "AB" gives 2, "ABCD"
  // gives 4.
  const int line = Attribute("LINEA", akNormal, {"FN24", "FE24"}, "FN24");
  const int memo = Element("MEMO");
  const int plain = Element("PLAIN");
  TAggregateTables &t = Aggregate();
  t.Element(memo).code = "AB";
  const int good = t.counts.sourceCount++;
  t.Source(good).elementName = "MEMO";
  t.Source(good).element = memo;
  const int bad = t.counts.sourceCount++;
  t.Source(bad).elementName = "PLAIN";
  t.Source(bad).element = plain;
  t.Photometry(1).name = "PH1";
  t.counts.photometryCount = 2;
  BindCompositionVariables();

  struct TStep {
    const char *what;
    std::function<void()> change;
    long runs;        // formula runs the ask costs
    double positionX; // what the record holds afterwards: the length of the element's code
  };
  // The last two steps both set x to 99. The first time the record holds 99 where the last run
  // left 4, so the formula runs, finds 99 and writes 4; the second time 99 is what that run found,
  // so the remembered reply writes 4 again without a run.
  const TStep steps[] = {
      {"the first ask runs", [] {}, 1, 2},
      {"asked again with nothing changed", [] {}, 0, 2},
      {"a value of the configuration changed", [&] { SetAttributeValue(line, "FE24"); }, 1, 2},
      {"asked again after that run", [] {}, 0, 2},
      {"the element's code changed", [&] { t.Element(memo).code = "ABCD"; }, 1, 4},
      {"the record moved by someone else", [&] { t.Source(good).position.x = 99; }, 1, 4},
      {"the record put back as the run found it", [&] { t.Source(good).position.x = 99; }, 0, 4},
  };
  {
    // The memory lives as long as this scope object.
    const TSourceCalcMemoScope scope;
    for (const TStep &step : steps) {
      step.change();
      const long before = EventFormulaRuns();
      EXPECT_TRUE(RunSourceCalcEvent(good)) << step.what;
      EXPECT_EQ(EventFormulaRuns() - before, step.runs) << step.what;
      EXPECT_EQ(t.Source(good).position.x, step.positionX) << step.what;
      EXPECT_EQ(t.Source(good).photometry, 1) << step.what;
    }
    for (int ask = 0; ask < 2; ++ask) {
      const long before = EventFormulaRuns();
      // PLAIN's F_SRC_BAD fails on PH_NONE each time, so each ask runs it again.
      EXPECT_FALSE(RunSourceCalcEvent(bad));
      EXPECT_EQ(EventFormulaRuns() - before, 1) << "a failed run is not remembered, ask " << ask;
    }
    {
      const TSourceCalcMemoScope nested;
      const long before = EventFormulaRuns();
      EXPECT_TRUE(RunSourceCalcEvent(good));
      EXPECT_EQ(EventFormulaRuns(), before) << "a nested scope shares the memory";
    }
    const long before = EventFormulaRuns();
    EXPECT_TRUE(RunSourceCalcEvent(good));
    EXPECT_EQ(EventFormulaRuns(), before) << "the nested scope's end keeps the outer memory";
  }
  const long before = EventFormulaRuns();
  EXPECT_TRUE(RunSourceCalcEvent(good));
  EXPECT_EQ(EventFormulaRuns() - before, 1) << "the memory ends with the scope";
}

// The rebuild asks an element's formulas per photometric tuple and again for the scene: while
// the memory's scope lives they run once for what they see, and the record gets what they gave.
TEST_F(EventFormulasTest, ElementFormulasRememberOnlyWhileWhatTheySeeHolds) {
  const int line = Attribute("LINEA", akNormal, {"FN24", "FE24"}, "FN24");
  // DRAWN is bound to ON_INSERT_ONLYIF F_T and ON_INSERT_DRAW F_DRAWN, so a full ask costs 2 runs;
  // F_DRAWN writes "C" followed by LINEA into code and (1 2 3) into position.
  const int drawn = Element("DRAWN");
  const int broken = Element("BROKEN");
  BindCompositionVariables();
  ElementRecord &record = Aggregate().Element(drawn);
  ASSERT_EQ(record.formulaFlag, 1);

  struct TStep {
    const char *what;
    std::function<void()> change;
    long runs; // formula runs the ask costs
    const char *code;
  };
  // The first X makes both formulas run, find X and rewrite CFE24; the second X matches what they
  // found, so the remembered reply restores CFE24 without a run.
  const TStep steps[] = {
      {"the first ask runs both", [] {}, 2, "CFN24"},
      {"asked again with nothing changed", [] {}, 0, "CFN24"},
      {"a value of the configuration changed", [&] { SetAttributeValue(line, "FE24"); }, 2, "CFE24"},
      {"asked again after those runs", [] {}, 0, "CFE24"},
      {"the record changed by someone else", [&] { record.code = "X"; }, 2, "CFE24"},
      {"the record put back as the runs found it", [&] { record.code = "X"; }, 0, "CFE24"},
  };
  {
    const TSourceCalcMemoScope scope;
    for (const TStep &step : steps) {
      step.change();
      const long before = EventFormulaRuns();
      EXPECT_TRUE(EvaluateElementEnabling(drawn)) << step.what;
      EXPECT_EQ(EventFormulaRuns() - before, step.runs) << step.what;
      EXPECT_EQ(record.code, step.code) << step.what;
      EXPECT_EQ(record.position.y, 2) << step.what;
    }
    for (int ask = 0; ask < 2; ++ask) {
      const long before = EventFormulaRuns();
      // BROKEN runs F_T and then (car 1), which fails, so both run on each ask.
      EXPECT_FALSE(RunElementFormulas(broken));
      EXPECT_EQ(EventFormulaRuns() - before, 2) << "a failed run is not remembered, ask " << ask;
    }
  }
  const long before = EventFormulaRuns();
  EXPECT_TRUE(RunElementFormulas(drawn));
  EXPECT_EQ(EventFormulaRuns() - before, 2) << "the memory ends with the scope";
}

TEST_F(EventFormulasTest, AFormulaAskingAlwaysGivesFivePasses) {
  // F_LOOP sets GEN_LOOP_ENGINE$ and CONF_ERROR$ on every run, so every pass asks for another and
  // the loop stops at kMaxGenerationPasses.
  const int loop = Attribute("LOOP", akNormal, {"A"}, "A");
  BindCompositionVariables();
  ASSERT_EQ(Aggregate().Attribute(loop).formulaFlag, 1);
  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), kMaxGenerationPasses);
  EXPECT_FALSE(GenLoopRequested()) << "the request does not carry into the next run";
  EXPECT_TRUE(GenerationError) << "CONF_ERROR$ was raised";
  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), kMaxGenerationPasses);
  // At least one formula run per pass.
  EXPECT_GE(LastGenerationFormulaRuns(), kMaxGenerationPasses);
}

TEST_F(EventFormulasTest, ProductStatesOfPriceListValues) {
  // O7_PROD is opened over the net connection and made the product table that the state lookups
  // read.
  db::TK9Table products("O7Prod");
  products.SetTableName("O7_PROD");
  products.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
  db::Cmdb_SetIndex(products, "");
  ASSERT_TRUE(db::Cmdb_ActivateTable(products));
  ProductTable() = &products;
  const int line = Attribute("LINEA", akListino, {"FN24", "FE24", "KS24", "FO24"}, "FN24");
  const int other = Attribute("TOPO", akStruttura, {"FN24"}, "FN24");
  // ProgramSettings().Lingua is global: saved here and restored after the cases.
  const int savedLanguage = core::ProgramSettings().Lingua;
  // FN24, active with New 0, gives 1; FE24, with PRO_Abilita '0', gives 2 in language 1 but 1 in
  // language 0; KS24 with New 1 gives 3; FO24 gives 0, and so do FY24 and FZ24, active products
  // whose PR2_A005 holds YES in other case and spacing; an unknown code gives 0; NESSUNO, NESSUNA,
  // a value starting with a backslash and the empty value give -1.
  struct Case {
    const char *value;
    int language, state;
  } cases[] = {
      {"FN24", 1, 1}, {"FE24", 1, 2}, {"FE24", 0, 1},     {"KS24", 1, 3},     {"FO24", 1, 0}, {"FY24", 1, 0},
      {"FZ24", 1, 0}, {"XX99", 1, 0}, {"NESSUNO", 1, -1}, {"NESSUNA", 1, -1}, {"\\x", 1, -1}, {"", 1, -1},
  };
  for (const Case &c : cases) {
    core::ProgramSettings().Lingua = c.language;
    EXPECT_EQ(ProductEnableState(line, c.value), c.state) << c.value << " language " << c.language;
  }
  core::ProgramSettings().Lingua = savedLanguage;
  EXPECT_EQ(ProductEnableState(other, "FN24"), -1) << "only price-list attributes";
  std::string text;
  // PR2_A003 comes back trimmed, ' Corpo standard ' as 'Corpo standard'; NESSUNO and an attribute
  // outside the price list give an empty text.
  ProductA003Text(line, "FN24", text);
  EXPECT_EQ(text, "Corpo standard");
  ProductA003Text(line, "NESSUNO", text);
  EXPECT_EQ(text, "");
  ProductA003Text(other, "FN24", text);
  EXPECT_EQ(text, "");
}

} // namespace
} // namespace fendrel::config
