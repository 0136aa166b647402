#include "photometry/CurveInterpolation.h"

#include "PhotometryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fendrel::photometry;
using fendrel::photometry::test::CurveByFormula;
using fendrel::photometry::test::Rad;
using fendrel::photometry::test::RecordByFormula;

namespace {

// Every plane and gamma distinct, linear in both.
double Ramp(double c, double gamma) { return 100 + c + 0.1 * gamma; }

} // namespace

TEST(BilinearInterpolate, WeightsAndDegenerateCells) {
  EXPECT_DOUBLE_EQ(BilinearInterpolate(0.5, 0.5, 0, 1, 0, 1, 0, 10, 20, 30), 15);
  EXPECT_DOUBLE_EQ(BilinearInterpolate(0.5, 0.5, 0, 1e-6, 0, 1, 0, 10, 20, 30), 10);    // zero span along x
  EXPECT_EQ(BilinearInterpolate(0.5, 0.5, 0, 1, 0, 1, 1e308, -1e308, 1e308, 1e308), 0); // overflow
  EXPECT_EQ(BilinearInterpolate(NAN, 0, 0, 1, 0, 1, 1, 1, 1, 1), 0);
}

TEST(SectionIntensityAt, SymmetriesReadTheirPlanes) {
  const auto sym2 = CurveByFormula(19, 2, 36, 10, 5, 37, Ramp);
  const auto sym0 = CurveByFormula(36, 0, 36, 10, 5, 37, Ramp);
  const auto sym4 = CurveByFormula(10, 4, 36, 10, 5, 37, Ramp);
  const auto sym1 = CurveByFormula(1, 1, 1, 0, 5, 37, Ramp);
  struct {
    const SectionedCurve *curve;
    double c, gamma, offset, expected;
  } cases[] = {
      {sym2.get(), 180, 20, 0, Ramp(180, 20)}, // section 19 alone; the wrap to 1 has weight 0
      {sym2.get(), 190, 20, 0, Ramp(170, 20)}, // read as 170
      {sym2.get(), 75, 22.5, 0, Ramp(75, 22.5)},
      {sym0.get(), 355, 20, 0, Ramp(350, 20)}, // between 350 and 360: section 36
      {sym0.get(), 350.5, 10, 0, Ramp(350, 10)},
      {sym0.get(), 360, 10, 0, Ramp(0, 10)},
      {sym0.get(), 25, 10, 20, Ramp(5, 10)},  // offset
      {sym0.get(), 5, 10, -10, Ramp(15, 10)}, // offset taken into [0, 360]
      {sym4.get(), 300, 10, 0, Ramp(60, 10)}, // 360 - 300
      {sym4.get(), 120, 10, 0, Ramp(60, 10)}, // 180 - 120
      {sym1.get(), 123, 10, 0, Ramp(0, 10)},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(SectionIntensityAt(*c.curve, c.c, c.gamma, c.offset), c.expected, 1e-9)
        << "symmetry " << int(c.curve->symmetry) << " c " << c.c;
  auto other = CurveByFormula(1, 1, 1, 0, 5, 37, Ramp);
  other->symmetry = 9;
  EXPECT_EQ(SectionIntensityAt(*other, 10, 10, 0), 0);
}

TEST(SectionIntensityAt, Symmetry3ReadsTrueCAnglesFromSectionsC270ToC90) {
  // Symmetric about the C90-C270 plane: I(c) = I(180 - c).
  const auto f = [](double c, double gamma) {
    return 100 + 50 * std::sin(Rad(c)) + 20 * std::cos(Rad(2 * c)) + gamma;
  };
  const auto curve = CurveByFormula(19, 3, 36, 10, 5, 37, f, 270);
  ASSERT_EQ(curve->Section(1)->planeAngle, 270);
  ASSERT_EQ(curve->Section(10)->planeAngle, 0);
  ASSERT_EQ(curve->Section(19)->planeAngle, 90);
  for (int c = 0; c <= 360; c += 10)
    EXPECT_NEAR(SectionIntensityAt(*curve, c, 30, 0), f(c, 30), 1e-9) << "C" << c;
  // Between planes: linear between the two stored planes around the mirrored angle.
  EXPECT_NEAR(SectionIntensityAt(*curve, 95, 30, 0), (f(80, 30) + f(90, 30)) / 2, 1e-9);
  EXPECT_NEAR(SectionIntensityAt(*curve, 265, 30, 0), (f(270, 30) + f(280, 30)) / 2, 1e-9);
  EXPECT_NEAR(SectionIntensityAt(*curve, 5, 30, 0), (f(0, 30) + f(10, 30)) / 2, 1e-9);
}

TEST(SectionIntensityAt, ReadsNothingOutsideTheCurve) {
  // A symmetry-2 row with fewer sections than its symmetry needs reads its last section.
  const auto few = CurveByFormula(5, 2, 36, 10, 5, 37, Ramp);
  EXPECT_NEAR(SectionIntensityAt(*few, 170, 20, 0), Ramp(40, 20), 1e-9);
  EXPECT_NEAR(SectionIntensityAt(*few, 250, 20, 0), Ramp(40, 20), 1e-9);
  const auto few4 = CurveByFormula(3, 4, 36, 10, 5, 37, Ramp);
  EXPECT_NEAR(SectionIntensityAt(*few4, 80, 20, 0), Ramp(20, 20), 1e-9);

  // A step of 0.5 degree holds gamma 0..90; beyond pair 180 everything reads 0.
  const auto fine = CurveByFormula(36, 0, 36, 10, 0.5, 181, Ramp);
  EXPECT_EQ(SectionIntensityAt(*fine, 20, 180, 0), 0);
  EXPECT_EQ(SectionIntensityAt(*fine, 20, 179.7, 0), 0);
  EXPECT_EQ(SectionIntensityAt(*fine, 20, 1e300, 0), 0);
  EXPECT_NEAR(SectionIntensityAt(*fine, 20, 45.25, 0), Ramp(20, 45.25), 1e-9);
  EXPECT_NEAR(SectionIntensityAt(*fine, 20, 90, 0), Ramp(20, 90), 1e-9);

  // Steps of 1 degree read gamma 180 as before.
  const auto whole = CurveByFormula(36, 0, 36, 10, 1, 181, Ramp);
  EXPECT_NEAR(SectionIntensityAt(*whole, 20, 180, 0), Ramp(20, 180), 1e-9);
  EXPECT_EQ(SectionIntensityAt(*whole, NAN, 10, 0), 0);
  EXPECT_EQ(SectionIntensityAt(*whole, 10, -INFINITY, 0), 0);
  EXPECT_TRUE(std::isfinite(SectionIntensityAt(*whole, 1e300, 10, 0)));
}

TEST(IrregularIntensityAt, BracketsAndTheLastGamma) {
  auto curve = CurveByFormula(4, 0, 4, 90, 1, 91, [](double c, double g) { return 100 + c - g; });
  curve->curveState = 2;
  EXPECT_NEAR(IrregularIntensityAt(*curve, 90.4, 0), 100 - 90.4, 1e-9); // within half a degree
  EXPECT_EQ(IrregularIntensityAt(*curve, 91, 0), 0);
  EXPECT_NEAR(IrregularIntensityAt(*curve, 30, 45), 100 + 45 - 30, 1e-9);
  EXPECT_NEAR(SectionIntensityAt(*curve, 45, 30, 0), 100 + 45 - 30, 1e-9); // irregular state goes here
  // Negative interpolations read 0.
  auto low = CurveByFormula(2, 0, 2, 180, 1, 91, [](double, double g) { return 10 - g; });
  low->curveState = 2;
  EXPECT_EQ(IrregularIntensityAt(*low, 50, 0), 0);
  low->sectionCount = 0;
  EXPECT_EQ(IrregularIntensityAt(*low, 5, 0), 0);
}

TEST(IntensityAt, PlaneGridLookup) {
  const auto r = RecordByFormula(4, [](double c, double g) { return c == 90 ? 0.0 : 100 + c + g; });
  // Four planes at 0, 90, 180, 270; radians in, offset in degrees.
  EXPECT_NEAR(IntensityAt(4, Rad(180), Rad(10), 0, r->intensity), 290, 1e-9);
  EXPECT_NEAR(IntensityAt(4, Rad(225), Rad(10), 0, r->intensity), (290 + 380) / 2.0, 1e-9);
  EXPECT_NEAR(IntensityAt(4, Rad(315), Rad(10), 0, r->intensity), (380 + 110) / 2.0,
              1e-9); // wraps to plane 1
  EXPECT_NEAR(IntensityAt(4, Rad(190), Rad(10), 10, r->intensity), 290, 1e-9);
  EXPECT_NEAR(IntensityAtDegrees(4, 180, 10.4, 0, r->intensity), 290, 1e-9); // gamma rounded
  EXPECT_EQ(IntensityAt(4, 0, -0.1, 0, r->intensity), 0);
  EXPECT_EQ(IntensityAt(4, 0, std::numbers::pi + 0.1, 0, r->intensity), 0);
  EXPECT_EQ(IntensityAt(0, 0, 0, 0, r->intensity), 0);
  EXPECT_NEAR(IntensityAt(1, 2, Rad(10), 0, r->intensity), 110, 1e-9);

  // Two planes: an ellipse between C0 and C90; a zero value on either gives 0.
  const auto two = RecordByFormula(2, [](double c, double) { return c == 0 ? 200.0 : 100.0; });
  EXPECT_NEAR(IntensityAt(2, 0, Rad(5), 0, two->intensity), 200, 1e-9);
  EXPECT_NEAR(IntensityAt(2, Rad(90), Rad(5), 0, two->intensity), 100, 1e-9);
  two->intensity[1][5] = 0;
  EXPECT_EQ(IntensityAt(2, Rad(45), Rad(5), 0, two->intensity), 0);

  // The absolute value of the interpolation; below 1e-5 it is 0.
  const auto neg = RecordByFormula(4, [](double, double) { return -5.0; });
  EXPECT_NEAR(IntensityAt(4, Rad(30), Rad(5), 0, neg->intensity), 5, 1e-12);
  neg->intensity[0][5] = 1e-6;
  neg->intensity[1][5] = 1e-6;
  EXPECT_EQ(IntensityAt(4, Rad(30), Rad(5), 0, neg->intensity), 0);
  EXPECT_EQ(IntensityAt(400, 0, 0, 0, neg->intensity), IntensityAt(360, 0, 0, 0, neg->intensity));
}

TEST(ResampleCurveToGrid, SeventyTwoPlanesFromIrregularSections) {
  auto curve = CurveByFormula(4, 0, 4, 90, 2, 46, [](double c, double g) { return 100 + c + g; });
  curve->curveState = 3;
  auto r = NewPhotometricRecord();
  int planes = 0;
  ASSERT_TRUE(ResampleCurveToGrid(*curve, r->intensity, planes));
  EXPECT_EQ(planes, 72);
  EXPECT_NEAR(r->intensity[9][30], 100 + 45 + 30, 1e-9); // C45 between the planes at 0 and 90
  EXPECT_NEAR(r->intensity[0][31], 131, 1e-9);           // gamma between pairs
  EXPECT_NEAR(r->intensity[0][90], 190, 1e-9);           // the last gamma
  EXPECT_EQ(r->intensity[0][91], 0);                     // beyond the last gamma + 0.5
  TSectionedCurveRef empty;
  AllocSectionedCurve(0, empty);
  EXPECT_FALSE(ResampleCurveToGrid(*empty, r->intensity, planes));
}
