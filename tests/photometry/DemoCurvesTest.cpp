// The demo catalogue's curves read back by the loaders: the network catalogue is built from
// data/demo with its own tools, then every curve is loaded as the photometry page loads it.
#include "CurveFixture.h"

#include "photometry/CurveInterpolation.h"
#include "photometry/PhotometricClassification.h"
#include "support/DemoDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace fendrel;
using namespace fendrel::photometry;

namespace {

double Cos(double deg) { return std::cos(deg * M_PI / 180); }
double Sin(double deg) { return std::sin(deg * M_PI / 180); }

// The demo's linear opal shape in cd per 1000 lm.
double OpalLinear(double c, double g) {
  return g >= 90 ? 0.0 : 345.3 * std::pow(std::max(0.0, Cos(g)), 1 + 1.5 * Sin(c) * Sin(c));
}

class DemoCurves : public db::test::K9FixtureBase {
protected:
  void SetUp() override {
    SetUpEngine(db::test::TTestEngine::SQLite);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string file = (dir / "Demo.sqlite").string();
    std::string error;
    ASSERT_TRUE(fendrel::test::MakeDemoSqlite("network", file, {}, error)) << error;
    db::TDbConnections &c = db::DbConnections();
    c.BvHdbcNet.Disconnect();
    c.BvHdbcNet.ConnectionString = db::test::SqliteConnectionString(file);
    c.BvHdbcNet.Connect();
    db::RegisterConnectionTables(c.BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
    core::ScopedLogCapture quiet;
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }
  void TearDown() override {
    module.reset();
    K9FixtureBase::TearDown();
  }
  std::unique_ptr<TDMFoto> module;
};

TEST_F(DemoCurves, EveryCurveLoads) {
  for (const char *code : {"FN24O840", "FN24O830", "FN24D840_I", "FN24UD840", "FN24IR840", "FN24E840_E",
                           "DL_FOTOM01", "FN24EXT_E"}) {
    TSectionedCurveRef curve;
    std::unique_ptr<PhotometricRecord> record;
    EXPECT_EQ(LoadCurveByCode(code, true, true, false, false, false, 1, 0, 0, curve, record), clrLoaded)
        << code;
    EXPECT_TRUE(LoadPhotometricRecord(code, true, true, false, false, 1, 0, 0, *NewPhotometricRecord()))
        << code;
  }
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(LoadCurveByCode("FN24IR840", true, true, false, false, false, 1, 0, 0, curve, record), clrLoaded);
  EXPECT_EQ(curve->sectionCount, 72);
}

// The rebuild's photometry check passes -1 as multiplier, rotation and tilt: every demo curve
// answers it, the irregular one (resampled onto whole gamma degrees) included.
TEST_F(DemoCurves, EveryCurvePassesThePhotometryCheck) {
  for (const char *code : {"FN24O840", "FN24O830", "FN24D840_I", "FN24UD840", "FN24IR840", "FN24E840_E",
                           "DL_FOTOM01", "FN24EXT_E"})
    EXPECT_TRUE(LoadPhotometricRecord(code, true, false, false, false, -1, -1, -1, *NewPhotometricRecord()))
        << code;
}

// The irregular curve's record tilts: inclined by 30 degrees towards C0, its intensity at
// (C0, gamma 30) is the upright one at gamma 0.
TEST_F(DemoCurves, TheIrregularCurveTilts) {
  auto upright = NewPhotometricRecord(), tilted = NewPhotometricRecord();
  ASSERT_TRUE(LoadPhotometricRecord("FN24IR840", true, false, false, false, 1, 0, 0, *upright));
  ASSERT_TRUE(LoadPhotometricRecord("FN24IR840", true, false, false, false, 1, 0, 30, *tilted));
  const double want = IntensityAtDegrees(upright->planeCount, 0, 0, 0, upright->intensity);
  ASSERT_GT(want, 0);
  EXPECT_NEAR(IntensityAtDegrees(tilted->planeCount, 0, 30, 0, tilted->intensity), want, 1e-6 * want);
}

// A catalogue whose curve table lacks the "Filtro" column, or a load without filters, still
// copies the regular curve into its record: the record and its classification are those of
// the curve loaded with its (here empty) filters.
TEST_F(DemoCurves, WithoutTheFilterColumnTheRecordIsStillFilled) {
  const auto classify = [](const PhotometricRecord &record) {
    TPhotometricClassification c;
    ClassifyPhotometry(record, 1000, 1000, c);
    return c.fluxCodeText + " " + c.classText + " " + std::to_string(c.efficiency);
  };
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> reference, record;
  ASSERT_EQ(LoadCurveByCode("FN24O840", true, true, true, false, false, 1, 0, 0, curve, reference),
            clrLoaded);
  ASSERT_EQ(reference->planeCount, 24);
  const std::string classes = classify(*reference);
  ASSERT_NE(classes.rfind("0-0-0-0-0", 0), 0u) << classes;

  ASSERT_EQ(LoadCurveByCode("FN24O840", true, false, true, false, false, 1, 0, 0, curve, record), clrLoaded);
  EXPECT_EQ(record->planeCount, 24) << "filters off";
  EXPECT_EQ(record->intensity, reference->intensity) << "filters off";
  EXPECT_EQ(classify(*record), classes) << "filters off";

  module.reset();
  db::ExecuteSql(db::DbConnections().BvHdbcNet, "ALTER TABLE FOTOMETR DROP COLUMN Filtro");
  db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
  {
    core::ScopedLogCapture quiet;
    // Opening the tables forgets the curves loaded through the old ones.
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }
  ASSERT_FALSE(module->dbFoto.FindField("Filtro"));
  for (const bool filters : {true, false}) {
    ASSERT_EQ(LoadCurveByCode("FN24O840", true, filters, true, false, false, 1, 0, 0, curve, record),
              clrLoaded);
    EXPECT_EQ(record->planeCount, 24) << "no column " << filters;
    EXPECT_EQ(record->intensity, reference->intensity) << "no column " << filters;
    EXPECT_EQ(classify(*record), classes) << "no column " << filters;
  }
}

TEST_F(DemoCurves, TheMainCurveReadsBackItsShape) {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(LoadCurveByCode("FN24O840", true, true, true, false, false, 1, 0, 0, curve, record), clrLoaded);
  ASSERT_EQ(curve->sectionCount, 24);
  for (int k = 1; k <= 24; ++k)
    for (int g = 0; g <= 180; g += 5) {
      const double want = OpalLinear(15.0 * (k - 1), g);
      EXPECT_NEAR(curve->Section(k)->values[static_cast<std::size_t>(g)].intensity, want, 1e-9 * (1 + want))
          << "section " << k << " gamma " << g;
    }
}

// FN24O830 holds a quarter of the circle (symmetry to both planes, C0 to C90); its record
// reads as FN24O840's, the same shape stored whole, scaled by its smaller flux.
TEST_F(DemoCurves, AQuarterCurveReadsAsTheWholeOne) {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> whole, quarter;
  ASSERT_EQ(LoadCurveByCode("FN24O840", true, true, false, false, false, 1, 0, 0, curve, whole), clrLoaded);
  ASSERT_EQ(LoadCurveByCode("FN24O830", true, true, false, false, false, 1, 0, 0, curve, quarter), clrLoaded);
  EXPECT_EQ(quarter->planeCount, whole->planeCount);
  for (double c = 0; c < 360; c += 7.5)
    for (double g = 0; g <= 180; g += 10) {
      const double want = IntensityAtDegrees(whole->planeCount, c, g, 0, whole->intensity) * 3000 / 3200;
      const double got = IntensityAtDegrees(quarter->planeCount, c, g, 0, quarter->intensity);
      EXPECT_NEAR(got, want, 1e-6 * (1 + want)) << "C " << c << " gamma " << g;
    }
}

} // namespace
