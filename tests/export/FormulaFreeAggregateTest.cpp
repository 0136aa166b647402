// An aggregate without any formula, from its rebuild to the lighting-design export: the small
// fixture FENFREE (tests/data/lds) in the demo catalogue. Its elements are drawn by their
// conditions, its values admitted by its constraints' ranges, its sources' curves chosen by its
// photometry tuples, and its photometric files give the luminaire's length and width as a
// luminaire that is not rule-based does: the shorter side as its length.
#include "ProductExportFixture.h"

#include "config/GenerationLoop.h"
#include "config/PartList.h"
#include "export/ExportContext.h"
#include "export/ExportDriver.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

class FormulaFreeAggregateTest : public ProductExportFixture {
protected:
  void SetUp() override {
    ProductExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    core::ProgramSettings().ConfCode = "DEFAULT";
    core::ProgramSettings().TargetUldPath.clear();
    Install(false);
  }

  // The fixture in the aggregate folder; ruleBased adds the RULE_BASED line after its TYPE.
  void Install(bool ruleBased) {
    std::ifstream in(fs::path(FENDREL_TEST_DATA_DIR) / "lds" / "FENFREE.lds");
    std::string text;
    for (std::string line; std::getline(in, line);)
      text += line + (ruleBased && line == "TYPE INTERNI" ? "\nRULE_BASED\n" : "\n");
    std::ofstream(dir / "Lds" / "FENFREE.lds", std::ios::trunc) << text;
    std::error_code ec;
    fs::remove(dir / "Lds" / "FENFREE.cd", ec); // the compiled cache of the other form
  }

  // The values set one by one as the window does, each followed by the generation loop.
  void Configure(const std::vector<std::pair<const char *, const char *>> &values) {
    ASSERT_TRUE(Load("FENFREE"));
    core::ScopedLogCapture quiet;
    config::RunGenerationLoop();
    for (const auto &[code, value] : values) {
      const int a = config::FindAttribute(code);
      ASSERT_GE(a, 1) << code;
      config::SetAttributeValue(a, value);
      config::RunGenerationLoop();
      ASSERT_EQ(T().Attribute(a).currentValue, value) << code;
    }
    ASSERT_FALSE(config::GenerationError) << config::GenerationMessage;
    PrepareAsTheWindowDoes();
  }

  bool Enabled(const char *element) { return T().Element(T().FindElementIndexed(element)).enabled != 0; }

  // Length and width of the luminaire (lines 13 and 14) of the file of the first source.
  static std::pair<double, double> LengthAndWidth() {
    const TExportContext &c = ExportContext();
    const std::vector<std::string> lines =
        Lines(ExportTempFolder() + "SOURCE_" + std::to_string(c.SourceSlots[1]) + ".LDT");
    if (lines.size() < 14) return {0, 0};
    return {std::stod(lines[12]), std::stod(lines[13])};
  }
};

TEST_F(FormulaFreeAggregateTest, TheRebuildRunsNoFormulaAndDrawsTheElementsByTheirConditions) {
  const struct {
    std::vector<std::pair<const char *, const char *>> values;
    bool cap, side2;
  } cases[] = {
      {{}, true, false},
      {{{"TESTA1", "APERTA"}}, false, false},                   // OR: no term holds
      {{{"TESTA1", "APERTA"}, {"LINEA", "FE24"}}, true, false}, // OR: the second term holds
      {{{"TOPOLOGIA", "L"}}, true, true},                       // AND: both terms hold
      {{{"TOPOLOGIA", "L"}, {"LINEA", "FE24"}}, true, false},   // AND: one fails
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values.size()) + " values, side 2 " + (c.side2 ? "on" : "off"));
    Configure(c.values);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(config::IsRuleBased());
    EXPECT_EQ(config::LastGenerationFormulaRuns(), 0);
    EXPECT_TRUE(Enabled("BODY"));
    EXPECT_EQ(Enabled("CAP2"), c.cap);
    EXPECT_EQ(Enabled("SIDE2"), c.side2);
  }
}

