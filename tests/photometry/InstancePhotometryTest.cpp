// The photometric calculation of instance sources on the demo catalogue with the photometric
// data module open: the tuple choice of a photometry descriptor, the catalogue product and
// lamp searches, the shared photometry entries and the summaries of the curve files.
#include "DemoPhotometryFixture.h"

#include "config/DMConf.h"
#include "config/EnablingRules.h"
#include "config/TechnicalDescriptions.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/InstanceStore.h"
#include "photometry/SixByteReal.h"

#include <filesystem>
#include <fstream>

namespace fendrel::photometry {
namespace {

class InstancePhotometryTest : public test::DemoPhotometryFixture {
protected:
  void SetUp() override {
    DemoPhotometryFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    rules = std::make_unique<config::TDMConf>(nullptr);
    std::filesystem::create_directories(dir / "tmp");
    core::ProgramSettings().TempDir = (dir / "tmp").string() + "/";
  }
  void TearDown() override {
    rules.reset();
    DemoPhotometryFixture::TearDown();
  }

  static int Attribute(const char *code) { return config::FindAttribute(code); }
  static void SetValue(const char *code, const std::string &value) {
    config::Aggregate().Attribute(Attribute(code)).currentValue = value;
  }
  static int Photometry(const char *name) { return config::Aggregate().FindPhotometryIndexed(name); }

  // A working instance whose first slot holds source s.
  TLuminaireInstance &InstanceWithSource(int s) {
    InstAllocInstance(kWorkingInstance);
    TLuminaireInstance *instance = nullptr;
    InstGetInstance(kWorkingInstance, instance);
    instance->sourceCount = 1;
    instance->sources[0].sourceNumber = s;
    InstStoreAttributeValues(*instance);
    return *instance;
  }

  std::unique_ptr<config::TDMConf> rules;
};

TEST_F(InstancePhotometryTest, TupleMatching) {
  ASSERT_TRUE(Load("FEN24ST"));
  const int p = Photometry("PH_MAIN");
  ASSERT_GE(p, 1);
  struct Case {
    const char *ottica, *sorg;
    std::string code;
    int tuple;
    double c1;
    const char *current;
  } cases[] = {
      {"OPAL", "L840", "FN24O840", 1, 1.0, "FN24O840"},
      {"OPAL", "L940", "FN24O840", 3, 0.98, "FN24O840"},
      {"DARK", "L830", "FN24D840", 4, 0.85, "FN24D840"}, // "*" takes any lamp
      {"", "T528", "FN24IR840", 5, 1.0, "FN24IR840"},    // "N_A" takes an empty value
      {"N_A", "T528", "FN24IR840", 5, 1.0, "FN24IR840"}, // and the text a disabled attribute holds
      {"OPAL", "T528", "", 0, 1.0, ""},                  // no tuple: the default code
  };
  config::PhotometricTupleRecord &descriptor = config::Aggregate().Photometry(p);
  for (const Case &c : cases) {
    SetValue("OTTICA", c.ottica);
    SetValue("SORG", c.sorg);
    std::array<config::TLdsFotomAttiva, 101> entries;
    int count = -1;
    MatchPhotometricTuple(p, count, entries);
    EXPECT_EQ(count, 1) << c.ottica << " " << c.sorg;
    EXPECT_EQ(entries[0].code, c.code) << c.ottica << " " << c.sorg;
    EXPECT_EQ(entries[0].tuple, c.tuple) << c.ottica << " " << c.sorg;
    EXPECT_DOUBLE_EQ(entries[0].coefficients[0], c.c1) << c.ottica << " " << c.sorg;
    EXPECT_EQ(entries[1].tuple, -1);
    EXPECT_EQ(descriptor.currentCode, c.tuple ? c.current : descriptor.defaultFile);
    EXPECT_EQ(descriptor.chosen, c.tuple ? 1 : 0);
  }
}

TEST_F(InstancePhotometryTest, DescriptorWithoutEnabledSourceOrTuples) {
  ASSERT_TRUE(Load("FEN24RB"));
  std::array<config::TLdsFotomAttiva, 101> entries;
  int count = -1;
  // PH_UP has no source: nothing active, the default code stays.
  const int up = Photometry("PH_UP");
  config::Aggregate().Photometry(up).currentCode = "OTHER";
  MatchPhotometricTuple(up, count, entries);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(entries[0].tuple, -1);
  EXPECT_EQ(config::Aggregate().Photometry(up).currentCode, "FN24UD840");
  // PH_ARM, taken without its one row, has a source on ARM and no tuples: its default code,
  // tuple 0.
  const int arm = Photometry("PH_ARM");
  config::Aggregate().Photometry(arm).tupleCount = 0;
  bool armEnabled = false;
  for (int s = 1; s < config::Aggregate().counts.sourceCount; ++s)
    if (config::Aggregate().Source(s).photometry == arm)
      armEnabled = config::EvaluateElementEnabling(config::Aggregate().Source(s).element);
  MatchPhotometricTuple(arm, count, entries);
  if (armEnabled) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(entries[0].code, "FN24O840");
    EXPECT_EQ(entries[0].tuple, 0);
  } else {
    EXPECT_EQ(count, 0);
  }
  // Numbers outside the descriptors.
  for (int bad : {0, -1, config::Aggregate().counts.photometryCount}) {
    MatchPhotometricTuple(bad, count, entries);
    EXPECT_EQ(count, 0);
  }
}

// The tuple formula of FEN24RB chooses a tuple for every active source; with more active
// sources than entries the entries are filled and the rest logged once.
TEST_F(InstancePhotometryTest, TupleFormulaStopsAtTheLastEntry) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::TAggregateTables &t = config::Aggregate();
  const int p = Photometry("PH_MAIN");
  ASSERT_TRUE(t.Photometry(p).formulaFlag);
  int main = 0; // the body's first module
  for (int s = 1; s < t.counts.sourceCount && main == 0; ++s)
    if (t.Source(s).photometry == p) main = s;
  ASSERT_GT(main, 0);
  const int first = t.counts.sourceCount;
  // Plain copies of the body's source, without its source formula (which places the modules
  // by source number): each is active with the body.
  const int last = first + 113; // more active copies than entries, whatever the body carries
  for (int s = first; s < last; ++s) {
    t.Source(s) = t.Source(main);
    t.Source(s).formulaFlag = 0;
  }
  t.counts.sourceCount = last;

