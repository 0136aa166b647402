/*
 * Tests the loading of stored photometric curves from the network catalogue, both into a sectioned
 * curve with its record (LoadCurveByCode) and into a record alone (LoadPhotometricRecord). Each
 * test starts from a fresh SQLite catalogue holding the default curve C1 and an open data module.
 * Most tests edit rows by SQL and go through Net, so that load caches are forgotten and both
 * tables reread before loading. The checks cover flux scaling, result codes for defective rows,
 * raw and compressed blobs, writing back stored extremes, resampling of irregular curves, caching
 * and its generation counter, catalogue lookups, the deletion log, and which tables the module
 * hands on. A parameterised suite repeats the blob and write-back checks on every engine.
 */
#include "CurveFixture.h"

#include "config/GenerationLoop.h"
#include "core/ProgramSettings.h"
#include "db/AuditFields.h"
#include "db/Users.h"
#include "photometry/CurveInterpolation.h"

#include <fmt/format.h>

#include <fstream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace fendrel;
using namespace fendrel::photometry;
using namespace fendrel::photometry::test;

namespace {

// Every test here starts with C1 written with the TCurveSpec defaults and the module open.
class CurveLoadingTest : public CurveFixture {
protected:
  void SetUp() override {
    SetUpCurves(db::test::TTestEngine::SQLite);
    if (HasFatalFailure() || IsSkipped()) return;
    AddCurve({});
    OpenModule();
  }
  // Statements that changed a section row since the trace was last cleared.
  int SectionUpdates() const {
    // Counts the traced statements on FOTOSEZI that begin with UPDATE; rfind at position 0 is a
    // prefix test, and each match adds 1.
    int n = 0;
    for (const std::string &s : StatementsOn("FOTOSEZI"))
      n += s.rfind("UPDATE", 0) == 0;
    return n;
  }
  // The cache reset is needed because a warm load reads nothing from the database, as
  // CachedAnswersEqualColdOnes shows. Closing and reactivating both tables makes them see the
  // edited rows.
  void Net(const std::string &sql) {
    RunNet({sql});
    ResetCurveLoadCaches();
    module->dbFoto.Close();
    module->dbSezi.Close();
    db::Cmdb_ActivateTable(module->dbFoto);
    db::Cmdb_ActivateTable(module->dbSezi);
  }
};

// C1 is stored per 1000 lm with a catalogue flux of 2000, so every loaded intensity is doubled.
TEST_F(CurveLoadingTest, LoadsTheCurveScaledByItsFlux) {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(Load("C1", curve, record), clrLoaded);
  ASSERT_TRUE(curve && record);
  EXPECT_EQ(curve->sectionCount, 4);
  EXPECT_EQ(curve->fullPlaneCount, 4);
  EXPECT_EQ(curve->luminaireTypeCode, 2);
  EXPECT_EQ(curve->curveCode, "C1");
  EXPECT_DOUBLE_EQ(curve->ddr[0], 1.5);
  // Section 2 at C90, gamma 10: 100 + 10 + 9 per 1000 lm, times 2.
  EXPECT_NEAR(curve->Section(2)->values[10].intensity, 238, 1e-6);
  // The maximum is at gamma 180 in the C90 plane: (100 + 180 + 9) * 2 = 578.
  EXPECT_NEAR(curve->Section(2)->maxIntensity, (100 + 180 + 9) * 2.0, 1e-6);
  // The filter step ("Filtro" present) copies the curve into the record.
  EXPECT_EQ(record->planeCount, 4);
  // The record keeps the curve's layout: plane index 1 is C90, and gamma 10 holds the same 238.
  EXPECT_NEAR(record->intensity[1][10], 238, 1e-6);
}

// Each case rebuilds C1 from scratch and applies one defect, so a case can only fail on its own
// edit. With "Numero sezioni" = 3 the fourth section row is beyond the count. A catalogue flux of
// 1e-9 is refused like a missing one. A rejected load never hands out a curve.
TEST_F(CurveLoadingTest, ResultCodesOfDefectiveRows) {
  struct Case {
    const char *sql;
    int code;
  } cases[] = {
      {"UPDATE FOTOMETR SET \"Tipo apparecchio\" = NULL", clrLuminaireType},
      {"UPDATE FOTOMETR SET \"Tipo apparecchio\" = 'ZZ'", clrLuminaireType},
      {"UPDATE FOTOMETR SET \"Indicatore simmetria\" = NULL", clrSymmetry},
      {"UPDATE FOTOMETR SET \"Indicatore simmetria\" = 'ZZ'", clrSymmetry},
      {"UPDATE FOTOMETR SET \"Indicatore simmetria\" = 'X'", clrSymmetry},
      {"UPDATE FOTOMETR SET \"Numero sezioni\" = NULL", clrSectionCount},
      {"UPDATE FOTOMETR SET \"Numero sezioni\" = 0", clrSectionCount},
      {"UPDATE FOTOMETR SET \"Numero sezioni\" = 361", clrSectionCount},
      {"UPDATE FOTOMETR SET \"Numero sezioni\" = 3", clrSectionCount}, // section 4 beyond
      {"UPDATE FOTOMETR SET \"Distanza piani\" = 180", clrSectionCount},
      {"UPDATE FOTOMETR SET \"Distanza piani\" = NULL", clrPlaneDistance},
      {"UPDATE FOTOMETR SET \"Distanza piani\" = -1", clrPlaneDistance},
      {"UPDATE FOTOMETR SET \"Distanza piani\" = 181", clrPlaneDistance},
      {"UPDATE FOTOMETR SET \"Tipo fotometrica\" = NULL", clrPhotometryType},
      {"DELETE FROM FOTOSEZI", clrSectionRows},
      {"UPDATE FOTOSEZI SET \"Numero valori\" = 0 WHERE \"Numero sezione\" = 2", clrSectionRows},
      {"UPDATE FOTOSEZI SET \"Numero valori\" = NULL WHERE \"Numero sezione\" = 2", clrSectionRows},
      {"UPDATE FOTOSEZI SET \"Numero valori\" = 200 WHERE \"Numero sezione\" = 2", clrSectionRows},
      {"UPDATE FOTOSEZI SET Dati = NULL WHERE \"Numero sezione\" = 3", clrSectionRows},
      {"UPDATE FOTOMETR SET \"Flusso inferiore\" = NULL", clrDownwardFlux},
      {"UPDATE FOTOMETR SET Rendimento = NULL", clrEfficiency},
      {"UPDATE FOTOMETR SET \"Flusso catalogo\" = NULL", clrCatalogueFlux},
      {"UPDATE FOTOMETR SET \"Flusso catalogo\" = 0.000000001", clrCatalogueFlux},
  };
  for (const Case &c : cases) {
    RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
    AddCurve({});
    Net(c.sql);
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    EXPECT_EQ(Load("C1", curve, record), c.code) << c.sql;
    EXPECT_FALSE(curve) << c.sql;

    // For the section that claims 200 values, the record loader must refuse the curve too.
    if (c.code == clrSectionRows && std::string(c.sql).find("200") != std::string::npos) {
      EXPECT_FALSE(LoadPhotometricRecord("C1", true, false, false, false, 1, 0, 0, *NewPhotometricRecord()));
    }
  }
  // An unknown code and a closed section table give their own codes, and with the closed table the
  // record loader also fails.
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  EXPECT_EQ(Load("NOPE", curve, record), clrCodeNotFound);
  module->dbSezi.Close();
  EXPECT_EQ(Load("C1", curve, record), clrTablesClosed);
  EXPECT_FALSE(LoadPhotometricRecord("C1", true, false, false, false, 1, 0, 0, *NewPhotometricRecord()));
}

// A negative gamma step: -1 is the mark of "no step at all", which the check refuses (-10);
// any other negative step passes it, and a tilt of such sections fails (-21).
TEST_F(CurveLoadingTest, NegativeGammaSteps) {
  // Passo is rewritten on all four sections. The tilt is the last number before the outputs of
  // LoadCurveByCode.
  const struct {
    double step, tilt;
    int code;
  } cases[] = {{-1, 0, clrInvalidCurve}, {-2, 10, clrTiltFailed}, {-2, 0, clrLoaded}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " tilt " + std::to_string(c.tilt));
    RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
    AddCurve({});
    Net(fmt::format("UPDATE FOTOSEZI SET Passo = {}", c.step));
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    EXPECT_EQ(LoadCurveByCode("C1", true, true, false, false, false, 1, 0, c.tilt, curve, record), c.code);
    // A curve is handed out only on clrLoaded; both failures leave it empty.
    EXPECT_EQ(curve != nullptr, c.code == clrLoaded);
  }
}

