/*
 * Tests the tilt geometry helpers and the two tilt operations, TiltRecord on a photometric record
 * and TiltCurve on a sectioned curve, against the analytic Beam distribution. The geometry tests
 * pin the conventions: where SphericalPoint places a direction, which side of a plane a point lies
 * on, and that an untilted frame returns each direction's own angles. The record and curve tests
 * then compare tilted values with the untilted formula, check that the maxima are recomputed, and
 * check that a failed tilt leaves the data unchanged.
 */
#include "photometry/CurveTilt.h"

#include "PhotometryFixtures.h"
#include "core/Log.h"
#include "photometry/CurveInterpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace fendrel;
using namespace fendrel::photometry;
using fendrel::photometry::test::CurveByFormula;
using fendrel::photometry::test::Rad;
using fendrel::photometry::test::RecordByFormula;

namespace {

// A cos^20 beam, brighter towards C0 than C180 off the axis, over a faint uniform glow.
double Beam(double c, double g) {
  // The beam is cut to zero above the horizon (gamma over 90), so only the glow of 10 remains
  // there; at gamma 30, cos^20 is about 0.056, giving roughly 56 before the C factor.
  const double beam = g <= 90 ? 1000 * std::pow(std::cos(Rad(g)), 20) : 0.0;
  // The factor is 1.5 on the axis for every C, and at gamma 90 it ranges from 2 at C0 to 1 at
  // C180; for example Beam(0, 0) = 1000 * 1.5 + 10 = 1510.
  return beam * (1.5 + 0.5 * std::cos(Rad(c)) * std::sin(Rad(g))) + 10;
}

} // namespace

TEST(CurveTilt, SphericalPointAndPlaneSides) {
  // C90, gamma 90 lands at (0, 10, 10) and gamma 0 at height 0, so the centre sits 10 above the
  // origin and gamma 0 points along -z.
  const geometry::TVector3 p = SphericalPoint(kTiltCentre, 10, 90, 90);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 10, 1e-12);
  EXPECT_NEAR(p.z, 10, 1e-12);
  const geometry::TVector3 down = SphericalPoint(kTiltCentre, 10, 30, 0);
  EXPECT_NEAR(down.z, 0, 1e-12); // gamma 0 points down
  const geometry::TPlane xy{0, 0, 1, -10};
  EXPECT_EQ(PlaneSideOfPoint(xy, {0, 0, 11}), 1);
  EXPECT_EQ(PlaneSideOfPoint(xy, {0, 0, 9}), -1);
  // A point 1e-9 off the plane still counts as on it, so the side check has a tolerance rather
  // than an exact sign.
  EXPECT_EQ(PlaneSideOfPoint(xy, {5, 5, 10 + 1e-9}), 0);
}

TEST(CurveTilt, UntiltedFrameGivesTheDirectionsOwnAngles) {
  TTiltedFrame frame;
  ASSERT_TRUE(InitTiltedFrame(0, 0, kTiltCentre, frame));
  struct {
    double c, g;
  } cases[] = {{0, 30}, {45, 30}, {90, 60}, {135, 10}, {180, 80}, {270, 45}, {300, 120}, {10, 170}};
  for (const auto &c : cases) {
    double g = 0, cc = 0;
    DirectionToTiltedAngles(SphericalPoint(kTiltCentre, 10, c.c, c.g), kTiltCentre, frame, 0, 0, g, cc);
    EXPECT_NEAR(g, Rad(c.g), 1e-9) << c.c;
    EXPECT_NEAR(cc, Rad(c.c), 1e-9) << c.c;
  }
  // Both outputs start at 1 so the test sees them overwritten; on the axis C has no direction and
  // is set exactly to 0.
  double g = 1, cc = 1; // on the axis: gamma 0, C 0
  DirectionToTiltedAngles(SphericalPoint(kTiltCentre, 10, 0, 0), kTiltCentre, frame, 0, 0, g, cc);
  EXPECT_NEAR(g, 0, 1e-9);
  EXPECT_EQ(cc, 0);
}

// With 72 planes each plane index is C / 5, and 181 values put gamma in whole degrees, so
// intensity[k][j] is (C 5k, gamma j).
TEST(TiltRecord, InclinedAndRotatedRecords) {
  const auto before = RecordByFormula(72, Beam);
  {
    auto r = RecordByFormula(72, Beam);
    ASSERT_TRUE(TiltRecord(*r, 0, 30));
    // Inclined by 30 towards C0: what shone at gamma 0 now shines at gamma 30, C0.
    EXPECT_NEAR(r->intensity[0][30], before->intensity[0][0], 1e-6);
    EXPECT_NEAR(r->intensity[36][0], before->intensity[36][30], 1e-6); // nadir was 30 towards C180
    const auto &plane = r->intensity[0];
    const auto top = std::max_element(plane.begin(), plane.end());
    // The plane maximum, its index and the value count must be refreshed after the resampling, not
    // kept from before.
    EXPECT_EQ(r->maxIntensity[0], *top);
    EXPECT_EQ(r->maxPosition[0], top - plane.begin());
    EXPECT_EQ(r->valueCount[0], 181);
  }
  {
    auto r = RecordByFormula(72, Beam);
    // A rotation of 30 degrees is 6 planes of 5 degrees, hence the k - 6 shift.
    ASSERT_TRUE(TiltRecord(*r, 30, 0));
    // Rotated by 30: the plane at C c shows the old plane at C c - 30.
    for (int k : {6, 20, 50})
      for (int j : {10, 40, 80})
        EXPECT_NEAR(r->intensity[k][j], before->intensity[k - 6][j], 1e-6) << k << " " << j;
  }
  {
    auto r = RecordByFormula(72, Beam);
    ASSERT_TRUE(TiltRecord(*r, 0, 90)); // 90 counts as no inclination
    for (int k = 0; k < 72; ++k)
      for (int j = 0; j <= 180; ++j)
        ASSERT_NEAR(r->intensity[k][j], before->intensity[k][j], 1e-6) << k << " " << j;
  }
  {
    auto r = RecordByFormula(72, Beam);
    ASSERT_TRUE(TiltRecord(*r, 0, 0)); // nothing to do
    EXPECT_EQ(r->intensity[5][5], before->intensity[5][5]);
  }
}