  std::array<config::TLdsFotomAttiva, 101> entries;
  int count = 0;
  core::ScopedLogCapture log;
  MatchPhotometricTuple(p, count, entries);
  EXPECT_EQ(count, 101);
  EXPECT_EQ(entries[100].code, "FN24O840");
  EXPECT_EQ(entries[100].tuple, 1);
  int overflowLines = 0;
  for (const std::string &line : log.Lines())
    overflowLines += line.starts_with("MatchPhotometricTuple:");
  EXPECT_EQ(overflowLines, 1);
  EXPECT_EQ(t.Photometry(p).currentCode, "FN24O840");
  EXPECT_EQ(t.Source(last - 1).chosenTuple, 1);

  // The shared array of the configuration arrays is filled the same way.
  MatchPhotometricTuple(p, count, t.Lds_fotom_attiva);
  EXPECT_EQ(count, 101);
}

// A photometry entry without planes is reported with the curve's code standing apart from
// the two texts around it.
TEST_F(InstancePhotometryTest, AnEntryWithoutPlanesIsReportedInWords) {
  ASSERT_TRUE(Load("FEN24RB"));
  core::SetTextProvider([](int id) { return config::TextById(id, 2); });
  std::vector<std::string> shown;
  InstanceStatusHook() = [&](const std::string &text) { shown.push_back(text); };
  int index = -1;
  ASSERT_TRUE(InstNewPhotometryEntry(index));
  PhotometryEntryRecord *record = nullptr;
  ASSERT_TRUE(InstGetPhotometryEntry(index, record));
  record->curveCode = "FN24EXT";
  record->fluxCoefficient = 1.0;
  record->lampName = "L840";
  record->planeCount = 0;
  TLuminaireInstance &instance = InstanceWithSource(1);
  EXPECT_EQ(InstCalcoloFoto(true, instance, 1, 1.0, 0, 0, "L840", "FN24EXT", 0), index);
  EXPECT_EQ(shown, (std::vector<std::string>{"Photometry FN24EXT has no planes."}));
}