// The mirror letter can change the symmetry read from the lookup: 'H' with C0 gives 1, while 'B'
// leaves the lookup's 2. The downward flux is held within 0..100, so 150 reads as 100 and -5 as 0.
TEST_F(CurveLoadingTest, MirrorLetterAndDownwardFluxBounds) {
  struct Case {
    const char *sql;
    int symmetry;
    double downward;
  } cases[] = {
      {"UPDATE FOTOMETR SET Ribaltamento = 'H', \"Indicatore simmetria\" = 'C0'", 1, 70},
      {"UPDATE FOTOMETR SET Ribaltamento = 'B', \"Indicatore simmetria\" = 'C0'", 2, 70},
      {"UPDATE FOTOMETR SET \"Flusso inferiore\" = 150", 0, 100},
      {"UPDATE FOTOMETR SET \"Flusso inferiore\" = -5", 0, 0},
  };
  for (const Case &c : cases) {
    RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
    AddCurve({});
    Net(c.sql);
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    // Without filters the letter's symmetrisation stays out of the way.
    ASSERT_EQ(Load("C1", curve, record, false), clrLoaded) << c.sql;
    EXPECT_EQ(curve->symmetry, c.symmetry) << c.sql;
    EXPECT_DOUBLE_EQ(curve->downwardFlux, c.downward) << c.sql;
  }
}

