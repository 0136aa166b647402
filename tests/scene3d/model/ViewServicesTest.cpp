// The view's small services: the emergency coefficient on the demo catalogue with the
// photometric data module open, the aiming angles handed back, the project area's world box
// that no area answers, and the display lookup table released at shutdown.
#include "config/DemoCatalogueFixture.h"

#include "photometry/DMFoto.h"
#include "photometry/SurfaceNames.h"
#include "scene3d/model/ViewServices.h"

#include <gtest/gtest.h>

namespace fendrel::scene3d {
namespace {

class EmergencyCoefficientTest : public config::test::DemoCatalogueFixture {
protected:
  void SetUp() override {
    DemoCatalogueFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // Rows whose coefficients tell which row answered.
    Sql({"INSERT INTO O7_EMER (EME_Codice, EME_Lampada, EME_Numero, EME_Coeff) VALUES "
         "('TS01', 'L840', 2, 0.25), ('TS01', '*', 2, 0.75), ('TS01+AB12', '*', 2, 0.6), "
         "('TS01+AB12', 'L930', 2, 0.4)"});
    core::ScopedLogCapture quiet;
    module = std::make_unique<photometry::TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }
  void TearDown() override {
    module.reset();
    DemoCatalogueFixture::TearDown();
  }
  std::unique_ptr<photometry::TDMFoto> module;
};

TEST_F(EmergencyCoefficientTest, RowsOfTheLampOrOfEveryLamp) {
  ASSERT_TRUE(module->O7Emer.Active());
  struct Case {
    const char *code;
    int number;
    const char *lamp;
    bool found;
    double coefficient;
  } cases[] = {
      {"TS01.0000.L840", 2, "L840", true, 0.25}, // second part "0000": the first part alone
      {"TS01.0000.L840", 2, "T528", true, 0.75}, // no row of the lamp: the "*" row
      {"TS01", 2, "L840", true, 0.25},           // a bare four-character code
      {"TS01.AB12.L930", 2, "L930", true, 0.4},  // first + "+" + second part
      {"TS01.AB12.L930", 2, "L840", true, 0.6},
      {"TS01+AB12+L930", 2, "L840", true, 0.6},  // "+" separates as well
      {"TS01.0000.L840", 3, "L840", false, 1.0}, // no row of that number
      {"KS24.0000.L840", 2, "L840", false, 1.0}, // no row of that code
      {"TS01.0000.L840", 2, "", false, 0.0},     // a missing lamp
      {"", 2, "L840", false, 1.0},               // no first part: no lookup at all
      {"", 2, "", false, 1.0},                   // the code is read before the lamp
      {"FE24", 1, "L840", true, -1.0},           // a demo row of lamp "*"
  };
  for (const Case &c : cases) {
    double coefficient = 99;
    EXPECT_EQ(LookupEmergencyCoefficient(c.code, c.number, c.lamp, coefficient), c.found)
        << c.code << " " << c.number << " " << c.lamp;
    EXPECT_DOUBLE_EQ(coefficient, c.coefficient) << c.code << " " << c.number << " " << c.lamp;
  }
}

TEST_F(EmergencyCoefficientTest, WithoutTheTable) {
  module->O7Emer.Close();
  double coefficient = 99;
  EXPECT_FALSE(LookupEmergencyCoefficient("TS01.0000.L840", 2, "L840", coefficient));
  EXPECT_DOUBLE_EQ(coefficient, 1.0);
  // The lamp test comes after the table's: a closed table answers 1.0 even without a lamp.
  EXPECT_FALSE(LookupEmergencyCoefficient("TS01.0000.L840", 2, "", coefficient));
  EXPECT_DOUBLE_EQ(coefficient, 1.0);
  module.reset();
  EXPECT_FALSE(LookupEmergencyCoefficient("TS01.0000.L840", 2, "L840", coefficient));
  EXPECT_DOUBLE_EQ(coefficient, 1.0);
}

TEST(ViewServicesTest, InstanceViewAnglesHandTheInputsBack) {
  double o[7] = {-1, -1, -1, -1, -1, -1, -1};
  EXPECT_FALSE(
      GetInstanceViewAngles(12, o[0], o[1], 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, o[2], o[3], o[4], o[5], o[6]));
  for (int i = 0; i < 7; ++i)
    EXPECT_DOUBLE_EQ(o[i], i + 1.5) << i;
  // Any index, even one no instance has.
  EXPECT_FALSE(GetInstanceViewAngles(-1, o[0], o[1], 0, 0, 0, 0, 10, 20, 30, o[2], o[3], o[4], o[5], o[6]));
  EXPECT_DOUBLE_EQ(o[4], 10);
  EXPECT_DOUBLE_EQ(o[6], 30);
}

TEST(ViewServicesTest, NoProjectAreaLeavesTheWorldBoxAsItWas) {
  double a = 1, b = 2, c = 3;
  VI_RitrovaMondoPareti(5, a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
}

TEST(ViewServicesTest, DisplayLookupTablesReleasedOnlyWhenAllocated) {
  photometry::TDisplayLut &lut = photometry::DisplayLut();
  lut.table.assign(8192, 7);
  lut.buffer.assign(2048, 1);
  FreeDisplayLookupTables();
  EXPECT_TRUE(lut.table.empty());
  EXPECT_TRUE(lut.buffer.empty());
  // Without a table the buffer is not the routine's to release.
  lut.buffer.assign(2048, 1);
  FreeDisplayLookupTables();
  EXPECT_EQ(lut.buffer.size(), 2048u);
  lut.buffer = {};
}

} // namespace
} // namespace fendrel::scene3d
