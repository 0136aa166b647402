// The rule engine on the demo aggregates from the demo data: FEN24RB with its event bindings
// and formulas of the demo settings rows, FEN24ST with formulas for its elements, its side
// lengths and its light source, its other rules in its description.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/FormulaVariables.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/K9Fixture.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "platform/RegionalSettings.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fendrel::config {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(FENDREL_SOURCE_DIR) / "data/demo";

std::string Rows(const std::string &file) {
  std::ifstream in(kDemo / "rows/network" / file);
  std::string sql, line;
  while (std::getline(in, line))
    if (line.rfind("--", 0) != 0) sql += line + "\n";
  return sql.substr(0, sql.rfind(';'));
}

class DemoRulesTest : public db::test::K9Fixture {
protected:
  void SetUp() override {
    K9Fixture::SetUp();
    RunNet({
        "CREATE TABLE O7_SETS (STS_Utente @TEXT(60) NOT NULL, STS_Tiposet @TEXT(60) NOT NULL, "
        "STS_Chiave1 @TEXT(60) NOT NULL, STS_Chiave2 @TEXT(60) NOT NULL, STS_Chiave3 @TEXT(60) NOT NULL, "
        "STS_SETTING @MEMO, STS_DESCRIZIONE @TEXT(255), STS_PAR0001 @TEXT(255), "
        "PRIMARY KEY (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3))",
        "CREATE TABLE O7_GCOD (Tiporecord @TEXT(20) NOT NULL, progressivo INTEGER NOT NULL, "
        "PRIMARY KEY (Tiporecord, progressivo))",
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
        "TAB_Policy, TAB_LastModified) VALUES "
        "('O7_SETS', 'STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3', 'O7_SETS', 0, 0, "
        "'toco_memory', '2024-05-06 11:00:00'),"
        "('O7_GCOD', 'Tiporecord;progressivo', 'O7_GCOD', 0, 0, 'toco_query_on_demand', '2024-05-06 "
        "11:00:00')",
        Rows("settings.sql"),
        Rows("settings_events.sql"),
    });
    OpenDbTables();
    core::ProgramFolder() = home.Path().string() + "/";
    fs::create_directories(home.Path() / "Lds");
    for (const char *name : {"FEN24RB", "FEN24ST"})
      fs::copy_file(kDemo / "lds" / (std::string(name) + ".lds"),
                    home.Path() / "Lds" / (std::string(name) + ".lds"));
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    graphics::InitPaletteIndexes();
    {
      core::ScopedLogCapture quiet;
      AllocateAggregateTables();
    }
    dmConf = std::make_unique<TDMConf>(nullptr);
    dmConf->BrivaneLisp.WarningSink = [this](const std::string &text) { warnings.push_back(text); };
  }
  void TearDown() override {
    dmConf.reset();
    K9Fixture::TearDown();
  }

  bool Load(const std::string &name) {
    core::ScopedLogCapture quiet;
    return CompileAggregateDescription((home.Path() / "Lds").string(), name, 0);
  }
  void Set(const std::string &code, const std::string &value) {
    const int a = FindAttribute(code);
    ASSERT_GT(a, 0) << code;
    SetAttributeValue(a, value);
    RunGenerationLoop();
  }
  std::string Value(const std::string &code) {
    return Aggregate().Attribute(FindAttribute(code)).currentValue;
  }
  std::string Lisp(const std::string &name) {
    lisp::TBvCell *symbol = dmConf->BrivaneLisp.CMM().Lookup(name, lisp::kLookupSym);
    return symbol && symbol->BoundValue() ? lisp::AsString(symbol->BoundValue()) : "<unbound>";
  }

  fendrel::test::TempDir home;
  std::unique_ptr<TDMConf> dmConf;
  std::vector<std::string> warnings;
};

// FEN24ST's description without its RULE_BASED line: an aggregate whose rules all live in its
// description.
TEST_F(DemoRulesTest, AnAggregateWithoutFormulasRunsOnePassWithoutFormulaVariables) {
  const fs::path file = home.Path() / "Lds" / "FEN24ST.lds";
  std::string text;
  {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (line != "RULE_BASED") text += line + "\n";
  }
  std::ofstream(file) << text;
  ASSERT_TRUE(Load("FEN24ST"));
  ASSERT_FALSE(IsRuleBased());
  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), 1);
  EXPECT_EQ(LastGenerationFormulaRuns(), 0);
  EXPECT_EQ(Lisp("CONF_ERROR$"), "<unbound>");
  EXPECT_EQ(Lisp("UNITA_MISURA$"), "<unbound>");
}