// Raw values skip the flux scaling: section 2 reads 119 at gamma 10, 289 at gamma 180 and 109 at
// gamma 0, exactly as stored.
TEST_F(CurveLoadingTest, RawValuesKeepTheStoredIntensities) {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(Load("C1", curve, record, true, true), clrLoaded);
  EXPECT_NEAR(curve->Section(2)->values[10].intensity, 119, 1e-6);
  EXPECT_NEAR(curve->Section(2)->maxIntensity, 289, 1e-6);
  EXPECT_NEAR(curve->Section(2)->minIntensity, 109, 1e-6);
}

TEST_F(CurveLoadingTest, StoredExtremesAreWrittenOnlyWhenAsked) {
  // Stored: all zero, found: 100 at 0 .. 280 at 180 for section 1.
  trace->Clear();
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  // With write-back off in both loaders, loading the default curve updates no section row, even
  // though every stored extreme is 0.
  ASSERT_EQ(Load("C1", curve, record), clrLoaded);
  ASSERT_TRUE(LoadPhotometricRecord("C1", true, true, false, false, 1, 0, 0, *NewPhotometricRecord()));
  EXPECT_EQ(SectionUpdates(), 0);

  // 10.005 stored against 10.0 found: the record loader tolerates it, the builder does not.
  RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
  // Each section is 10 up to gamma 89 and 20 from 90 on, so the found extremes are 10 at position
  // 0 and 20 at 90, against a stored minimum of 10.005.
  TCurveSpec flat;
  flat.shape = [](double, double g) { return g < 90 ? 10.0 : 20.0; };
  AddCurve(flat);
  Net("UPDATE FOTOSEZI SET Minimo = 10.005, Massimo = 20, Posminimo = 0, Posmassimo = 90");
  trace->Clear();
  ASSERT_TRUE(LoadPhotometricRecord("C1", true, false, true, false, 1, 0, 0, *NewPhotometricRecord()));
  EXPECT_EQ(SectionUpdates(), 0);
  // Only the curve builder, asked to write back, corrects the rows, one update per section.
  ASSERT_EQ(Load("C1", curve, record, true, false, true), clrLoaded);
  EXPECT_EQ(SectionUpdates(), 4);                          // one per section
  EXPECT_DOUBLE_EQ(curve->Section(1)->minIntensity, 20.0); // 10 per 1000 lm of 2000 lm
}