TEST_F(InstancePhotometryTest, CatalogueProductSearch) {
  struct Case {
    std::vector<std::string> candidates;
    const char *lamp;
    int result;
    const char *product;
    double coefficient;
    int count;
  } cases[] = {
      {{"FN24"}, "L940", 1, "FN24+L940", 0.98, 1}, // a combination, linked to the lamp
      {{"FN24"}, "L840", 1, "FN24", 1.0, 1},
      {{"FN24"}, "T528", 1, "FN24T5", 1.0, 2},       // the walk over FN24... with a link to T528
      {{"FN24+L9"}, "LAMB", 1, "FN24+L940", 1.0, 1}, // only the lamp-less walk: coefficient 1.0
      {{"FN24X"}, "L840", 1, "FN24", 1.0, 1},        // withdrawn; its four-character code is found
      {{"KS24"}, "L840", 1, "", 1.0, 1},             // no product
      {{"FN24"}, "NOPE", -16, "FN24", 1.0, 1},
  };
  for (const Case &c : cases) {
    std::vector<std::string> candidates = c.candidates;
    TProductLampData data;
    EXPECT_EQ(FindProductLampData(candidates, "", c.lamp, data, true), c.result)
        << c.candidates[0] << " " << c.lamp;
    EXPECT_EQ(data.productFound, *c.product != 0) << c.candidates[0] << " " << c.lamp;
    if (*c.product) {
      EXPECT_EQ(data.product.CodiceProdotto, c.product) << c.candidates[0] << " " << c.lamp;
    }
    EXPECT_DOUBLE_EQ(data.photometricCoefficient, c.coefficient) << c.candidates[0] << " " << c.lamp;
    EXPECT_EQ(data.lampCount, c.count) << c.candidates[0] << " " << c.lamp;
    if (c.result == 1) {
      EXPECT_GT(data.flux, 0);
      EXPECT_DOUBLE_EQ(data.power, c.count * data.lamp.Potenza);
    }
  }
}

TEST_F(InstancePhotometryTest, ShortenedCandidate) {
  const struct {
    const char *first;
    const char *shortened;
  } cases[] = {
      {"FN24AB.Y12", "FN24AB"}, {"FN24AB.N", "FN24AB"}, {"FN24AB.X12", "FN24"}, {"FN24ABCD", "FN24"}};
  for (const auto &c : cases) {
    std::vector<std::string> candidates{c.first};
    TProductLampData data;
    FindProductLampData(candidates, "", "L840", data, true);
    ASSERT_EQ(candidates.size(), 2u) << c.first;
    EXPECT_EQ(candidates[1], c.shortened);
  }
  // Already present: not added twice.
  std::vector<std::string> candidates{"FN24", "OPAL"};
  TProductLampData data;
  FindProductLampData(candidates, "", "L840", data, true);
  EXPECT_EQ(candidates, (std::vector<std::string>{"FN24", "OPAL"}));
}

TEST_F(InstancePhotometryTest, LampWithoutFluxAndUserPass) {
  Sql({"UPDATE LAMPADE SET Flusso = 0 WHERE Lampada = 'LAMB'"});
  std::vector<std::string> candidates{"KS24"};
  TProductLampData data;
  EXPECT_EQ(FindProductLampData(candidates, "", "LAMB", data, true), kLampDataNoFlux);
  EXPECT_TRUE(data.lampFound);
  EXPECT_EQ(data.flux, 0);
  EXPECT_DOUBLE_EQ(data.power, 10);

  // The user's own product, which the network catalogue lacks.
  db::ExecuteSql(
      db::DbConnections().BvHdbcUsr,
      "INSERT INTO FOUTPROD (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
      "Fotometrica, Lampade, \"Coefficiente fotometrica\") VALUES (90, 'US24', 1, 1, 1, 1, 1, 0.9)");
  db::ExecuteSql(db::DbConnections().BvHdbcUsr,
                 "INSERT INTO FOUTPLAM (\"Prodotto id\", \"Lampada id\", \"Numero lampade\", Perdite) "
                 "SELECT 90, Id, 3, 1.5 FROM FOUTLAMP WHERE Lampada = 'L940'");
  CloseProductLampCountTables();
  candidates = {"US24"};
  EXPECT_EQ(FindProductLampData(candidates, "", "L940", data, true), 1);
  EXPECT_FALSE(data.productFound);
  candidates = {"US24"};
  EXPECT_EQ(FindProductLampData(candidates, "", "L940", data, false), 1);
  EXPECT_TRUE(data.productFound);
  EXPECT_EQ(data.lampCount, 3);
  EXPECT_DOUBLE_EQ(data.photometricCoefficient, 0.9);
  EXPECT_DOUBLE_EQ(data.powerWithLosses, data.power + 1.5);
}

