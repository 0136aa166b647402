// The per-source photometric files on the demo aggregate FEN24ST without its formulas: the export flags, the
// gapless slots of a full run and the slot of the re-run for one source, the 100-slot limit,
// the candidate codes a descriptor's name and colour attributes add, and the emergency
// coefficients.
#include "ExportFixture.h"

#include "config/EnablingRules.h"
#include "export/SourceLdtFiles.h"

#include <algorithm>

namespace fendrel::dlx::test {
namespace {

class SourceLdtFilesTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    WithoutFormulas("FEN24ST");
    ASSERT_TRUE(Load("FEN24ST"));
    p = config::Aggregate().FindPhotometryIndexed("PH_MAIN");
    ASSERT_GE(p, 1);
  }
  static config::TAggregateTables &T() { return config::Aggregate(); }
  static int Attribute(const char *code) { return config::FindAttribute(code); }
  static bool Exists(const std::string &name) { return std::filesystem::exists(ExportTempFolder() + name); }
  static bool Has(const std::vector<std::string> &list, const std::string &code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  }
  // Both sources flagged, on a chosen descriptor and the first tuple.
  void FlagBoth() {
    for (int s = 1; s < T().counts.sourceCount; ++s) {
      T().Source(s).exportFlag = 1;
      T().Source(s).chosenTuple = 1;
    }
    T().Photometry(p).chosen = 1;
  }
  int p = 0;
};

TEST_F(SourceLdtFilesTest, FlagsAndFullRun) {
  ASSERT_EQ(T().counts.sourceCount, 3); // BODY and SIDE2
  SetSourceExportFlags();
  const int body = T().Source(1).element, side = T().Source(2).element;
  EXPECT_EQ(T().Source(1).exportFlag, config::EvaluateElementEnabling(body) ? 1 : 0);
  EXPECT_EQ(T().Source(2).exportFlag, config::EvaluateElementEnabling(side) ? 1 : 0);
  ASSERT_EQ(T().Source(1).exportFlag, 1);

  ExportSourceLdtFiles(-1);
  const TExportContext &c = ExportContext();
  const int flagged = T().Source(1).exportFlag + T().Source(2).exportFlag;
  EXPECT_EQ(c.SourceCount, flagged);
  for (int n = 1; n <= c.SourceCount; ++n) {
    const SourceExportRecord &slot = c.SourceExports[static_cast<std::size_t>(n)];
    EXPECT_EQ(slot.photometricFileName, "SOURCE_" + std::to_string(n) + ".LDT");
    EXPECT_EQ(Check(slot.fullPath).front(), "ok") << slot.fullPath;
    EXPECT_EQ(slot.product.quantities[0].NumeroLampade, slot.lampCount);
    EXPECT_FALSE(slot.lampName.empty());
  }
  EXPECT_FALSE(Exists("SOURCE_" + std::to_string(c.SourceCount + 1) + ".LDT"));
  EXPECT_FALSE(c.PowerText.empty());
}

TEST_F(SourceLdtFilesTest, UnflaggedSources) {
  const int side = T().Source(2).element;
  T().Element(side).conditionAnd = 1;
  // A source without photometry is never flagged, nor one whose element is off.
  T().Source(1).photometry = 0;
  SetSourceExportFlags();
  EXPECT_EQ(T().Source(1).exportFlag, 0);
  if (!config::EvaluateElementEnabling(side)) {
    EXPECT_EQ(T().Source(2).exportFlag, 0);
  }
  ExportSourceLdtFiles(-1);
  EXPECT_EQ(ExportContext().SourceCount, T().Source(2).exportFlag);
}

// A lamp-less source before a turned one: the full run numbers the files without a gap, and
// the re-run for the turned source rewrites its own slot, not the next one.
TEST_F(SourceLdtFilesTest, LamplessSourceAndReRun) {
  FlagBoth();
  config::PhotometricTupleRecord &ph = T().Photometry(p);
  ph.formulaFlag = 1; // the element's LAMP decides
  T().Source(2).photometry = p; // for the second side's source too
  T().Attribute(Attribute("SORG")).currentValue = "NESSUNA";
  T().Element(T().Source(1).element).lamp = "";
  const int side = T().Source(2).element;
  T().Element(side).lamp = "L840";

  ExportSourceLdtFiles(-1);
  TExportContext &c = ExportContext();
  EXPECT_EQ(c.SourceCount, 1);
  EXPECT_TRUE(Exists("SOURCE_1.LDT"));
  EXPECT_FALSE(Exists("SOURCE_2.LDT"));
  EXPECT_EQ(c.SourceExports[1].curveCode, ph.tuples[0].file);
  const std::string power = c.PowerText;

  std::filesystem::remove(ExportTempFolder() + "SOURCE_1.LDT");
  c.LengthFactor = 7;
  ExportSourceLdtFiles(2);
  EXPECT_TRUE(Exists("SOURCE_1.LDT"));
  EXPECT_FALSE(Exists("SOURCE_2.LDT"));
  EXPECT_EQ(c.SourceCount, 1);
  EXPECT_DOUBLE_EQ(c.LengthFactor, 1.0);
  EXPECT_EQ(c.PowerText, power);
  // The lamp-less source has no slot: its re-run writes nothing.
  std::filesystem::remove(ExportTempFolder() + "SOURCE_1.LDT");
  ExportSourceLdtFiles(1);
  EXPECT_FALSE(Exists("SOURCE_1.LDT"));
}