// A gamma step of 0 makes SectionBlob write gamma 0 for every pair, so the sections are rewritten
// by hand. Each gets 37 pairs at gamma 0, 5, ..., 180 with value 100 + gamma, in the raw format
// marked by build 20000101. BuildNo is set to match so that the blobs are read uncompressed.
TEST_F(CurveLoadingTest, IrregularGammasAreResampledOntoTheGrid) {
  RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
  TCurveSpec s;
  s.gammaStep = 0; // irregular: gammas come from the pairs
  s.valueCount = 37;
  s.shape = [](double, double g) { return 100 + g; };
  AddCurve(s);
  // The pairs carry gamma 0 throughout when the step is 0: spread them over 0..180.
  RunNet({"DELETE FROM FOTOSEZI"});
  for (int k = 1; k <= 4; ++k) {
    SectionValues v{};
    for (int j = 0; j < 37; ++j)
      v[static_cast<std::size_t>(j)] = {5.0 * j, 100 + 5.0 * j};
    TSectionValuesBlock block{};
    EncodeSectionValues(v, block);
    std::string raw(block.begin(), block.end());
    TCurveSpec rawSpec = s;
    rawSpec.build = 20000101;
    AddSection(rawSpec, k, 90.0 * (k - 1), raw);
  }
  Net("UPDATE FOTOMETR SET BuildNo = 20000101");
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(Load("C1", curve, record), clrLoaded);
  // The four sections are resampled to 72 planes, 5 degrees apart, with 181 gammas at step 1.
  // Section 10 is therefore C45, and gamma 45 reads (100 + 45) * 2 = 290.
  EXPECT_EQ(curve->sectionCount, 72);
  EXPECT_DOUBLE_EQ(curve->cStep, 5);
  EXPECT_DOUBLE_EQ(curve->commonGammaStep, 1);
  for (int k = 1; k <= 72; ++k)
    ASSERT_EQ(curve->Section(k)->valueCount, 181);
  EXPECT_NEAR(curve->Section(10)->values[45].intensity, (100 + 45) * 2.0, 1e-3);
}

// The second load is answered without a single statement yet must give equal values. It also gets
// a distinct object, so editing one caller's copy leaves later loads unchanged.
TEST_F(CurveLoadingTest, CachedAnswersEqualColdOnes) {
  TSectionedCurveRef cold, warm;
  std::unique_ptr<PhotometricRecord> coldRecord, warmRecord;
  ASSERT_EQ(Load("C1", cold, coldRecord), clrLoaded);
  trace->Clear();
  ASSERT_EQ(Load("C1", warm, warmRecord), clrLoaded);
  EXPECT_TRUE(trace->Statements().empty());
  ASSERT_NE(cold.get(), warm.get());
  EXPECT_EQ(warm->sectionCount, cold->sectionCount);
  for (int k = 1; k <= cold->sectionCount; ++k)
    for (int j = 0; j < kGammaValues; ++j)
      ASSERT_EQ(warm->Section(k)->values[static_cast<std::size_t>(j)].intensity,
                cold->Section(k)->values[static_cast<std::size_t>(j)].intensity);
  EXPECT_EQ(warmRecord->intensity, coldRecord->intensity);
  // Each caller owns its copy.
  warm->Section(1)->values[0].intensity = -1;
  TSectionedCurveRef third;
  ASSERT_EQ(Load("C1", third, warmRecord), clrLoaded);
  EXPECT_EQ(third->Section(1)->values[0].intensity, cold->Section(1)->values[0].intensity);
}

