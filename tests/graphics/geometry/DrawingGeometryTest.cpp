/*
 * Checks the plane and 3-D helpers used when drawings are compiled. It covers the angle of a pair
 * of points and its quadrant, and the bulge-to-arc conversion checked over every chord direction
 * and bulge sign. It also covers the DXF arbitrary axis with its 1/64 threshold and the INSERT
 * matrix. A second set of matrix and vector helpers is tested with its own tolerances.
 */
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Vectors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fendrel::geometry;

namespace {

void ExpectVector(const TVector3 &v, double x, double y, double z, const char *what) {
  EXPECT_NEAR(v.x, x, 1e-12) << what;
  EXPECT_NEAR(v.y, y, 1e-12) << what;
  EXPECT_NEAR(v.z, z, 1e-12) << what;
}

// Counter-clockwise sweep from one angle to another, adding whole turns until the difference is
// not negative; for example, from 3pi/2 to 0 it gives pi/2.
double Ccw(double from, double to) {
  double d = to - from;
  while (d < 0)
    d += 2 * Pi;
  return d;
}

} // namespace

TEST(DrawingGeometry, PlaneAngles) {
  // Very large arguments reach pi/2 exactly, and -1 gives pi/4 rather than -pi/4.
  EXPECT_EQ(SafeArcTan(1e8), Pi / 2);
  EXPECT_EQ(SafeArcTan(-1), Pi / 4);
  EXPECT_EQ(AngleOfPoints(0, 0, 0, -1), 3 * Pi / 2);
  // Coincident points give pi/2.
  EXPECT_EQ(AngleOfPoints(2, 2, 2, 2), Pi / 2);
  EXPECT_EQ(AngleOfPoints(0, 0, -1, 0), Pi);
  EXPECT_NEAR(AngleOfPoints(0, 0, 1, -1), 7 * Pi / 4, 1e-15);
  EXPECT_NEAR(AngleOfPoints(0, 0, -1, -1), 5 * Pi / 4, 1e-15);
  EXPECT_NEAR(AngleOfPoints(0, 0, -1, 1), 3 * Pi / 4, 1e-15);

  // The expected angles are measured from the +y axis towards either side, within 0 to pi, with
  // the quadrant telling the sides apart; for example, (-1,-1) is 3pi/4 in quadrant 3, and
  // straight down is pi in quadrant 4.
  struct Case {
    double dx, dy, angle;
    int quadrant;
  } cases[] = {
      {1, 1, Pi / 4, 1}, {-1, 1, Pi / 4, 2}, {-1, -1, 3 * Pi / 4, 3}, {1, -1, 3 * Pi / 4, 4},
      {0, 1, 0, 1},      {0, -1, Pi, 4},     {-2, 0, Pi / 2, 2},      {2, 0, Pi / 2, 1},
  };
  for (const auto &c : cases) {
    int q = 0;
    EXPECT_NEAR(QuadrantAngle(1, 1, 1 + c.dx, 1 + c.dy, q), c.angle, 1e-15) << c.dx << "," << c.dy;
    EXPECT_EQ(q, c.quadrant) << c.dx << "," << c.dy;
  }
}

// Bulge 1 puts the centre at the chord midpoint with half the chord as radius; a positive bulge
// runs from pi to 0 and a negative one from 0 to pi. A bulge of 2.5 is expected to give the same
// half circle as 1.
TEST(DrawingGeometry, BulgeOneIsTheHalfCircleOnTheChord) {
  double cx, cy, r, a1, a2;
  ASSERT_TRUE(BulgeToArc(0, 0, 2, 0, 1, cx, cy, r, a1, a2));
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(cy, 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(a1, Pi);
  EXPECT_EQ(a2, 0);
  ASSERT_TRUE(BulgeToArc(0, 0, 2, 0, -1, cx, cy, r, a1, a2));
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, Pi);
  double cx2, cy2, r2, b1, b2;
  ASSERT_TRUE(BulgeToArc(0, 0, 2, 0, 2.5, cx2, cy2, r2, b1, b2));
  EXPECT_EQ(cx2, 1);
  EXPECT_EQ(r2, 1);
  EXPECT_EQ(b1, Pi);
  EXPECT_EQ(b2, 0);
}