TEST_F(SourceLdtFilesTest, HundredSlots) {
  FlagBoth();
  config::TAggregateTables &t = T();
  const config::SourceRecord first = t.Source(1);
  t.counts.sourceCount = 102; // 101 sources
  for (int s = 2; s <= 101; ++s)
    t.Source(s) = first;
  core::ScopedLogCapture log;
  ExportSourceLdtFiles(-1);
  EXPECT_EQ(ExportContext().SourceCount, 100);
  EXPECT_TRUE(Exists("SOURCE_100.LDT"));
  EXPECT_FALSE(Exists("SOURCE_101.LDT"));
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const std::string &l) { return l.find("more than 100") != std::string::npos; }),
            1);
}

TEST_F(SourceLdtFilesTest, CandidatesOfTheDescriptor) {
  FlagBoth();
  T().Source(2).exportFlag = 0;
  const struct {
    const char *name;
    std::vector<std::string> added, absent;
  } cases[] = {
      {"PH_MAIN_dw", {"DOWN", "DW"}, {"UP"}},
      {"PH_MAIN_DOWN", {"DOWN", "DW"}, {"UP"}},
      {"PH_MAIN_up", {"UP"}, {"DOWN", "DW"}},
      {"PH_MAIN_upx", {}, {"UP", "DOWN", "DW"}},
  };
  for (const auto &c : cases) {
    T().Photometry(p).name = c.name;
    ExportSourceLdtFiles(-1);
    const auto &codes = ExportContext().SourceExports[1].candidateCodes;
    for (const std::string &code : c.added)
      EXPECT_TRUE(Has(codes, code)) << c.name << " " << code;
    for (const std::string &code : c.absent)
      EXPECT_FALSE(Has(codes, code)) << c.name << " " << code;
  }
}

TEST_F(SourceLdtFilesTest, ColourCandidate) {
  FlagBoth();
  T().Source(2).exportFlag = 0;
  const int colour = Attribute("COLORE"), accessory = Attribute("LINEA");
  if (colour < 2 || accessory < 1) GTEST_SKIP() << "FEN24ST has no COLORE or LINEA";
  config::PhotometricTupleRecord &ph = T().Photometry(p);
  ph.attributes[static_cast<std::size_t>(ph.attributeCount)] = colour;
  ++ph.attributeCount;
  T().Attribute(colour).kind = config::akColore;
  T().Attribute(colour).colorAttribute = accessory;
  T().Attribute(colour).currentValue = "W01";
  T().Attribute(accessory).currentValue = "1234";
  ExportSourceLdtFiles(-1);
  EXPECT_TRUE(Has(ExportContext().SourceExports[1].candidateCodes, "1234.01"));
  // The finish coefficient of O7_COEF (FN24, 016) becomes the photometric coefficient.
  T().Attribute(colour).currentValue = "016";
  T().Attribute(accessory).currentValue = "FN24";
  ExportSourceLdtFiles(-1);
  EXPECT_DOUBLE_EQ(ExportContext().SourceExports[1].photometricCoefficient, 0.92);
}

TEST_F(SourceLdtFilesTest, EmergencyCoefficients) {
  const struct {
    const char *code, *lamp;
    int number;
    bool found;
    double coefficient;
  } cases[] = {
      {"FN24", "L840", 0, true, 0.5},  {"FN24", "L830", 1, false, 1.0}, {"FE24", "X", 0, true, -1.0},
      {"ZZ99", "L840", 0, false, 1.0}, {"FN24", "", 0, false, 1.0},
  };
  for (const auto &c : cases) {
    double coefficient = 7;
    EXPECT_EQ(EmergencyCoefficientOf(c.code, c.number, c.lamp, coefficient), c.found) << c.code << c.lamp;
    EXPECT_DOUBLE_EQ(coefficient, c.coefficient) << c.code << c.lamp;
  }
  double coefficient = 7;
  ConfigurationEmergencyCoefficient(0, "L840", coefficient);
  EXPECT_NE(coefficient, 7);
}

} // namespace
} // namespace fendrel::dlx::test