// A picture painted from a curve stays on screen while the generation stays. A cache that
// overflows forgets what it held, so a curve edited since is read afresh: the generation
// moves with it, for the curves and for the records alike.
TEST_F(CurveLoadingTest, ACacheThatOverflowsMovesTheGenerationBeforeAnEditedCurveIsRead) {
  // Each reader loads C1 with a given multiplier. The curve reader returns section 2 at gamma 10,
  // and the record reader returns the catalogue flux, which the edit below changes.
  const auto curveAt = [](double multiplier) {
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    EXPECT_EQ(LoadCurveByCode("C1", true, true, false, false, false, multiplier, 0, 0, curve, record),
              clrLoaded);
    return curve ? curve->Section(2)->values[10].intensity : -1.0;
  };
  const auto recordAt = [](double multiplier) {
    auto record = NewPhotometricRecord();
    EXPECT_TRUE(LoadPhotometricRecord("C1", true, true, false, false, multiplier, 0, 0, *record));
    return record->catalogueFlux;
  };
  const struct {
    const char *cache;
    std::function<double(double)> readAt;
  } caches[] = {{"curves", curveAt}, {"records", recordAt}};
  // The flux is doubled on each pass (4000, then 8000), so the second cache also sees an edit it
  // has not yet read.
  double flux = 2000;
  for (const auto &c : caches) {
    SCOPED_TRACE(c.cache);
    const double painted = c.readAt(1.0);
    const std::uint64_t paintedAt = LoadedCurvesGeneration();
    // The rows are edited and the tables read again, the loaded curves not forgotten.
    flux *= 2;
    RunNet({fmt::format("UPDATE FOTOMETR SET \"Flusso catalogo\" = {}", flux)});
    module->dbFoto.Close();
    module->dbSezi.Close();
    db::Cmdb_ActivateTable(module->dbFoto);
    db::Cmdb_ActivateTable(module->dbSezi);
    // Only the tables were reopened, not the caches reset, so the remembered answer and its
    // generation stay.
    EXPECT_EQ(c.readAt(1.0), painted) << "still the curve remembered";
    EXPECT_EQ(LoadedCurvesGeneration(), paintedAt);
    // Other load arguments until the cache overflows.
    for (int k = 1; k <= 64; ++k)
      c.readAt(1.0 + k);
    const double now = c.readAt(1.0);
    EXPECT_NE(now, painted) << "the edited curve";
    EXPECT_NE(LoadedCurvesGeneration(), paintedAt) << "a picture of the old curve is not current";
  }
}

// A curve stored over half the circle (symmetry to C0-C180) and one with a gamma step of 2
// reach the record laid out as the same curve stored whole with a step of 1.
TEST_F(CurveLoadingTest, PartialAndCoarseCurvesFillTheRecordAsWholeOnes) {
  // The three curves share one shape. WHOLE has 12 sections 30 degrees apart. HALF has 7 sections
  // from C0 to C180 with symmetry C0. COARSE has 91 pairs at a gamma step of 2, which still reach
  // 180. Filtro = 0 is set on all three rows.
  RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
  const auto shape = [](double c, double g) {
    return (200 + 100 * std::cos(c * M_PI / 180)) * (1 + std::cos(g * M_PI / 180));
  };
  TCurveSpec whole;
  whole.code = "WHOLE";
  whole.sections = 12;
  whole.planeStep = 30;
  whole.shape = shape;
  TCurveSpec half = whole;
  half.id = 2;
  half.code = "HALF";
  half.sections = 7;
  half.symmetry = "C0";
  TCurveSpec coarse = whole;
  coarse.id = 3;
  coarse.code = "COARSE";
  coarse.gammaStep = 2;
  coarse.valueCount = 91;
  for (const TCurveSpec &s : {whole, half, coarse})
    AddCurve(s);
  Net("UPDATE FOTOMETR SET Filtro = 0");

  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> reference, record;
  ASSERT_EQ(Load("WHOLE", curve, reference), clrLoaded);
  ASSERT_EQ(reference->planeCount, 12);
  for (const char *code : {"HALF", "COARSE"}) {
    ASSERT_EQ(Load(code, curve, record), clrLoaded) << code;
    EXPECT_EQ(record->planeCount, 12) << code;
    // The probes include C210 and C300, which HALF does not store, so its record must hold the
    // mirrored planes. The tolerance is 0.2 percent of the reference plus 1e-6.
    for (double c : {0.0, 30.0, 90.0, 150.0, 210.0, 300.0})
      for (double g : {0.0, 10.0, 45.0, 90.0, 135.0, 180.0}) {
        const double want = IntensityAtDegrees(reference->planeCount, c, g, 0, reference->intensity);
        const double got = IntensityAtDegrees(record->planeCount, c, g, 0, record->intensity);
        EXPECT_NEAR(got, want, 2e-3 * want + 1e-6) << code << " C" << c << " gamma " << g;
      }
  }
}