TEST_F(DemoRulesTest, FEN24RBRunsEveryBoundFormula) {
  ASSERT_TRUE(Load("FEN24RB"));
  ASSERT_TRUE(IsRuleBased());
  RunGenerationLoop();
  EXPECT_EQ(Lisp("UNITA_MISURA$"), "0");
  EXPECT_FALSE(GenerationError) << GenerationMessage;
  const int body = FindElement("BODY");
  ASSERT_GT(body, 0);
  EXPECT_TRUE(EvaluateElementEnabling(body));
  EXPECT_EQ(Aggregate().Element(body).code, "FN24.1200");
  EXPECT_EQ(Aggregate().Element(body).holder2, 1);

  // KITSOSP: off with recessed mounting; a change asks for a second pass.
  EXPECT_EQ(Value("KITSOSP"), "N_A");
  Set("MONTAGGIO", "SOSP");
  Set("KITSOSP", "KS24");
  EXPECT_EQ(LastGenerationPasses(), 2);
  EXPECT_TRUE(EvaluateElementEnabling(FindElement("KIT")));
  EXPECT_EQ(Aggregate().Element(FindElement("KIT")).code, "KS24");
  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), 1) << "asked once";

  // The L topology enables the second side, turned by 90 degrees.
  Set("TOPOLOGIA", "L");
  const int side2 = FindElement("SIDE2");
  EXPECT_TRUE(EvaluateElementEnabling(side2));
  EXPECT_EQ(Aggregate().Element(side2).rotations[0].angle, 90);
  EXPECT_NE(Value("GRAMO2"), "N_A");

  // Sources and the tuple of the main photometry.
  for (int s = 1; s < Aggregate().counts.sourceCount; ++s)
    RunSourceCalcEvent(s);
  const int arm = FindElement("ARM");
  EXPECT_EQ(Aggregate().Source(2).element, arm);
  EXPECT_EQ(Aggregate().Source(2).photometry, FindPhotometricTuple("PH_ARM"));
  int tuple = 0;
  PhotometryTuple entry;
  EXPECT_TRUE(RunFotomTupleEvent(FindPhotometricTuple("PH_MAIN"), 1, tuple, entry));
  EXPECT_EQ(tuple, 1);

  // Every bound formula has run.
  std::set<std::string> ran;
  for (const auto &[name, uses] : dmConf->BrivaneLisp.Sources())
    ran.insert(name);
  for (const char *name :
       {"F_KIT_ON", "F_SIDE2", "F_SORG", "F_LUNGH", "F_MODINI", "F_BODY_ON", "F_BODY", "F_SIDE2_ON",
        "F_SIDE2DRAW", "F_KIT", "F_KIT_DRAW", "F_SRC", "F_SRC_ARM", "F_TUPLE"})
    EXPECT_TRUE(ran.count(name)) << name;
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(DemoRulesTest, FE24WithT528IsAConfigurationErrorThatGoesWithIt) {
  ASSERT_TRUE(Load("FEN24RB"));
  Set("TIPOLAMP", "FL");
  EXPECT_EQ(Value("SORG"), "T528") << "the first source the formula admits for fluorescent lamps";
  EXPECT_FALSE(GenerationError) << GenerationMessage;
  Set("LINEA", "FE24");
  EXPECT_TRUE(GenerationError);
  Set("LINEA", "FN24");
  EXPECT_FALSE(GenerationError);

  // Back to LED with FE24: the availability pass tries the LED sources while SORG still holds
  // T528; the error it raised then is not the settled configuration's, in one loop. The LED
  // source comes back as it was before the detour.
  Set("LINEA", "FE24");
  ASSERT_TRUE(GenerationError);
  Set("TIPOLAMP", "LED");
  EXPECT_EQ(Value("SORG"), "L840");
  EXPECT_FALSE(GenerationError) << GenerationMessage;
  Set("TIPOLAMP", "FL");
  EXPECT_TRUE(GenerationError) << "FE24 with T528 is still one";
}