TEST_F(FormulaFreeAggregateTest, TheConstraintsRangesAdmitAndRefuse) {
  Configure({});
  ASSERT_FALSE(HasFatalFailure());
  const int fixing = config::FindAttribute("FISSAGGIO"), length = config::FindAttribute("LUNGH1");
  const struct {
    const char *length, *fixing;
    int result;
  } cases[] = {
      {"900", "CLIP", 0}, {"1500", "CLIP", 0}, {"2400", "CLIP", 3}, // 600..999 1000..1800
      {"600", "VITI", 0}, {"900", "VITI", 3},  {"2400", "VITI", 0}, // 1200..4800 \OR\ 600
  };
  for (const auto &c : cases) {
    config::SetAttributeValue(length, c.length);
    int value = 0, conditioning = 0;
    EXPECT_EQ(config::CheckValueCondition(fixing, c.fixing, value, conditioning), c.result)
        << c.fixing << " at " << c.length;
    if (c.result == 3) {
      EXPECT_EQ(conditioning, length) << c.fixing << " at " << c.length;
    }
  }
}

// Without formulas no element carries a code: the part list orders nothing, and the luminaire
// is named by its price-list values, which the export and the sheets take.
TEST_F(FormulaFreeAggregateTest, ThePartListIsEmptyAndTheLuminaireIsNamedByItsPriceListValues) {
  Configure({{"LINEA", "FE24"}, {"SORG", "L830"}});
  ASSERT_FALSE(HasFatalFailure());
  config::TPartList list;
  EXPECT_FALSE(config::BuildPartList(list, true));
  EXPECT_TRUE(list.empty());
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  std::string body, second, lamp;
  ASSERT_TRUE(config::ProductCodeParts(indexes, body, second, lamp));
  EXPECT_EQ(body, "FE24");
  EXPECT_EQ(lamp, "L830");
}

// The export: one lit item per lit element, each source's curve by the photometry tuples, and
// the luminaire's shorter side as its length in the files, unless the aggregate is rule-based.
TEST_F(FormulaFreeAggregateTest, TheExportChoosesCurvesByTuplesAndExchangesLengthAndWidth) {
  const struct {
    std::vector<std::pair<const char *, const char *>> values;
    const char *curve;
    int litItems;
  } cases[] = {
      {{}, "FN24O840", 1},
      {{{"SORG", "L830"}}, "FN24O830", 1},
      {{{"OTTICA", "DARK"}, {"SORG", "L830"}}, "FN24D840", 1}, // "*" takes any source
      {{{"TOPOLOGIA", "L"}}, "FN24O840", 2},
  };
  std::pair<double, double> formulaFree;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.curve + std::string(" ") + std::to_string(c.litItems));
    Configure(c.values);
    if (HasFatalFailure()) return;
    window.box = {-600, -50, -60, 600, 50, 0}; // longer along x
    SendToProject(); // the first export after loading brings the attribute values up to date
    const fs::path uld = SendToProject();
    ASSERT_FALSE(uld.empty());
    int items = 0;
    for (const std::string &line : Run("/usr/bin/python3 " + std::string(FENDREL_SOURCE_DIR) +
                                       "/tests/export/uld_structure.py '" + uld.string() + "'")) {
      std::istringstream words(line);
      std::string kind, depth, name;
      int normal = 0;
      if (words >> kind >> depth >> name >> normal && kind == "item" && normal > 0) ++items;
    }
    EXPECT_EQ(items, c.litItems);
    const TExportContext &x = ExportContext();
    ASSERT_GE(x.SourceSlots[1], 1);
    EXPECT_EQ(x.SourceExports[static_cast<std::size_t>(x.SourceSlots[1])].curveCode, c.curve);
    formulaFree = LengthAndWidth();
    EXPECT_GT(formulaFree.first, 0);
    EXPECT_LT(formulaFree.first, formulaFree.second);
  }

  // The same luminaire, rule-based: its files keep the product's length and width.
  Install(true);
  Configure({});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(config::IsRuleBased());
  window.box = {-600, -50, -60, 600, 50, 0}; // longer along x
  SendToProject();
  ASSERT_FALSE(SendToProject().empty());
  EXPECT_EQ(LengthAndWidth(), std::make_pair(formulaFree.second, formulaFree.first));
}

} // namespace
} // namespace fendrel::dlx::test