TEST_F(InstancePhotometryTest, SharedEntriesWithinTolerance) {
  ASSERT_TRUE(Load("FEN24RB"));
  TLuminaireInstance &instance = InstanceWithSource(1);
  core::ScopedLogCapture log;
  const int first = InstCalcoloFoto(false, instance, 1, 3.2, 0, 0, "L840", "FN24O840", 0);
  ASSERT_GE(first, 0);
  EXPECT_EQ(InstCalcoloFoto(false, instance, 1, 3.2 + 5e-7, -5e-7, 0, "L840", "FN24O840", 0), first);
  EXPECT_NE(InstCalcoloFoto(false, instance, 1, 3.2 + 2e-6, 0, 0, "L840", "FN24O840", 0), first);
  EXPECT_NE(InstCalcoloFoto(false, instance, 1, 3.2, 0, 0, "L940", "FN24O840", 0), first);
  PhotometryEntryRecord *entry = nullptr;
  ASSERT_TRUE(InstGetPhotometryEntry(first, entry));
  EXPECT_EQ(entry->planeCount, 24);
  EXPECT_NEAR(entry->catalogueFlux, 3200, 1e-6);
  EXPECT_EQ(entry->lampName, "L840");
  EXPECT_EQ(entry->lampFlux, 3200);
  EXPECT_EQ(entry->nominalPower, 24);
  EXPECT_EQ(entry->life, 50000);
  EXPECT_TRUE(log.Contains("InstCalcoloFoto: nuova           0 FN24O840    3.20   0.00   0.00"));
  EXPECT_TRUE(log.Contains("   Flusso     3200"));
  EXPECT_TRUE(log.Contains("   IRC       85.00"));
}

TEST_F(InstancePhotometryTest, CurveSummaries) {
  ASSERT_TRUE(Load("FEN24RB"));
  struct Case {
    const char *code;
    bool read;
    int planes;
    const char *file;
  } cases[] = {
      {"FN24O840", true, 24, "FN24O840"},
      {"FN24D840", true, 1, "FN24D840_I"}, // interior aggregate: "_I" first
      {"FN24E840", true, 24, "FN24E840_E"},
      {"NOPE", false, 0, nullptr},
      {"../FN24O840", false, 0, nullptr}, // not a plain file name: no file
      {"", false, 0, nullptr},
  };
  for (const Case &c : cases) {
    TCurveSummary summary;
    int kind = 0;
    core::ScopedLogCapture quiet;
    EXPECT_EQ(ReadCurveSummary(c.code, "", summary, kind), c.read) << c.code;
    EXPECT_EQ(summary.planeCount, c.planes) << c.code;
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(dir / "tmp" / c.file)) << c.code;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "FN24O840"));
  // A file already there is read as it stands.
  std::string code = "FN24O840", folder;
  int kind = 0;
  EXPECT_TRUE(EnsureCurveFile(code, folder, kind));
  EXPECT_EQ(code, "FN24O840");
  EXPECT_EQ(kind, 1);
  // The exterior table answers without a file.
  TCurveSummary summary;
  EXPECT_TRUE(ReadCurveSummary("FN24EXT", "", summary, kind));
  EXPECT_EQ(summary.exterior, 1);
  EXPECT_DOUBLE_EQ(summary.emittance, 0.8);
  EXPECT_EQ(summary.formFactor, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp" / "FN24EXT"));

  // A damaged head: a plane count beyond any curve reads as none, a short file is not read.
  const auto writeHead = [&](const char *name, double planes, std::size_t records) {
    std::string bytes;
    for (std::size_t k = 0; k < records; ++k) {
      std::array<std::uint8_t, kSixByteRealSize> real{};
      EncodeSixByteReal(k == 0 ? planes : 1000.0 + k, real);
      bytes.append(reinterpret_cast<const char *>(real.data()), real.size());
    }
    std::ofstream(dir / "tmp" / name, std::ios::binary) << bytes;
  };
  writeHead("HUGE", -1e30, 20);
  EXPECT_TRUE(ReadCurveSummary("HUGE", "", summary, kind));
  EXPECT_EQ(summary.planeCount, 0);
  EXPECT_DOUBLE_EQ(summary.luminaireFlux, 1019);
  writeHead("SHORT", 24, 19);
  EXPECT_FALSE(ReadCurveSummary("SHORT", "", summary, kind));
}

