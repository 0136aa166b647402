/*
 * Tests the MATH_ helpers. It covers arccos clamped to its domain, angle normalisation and affine
 * products with an exact-identity shortcut. It checks inversion with pivoting and with singular or
 * NaN input, and Euler angle round trips including gimbal lock. It also covers row-vector
 * transforms, view matrices, planes and quads, and normalising and distance helpers guarded by
 * tolerances. Trackball quaternions and single-precision matrices are tested last.
 */
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Trackball.h"
#include "graphics/geometry/Vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace fendrel::geometry;

namespace {

// The full 4x4 product, used as the reference for the affine one.
TMatrix4 Product(const TMatrix4 &a, const TMatrix4 &b) { return MATH_MatrixMultiply(a, b); }

double MaxDiff(const TMatrix4 &a, const TMatrix4 &b) {
  double d = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      d = std::max(d, std::fabs(a.m[i][j] - b.m[i][j]));
  return d;
}

// Row-vector convention: the translation lives in the bottom row, m[3][0..2].
TMatrix4 Translated(TMatrix4 m, double x, double y, double z) {
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

} // namespace

// Inputs just past 1 or -1 are clamped to 0 or pi instead of giving NaN, and inputs within 5e-9 of
// zero give pi/2.
TEST(Geometry, ArcosNeverFails) {
  struct Case {
    double x, expected;
  } cases[] = {
      {1.0000001, 0}, {-2, Pi}, {5e-9, Pi / 2}, {-5e-9, Pi / 2},
      {1, 0},         {-1, Pi}, {0.5, Pi / 3},  {-0.5, 2 * Pi / 3},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(MATH_arcos(c.x), c.expected, 1e-12) << c.x;
}

TEST(Geometry, AnglesComeIntoTheirRanges) {
  // Angles come into [0, 360): -30 + 360 = 330, and 720 wraps to 0.
  EXPECT_EQ(MATH_NormalizeAngle(-30), 330);
  EXPECT_EQ(MATH_NormalizeAngle(720), 0);
  EXPECT_EQ(MATH_NormalizeAngle(359.5), 359.5);
  // An angle within a tiny amount of 360 is taken as 360 and so becomes 0.
  double v = 359.999999999;
  MATH_NormalizeAngleVar(v);
  EXPECT_EQ(v, 0);
  v = 360;
  MATH_NormalizeAngleVar(v);
  EXPECT_EQ(v, 0);
  v = -90;
  MATH_NormalizeAngleVar(v);
  EXPECT_EQ(v, 270);
  for (auto [in, out] : {std::pair{360, 0}, {720, 0}, {-10, 350}, {370, 10}, {-360, 0}}) {
    int a = in;
    MATH_NormalizeAngleInt(a);
    EXPECT_EQ(a, out) << in;
  }
  // 400 is above the maximum, so 360 is taken off, giving 40; -200 is below -180, so 360 is added,
  // giving 160.
  double a = 400;
  MATH_AngleIntoRange(a, 0, 359.9);
  EXPECT_EQ(a, 40);
  a = -200;
  MATH_AngleIntoRange(a, -180, 180);
  EXPECT_EQ(a, 160);
  a = 100; // a range narrower than 360 can leave the angle below its minimum
  MATH_AngleIntoRange(a, 200, 210);
  EXPECT_EQ(a, 100);
  // NaN passes through, a huge finite value still ends below 360, and infinity is left as it is by
  // the in-place form.
  EXPECT_TRUE(std::isnan(MATH_NormalizeAngle(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_LT(MATH_NormalizeAngle(1e300), 360);
  v = std::numeric_limits<double>::infinity();
  MATH_NormalizeAngleVar(v);
  EXPECT_EQ(v, std::numeric_limits<double>::infinity());
  v = std::numeric_limits<double>::quiet_NaN();
  MATH_NormalizeAngleVar(v);
  EXPECT_TRUE(std::isnan(v));
}

// An exact identity operand returns the other matrix byte for byte, non-affine entries included.
TEST(Geometry, AffineProductTakesTheIdentityShortCutOnlyForTheExactIdentity) {
  TMatrix4 notAffine = MATH_EulerMatrix(10, 20, 30);
  notAffine.m[0][3] = 5;
  notAffine.m[3][3] = 2;
  TMatrix4 r = MATH_MatrixMultiplyAffine(IdentityMatrix4, notAffine);
  EXPECT_EQ(std::memcmp(&r, &notAffine, sizeof r), 0);
  r = MATH_MatrixMultiplyAffine(notAffine, IdentityMatrix4);
  EXPECT_EQ(std::memcmp(&r, &notAffine, sizeof r), 0);

  TMatrix4 almost = IdentityMatrix4;
  almost.m[1][0] = -0.0; // equal in value, not in bytes
  // Minus zero breaks the byte match, so the real affine product runs: it writes 0 into m[0][3]
  // and leaves the 2 in m[3][3].
  r = MATH_MatrixMultiplyAffine(almost, notAffine);
  EXPECT_EQ(r.m[0][3], 0);
  EXPECT_EQ(r.m[3][3], 2);

  const TMatrix4 a = Translated(MATH_EulerMatrix(5, 6, 7), 1, 2, 3);
  const TMatrix4 b = Translated(MATH_ScaleMatrix(2, 3, 4), -1, 0, 1);
  TMatrix4 c = a;
  c = MATH_MatrixMultiplyAffine(c, b);
  // For matrices whose last column is (0,0,0,1), the affine product agrees with the full product
  // to 1e-12.
  EXPECT_LT(MaxDiff(c, Product(a, b)), 1e-12);
}

TEST(Geometry, InverseRoundTrips) {
  // Every diagonal entry of this matrix is zero, so inversion has to swap rows.
  TMatrix4 pivoting{{{0, 2, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 3}, {0, 0, 4, 0}}};
  TMatrix4 general{{{2, -1, 0.5, 0.1}, {0.3, 4, -2, 0}, {1, 1, 1, 0.2}, {7, -3, 2, 1}}};
  const std::vector<TMatrix4> cases = {
      Translated(MATH_EulerMatrix(30, 40, 50), 10, -20, 30),
      Product(MATH_ScaleMatrix(2, 0.5, 4), Translated(MATH_RotationZ(33), 1, 2, 3)),
      pivoting,
      general,
      MATH_TranslateNegMatrix({5, 6, 7}),
  };
  // Each inverse is checked from both sides against the identity.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TMatrix4 inv = cases[i];
    ASSERT_TRUE(MATH_InvertMatrix(inv)) << i;
    EXPECT_LT(MaxDiff(Product(cases[i], inv), IdentityMatrix4), 1e-12) << i;
    EXPECT_LT(MaxDiff(Product(inv, cases[i]), IdentityMatrix4), 1e-12) << i;
  }
}

TEST(Geometry, InverseOfTheIdentityAndOfSingularMatrices) {
  TMatrix4 m = IdentityMatrix4;
  EXPECT_TRUE(MATH_InvertMatrix(m));
  EXPECT_EQ(std::memcmp(&m, &IdentityMatrix4, sizeof m), 0);

  // A zero column makes the matrix singular, so inversion returns false; a NaN entry is expected
  // to fail the same way.
  TMatrix4 zeroColumn = MATH_EulerMatrix(10, 20, 30);
  for (auto &row : zeroColumn.m)
    row[1] = 0;
  EXPECT_FALSE(MATH_InvertMatrix(zeroColumn));
  TMatrix4 nan = IdentityMatrix4;
  nan.m[2][2] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(MATH_InvertMatrix(nan));
}

TEST(Geometry, EulerRoundTrips) {
  struct Case {
    double ax, ay, az;
  } cases[] = {
      {10, 20, 30}, {0, 0, 0},     {350, 45, 120}, {180, 10, 200},
      {30, 90, 40}, {30, -90, 40}, {0, 90, 300},   {45, 270, 10},
  };
  // Extracted angles lie in [0, 360) and must rebuild a rotation within 0.001 of the original.
  for (const auto &c : cases) {
    const TMatrix4 m = MATH_EulerMatrix(c.ax, c.ay, c.az);
    double ax, ay, az;
    MATH_MatrixToEulerDeg(m, ax, ay, az);
    for (double a : {ax, ay, az}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
    EXPECT_LT(MATH_RotationDistance(MATH_EulerMatrix(ax, ay, az), m), 0.001)
        << c.ax << " " << c.ay << " " << c.az;
    // Away from ay = +-90 degrees (|cos| above 0.01) the normalised input angles come back; at
    // gimbal lock ax is forced to 0, leaving the whole turn about z to az.
    if (std::fabs(std::cos(c.ay * DegToRad)) > 0.01) {
      EXPECT_NEAR(ax, MATH_NormalizeAngle(c.ax), 1e-9);
      EXPECT_NEAR(ay, MATH_NormalizeAngle(c.ay), 1e-9);
      EXPECT_NEAR(az, MATH_NormalizeAngle(c.az), 1e-9);
    } else {
      EXPECT_EQ(ax, 0); // gimbal lock: the whole turn about z
    }
  }
}

TEST(Geometry, EulerOfADegenerateMatrixIsZero) {
  TMatrix4 m = IdentityMatrix4;
  // An entry of 2 lies outside [-1, 1], and the test expects all three angles to be zeroed rather
  // than NaN.
  m.m[0][2] = 2;
  double ax = 1, ay = 1, az = 1;
  MATH_MatrixToEuler(m, true, ax, ay, az);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(ay, 0);
  EXPECT_EQ(az, 0);
  m = IdentityMatrix4;
  m.m[1][2] = std::numeric_limits<double>::quiet_NaN();
  ax = ay = az = 1;
  MATH_MatrixToEuler(m, false, ax, ay, az);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(az, 0);
}

TEST(Geometry, RotationsFollowTheRowVectorConvention) {
  double x, y, z;
  // With row vectors, (1,0,0) times Rz(90) is (0,1,0); the bottom-row translation adds (1,2,3) to
  // (1,1,1), giving (2,3,4).
  MATH_TransformPoint(MATH_RotationZ(90), 1, 0, 0, x, y, z);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  MATH_TransformPoint(Translated(IdentityMatrix4, 1, 2, 3), 1, 1, 1, x, y, z);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(z, 4);
  // RotationX(90) sends +z to -y, and RotationY(90) sends +x to -z.
  const TVector3 p = MATH_TransformPointRec({0, 0, 1}, MATH_RotationX(90));
  EXPECT_NEAR(p.y, -1, 1e-15);
  const TVector3 q = MATH_TransformPointRec({1, 0, 0}, MATH_RotationY(90));
  EXPECT_NEAR(q.z, -1, 1e-15);
}

TEST(Geometry, ViewMatrixTurnsAboutThePlaneNormal) {
  // Normal of the plane through the origin, P2 and P1, turned towards P3.
  const TMatrix4 m = MATH_ViewMatrix(Pi / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 5});
  // The origin, (0,1,0) and (1,0,0) give a plane whose normal faces (0,0,5) along +z, so a quarter
  // turn is Rz(90).
  EXPECT_LT(MaxDiff(m, MATH_RotationZ(90)), 1e-12);

  const TVector3 P1{1, 2, 0.5}, P2{-1, 0.3, 2}, P3{0, 0, -10};
  TPlane plane;
  ASSERT_TRUE(MATH_PlaneFrom3Points({}, P2, P1, plane));
  // The plane is flipped to face P3; the view matrix must leave that normal fixed and turn a
  // vector lying in the plane by 0.7 rad.
  if (MATH_PlaneSide(P3.x, P3.y, P3.z, plane) == -1) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
  const TVector3 n{plane.a, plane.b, plane.c};
  const TMatrix4 v = MATH_ViewMatrix(0.7, P1, P2, P3);
  const TVector3 nv = MATH_TransformPointRec(n, v);
  EXPECT_NEAR(MATH_Distance3D(n, nv), 0, 1e-12);
  TVector3 u = MATH_CrossNormalized(n, {1, 0, 0});
  const TVector3 uv = MATH_TransformPointRec(u, v);
  EXPECT_NEAR(MATH_AngleBetween(u.x, u.y, u.z, uv.x, uv.y, uv.z), 0.7, 1e-9);
}

TEST(Geometry, Planes) {
  TPlane p;
  // The plane z = 2 gives c = 1 and d = -2, in the form a x + b y + c z + d = 0.
  EXPECT_TRUE(MATH_PlaneFrom3Points({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, p));
  EXPECT_NEAR(p.c, 1, 1e-15);
  EXPECT_NEAR(p.d, -2, 1e-15);
  EXPECT_EQ(MATH_PlaneSide(0, 0, 3, p), 1);
  EXPECT_EQ(MATH_PlaneSide(5, 5, 2, p), 0);
  EXPECT_EQ(MATH_PlaneSide(0, 0, 1, p), -1);
  // With tolerance 0.5, the point at z = 2.4 counts as on the plane and the one at z = 1.4 as
  // below it.
  EXPECT_EQ(MATH_PlaneSideTol(0.5, 0, 0, 2.4, p), 0.0);
  EXPECT_EQ(MATH_PlaneSideTol(0.5, 0, 0, 1.4, p), -1.0);
  // Collinear points give no plane.
  EXPECT_FALSE(MATH_PlaneFrom3Points({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, p));

  EXPECT_TRUE(MATH_PlaneFromNormal({1, 2, 3}, {0, 2, 0}, p));
  // Worked: normal (1,2,3) through (0,2,0) gives d = -(1*0 + 2*2 + 3*0) = -4.
  EXPECT_EQ(p.d, -4);

  const TVector3 square[] = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
  ASSERT_TRUE(MATH_PolygonPlane(square, p));
  EXPECT_NEAR(p.c, 1, 1e-15);
  EXPECT_NEAR(p.d, -1, 1e-15);
  // A failed fit leaves the plane untouched; an empty polygon fails too.
  TPlane untouched{9, 9, 9, 9};
  const TVector3 line[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_FALSE(MATH_PolygonPlane(line, untouched));
  EXPECT_EQ(untouched.a, 9);
  EXPECT_FALSE(MATH_PolygonPlane({}, untouched));
}

TEST(Geometry, PointInQuad) {
  const TVector3 a{0, 0, 0}, b{4, 0, 0}, c{4, 4, 0}, d{0, 4, 0};
  // Corners count as inside, and a point off the quad's plane is outside.
  EXPECT_TRUE(MATH_PointInQuad(a, b, c, d, {4, 4, 0}));
  EXPECT_TRUE(MATH_PointInQuad(a, b, c, d, {1, 3, 0}));
  EXPECT_FALSE(MATH_PointInQuad(a, b, c, d, {5, 2, 0}));
  EXPECT_FALSE(MATH_PointInQuad(a, b, c, d, {2, 2, 1}));
}

TEST(Geometry, VectorsAndDistances) {
  TVector3 v{3, 0, 4};
  MATH_Normalize(v);
  EXPECT_NEAR(v.z, 0.8, 1e-15);
  // Vectors this short are left unchanged; the XYZ form returns false for length 1e-7, and a 2-D
  // distance of 5e-5 comes back as 0.
  TVector3 tiny{1e-9, 0, 0};
  MATH_Normalize(tiny);
  EXPECT_EQ(tiny.x, 1e-9);
  double x = 1e-7, y = 0, z = 0;
  EXPECT_FALSE(MATH_NormalizeXYZ(x, y, z));
  EXPECT_EQ(x, 1e-7);
  EXPECT_EQ(MATH_Distance2D(0, 0, 5e-5, 0), 0);
  EXPECT_EQ(MATH_Distance2D(0, 0, 3, 4), 5);
  TVector3 d{7, 7, 7};
  // A segment of length 1e-5 is too short, so the call fails and leaves d; (1,1,1) to (1,1,3)
  // gives the cosines (0,0,1).
  EXPECT_FALSE(MATH_DirectionCosines({1, 1, 1}, {1, 1, 1.00001}, d));
  EXPECT_EQ(d.x, 7);
  EXPECT_TRUE(MATH_DirectionCosines({1, 1, 1}, {1, 1, 3}, d));
  EXPECT_EQ(d.z, 1);
  EXPECT_FALSE(MATH_DirectionCosinesLen({0, 0, 0}, {1, 0, 0}, 1e-9, d));
  const TVector3 up{0, 0, 1};
  const TPlane front{0, 1, 0, 0};
  // The two results differ by pi, and both lie in [0, 2pi) rather than going negative.
  EXPECT_NEAR(MATH_SignedAngleBetween({0, -1, 0}, {1, 0, 0}, {0, 1, 0}, front), 1.5 * Pi, 1e-12);
  EXPECT_NEAR(MATH_SignedAngleBetween({0, 1, 0}, {1, 0, 0}, {0, 1, 0}, front), 0.5 * Pi, 1e-12);
  EXPECT_EQ(MATH_CrossNormalized({2, 0, 0}, {0, 3, 0}).z, up.z);
}

TEST(Geometry, Trackball) {
  // Equal start and end points give the identity quaternion.
  TQuaternion q = MATH_Trackball(4, 0.1f, 0.2f, 0.1f, 0.2f);
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.w, 1);
  q = MATH_Trackball(0, -2, 0, 2, 0); // longer than 1.6: a half turn, about -Z since x2 > x1
  EXPECT_NEAR(q.w, 0, 1e-6);
  EXPECT_NEAR(q.z, -1, 1e-6);
  q = MATH_Trackball(2, 0, 0, 0, 0.1f);
  EXPECT_LT(q.x, 0);
  EXPECT_EQ(q.y, 0);
  q = MATH_Trackball(3, 0, 0.1f, 0, 0, {0, 2, 0});
  EXPECT_GT(q.y, 0);
  q = MATH_Trackball(9, 0, 0, 0.1f, 0); // free axis of a horizontal drag: the Y axis
  EXPECT_NEAR(std::fabs(q.y), std::sqrt(1 - q.w * q.w), 1e-6);
  // A zero axis also gives the identity quaternion.
  q = MATH_AxisAngleToQuat({0, 0, 0}, 1);
  EXPECT_EQ(q.w, 1);
  // Worked, radius 0.8: at the centre the depth is the radius, 0.8; at distance 1, outside the
  // sphere part, it is 0.8^2 / (2 * 1) = 0.32.
  EXPECT_NEAR(MATH_ProjectToSphere(0, 0, 0.8f), 0.8f, 1e-7);
  EXPECT_NEAR(MATH_ProjectToSphere(1, 0, 0.8f), 0.32f, 1e-7);
}

TEST(Geometry, SinglePrecisionMatrices) {
  // A quarter turn about an axis of length 3 along z; the float matrix is expected to have -1 at
  // [0][1] and 1 at [1][0].
  const TQuaternion q = MATH_AxisAngleToQuat({0, 0, 3}, static_cast<float>(Pi / 2));
  const TMatrix4f m = MATH_QuatToMatrixF(q);
  EXPECT_NEAR(m.m[0][1], -1, 1e-6);
  EXPECT_NEAR(m.m[1][0], 1, 1e-6);
  EXPECT_EQ(m.m[3][3], 1);
  const TMatrix4f p = MATH_MatrixMultiplyF(m, MATH_IdentityMatrixF());
  EXPECT_EQ(std::memcmp(&p, &m, sizeof p), 0);
  // A 5 in the bottom row moves x from 1 to 6.
  TMatrix4f t = MATH_IdentityMatrixF();
  t.m[3][0] = 5;
  double x, y, z;
  MATH_TransformPointF(t, 1, 2, 3, x, y, z);
  EXPECT_EQ(x, 6);
  // Two vectors of length 1e-5 have a cross product of length 1e-10, which comes back
  // unnormalised.
  const TVector3f c = MATH_CrossNormalizedF({1e-5f, 0, 0}, {0, 1e-5f, 0});
  EXPECT_FLOAT_EQ(c.z, 1e-10f); // too short to normalise
}