// Bulges of magnitude 5e-8 count as straight: the call returns false and leaves all five outputs
// at 7, so they sum to 35.
TEST(DrawingGeometry, StraightSegmentsWriteNothing) {
  double cx = 7, cy = 7, r = 7, a1 = 7, a2 = 7;
  EXPECT_FALSE(BulgeToArc(0, 0, 2, 0, 5e-8, cx, cy, r, a1, a2));
  EXPECT_FALSE(BulgeToArc(0, 0, 2, 0, -5e-8, cx, cy, r, a1, a2));
  EXPECT_EQ(cx + cy + r + a1 + a2, 35);
}

// Every chord direction (the axes and the four quadrants) with both signs: the centre lies at
// the radius from both ends, and the counter-clockwise sweep from the start to the end angle
// is the included angle, starting at P1 for a positive bulge and at P2 for a negative one.
TEST(DrawingGeometry, BulgeToArcInAllQuadrantsAndSigns) {
  // The last two directions lie 1e-8 off an axis.
  const double directions[][2] = {{3, 0},   {2, 1},  {0, 3},  {-1, 2},   {-3, 0},
                                  {-2, -1}, {0, -3}, {1, -2}, {1e-8, 2}, {-2, 1e-8}};
  const double bulges[] = {0.2, -0.2, 0.6, -0.6, 0.95, -0.95, 1, -1, 3, -3};
  for (const auto &dir : directions)
    for (double b : bulges) {
      const double x1 = 1.5, y1 = -0.5, x2 = x1 + dir[0], y2 = y1 + dir[1];
      double cx, cy, r, a1, a2;
      ASSERT_TRUE(BulgeToArc(x1, y1, x2, y2, b, cx, cy, r, a1, a2));
      const std::string what =
          std::to_string(dir[0]) + "," + std::to_string(dir[1]) + " b=" + std::to_string(b);
      const double chord = std::hypot(dir[0], dir[1]);
      // Worked: b = 0.2 gives 4 * atan 0.2 = 0.7896 rad; from |b| 0.99999 upward the expected
      // angle is capped at a half circle.
      const double theta = std::fabs(b) >= 0.99999 ? Pi : 4 * std::atan(std::fabs(b));
      // Chords within 1e-7 of an axis are taken as lying on it.
      EXPECT_NEAR(r, chord / (2 * std::sin(theta / 2)), 1e-7) << what;
      EXPECT_NEAR(std::hypot(x1 - cx, y1 - cy), r, 1e-7) << what;
      EXPECT_NEAR(std::hypot(x2 - cx, y2 - cy), r, 1e-7) << what;
      EXPECT_NEAR(Ccw(a1, a2), theta, 1e-6) << what;
      // A positive bulge starts its arc at P1, a negative one at P2, and the start angle a1 must
      // lie in [0, 2pi).
      const double sx = b >= 0 ? x1 : x2, sy = b >= 0 ? y1 : y2;
      EXPECT_NEAR(cx + r * std::cos(a1), sx, 1e-6) << what;
      EXPECT_NEAR(cy + r * std::sin(a1), sy, 1e-6) << what;
      EXPECT_GE(a1, 0);
      EXPECT_LT(a1, 2 * Pi);
    }
}

TEST(DrawingGeometry, ArbitraryAxisAndItsThreshold) {
  TVector3 ax, ay;
  // A +z normal gives the world axes; -z mirrors the x axis and keeps y.
  ArbitraryAxis({0, 0, 1}, ax, ay);
  ExpectVector(ax, 1, 0, 0, "+z ax");
  ExpectVector(ay, 0, 1, 0, "+z ay");
  ArbitraryAxis({0, 0, -1}, ax, ay);
  ExpectVector(ax, -1, 0, 0, "-z ax");
  ExpectVector(ay, 0, 1, 0, "-z ay");

  // Below 1/64 in x and y the world Y axis is the helper, at 1/64 the world Z axis.
  struct Case {
    double nx, ny;
    bool worldY;
  } cases[] = {{0.015624, 0, true},
               {0.015625, 0, false},
               {0, 0.015624, true},
               {0, 0.015625, false},
               {-0.0156, 0.0156, true}};
  for (const auto &c : cases) {
    // Builds a unit normal from the given x and y parts.
    const TVector3 n{c.nx, c.ny, std::sqrt(1 - c.nx * c.nx - c.ny * c.ny)};
    ArbitraryAxis(n, ax, ay);
    const TVector3 w = c.worldY ? TVector3{0, 1, 0} : TVector3{0, 0, 1};
    ExpectVector(ax, CrossProductNormalized(w, n).x, CrossProductNormalized(w, n).y,
                 CrossProductNormalized(w, n).z, "threshold");
    EXPECT_NEAR(MATH_DotVec(ax, n), 0, 1e-12);
    EXPECT_NEAR(MATH_DotVec(ay, n), 0, 1e-12);
    EXPECT_NEAR(MATH_Length(ay), 1, 1e-12);
  }
  // These normals are not quite unit length: just under 1/64 the world Y helper gives an x axis
  // near +x; at 1/64 the world Z helper gives Z cross n, which is (0, 0.015625, 0) normalised to
  // +y.
  ArbitraryAxis({0.015624, 0, 0.99988}, ax, ay);
  EXPECT_GT(ax.x, 0.99);
  ArbitraryAxis({0.015625, 0, 0.99988}, ax, ay);
  EXPECT_NEAR(ax.y, 1, 1e-12);
}