TEST_F(InstancePhotometryTest, FluxOverride) {
  TLuminaireInstance instance{};
  instance.sourceCount = 2;
  instance.sources[1].optionFlags = 2;
  instance.sources[1].fluxOverride = 1500;
  double flux = 0;
  EXPECT_FALSE(InstSourceFluxOverride(instance, 1, flux));
  EXPECT_TRUE(InstSourceFluxOverride(instance, 2, flux));
  EXPECT_EQ(flux, 1500);
  for (int slot : {0, 3, 151, -1})
    EXPECT_FALSE(InstSourceFluxOverride(instance, slot, flux)) << slot;
}

TEST_F(InstancePhotometryTest, SourceCalculationOnTheDemoAggregate) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::TAggregateTables &t = config::Aggregate();
  const int p = Photometry("PH_MAIN");
  int main = 0; // the body's first module
  for (int s = 1; s < t.counts.sourceCount && main == 0; ++s)
    if (t.Source(s).photometry == p) main = s;
  TLuminaireInstance &instance = InstanceWithSource(main);
  core::ScopedLogCapture log;
  EXPECT_TRUE(InstCalcoloFotometricaIST(1, instance, 1));
  const int index = instance.sources[0].photometryEntry;
  PhotometryEntryRecord *entry = nullptr;
  ASSERT_TRUE(InstGetPhotometryEntry(index, entry));
  EXPECT_EQ(entry->curveCode, "FN24O840");
  EXPECT_EQ(entry->planeCount, 24);
  EXPECT_EQ(entry->lampName, "L840");
  EXPECT_EQ(t.Source(main).chosenTuple, 1);
  bool calculated = false;
  for (const std::string &line : log.Lines())
    calculated = calculated || line.starts_with("InstCalcoloFotometricaIST: FN24O840");
  EXPECT_TRUE(calculated) << ::testing::PrintToString(log.Lines());
  // L840 gives 3200 lm: a flux coefficient of 3.2 (the colour's coefficient of 1 aside) and
  // the entry's catalogue flux.
  EXPECT_TRUE(log.Contains("    CoeffFlusso= 3.2    CoeffColore= 1.0    Lampada= L840"))
      << ::testing::PrintToString(log.Lines());
  EXPECT_DOUBLE_EQ(entry->fluxCoefficient, 3.2);
  EXPECT_DOUBLE_EQ(entry->catalogueFlux, 3200);
  EXPECT_EQ(entry->lampFlux, 3200);

  // A second source with the same photometry shares the entry.
  instance.sourceCount = 2;
  instance.sources[1].sourceNumber = main;
  EXPECT_TRUE(InstCalcoloFotometricaIST(1, instance, 2));
  EXPECT_EQ(instance.sources[1].photometryEntry, index);

  // A source without photometry is logged and counts as done.
  t.Source(main).photometry = 0;
  log.Clear();
  EXPECT_TRUE(InstCalcoloFotometricaIST(7, instance, 1));
  EXPECT_TRUE(log.Contains("ATTENZIONE: sorgente dell'istanza 7 senza fotometrica"));
}

