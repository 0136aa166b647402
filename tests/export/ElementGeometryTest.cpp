// The element helpers of the export on an aggregate built in memory: model and display names,
// the turned-by-90 test, local and placement matrices, and the level order.
#include "export/ElementGeometry.h"
#include "config/AggregateTables.h"
#include "export/LdtWriter.h"
#include "graphics/geometry/Matrices.h"

#include <gtest/gtest.h>

namespace fendrel::dlx {
namespace {

class ElementGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    config::AllocateAggregateTables();
    config::TAggregateTables &t = config::Aggregate();
    t.counts.elementCount = 3;
    t.counts.attributeCount = 2;
    t.counts.sourceCount = 2;
    t.counts.photometryCount = 2;
    t.Header().name = "AGG";
    config::ElementRecord &e = t.Element(1);
    e.file = "..\\Symbols\\Lamp.dxf";
    e.scale = {1, 0.5, 2.25};
    e.position = {10, 20, 30};
    e.level = 3;
    t.Element(2).level = 1;
    t.Source(1).element = 1;
    t.Source(1).photometry = 1;
  }
  static config::ElementRecord &E() { return config::Aggregate().Element(1); }
  static void Rotate(double angle, std::uint8_t axis, geometry::TVector3 centre = {}) {
    E().rotations[0] = {angle, axis, centre};
    E().rotationCount = 2;
  }
  static void ExpectEqual(const geometry::TMatrix4 &a, const geometry::TMatrix4 &b) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-9) << i << "," << j;
  }
};

TEST_F(ElementGeometryTest, Names) {
  std::string model = "unchanged", display = "unchanged";
  ElementModelName(1, model);
  ElementDisplayName(1, display);
  EXPECT_EQ(model, "Lamp_1000_0500_2250");
  EXPECT_EQ(display, "Lamp");
  E().file = "Lamp";
  E().scale = {12.3456, 1, 1};
  ElementModelName(1, model);
  EXPECT_EQ(model, "Lamp_12346_1000_1000");
  for (int invalid : {0, 3, -1}) {
    std::string name = "kept";
    ElementModelName(invalid, name);
    ElementDisplayName(invalid, name);
    EXPECT_EQ(name, "kept");
  }
}

TEST_F(ElementGeometryTest, Turned90) {
  const struct {
    double angle;
    std::uint8_t axis;
    bool turned;
  } cases[] = {{-90, 2, true}, {90, 2, true}, {89.9999, 2, false}, {90, 1, false}, {0.000001, 2, false}};
  for (const auto &c : cases) {
    Rotate(c.angle, c.axis);
    EXPECT_EQ(ElementTurned90(1, 1), c.turned) << c.angle << " about " << int(c.axis);
    EXPECT_EQ(Turned90(), c.turned);
  }
  // The photometric rotation of the source's chosen tuple.
  Rotate(0, 2);
  config::Aggregate().Photometry(1).tuples[1].coefficients = {1, -90, 0};
  config::Aggregate().Source(1).chosenTuple = 2;
  EXPECT_TRUE(ElementTurned90(1, 1));
  config::Aggregate().Source(1).chosenTuple = 0;
  EXPECT_FALSE(ElementTurned90(1, 1));
  // A rule-based aggregate never turns.
  Rotate(90, 2);
  config::Aggregate().Header().ruleBased = 1;
  EXPECT_FALSE(ElementTurned90(1, 1));
  EXPECT_FALSE(Turned90());
}

TEST_F(ElementGeometryTest, LocalMatrix) {
  geometry::TMatrix4 m{};
  ElementLocalMatrix(1, false, false, m);
  ExpectEqual(m, geometry::MATH_TranslationMatrix({10, 20, 30}));
  // A rotation of 0.000001 degrees is ignored.
  Rotate(0.000001, 2);
  ElementLocalMatrix(1, true, false, m);
  ExpectEqual(m, geometry::MATH_TranslationMatrix({10, 20, 30}));
  // Scale then translation.
  ElementLocalMatrix(1, true, true, m);
  ExpectEqual(m, geometry::MATH_MatrixMultiplyAffine(geometry::MATH_ScaleMatrix(1, 0.5, 2.25),
                                                     geometry::MATH_TranslationMatrix({10, 20, 30})));
  // A quarter turn about Z moves the X axis onto Y.
  Rotate(90, 2);
  ElementLocalMatrix(1, true, false, m);
  EXPECT_NEAR(m.m[0][1], 1, 1e-9);
  EXPECT_NEAR(m.m[3][0], 10, 1e-9);
  // An invalid element leaves the output alone.
  geometry::TMatrix4 kept = geometry::MATH_ScaleMatrix(2, 2, 2), out = kept;
  ElementLocalMatrix(5, true, true, out);
  ExpectEqual(out, kept);
}

TEST_F(ElementGeometryTest, PlacementKeepsCentres) {
  Rotate(90, 2, {1, 2, 3});
  config::Aggregate().Header().centre = {5, 0, 0};
  config::Aggregate().Header().transform = geometry::IdentityMatrix4;
  geometry::TMatrix4 placement{}, rotation{};
  ElementPlacementMatrix(1, true, true, false, placement, rotation);
  EXPECT_DOUBLE_EQ(E().rotations[0].centre.x, 1);
  EXPECT_DOUBLE_EQ(E().rotations[0].centre.y, 2);
  EXPECT_DOUBLE_EQ(E().rotations[0].centre.z, 3);
  // Without a compiled drawing the base is 0: the element turns about the origin, then moves
  // by its position and by minus the reference centre.
  EXPECT_NEAR(placement.m[0][1], 1, 1e-9);
  EXPECT_NEAR(placement.m[3][0], 5, 1e-9);
  // No aggregate code: both outputs stay.
  config::Aggregate().Header().name.clear();
  geometry::TMatrix4 kept = geometry::MATH_ScaleMatrix(3, 3, 3), p2 = kept, r2 = kept;
  ElementPlacementMatrix(1, true, true, true, p2, r2);
  ExpectEqual(p2, kept);
  ExpectEqual(r2, kept);
}

TEST_F(ElementGeometryTest, Levels) {
  const struct {
    const char *a, *b;
    int difference;
  } cases[] = {
      {"1", "2", 2},
      {"2", "1", -2},
      {"1", "1", 0},
      // A text that names no valid element counts as level 0.
      {"9", "2", -1},
      {"x", "9", 0},
      {"", "1", -3},
      {"1 ", "1", -3},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CompareElementLevels(c.a, c.b), c.difference) << c.a << " - " << c.b;
}

} // namespace
} // namespace fendrel::dlx
