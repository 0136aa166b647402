// The export-command gate, the diagram angles and the curve attempts of the photometry page.
#include "ui/PhotometryPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fendrel::ui;

namespace {

struct TGateCase {
  const char *Name;
  TExportGate Gate;
  bool Enabled;
};

// Builds the gate from its arguments in the order TExportGate's braced initialisation takes them,
// so reordering that type's fields silently swaps the meaning of every row below; the code is read
// as Latin-1.
TExportGate Gate(bool pending, bool error, int table, int photometries, int sources, bool shown,
                 const char *code) {
  return {pending, error, table, photometries, sources, shown, QString::fromLatin1(code)};
}

} // namespace

TEST(PhotometryPageTest, ExportCommandsFollowTheTruthTable) {
  // A pending redraw or a configuration error turns the commands off whatever the counts; with no
  // light source they are on. Otherwise a listed photometry must be shown, unless the code is
  // exactly "NONE": with one photometry for two sources, not shown, "NONE" enables but "none" does
  // not.
  const TGateCase cases[] = {
      {"redraw pending, no sources", Gate(true, false, 1, 0, 0, true, ""), false},
      {"redraw pending, all shown", Gate(true, false, 3, 2, 2, true, "P1"), false},
      {"configuration error", Gate(false, true, 1, 0, 0, true, ""), false},
      {"no light sources, nothing shown", Gate(false, false, 1, 3, 0, false, "P1"), true},
      {"empty source table", Gate(false, false, 0, 0, 0, false, ""), true},
      {"as many photometries as sources, shown", Gate(false, false, 3, 2, 2, true, "P1"), true},
      {"as many photometries as sources, not shown", Gate(false, false, 3, 2, 2, false, "P1"), false},
      {"no photometry and no source listed", Gate(false, false, 3, 0, 0, false, ""), true},
      {"counts differ, NONE", Gate(false, false, 3, 1, 2, false, "NONE"), true},
      {"counts differ, shown", Gate(false, false, 3, 1, 2, true, "P1"), true},
      {"counts differ, not shown", Gate(false, false, 3, 1, 2, false, "P1"), false},
      {"none is exact", Gate(false, false, 3, 1, 2, false, "none"), false},
  };
  // The row's name is streamed with the expectation so that a failure names the row.
  for (const TGateCase &c : cases)
    EXPECT_EQ(ExportCommandsEnabled(c.Gate), c.Enabled) << c.Name;
}

TEST(PhotometryPageTest, DiagramAnglesAreBroughtIntoRange) {
  struct TCase {
    double Rotation, Tilt, WantRotation, WantTilt;
  };
  // Rotation: -750 climbs by whole turns (-390, -30) to 330, while 730 loses one turn only and
  // stays 370. Tilt: a value strictly between -20 and 20 becomes 0, so 19.5 and -19.99 give 0
  // while 20 and -25 stay; 380 drops to 20 and 365 drops to 5, which then becomes 0.
  const TCase cases[] = {
      {-30.0, 19.5, 330.0, 0.0},   {370.0, -25.0, 10.0, -25.0}, {730.0, -19.99, 370.0, 0.0},
      {-750.0, 20.0, 330.0, 20.0}, {0.0, 380.0, 0.0, 20.0},     {360.0, 365.0, 0.0, 0.0},
  };
  for (const TCase &c : cases) {
    double rotation = c.Rotation, tilt = c.Tilt;
    NormalizeDiagramAngles(rotation, tilt);
    EXPECT_DOUBLE_EQ(rotation, c.WantRotation) << c.Rotation;
    EXPECT_DOUBLE_EQ(tilt, c.WantTilt) << c.Tilt;
  }
}

// Sums from broken or hostile tuple records: a huge negative rotation, to which adding 360
// changes nothing, is brought into range at once; one that is not finite is drawn unturned.
TEST(PhotometryPageTest, BrokenAnglesDoNotHangTheDiagram) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char *Name;
    double Rotation, Tilt;
    double WantRotation; // NaN: any angle in [0, 360)
    double WantTilt;
  };
  // The least negative rotation plus 360 rounds to exactly 360.0, which lies outside [0, 360), so
  // the expected result is 0.
  const TCase cases[] = {
      {"-1e20", -1e20, -1e20, nan, -1e20},
      {"+1e20 loses 360 once, which it cannot show", 1e20, 1e20, 1e20, 1e20},
      {"-1e300", -1e300, 0.0, nan, 0.0},
      {"the least negative", -std::numeric_limits<double>::denorm_min(), 0.0, 0.0, 0.0},
      {"NaN", nan, nan, 0.0, 0.0},
      {"+inf", inf, inf, 0.0, 0.0},
      {"-inf", -inf, -inf, 0.0, 0.0},
  };
  for (const TCase &c : cases) {
    double rotation = c.Rotation, tilt = c.Tilt;
    NormalizeDiagramAngles(rotation, tilt);
    // Only the range is checked here, because no exact value is fixed for reducing a huge negative
    // rotation.
    if (std::isnan(c.WantRotation)) {
      EXPECT_GE(rotation, 0.0) << c.Name;
      EXPECT_LT(rotation, 360.0) << c.Name;
    } else {
      EXPECT_EQ(rotation, c.WantRotation) << c.Name;
    }
    EXPECT_EQ(tilt, c.WantTilt) << c.Name;
  }
  // The reduction is whole turns: the rotation keeps its direction.
  double rotation = -1e20, tilt = 0.0;
  NormalizeDiagramAngles(rotation, tilt);
  // std::fmod keeps the sign of -1e20, so its result lies in (-360, 0]; std::remainder then
  // confirms that the normalised angle differs from it only by a multiple of 360.
  EXPECT_NEAR(std::remainder(rotation - std::fmod(-1e20, 360.0), 360.0), 0.0, 1e-9);
}

TEST(PhotometryPageTest, CurveAttemptsTryTheEnvironmentsSuffixFirst) {
  // The code comes first, read locally and then from the net, followed by the environment's suffix
  // and then the other suffix: "_I" before "_E" inside, and the reverse outside.
  const auto interior = PhotometryCurveAttempts(QStringLiteral("FX24"), false);
  ASSERT_EQ(interior.size(), 4u);
  EXPECT_EQ(interior[0].Code, "FX24");
  EXPECT_FALSE(interior[0].FromNet);
  EXPECT_EQ(interior[1].Code, "FX24");
  EXPECT_TRUE(interior[1].FromNet);
  EXPECT_EQ(interior[2].Code, "FX24_I");
  EXPECT_EQ(interior[3].Code, "FX24_E");
  EXPECT_TRUE(interior[3].FromNet);
  const auto exterior = PhotometryCurveAttempts(QStringLiteral("FX24"), true);
  EXPECT_EQ(exterior[2].Code, "FX24_E");
  EXPECT_EQ(exterior[3].Code, "FX24_I");
}

// The code is the first blank-separated word after trimming, and an empty text gives an empty
// code.
TEST(PhotometryPageTest, ItemCodeIsTheFirstWord) {
  EXPECT_EQ(PhotometryItemCode(QStringLiteral("  FX24 3000K 40W")), "FX24");
  EXPECT_EQ(PhotometryItemCode(QStringLiteral("NONE")), "NONE");
  EXPECT_EQ(PhotometryItemCode(QString()), "");
  // Trimmed as the catalogue's texts are: every control character and blank goes.
  EXPECT_EQ(PhotometryItemCode(QStringLiteral("\t\x01"
                                              "FX24\x02 3000K")),
            "FX24\x02");
}