// A detour through the fluorescent lamp type gives back the LED source and colour temperature
// the user had, on both luminaires that offer the lamp type, and every LED source stays on offer
// afterwards.
TEST_F(DemoRulesTest, ALampTypeDetourKeepsTheChosenLedSource) {
  for (const char *aggregate : {"FEN24RB", "FEN24ST"}) {
    SCOPED_TRACE(aggregate);
    ASSERT_TRUE(Load(aggregate));
    RunGenerationLoop();
    const struct {
      const char *source, *temperature;
    } cases[] = {{"L840", "4000"}, {"L830", "3000"}, {"L940", "4000"}, {"L840", "4000"}};
    for (const auto &c : cases) {
      Set("SORG", c.source);
      ASSERT_EQ(Value("SORG"), c.source);
      ASSERT_EQ(Value("TSORGE"), c.temperature) << c.source;
      Set("TIPOLAMP", "FL");
      ASSERT_EQ(Value("SORG"), "T528") << c.source;
      Set("TIPOLAMP", "LED");
      EXPECT_EQ(Value("SORG"), c.source);
      EXPECT_EQ(Value("TSORGE"), c.temperature) << c.source;
      EXPECT_FALSE(GenerationError) << GenerationMessage;
      const int sorg = FindAttribute("SORG");
      for (const char *led : {"L830", "L840", "L940"})
        EXPECT_TRUE(IsValueAvailable(sorg, led)) << led << " after the detour from " << c.source;
    }
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// FEN24ST's light source keeps the rules of its description: the LED sources with LED lamps,
// L940 only on the FN24 line, T528 only with fluorescent lamps; the detour gives back the LED
// source where the line still admits it, else the line's source of the same colour temperature.
TEST_F(DemoRulesTest, FEN24STsSourceFollowsTheLampTypeAndTheLine) {
  ASSERT_TRUE(Load("FEN24ST"));
  RunGenerationLoop();
  const int sorg = FindAttribute("SORG");
  const auto offered = [&] {
    std::string sources;
    for (const char *source : {"L830", "L840", "L940", "T528"})
      if (IsValueAvailable(sorg, source)) sources += std::string(sources.empty() ? "" : " ") + source;
    return sources;
  };
  const struct {
    const char *lamp, *line, *offered;
  } cases[] = {{"LED", "FN24", "L830 L840 L940"},
               {"LED", "FE24", "L830 L840"},
               {"FL", "FN24", "T528"},
               {"FL", "FE24", "T528"}};
  for (const auto &c : cases) {
    Set("TIPOLAMP", c.lamp);
    Set("LINEA", c.line);
    EXPECT_EQ(offered(), c.offered) << c.lamp << " " << c.line;
  }
  // L940 chosen on FN24, the line changed to FE24 during the detour: back on LED the 4000 K
  // source FE24 admits.
  Set("TIPOLAMP", "LED");
  Set("LINEA", "FN24");
  Set("SORG", "L940");
  Set("TIPOLAMP", "FL");
  Set("LINEA", "FE24");
  Set("TIPOLAMP", "LED");
  EXPECT_EQ(Value("SORG"), "L840");
  EXPECT_EQ(Value("TSORGE"), "4000");
  EXPECT_EQ(offered(), "L830 L840");
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// A length kept from before the T5 tubes that they cannot light stays as it was and is a
// configuration error until the user gives the side a length they light.
TEST_F(DemoRulesTest, ALengthTheT5TubesCannotLightStaysAndIsAnError) {
  const struct {
    const char *aggregate, *before, *settled;
  } cases[] = {{"FEN24RB", "900", "1800"}, {"FEN24ST", "2400", "1200"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.aggregate);
    ASSERT_TRUE(Load(c.aggregate));
    Set("LUNGH1", c.before);
    Set("TIPOLAMP", "FL");
    ASSERT_EQ(Value("SORG"), "T528");
    EXPECT_EQ(Value("LUNGH1"), c.before);
    EXPECT_TRUE(GenerationError);
    Set("LUNGH1", c.settled);
    EXPECT_FALSE(GenerationError) << GenerationMessage;
  }
}

TEST_F(DemoRulesTest, ALengthTheNewLineDoesNotAdmitIsAnError) {
  ASSERT_TRUE(Load("FEN24RB"));
  Set("LUNGH1", "4200");
  EXPECT_FALSE(GenerationError) << GenerationMessage;
  Set("LINEA", "FE24");
  EXPECT_EQ(Value("LUNGH1"), "4200") << "a measure is not replaced";
  EXPECT_EQ(Aggregate().Attribute(FindAttribute("LUNGH1")).maxValue, 3600);
  EXPECT_TRUE(GenerationError);
  Set("LUNGH1", "3600");
  EXPECT_FALSE(GenerationError) << GenerationMessage;
}

// The window shows a measure as stored: the demo's side-2 length and corner offset are stored
// without leading zeros.
TEST_F(DemoRulesTest, TheSecondSidesMeasuresHaveNoLeadingZeros) {
  ASSERT_TRUE(Load("FEN24RB"));
  Set("TOPOLOGIA", "L");
  EXPECT_EQ(Value("LUNGH2"), "600");
  EXPECT_EQ(Value("ANGOLO"), "0");
}

TEST_F(DemoRulesTest, FEN24STTakesEveryLengthOfItsRange) {
  ASSERT_TRUE(Load("FEN24ST"));
  RunGenerationLoop();
  ASSERT_FALSE(GenerationError) << GenerationMessage;
  std::vector<int> lengths = {599, 999, 1000, 1199, 1201, 1799, 1801, 4801};
  for (int mm = 600; mm <= 4800; mm += 50)
    lengths.push_back(mm);
  for (const int mm : lengths) {
    Set("LUNGH1", std::to_string(mm));
    const bool inRange = mm >= 600 && mm <= 4800;
    EXPECT_EQ(GenerationError, !inRange) << mm << ": " << GenerationMessage;
    if (!inRange) continue;
    // Clips hold up to 1800 mm, screws from 1200 mm and at 600 mm.
    if (mm > 600 && mm < 1200) {
      EXPECT_EQ(Value("FISSAGGIO"), "CLIP") << mm;
    } else if (mm > 1800) {
      EXPECT_EQ(Value("FISSAGGIO"), "VITI") << mm;
    }
  }
}

TEST_F(DemoRulesTest, TheSourceChoosesTheColourTemperatureAndThePhotometryRow) {
  const struct {
    const char *lamp, *source, *optic;
    const char *temperature;
    int tuple;
    const char *file;
    double factor;
  } cases[] = {
      {"LED", "L840", "OPAL", "4000", 1, "FN24O840", 1.0},
      {"LED", "L830", "OPAL", "3000", 2, "FN24O830", 1.0},
      {"LED", "L940", "OPAL", "4000", 3, "FN24O840", 0.98},
      {"LED", "L830", "DARK", "3000", 4, "FN24D840", 0.85},
      {"FL", "T528", "N_A", "4000", 5, "FN24IR840", 1.0},
      {"LED", "L840", "NESSUNA", "4000", 6, "FN24UD840", 1.0},
  };
  for (const bool ruleBased : {true, false}) {
    ASSERT_TRUE(Load(ruleBased ? "FEN24RB" : "FEN24ST"));
    for (const auto &c : cases) {
      const std::string what = std::string(ruleBased ? "FEN24RB " : "FEN24ST ") + c.source + " " + c.optic;
      Set("TIPOLAMP", c.lamp);
      Set("SORG", c.source);
      if (std::string(c.optic) != "N_A") Set("OTTICA", c.optic);
      EXPECT_EQ(Value("SORG"), c.source) << what;
      EXPECT_EQ(Value("OTTICA"), c.optic) << what;
      EXPECT_FALSE(GenerationError) << what << ": " << GenerationMessage;
      // FEN24ST switches the colour temperature off with a traditional lamp.
      if (ruleBased || std::string(c.lamp) == "LED") {
        EXPECT_EQ(Value("TSORGE"), c.temperature) << what;
      }
      if (!ruleBased) continue;
      // The other temperature is refused, whatever the user picks.
      const std::string other = std::string(c.temperature) == "3000" ? "4000" : "3000";
      Set("TSORGE", other);
      EXPECT_EQ(Value("TSORGE"), c.temperature) << what;
      for (int s = 1; s < Aggregate().counts.sourceCount; ++s)
        RunSourceCalcEvent(s);
      int tuple = 0;
      PhotometryTuple entry;
      EXPECT_TRUE(RunFotomTupleEvent(FindPhotometricTuple("PH_MAIN"), 1, tuple, entry)) << what;
      EXPECT_EQ(tuple, c.tuple) << what;
      EXPECT_EQ(std::string(entry.file), c.file) << what;
      EXPECT_DOUBLE_EQ(entry.coefficients[0], c.factor) << what;
      Set("OTTICA", "OPAL");
    }
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
} // namespace fendrel::config
