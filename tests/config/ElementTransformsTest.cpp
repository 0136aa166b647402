// Element transforms and global angles: rotation records as matrices, the world matrix with
// scale, an own rotation about a centre and a factored global angle, its rotation-only form,
// and setting, resetting and mapping angle values.
#include "ModelFixture.h"

#include "config/ElementTransforms.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Vectors.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace fendrel::config {
namespace {

using geometry::MATH_TransformPointRec;
using test::ModelFixture;

class ElementTransformsTest : public ModelFixture {};

void ExpectPoint(const TVector3 &p, double x, double y, double z, const char *what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
  EXPECT_NEAR(p.z, z, 1e-9) << what;
}

TEST_F(ElementTransformsTest, RotationRecordAboutItsAxisAndCentre) {
  struct Case {
    std::uint8_t axis;
    TVector3 in, out;
  } cases[] = {
      {2, {1, 0, 0}, {0, 1, 0}}, // Z: x turns to y
      {0, {0, 1, 0}, {0, 0, 1}}, // X: y turns to z
      {1, {0, 0, 1}, {1, 0, 0}}, // Y: z turns to x
  };
  for (const Case &c : cases) {
    RotationRecord r{90, c.axis, {}};
    ExpectPoint(MATH_TransformPointRec(c.in, RotationRecordMatrix(r, geometry::IdentityMatrix4, 1, true)),
                c.out.x, c.out.y, c.out.z, "axis");
  }
  // About the centre (10, 0, 0) moved by C to (20, 0, 0); a factor of 0.5 halves 180 degrees.
  RotationRecord r{180, 2, {10, 0, 0}};
  TMatrix4 C = geometry::IdentityMatrix4;
  C.m[0][0] = 2;
  const TMatrix4 M = RotationRecordMatrix(r, C, 0.5, true);
  ExpectPoint(MATH_TransformPointRec({21, 0, 0}, M), 20, 1, 0, "about the moved centre");
  ExpectPoint(MATH_TransformPointRec({21, 0, 0}, RotationRecordMatrix(r, C, 0.5, false)), 0, 21, 0,
              "about the origin");
  // A centre within 1e-5 (squared) of the origin counts as the origin.
  RotationRecord near{90, 2, {0.001, 0.001, 0}};
  ExpectPoint(MATH_TransformPointRec({1, 0, 0}, RotationRecordMatrix(near, C, 1, true)), 0, 1, 0,
              "near origin");
}

TEST_F(ElementTransformsTest, WorldMatrixScalesTurnsAndMoves) {
  const int e = AddElement("BODY");
  ElementRecord &element = T().Element(e);
  element.scale = {2, 1, 1};
  element.position = {100, 0, 0};
  // Own rotation: 90 degrees about Z around (10, 0, 0), taken through the scale to (20, 0, 0).
  element.rotations[0] = {90, 2, {10, 0, 0}};
  element.rotationCount = 2;
  // A global angle of 90 with factor 2 about X (180 degrees about X).
  const int g = AddAngle("ROT");
  AddAngleEntry(g, e, 0, {}, 2);
  SetAngleValue(g, 90);

  TMatrix4 world;
  ElementWorldMatrix(e, world);
  // (11, 0, 0): scaled (22, 0, 0); turned about (20, 0, 0) to (20, 2, 0); X by 180 to
  // (20, -2, 0); moved to (120, -2, 0).
  ExpectPoint(MATH_TransformPointRec({11, 0, 0}, world), 120, -2, 0, "world");

  TMatrix4 rotation;
  ElementRotationMatrix(e, rotation);
  // No scale and no move: (11, 0, 0) about (10, 0, 0) to (10, 1, 0), then X 180: (10, -1, 0).
  ExpectPoint(MATH_TransformPointRec({11, 0, 0}, rotation), 10, -1, 0, "rotation only");

  // Angles of zero count as none.
  SetAngleValue(g, 0);
  element.rotations[0].angle = 0;
  ElementWorldMatrix(e, world);
  ExpectPoint(MATH_TransformPointRec({1, 1, 1}, world), 102, 1, 1, "scale and move only");
}

// The matrices composed the long way, one rotation record matrix after another, as a reference
// for the one-walk build.
TMatrix4 ReferenceProduct(const ElementRecord &element, const std::vector<TAngleAction> &actions,
                          const TMatrix4 &start, const TMatrix4 &ownBase) {
  TMatrix4 M = start;
  for (int k = 1; k < element.rotationCount; ++k) {
    const RotationRecord &r = element.rotations[static_cast<std::size_t>(k - 1)];
    if (r.angle != 0) M = geometry::MatrixMultiplyAffine(M, RotationRecordMatrix(r, ownBase, 1, true));
  }
  const TMatrix4 globalBase = M;
  for (const TAngleAction &a : actions)
    if (a.rotation->angle != 0)
      M = geometry::MatrixMultiplyAffine(M, RotationRecordMatrix(*a.rotation, globalBase, a.factor, true));
  return M;
}

TEST_F(ElementTransformsTest, BothMatricesFromOneWalkMatchTheRecordByRecordProduct) {
  struct Case {
    const char *what;
    TVector3 scale, position;
    std::vector<RotationRecord> own;
    std::vector<std::tuple<std::uint8_t, TVector3, double, double>> global; // axis, centre, factor, value
  } cases[] = {
      {"at rest", {1, 1, 1}, {0, 0, 0}, {}, {}},
      {"scaled and moved", {2, 0.5, 3}, {100, -20, 7}, {}, {}},
      {"own turns off centre", {2, 1, 1}, {5, 0, 0}, {{90, 2, {10, 0, 0}}, {30, 0, {0, 4, -2}}}, {}},
      {"global turns, every axis", {1, 1, 1}, {0, 0, 0}, {},
       {{0, {}, 1, 33}, {1, {1, 2, 3}, 0.5, 33}, {2, {-7, 0, 0}, -2, 33}}},
      {"all together", {1.5, 2, 0.25}, {300, 40, -12},
       {{45, 1, {3, 0, 1}}, {-60, 2, {}}},
       {{2, {600, 0, 0}, 1, 90}, {0, {0, 0, 0.001}, 1, 15}, {1, {2, 2, 2}, 3, -40}, {7, {1, 0, 0}, 1, 20}}},
  };
  for (const Case &c : cases) {
    T().counts.elementCount = 1;
    T().counts.angleCount = 1;
    const int e = AddElement("E");
    ElementRecord &element = T().Element(e);
    element.scale = c.scale;
    element.position = c.position;
    for (const RotationRecord &r : c.own) element.rotations[static_cast<std::size_t>(element.rotationCount++ - 1)] = r;
    for (const auto &[axis, centre, factor, value] : c.global) {
      const int g = AddAngle("G");
      AddAngleEntry(g, e, axis, centre, factor);
      SetAngleValue(g, value);
    }
    const auto &actions = T().AngleActionsOf(e);
    const TMatrix4 S = geometry::ScaleMatrix(c.scale.x, c.scale.y, c.scale.z);
    TMatrix4 expectedWorld = ReferenceProduct(element, actions, S, S);
    expectedWorld = geometry::MatrixMultiply(expectedWorld, geometry::TranslationMatrix(c.position));
    const TMatrix4 expectedRotation =
        ReferenceProduct(element, actions, geometry::IdentityMatrix4, geometry::IdentityMatrix4);

    TMatrix4 world, rotation, worldAlone, rotationAlone;
    ElementMatrices(e, world, rotation);
    ElementWorldMatrix(e, worldAlone);
    ElementRotationMatrix(e, rotationAlone);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(world.m[i][j], expectedWorld.m[i][j], 1e-9) << c.what << " world " << i << j;
        EXPECT_NEAR(rotation.m[i][j], expectedRotation.m[i][j], 1e-9) << c.what << " rotation " << i << j;
        EXPECT_EQ(worldAlone.m[i][j], world.m[i][j]) << c.what;
        EXPECT_EQ(rotationAlone.m[i][j], rotation.m[i][j]) << c.what;
      }
  }
}