TEST_F(InstancePhotometryTest, PhotometryNamesAddDirectionCandidates) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::TAggregateTables &t = config::Aggregate();
  const int p = Photometry("PH_ARM");
  int source = 0;
  for (int s = 1; s < t.counts.sourceCount; ++s)
    if (t.Source(s).photometry == p) source = s;
  ASSERT_GT(source, 0);
  // The body attribute LINEA (FN24) in the descriptor gives the candidate code (the descriptor
  // taken without its tuple formula, which would name the arm's own code).
  t.Photometry(p).formulaFlag = 0;
  t.Photometry(p).attributes[0] = Attribute("LINEA");
  t.Photometry(p).attributeCount = 1;
  const struct {
    const char *name;
    const char *product;
  } cases[] = {{"ph_dw", "FN24+DW"}, {"Ph_Down", "FN24+DW"}, {"PH_up", "FN24+UP"}, {"PH_ARM", "FN24"}};
  for (const auto &c : cases) {
    t.Photometry(p).name = c.name;
    TSourceCatalogueData data;
    EXPECT_TRUE(FTM_TrovaProdottiELampadeCoeff(source, true, data)) << c.name;
    EXPECT_EQ(data.codeList, "FN24");
    EXPECT_TRUE(data.productFound) << c.name;
    EXPECT_EQ(data.product.CodiceProdotto, c.product) << c.name;
    EXPECT_TRUE(data.lampFound) << c.name;
    EXPECT_EQ(data.lamp.Lampada, "L840") << c.name;
  }
}

TEST_F(InstancePhotometryTest, ElementCodeList) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::TAggregateTables &t = config::Aggregate();
  const int p = Photometry("PH_ARM"), linea = Attribute("LINEA"), kit = Attribute("KITSOSP");
  int source = 0;
  for (int s = 1; s < t.counts.sourceCount; ++s)
    if (t.Source(s).photometry == p) source = s;
  const int element = t.Source(source).element;
  t.Photometry(p).formulaFlag = 0; // the descriptor's attributes, not its tuple formula
  t.Photometry(p).attributes[0] = linea;
  t.Photometry(p).attributeCount = 1;
  std::vector<int> attributes;
  std::vector<std::string> codes;
  EXPECT_TRUE(BuildElementCodeList(source, element, attributes, codes));
  EXPECT_EQ(codes, std::vector<std::string>{"FN24"});
  EXPECT_EQ(attributes, std::vector<int>{linea});
  // A body value that is no code (not four characters, or a none marker) gives nothing.
  for (const char *value : {"FN245", "N_A", ""}) {
    SetValue("LINEA", value);
    BuildElementCodeList(source, element, attributes, codes);
    EXPECT_TRUE(codes.empty()) << value;
  }
  SetValue("LINEA", "FN24");
  // The element's matching condition on another body attribute adds its value after.
  const int kitElement = t.FindElementIndexed("KIT");
  const int condition = t.counts.conditionCount++;
  t.Condition(condition).conditionSlots[0] = {kit, "KS24"};
  t.Element(kitElement).condition = condition;
  t.Element(kitElement).conditionCount = 1;
  t.Element(kitElement).conditionAnd = 1;
  SetValue("KITSOSP", "KS24");
  EXPECT_TRUE(BuildElementCodeList(source, kitElement, attributes, codes));
  EXPECT_EQ(codes, (std::vector<std::string>{"FN24", "KS24"}));
  EXPECT_EQ(attributes, (std::vector<int>{linea, kit}));
  // A condition that does not hold under AND: false, and only the descriptor's codes.
  SetValue("KITSOSP", "NESSUNO");
  EXPECT_FALSE(BuildElementCodeList(source, kitElement, attributes, codes));
  EXPECT_EQ(codes, std::vector<std::string>{"FN24"});
  EXPECT_FALSE(BuildElementCodeList(source, 0, attributes, codes));
  EXPECT_FALSE(BuildElementCodeList(source, t.counts.elementCount, attributes, codes));
}

} // namespace
} // namespace fendrel::photometry