TEST(DrawingGeometry, InsertMatrix) {
  // With no turn, unit scale and the default extrusion, the matrix must equal a plain translation
  // to the insertion point.
  TMatrix4 m = InsertMatrix({0, 0, 0}, {5, 6, 7}, {0, 0, 1}, 0, 1, 1, 1);
  TMatrix4 t = TranslationMatrix({5, 6, 7});
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(m.m[i][j], t.m[i][j], 1e-15);

  // The base point lands on the insertion point; a unit step along x is scaled, then turned
  // counter-clockwise.
  m = InsertMatrix({1, 1, 0}, {10, 0, 0}, {0, 0, 1}, 90, 2, 3, 1);
  auto p = TransformPointArr(m, 1, 1, 0);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 0, 1e-12);
  p = TransformPointArr(m, 2, 1, 0);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 2, 1e-12);

  // The insertion point is given in the object coordinate system of the extrusion.
  m = InsertMatrix({0, 0, 0}, {1, 2, 3}, {0, 0, -1}, 0, 1, 1, 1);
  double x, y, z;
  TransformXYZ(m, 0, 0, 0, x, y, z);
  EXPECT_NEAR(x, -1, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  EXPECT_NEAR(z, -3, 1e-12);
  TransformXYZ(m, 1, 0, 0, x, y, z);
  EXPECT_NEAR(x, -2, 1e-12);
}

TEST(DrawingGeometry, SecondSetHasItsOwnTolerancesAndNoShortCut) {
  // This affine product ignores the fourth column even when one operand is the identity, so the 5
  // at m[0][3] becomes 0.
  TMatrix4 notAffine = IdentityMatrix4;
  notAffine.m[0][3] = 5;
  const TMatrix4 r = MatrixMultiplyAffine(IdentityMatrix4D, notAffine);
  EXPECT_EQ(r.m[0][3], 0);
  TMatrix4 a = RotationMatrixZ(30);
  // Two 30-degree turns compose to 60 degrees.
  a = MatrixMultiplyAffine(a, a);
  EXPECT_NEAR(a.m[0][1], std::sin(60 * DegToRad), 1e-15);

  // Vectors this short are left unchanged, and distances this small come back as 0.
  TVector3 v{5e-6, 0, 0};
  NormalizeVector(v);
  EXPECT_EQ(v.x, 5e-6);
  EXPECT_EQ(PointDistance({0, 0, 0}, {2e-4, 0, 0}), 0);
  EXPECT_EQ(PointDistance({0, 0, 0}, {0, 3, 4}), 5);
  // An extrusion within about 1e-5 of (0,0,1) counts as the default; (0,0,-1) does not.
  EXPECT_TRUE(IsDefaultExtrusion({1e-5, -1e-5, 1.000009}));
  EXPECT_FALSE(IsDefaultExtrusion({0, 0, -1}));
  EXPECT_TRUE(ViewAngleIsZero(0));
  EXPECT_FALSE(ViewAngleIsZero(1e-5));
  const TMatrix4 o = OcsMatrix({0, 0, 2});
  EXPECT_EQ(o.m[2][2], 2); // the extrusion enters unnormalised
  EXPECT_EQ(NegTranslationMatrix({1, 2, 3}).m[3][1], -2);
  EXPECT_EQ(ScaleMatrix(2, 3, 4).m[2][2], 4);
  EXPECT_NEAR(RotationMatrixX(90).m[1][2], 1, 1e-15);
  EXPECT_NEAR(RotationMatrixY(90).m[2][0], 1, 1e-15);
  EXPECT_NEAR(DegreesToRadians(180), Pi, 1e-15);
}
