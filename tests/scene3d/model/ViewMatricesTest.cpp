// The OpenGL and GLU matrix forms computed in our own code: what they map where, the inverse
// and the projection formulas with their failures. (The GL test compares them with Mesa.)
#include "scene3d/model/ViewMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace fendrel::scene3d;
using fendrel::geometry::IdentityMatrix4;

namespace {

TVector3 Apply(const TMatrix4 &m, const TVector3 &p, double *w = nullptr) {
  double o[4];
  for (int j = 0; j < 4; ++j)
    o[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  if (w) *w = o[3];
  return {o[0] / o[3], o[1] / o[3], o[2] / o[3]};
}

void ExpectNear(const TVector3 &a, const TVector3 &b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(ViewMatrices, OrthoAndFrustumMapTheirBoxesOntoTheUnitCube) {
  const TMatrix4 o = GlOrthoMatrix(-10, 30, 5, 25, -20, 20);
  ExpectNear(Apply(o, {-10, 5, 20}), {-1, -1, -1}); // near plane at z = -near... eye looks down -z
  ExpectNear(Apply(o, {30, 25, -20}), {1, 1, 1});
  const TMatrix4 f = GlFrustumMatrix(-1, 1, -0.5, 0.5, 1, 100);
  ExpectNear(Apply(f, {-1, -0.5, -1}), {-1, -1, -1});
  ExpectNear(Apply(f, {100, 50, -100}), {1, 1, 1});
}

TEST(ViewMatrices, RotationTranslationAndLookAt) {
  ExpectNear(Apply(GlRotationMatrix(90, 0, 0, 5), {1, 0, 0}), {0, 1, 0}); // the axis is normalised
  ExpectNear(Apply(GlRotationMatrix(90, 1, 0, 0), {0, 1, 0}), {0, 0, 1});
  EXPECT_EQ(std::memcmp(&IdentityMatrix4, &(const TMatrix4 &)GlRotationMatrix(45, 0, 0, 0), sizeof(TMatrix4)),
            0);
  ExpectNear(Apply(GlTranslationMatrix(1, 2, 3), {1, 1, 1}), {2, 3, 4});
  // glMultMatrix applies the new matrix first.
  const TMatrix4 m = GlMultiply(GlTranslationMatrix(10, 0, 0), GlRotationMatrix(90, 0, 0, 1));
  ExpectNear(Apply(m, {1, 0, 0}), {10, 1, 0});
  const TMatrix4 look = GluLookAtMatrix({0, 0, 50}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Apply(look, {0, 0, 0}), {0, 0, -50});
  ExpectNear(Apply(look, {3, 4, 0}), {3, 4, -50});
  const TMatrix4 side = GluLookAtMatrix({50, 0, 0}, {0, 0, 0}, {0, 0, 1});
  ExpectNear(Apply(side, {0, 1, 0}), {1, 0, -50});
}

TEST(ViewMatrices, PickMatrixBlowsUpItsWindow) {
  const TGlViewport vp{0, 0, 200, 100};
  const TMatrix4 pick = GluPickMatrix(50, 30, 10, 10, vp);
  // The pick window's corners in normalised coordinates become the unit square's.
  ExpectNear(Apply(pick, {(45.0 / 100) - 1, (25.0 / 50) - 1, 0}), {-1, -1, 0});
  ExpectNear(Apply(pick, {(55.0 / 100) - 1, (35.0 / 50) - 1, 0}), {1, 1, 0});
  EXPECT_EQ(
      std::memcmp(&IdentityMatrix4, &(const TMatrix4 &)GluPickMatrix(50, 30, 0, 10, vp), sizeof(TMatrix4)),
      0);
}

TEST(ViewMatrices, InverseAndItsFailures) {
  const TMatrix4 m = GlMultiply(GlFrustumMatrix(-2, 3, -1, 1, 1, 500), GlRotationMatrix(33, 1, 2, 3));
  TMatrix4 inverse;
  ASSERT_TRUE(InvertGeneralMatrix(m, inverse));
  const TMatrix4 product = fendrel::geometry::MatrixProduct(m, inverse);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-12);
  TMatrix4 singular = IdentityMatrix4;
  singular.m[2][2] = 0;
  inverse = IdentityMatrix4;
  EXPECT_FALSE(InvertGeneralMatrix(singular, inverse));
  TMatrix4 nan = IdentityMatrix4;
  nan.m[0][0] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(InvertGeneralMatrix(nan, inverse));
  // Tiny but regular matrices invert (GLU refuses only a zero determinant).
  TMatrix4 tiny = IdentityMatrix4;
  tiny.m[0][0] = tiny.m[1][1] = tiny.m[2][2] = 1e-15;
  EXPECT_TRUE(InvertGeneralMatrix(tiny, inverse));
  EXPECT_DOUBLE_EQ(inverse.m[0][0], 1e15);
}

TEST(ViewMatrices, ProjectAndUnProject) {
  const TGlViewport vp{0, 0, 400, 300};
  const TMatrix4 mv = GlMultiply(GlTranslationMatrix(0, 0, -200), GlRotationMatrix(20, 1, 1, 0));
  const TMatrix4 pr = GlFrustumMatrix(-1, 1, -0.75, 0.75, 1, 1000);
  double x, y, z;
  ASSERT_TRUE(GluProject({10, 20, 30}, mv, pr, vp, x, y, z));
  TVector3 back;
  ASSERT_TRUE(GluUnProject(x, y, z, mv, pr, vp, back));
  ExpectNear(back, {10, 20, 30});
  // The eye point itself has clip w 0.
  EXPECT_FALSE(GluProject({0, 0, 200}, GlTranslationMatrix(0, 0, -200), pr, vp, x, y, z));
  TMatrix4 flat = IdentityMatrix4;
  flat.m[2][2] = 0;
  x = 5;
  EXPECT_FALSE(GluUnProject(1, 1, 0.5, flat, IdentityMatrix4, vp, back));
  EXPECT_FALSE(GluUnProject(1, 1, 0.5, IdentityMatrix4, IdentityMatrix4, {0, 0, 0, 0}, back));
  EXPECT_FALSE(GluProject({std::numeric_limits<double>::infinity(), 0, 0}, IdentityMatrix4, IdentityMatrix4,
                          vp, x, y, z));
  EXPECT_EQ(x, 5); // outputs untouched on failure
}

} // namespace