TEST_F(ElementTransformsTest, ElementsOutsideTheTableLeaveTheOutput) {
  AddElement("BODY");
  TMatrix4 out{};
  out.m[0][0] = 42;
  ElementWorldMatrix(0, out);
  ElementWorldMatrix(2, out);
  ElementRotationMatrix(601, out);
  EXPECT_EQ(out.m[0][0], 42);
}

TEST_F(ElementTransformsTest, AnglesActOnTheirElements) {
  const int e1 = AddElement("A"), e2 = AddElement("B"), e3 = AddElement("C");
  const int g = AddAngle("ROT");
  AddAngleEntry(g, e2, 2);
  AddAngleEntry(g, e1, 2);
  AddAngleEntry(g, e2, 1);
  int j = 0;
  EXPECT_TRUE(FindAngleElementIndex(g, e2, j));
  EXPECT_EQ(j, 1);
  EXPECT_TRUE(FindAngleElementIndex(g, e1, j));
  EXPECT_EQ(j, 2);
  EXPECT_FALSE(FindAngleElementIndex(g, e3, j));
  EXPECT_EQ(j, -1);
  EXPECT_FALSE(FindAngleElementIndex(g + 1, e1, j)) << "not a counted angle";
  EXPECT_TRUE(AngleActsOnElement(g, e1));
  EXPECT_FALSE(AngleActsOnElement(g, e3));

  T().Angle(g).defaultValue = 30;
  SetAngleValue(g, 45);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(T().Angle(g).rotations[static_cast<std::size_t>(k)].angle, 45);
  EXPECT_EQ(T().Angle(g).rotations[3].angle, 0) << "entries past the count stay";
  SetAngleValue(g + 1, 45); // nothing
  EXPECT_EQ(T().Angle(g + 1).rotations[0].angle, 0);
  ResetAngles();
  EXPECT_EQ(T().Angle(g).rotations[2].angle, 30);
}

TEST_F(ElementTransformsTest, MapAngleValueWrapsThenMaps) {
  const int g = AddAngle("ROT");
  GlobalAngleRecord &angle = T().Angle(g);
  angle.rangeMin = 0;
  angle.rangeMax = 90;
  angle.outputMin = 0;
  angle.outputMax = 180;
  struct Case {
    double in, out;
  } cases[] = {{45, 90}, {405, 90}, {-315, 90}, {0, 0}, {90, 180}};
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(MapAngleValue(g, c.in), c.out) << c.in;
  EXPECT_EQ(MapAngleValue(g + 1, 405), 405) << "other angles: unchanged";

  // A range without width answers the output minimum, never an infinite or undefined value.
  angle.rangeMin = angle.rangeMax = 30;
  angle.outputMin = 10;
  angle.outputMax = 20;
  for (double v : {30.0, 45.0, 390.0}) {
    const double mapped = MapAngleValue(g, v);
    EXPECT_TRUE(std::isfinite(mapped)) << v;
    EXPECT_EQ(mapped, 10) << v;
  }
}

} // namespace
} // namespace fendrel::config