// Four sections at C0, 30, 60 and 90 without a C step but with a gamma step of 1: the curve and
// its record read at the sections' own angles, and a rotation (without tilt) turns both.
TEST_F(CurveLoadingTest, IrregularPlanesWithARegularGammaStep) {
  // Distanza piani = 0 leaves four sections at C0, 30, 60 and 90 with no C step between them.
  RunNet({"DELETE FROM FOTOSEZI", "DELETE FROM FOTOMETR"});
  TCurveSpec s;
  s.planeStep = 30;
  s.shape = [](double c, double g) {
    return (200 + 100 * std::cos(c * M_PI / 180)) * (1 + std::cos(g * M_PI / 180));
  };
  AddCurve(s);
  Net("UPDATE FOTOMETR SET \"Distanza piani\" = 0");
  const double g20 = 1 + std::cos(20 * M_PI / 180);
  const struct {
    double rotation, c, gamma, want;
  } cases[] = {
      {0, 90, 20, 200 * g20 * 2}, // the section at C90, not the second one laid out at C90
      {0, 30, 20, (200 + 100 * std::cos(M_PI / 6)) * g20 * 2},
      {40, 40, 20, 300 * g20 * 2}, // turned by 40 degrees: C40 shows what C0 showed
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rotation);
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    ASSERT_EQ(LoadCurveByCode("C1", true, true, false, false, false, 1, c.rotation, 0, curve, record),
              clrLoaded);
    EXPECT_NEAR(SectionIntensityAt(*curve, c.c, c.gamma, 0), c.want, 0.05) << "curve at C" << c.c;
    EXPECT_NEAR(IntensityAtDegrees(record->planeCount, c.c, c.gamma, 0, record->intensity), c.want, 0.05)
        << "record at C" << c.c;
  }
}

// The fifth argument chooses how the value comes back. With 2, C90 reads as the integer 3; with 1,
// R reads as the text "1"; 14 also succeeds, and 8 fails. A key missing from EU_SIMME fails
// whatever the kind.
TEST_F(CurveLoadingTest, LookupCatalogueFieldKinds) {
  db::TValue v;
  EXPECT_TRUE(LookupCatalogueField("NELONET", "EU_SIMME.DB", "Simmetria", v, 2, {db::TValue("C90")}));
  EXPECT_EQ(v.ToInt(), 3);
  EXPECT_TRUE(LookupCatalogueField("NELONET", "EU_SIMME.DB", "Simmetria", v, 1, {db::TValue("R")}));
  EXPECT_EQ(v.ToText(), "1");
  EXPECT_TRUE(LookupCatalogueField("NELONET", "EU_SIMME.DB", "Simmetria", v, 14, {db::TValue("R")}));
  EXPECT_FALSE(LookupCatalogueField("NELONET", "EU_SIMME.DB", "Simmetria", v, 8, {db::TValue("R")}));
  EXPECT_FALSE(LookupCatalogueField("NELONET", "EU_SIMME.DB", "Simmetria", v, 2, {db::TValue("none")}));
}

