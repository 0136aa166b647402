#include "photometry/CurveFilters.h"

#include "PhotometryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fendrel::photometry;
using fendrel::photometry::test::Rad;
using fendrel::photometry::test::RecordByFormula;

namespace {

// One plane (C0) with a single peak of 100 at gamma 50; its opposite plane (C180) dark.
std::unique_ptr<PhotometricRecord> Spike() {
  return RecordByFormula(4, [](double c, double g) { return c == 0 && g == 50 ? 100.0 : 0.0; });
}

// A broad, smooth beam in every plane.
std::unique_ptr<PhotometricRecord> Broad() {
  return RecordByFormula(4,
                         [](double c, double g) { return g <= 90 ? 300 * std::cos(Rad(g)) + c / 10 : 0.0; });
}

// Equal within 1e-9: in-place averaging carries vanishing traces of a peak to the far ends.
bool SameGrid(const PhotometricRecord &a, const PhotometricRecord &b, int planes) {
  for (int k = 0; k < planes; ++k)
    for (int j = 0; j <= 180; ++j)
      if (std::fabs(a.intensity[k][j] - b.intensity[k][j]) > 1e-9) return false;
  return true;
}

} // namespace

TEST(SmoothCurves, FixedWindowsSmoothOnceInPlace) {
  auto r = Spike();
  SmoothCurves(3, *r);
  // Odd window: the mean of three, later means seeing the smoothed values.
  const double e49 = 100.0 / 3, e50 = (e49 + 100) / 3, e51 = e50 / 3, e52 = e51 / 3;
  EXPECT_NEAR(r->intensity[0][48], 0, 1e-12);
  EXPECT_NEAR(r->intensity[0][49], e49, 1e-12);
  EXPECT_NEAR(r->intensity[0][50], e50, 1e-12);
  EXPECT_NEAR(r->intensity[0][51], e51, 1e-12);
  EXPECT_NEAR(r->intensity[0][52], e52, 1e-12);

  // Even window 2: ends once, inner term twice, over 2 s.
  auto two = Spike();
  SmoothCurves(2, *two);
  EXPECT_NEAR(two->intensity[0][49], 25, 1e-12);
  EXPECT_NEAR(two->intensity[0][50], (25 + 200) / 4.0, 1e-12);
  EXPECT_NEAR(two->intensity[0][51], (25 + 200) / 16.0, 1e-12);
}

TEST(SmoothCurves, TenTriesWindowsFromTenDownToTwo) {
  // The spike deviates at every window: the smallest window's result stands.
  auto adaptive = Spike();
  auto two = Spike();
  SmoothCurves(10, *adaptive);
  SmoothCurves(2, *two);
  EXPECT_TRUE(SameGrid(*adaptive, *two, 4));

  // A broad beam passes at window 10 at once: the same as a single window of 10.
  auto broad = Broad();
  auto single = Broad();
  SmoothCurves(10, *broad);
  SmoothCurves(-10, *single); // a single window |w|
  EXPECT_TRUE(SameGrid(*broad, *single, 4));
  auto small = Broad();
  SmoothCurves(2, *small);
  EXPECT_FALSE(SameGrid(*broad, *small, 4));
}

TEST(SmoothCurves, FlatPlanesStayAndWideWindowsStayInsideTheOppositePlane) {
  auto flat = RecordByFormula(6, [](double, double) { return 42.0; });
  auto before = RecordByFormula(6, [](double, double) { return 42.0; });
  for (int w : {10, 3, 2, 361}) {
    SmoothCurves(w, *flat);
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j <= 180; ++j)
        ASSERT_NEAR(flat->intensity[k][j], 42.0, 1e-9) << w;
  }
  (void)before;
  // A catalogue window above 361 smooths as 361, the widest inside the two planes.
  auto wide = Broad();
  auto widest = Broad();
  SmoothCurves(400, *wide);
  SmoothCurves(361, *widest);
  EXPECT_TRUE(SameGrid(*wide, *widest, 4));
  auto huge = Broad();
  SmoothCurves(-2147483647 - 1, *huge);
  EXPECT_TRUE(SameGrid(*huge, *widest, 4));
}

TEST(ApplyGammaCutOff, ZeroesAboveOrBelow) {
  struct {
    double angle;
    int firstZero, lastZero;
  } cases[] = {{80, 80, 180}, {-30, 0, 30}, {80.5, 81, 180}};
  for (const auto &c : cases) {
    auto r = RecordByFormula(4, [](double, double) { return 7.0; });
    EXPECT_TRUE(ApplyGammaCutOff(*r, c.angle));
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j <= 180; ++j)
        ASSERT_EQ(r->intensity[k][j], j >= c.firstZero && j <= c.lastZero ? 0.0 : 7.0) << c.angle << " " << j;
  }
  auto r = RecordByFormula(4, [](double, double) { return 7.0; });
  EXPECT_FALSE(ApplyGammaCutOff(*r, 0));
  EXPECT_EQ(r->intensity[0][0], 7.0);
}

TEST(ApplyMirrorLetter, LettersRebuildThePlanes) {
  const auto f = [](double c, double g) { return 100 + c + g; };
  {
    auto r = RecordByFormula(4, f);
    ASSERT_TRUE(ApplyMirrorLetter("E", *r));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(r->intensity[k][20], 120) << k; // every plane is C0
      EXPECT_EQ(r->gammaStep[k], 1);
      EXPECT_EQ(r->maxIntensity[k], 280);
      EXPECT_EQ(r->maxPosition[k], 180);
    }
  }
  {
    auto r = RecordByFormula(4, f);
    ASSERT_TRUE(ApplyMirrorLetter("C", *r));
    EXPECT_EQ(r->intensity[3][20], 100 + 90 + 20); // C270 takes C90
    EXPECT_EQ(r->intensity[1][20], 100 + 90 + 20);
    EXPECT_EQ(r->intensity[2][20], 100 + 180 + 20);
    EXPECT_EQ(r->planeAngle[3], 270);
  }
  {
    auto r = RecordByFormula(4, f);
    ASSERT_TRUE(ApplyMirrorLetter("H", *r)); // rotational mean
    const double mean = 100 + (0 + 90 + 180 + 270) / 4.0 + 20;
    for (int k = 0; k < 4; ++k)
      EXPECT_DOUBLE_EQ(r->intensity[k][20], mean);
  }
  {
    auto r = RecordByFormula(4, f);
    ASSERT_TRUE(ApplyMirrorLetter("I", *r)); // C90 and C270 averaged
    EXPECT_DOUBLE_EQ(r->intensity[1][20], 100 + 180 + 20);
    EXPECT_DOUBLE_EQ(r->intensity[3][20], 100 + 180 + 20);
    EXPECT_DOUBLE_EQ(r->intensity[0][20], 120);
  }
  {
    auto r = RecordByFormula(2, [](double c, double) { return c == 0 ? 200.0 : 100.0; });
    ASSERT_TRUE(ApplyMirrorLetter("M", *r)); // two planes become four
    EXPECT_EQ(r->planeCount, 4);
  }
  for (const char *letter : {"B", "", "X", "EE"}) {
    auto r = RecordByFormula(4, f);
    EXPECT_FALSE(ApplyMirrorLetter(letter, *r)) << letter;
    EXPECT_EQ(r->intensity[3][20], 100 + 270 + 20);
    EXPECT_EQ(r->gammaStep[0], 1);
  }
  auto one = RecordByFormula(1, f);
  ASSERT_TRUE(ApplyMirrorLetter("A", *one));
  EXPECT_EQ(one->planeCount, 1);
}