TEST(TiltRecord, FailuresLeaveTheRecordAsItWas) {
  core::ScopedLogCapture log;
  auto r = RecordByFormula(72, Beam);
  // Inclined by -1.1 the C0 half-plane's side check point lies on the plane itself.
  EXPECT_FALSE(TiltRecord(*r, 0, -1.1));
  EXPECT_TRUE(log.Contains("Errore nel controllo semipiano a 0ø"));
  EXPECT_EQ(r->intensity[0][0], Beam(0, 0));

  // A zero gamma step in any plane must be rejected before anything is written, as the unchanged
  // intensity[0][30] shows.
  r->gammaStep[3] = 0;
  EXPECT_FALSE(TiltRecord(*r, 10, 20));
  EXPECT_EQ(r->intensity[0][30], Beam(0, 30));
}

TEST(TiltCurve, CurvesAreInclinedAndTheRecordResampled) {
  {
    auto curve = CurveByFormula(36, 0, 36, 10, 1, 181, Beam);
    auto record = NewPhotometricRecord();
    ASSERT_TRUE(TiltCurve(*curve, *record, 0, 90)); // a curve is inclined by 90
    // With a gamma step of 1, values[90] is gamma 90, where the old axis value now lies.
    EXPECT_NEAR(curve->Section(1)->values[90].intensity, Beam(0, 0), 1e-6);
    EXPECT_GE(curve->Section(1)->maxIntensity, curve->Section(1)->values[90].intensity);
    EXPECT_EQ(curve->Section(1)->valueCount, 181);
    // The record is resampled to 72 planes whatever the curve's own section count.
    EXPECT_EQ(record->planeCount, 72);
    EXPECT_NEAR(record->intensity[0][90], Beam(0, 0), 1e-6);
  }
  {
    auto curve = CurveByFormula(36, 0, 36, 10, 5, 37, Beam);
    auto record = NewPhotometricRecord();
    ASSERT_TRUE(TiltCurve(*curve, *record, 0, 30));
    EXPECT_NEAR(SectionIntensityAt(*curve, 0, 30, 0), Beam(0, 0), 1e-6);
    EXPECT_EQ(curve->Section(1)->valueCount, 37);
  }
  {
    // Both angles: first the rotation, then the inclination.
    auto curve = CurveByFormula(36, 0, 36, 10, 5, 37, Beam);
    auto record = NewPhotometricRecord();
    ASSERT_TRUE(TiltCurve(*curve, *record, 90, 30));
    EXPECT_NEAR(SectionIntensityAt(*curve, 0, 30, 0), Beam(270, 0), 1e-6);
  }
  {
    core::ScopedLogCapture log;
    auto curve = CurveByFormula(36, 0, 36, 10, 5, 37, Beam);
    auto record = NewPhotometricRecord();
    EXPECT_FALSE(TiltCurve(*curve, *record, 0, -1.1));
    EXPECT_TRUE(log.Contains("Errore nel controllo semipiano a 0ø"));
    // At a gamma step of 5, values[6] is gamma 30; the failed inclination left the curve
    // untouched.
    EXPECT_EQ(curve->Section(1)->values[6].intensity, Beam(0, 30));
    // A zero gamma step in one section makes even a pure rotation fail.
    curve->Section(2)->gammaStep = 0;
    EXPECT_FALSE(TiltCurve(*curve, *record, 20, 0));
  }
}

TEST(TiltCurve, Symmetry3CurvesTurnOnTrueCAngles) {
  const auto f = [](double c, double g) {
    return 100 + 50 * std::sin(Rad(c)) + 20 * std::cos(Rad(2 * c)) + g;
  };
  auto curve = CurveByFormula(19, 3, 36, 10, 5, 37, f, 270);
  auto record = NewPhotometricRecord();
  ASSERT_TRUE(TiltCurve(*curve, *record, 20, 0));
  // Each stored plane now shows the old distribution 20 degrees back.
  for (int k = 1; k <= 19; ++k) {
    const double c = curve->Section(k)->planeAngle;
    EXPECT_NEAR(curve->Section(k)->values[4].intensity, f(c - 20, 20), 1e-6) << "C" << c;
  }
}