// Opening the tables a second time leaves them active.
TEST_F(CurveLoadingTest, SecondOpenChangesNothingAndDeletionsAreLogged) {
  ASSERT_TRUE(module->dbFoto.Active());
  module->OpenPhotometricTables();
  EXPECT_TRUE(module->dbFoto.Active());

  // The log file lives in DirDati, here the fixture's directory, and its earlier line must survive
  // the appends.
  core::ProgramSettings().DirDati = dir.Path().string();
  { std::ofstream(PhotometryLogFileName()) << "earlier line\n"; }
  db::SetCurrentUser("admin", "", 1);
  // The clock and identity are injected, so each log line starts with day/month/year and an
  // unpadded time, then computer, user and login, joined by dots.
  module->Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); };
  module->Identity = [](std::string &computer, std::string &user) {
    computer = "PC1";
    user = "USER1";
  };
  ASSERT_TRUE(db::Cmdb_FindKey(module->dbFoto, {db::TValue("C1")}));
  // Deleting C1 through dbFoto logs its code. The two handlers, called on a table without a curve
  // code, add a single line naming Noname.
  module->dbFoto.Delete();
  db::TMemTable noCode("plain");
  module->dbFotoBeforeDelete(noCode);
  module->dbFotoAfterDelete(noCode);

  const std::string who = "5/3/2024 9:7:3.PC1.USER1.admin";
  std::ifstream in(PhotometryLogFileName());
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, l3);
  EXPECT_EQ(l1, "earlier line");
  EXPECT_EQ(l2, who + ": eliminazione fotometrica C1");
  EXPECT_EQ(l3, who + ": eliminazione fotometrica Noname");

  // The list form reads the same lines and writes them back whole.
  std::unique_ptr<std::vector<std::string>> lines;
  // Closing writes the list back and empties the pointer, so a second close has nothing to write
  // and fails. Reopening reads the appended line.
  ASSERT_TRUE(OpenPhotometryLog(lines));
  ASSERT_EQ(lines->size(), 3u);
  lines->push_back("added");
  EXPECT_TRUE(ClosePhotometryLog(lines));
  EXPECT_FALSE(lines);
  EXPECT_FALSE(ClosePhotometryLog(lines));
  ASSERT_TRUE(OpenPhotometryLog(lines));
  EXPECT_EQ(lines->back(), "added");
}

} // namespace

namespace {

// Only after O7_PROD exists and the tables are registered again does a fresh module open it and
// hand it to config::ProductTable.
TEST_F(CurveLoadingTest, ProductTableIsHandedOnOnlyWhenOpen) {
  // This catalogue has no O7_PROD: the module keeps its closed table to itself.
  EXPECT_FALSE(module->O7Prod.Active());
  EXPECT_EQ(config::ProductTable(), nullptr);
  RunNet(
      {"CREATE TABLE O7_PROD (PR2_Codice @TEXT(40) NOT NULL PRIMARY KEY, PR2_A005 @TEXT(10))",
       "INSERT INTO O7_PROD VALUES ('FN24', 'NO')",
       "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount) "
       "VALUES ('O7_PROD', 'PR2_Codice', 'O7_PROD', 0, 0)"});
  db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
  OpenModule();
  EXPECT_TRUE(module->O7Prod.Active());
  EXPECT_EQ(config::ProductTable(), &module->O7Prod);
}

// Only FOUTMETR is created, so dbuFoto opens on the network database while its section table stays
// closed. UserCurveTables still fails but reports dbuFoto, and a load from the user tables (second
// argument false) gives clrTablesClosed.
TEST_F(CurveLoadingTest, UserTablesFollowTheUserConnection) {
  // Without a user database the user tables live on the network connection and open only
  // when they exist there.
  db::TK9Table *curves = nullptr, *sections = nullptr;
  EXPECT_FALSE(UserCurveTables(curves, sections));
  EXPECT_TRUE(NetCurveTables(curves, sections));
  EXPECT_EQ(curves, &module->dbFoto);
  RunNet(
      {"CREATE TABLE FOUTMETR (Id INTEGER NOT NULL PRIMARY KEY, \"Codice curva\" @TEXT(80))",
       "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount) "
       "VALUES ('FOUTMETR', 'Codice curva', 'FOUTMETR', 0, 0)"});
  db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
  OpenModule();
  EXPECT_EQ(module->dbuFoto.DatabaseName(), "NELONET");
  EXPECT_TRUE(module->dbuFoto.Active());
  EXPECT_FALSE(module->dbuSezi.Active());
  EXPECT_FALSE(UserCurveTables(curves, sections)); // one of the two open
  EXPECT_EQ(curves, &module->dbuFoto);
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  EXPECT_EQ(LoadCurveByCode("C1", false, true, false, false, false, 1, 0, 0, curve, record), clrTablesClosed);
  db::TK9Table *exterior = nullptr;
  EXPECT_FALSE(ExteriorCurveTable(exterior));
}

} // namespace

namespace {

// The curve loader on both engines of the network catalogue (blobs arrive as bytes there too).
class CurveLoadingEngineTest : public CurveFixture,
                               public ::testing::WithParamInterface<db::test::TTestEngine> {
protected:
  // C1 is stored compressed and RAW uncompressed (build 20000101). WIDE has section 2 claiming 200
  // values, which the loaders refuse.
  void SetUp() override {
    SetUpCurves(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    AddCurve({});
    TCurveSpec raw;
    raw.id = 2;
    raw.code = "RAW";
    raw.build = 20000101;
    AddCurve(raw);
    TCurveSpec wide;
    wide.id = 3;
    wide.code = "WIDE";
    AddCurve(wide);
    RunNet({"UPDATE FOTOSEZI SET \"Numero valori\" = 200 WHERE ART_Id = 3 AND \"Numero sezione\" = 2"});
    OpenModule();
  }
};

TEST_P(CurveLoadingEngineTest, LoadsBothBlobFormatsAndRefusesOversizedSections) {
  for (const char *code : {"C1", "RAW"}) {
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    ASSERT_EQ(Load(code, curve, record), clrLoaded) << code;
    // Both blob formats decode to the same curve: 119 stored, doubled by the 2000 lm flux.
    EXPECT_NEAR(curve->Section(2)->values[10].intensity, 238, 1e-6) << code;
    EXPECT_NEAR(record->intensity[1][10], 238, 1e-6) << code;
    auto plain = NewPhotometricRecord();
    EXPECT_TRUE(LoadPhotometricRecord(code, true, true, false, false, 1, 0, 0, *plain)) << code;
    // With these arguments the record loader keeps the stored 119 per 1000 lm, unscaled.
    EXPECT_NEAR(plain->intensity[1][10], 119, 1e-6) << code; // as read: per 1000 lm
  }
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  EXPECT_EQ(Load("WIDE", curve, record), clrSectionRows);
  EXPECT_FALSE(LoadPhotometricRecord("WIDE", true, true, false, false, 1, 0, 0, *NewPhotometricRecord()));
}

TEST_P(CurveLoadingEngineTest, WriteBackCorrectsTheStoredExtremesOnlyWhenAsked) {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(Load("C1", curve, record), clrLoaded);
  // The cache reset makes the load with write-back reach the database instead of the remembered
  // curve.
  ResetCurveLoadCaches();
  ASSERT_EQ(Load("C1", curve, record, true, false, true), clrLoaded);
  // Section 2 (C90): 109 at gamma 0 up to 289 at gamma 180, per 1000 lm.
  ResetCurveLoadCaches();
  // The caches are reset, the table closed and its loaded queries forgotten, so the find reads the
  // row as now stored and not a copy kept from before.
  module->dbSezi.Close();
  module->dbSezi.ForgetLoadedQueries();
  db::Cmdb_ActivateTable(module->dbSezi);
  ASSERT_TRUE(db::Cmdb_FindKey(module->dbSezi, {db::TValue(1), db::TValue(2)}));
  EXPECT_DOUBLE_EQ(module->dbSezi.FieldByName("Minimo").AsFloat(), 109);
  EXPECT_DOUBLE_EQ(module->dbSezi.FieldByName("Massimo").AsFloat(), 289);
  EXPECT_EQ(module->dbSezi.FieldByName("Posmassimo").AsInteger(), 180);
}

// Runs the engine suite once per engine from AllEngines, each named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, CurveLoadingEngineTest, db::test::AllEngines(),
                         db::test::EngineParamName());

} // namespace
