// The geometry of an instance's light sources: beam angles, reference axes, the placement and
// element transforms, the roll about the beam, the source build on small hand-made aggregates
// (the 150-entry limit, a failed calculation) and the preparation of the demo aggregates.
#include "photometry/InstanceGeometry.h"

#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/DemoCatalogueFixture.h"
#include "config/ElementTransforms.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/MessageTextHook.h"
#include "core/TextLookup.h"
#include "db/DbConnections.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/DMFoto.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace fendrel::photometry {
namespace {

using namespace geometry;

double MaxDiff(const TMatrix4 &a, const TMatrix4 &b) {
  double d = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      d = std::max(d, std::fabs(a.m[i][j] - b.m[i][j]));
  return d;
}

void ExpectNear(const TVector3 &actual, const TVector3 &expected, double tolerance, const char *what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(InstanceBeamAngles, DirectionsGiveWholeDegreeAzimuthAndTilt) {
  const double h = std::sqrt(0.5);
  const struct {
    TVector3 direction;
    bool sloping;
    int azimuth, tilt;
  } cases[] = {
      {{1, 0, 0}, true, 0, 90},        {{0, 1, 0}, true, 90, 90},   {{-1, 0, 0}, true, 180, 90},
      {{0, -1, 0}, true, 270, 90},     {{h, -h, 0}, true, 315, 90}, {{h, 0, -h}, true, 0, 45},
      {{-h, 0, h}, true, 180, 135},    {{0, 0, -1}, false, 90, 0},  {{0, 0, 1}, false, 90, 180},
      {{0, -1e-9, -1}, false, 270, 0}, {{0, 0, 0}, false, 90, 90},
  };
  for (const auto &c : cases) {
    int azimuth = -1, tilt = -1;
    EXPECT_EQ(DirectionToAngles(c.direction, azimuth, tilt), c.sloping)
        << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_EQ(azimuth, c.azimuth) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_EQ(tilt, c.tilt) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
  }
}

TEST(InstanceBeamAngles, HalfDegreesRoundToTheEvenWholeDegree) {
  // Horizontal beams whose azimuth comes out as an exact half degree.
  int ties = 0;
  for (const double half : {0.5, 1.5, 2.5, 10.5, 44.5, 45.5, 60.5, 89.5}) {
    const double t = half * DegToRad;
    const TVector3 d{std::cos(t), std::sin(t), 0};
    if (std::atan(d.y / d.x) * RadToDeg != half) continue;
    ++ties;
    int azimuth = -1, tilt = -1;
    ASSERT_TRUE(DirectionToAngles(d, azimuth, tilt));
    EXPECT_EQ(azimuth % 2, 0) << half;
    EXPECT_EQ(std::abs(azimuth - half), 0.5) << half;
  }
  EXPECT_GE(ties, 3);
}

TEST(InstanceBeamAngles, ReferenceAxisOfTheSixAxisDirections) {
  const struct {
    TVector3 direction, axis;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      {{-1, 0, 0}, {0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0}},
      {{0, -1, 0}, {-1, 0, 0}},
      {{0.03, 0.03, -0.99}, {-1, 0, 0}},
      {{0.6, 0.8, 0}, {1, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}},
  };
  for (const auto &c : cases) {
    TVector3 axis{9, 9, 9};
    ReferenceAxisForDirection(c.direction, axis);
    ExpectNear(axis, c.axis, 0, "axis");
  }
}

TEST(InstanceBeamAngles, VectorsAreCloseBelowATenthOfSummedDeviation) {
  double deviation = 0;
  EXPECT_TRUE(VectorsClose({1, 0, 0}, {0.97, 0.03, 0.02}, deviation));
  EXPECT_NEAR(deviation, 0.08, 1e-12);
  EXPECT_FALSE(VectorsClose({1, 0, 0}, {0.95, 0.03, -0.02}, deviation));
  EXPECT_NEAR(deviation, 0.1, 1e-12);
  EXPECT_FALSE(VectorsClose({0, 0, -1}, {0, 0, 1}, deviation));
  EXPECT_EQ(deviation, 2);
}

TEST(InstanceBeamAngles, RollOfABeamAboutItself) {
  const TMatrix4 S = ScaleMatrix(0.001, 0.001, 0.001);
  const TVector3 down{0, 0, -1};
  const double c30 = std::cos(30 * DegToRad), s30 = std::sin(30 * DegToRad);
  const struct {
    const char *what;
    double azimuth, tilt;
    TVector3 direction;
    TMatrix4 E;
    TVector3 reference;
    int roll;
  } cases[] = {
      // Straight down, unturned: the transverse axes differ by pi (azimuth 180), and the
      // third candidate, w + pi, leaves the reference axis where E has it.
      {"down", 180, 0, down, S, {-1, 0, 0}, 0},
      {"down, azimuth 0", 0, 0, down, S, {-1, 0, 0}, 0},
      // Turned 90 degrees about Z: w is pi/2; the rotation by 3pi/2 about the downward beam
      // takes (-1, 0, 0) to (0, -1, 0), where E puts it.
      {"down, turned", 180, 0, down, MatrixMultiplyAffine(RotationMatrixZ(90), S), {-1, 0, 0}, 270},
      // Tilted 30 degrees about X: none of the first four candidates keeps (1, 0, 0) in place;
      // the smallest deviation is the last candidate's, w − pi/2 = 0.
      {"tilted", 90, 30, {0, s30, -c30}, MatrixMultiplyAffine(RotationMatrixX(30), S), {1, 0, 0}, 0},
      // Along +X, unturned: w is 0 and accepted at once.
      {"along X", 0, 90, {1, 0, 0}, S, {0, 1, 0}, 0},
  };
  for (const auto &c : cases) {
    int roll = -1;
    BeamRollAngle(c.azimuth, c.tilt, c.direction, c.E, roll, c.reference);
    EXPECT_EQ(roll, c.roll) << c.what;
  }
}

class InstanceGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetPrompt(&prompt);
    config::AllocateAggregateTables();
    core::SetTextProvider([](int id) { return "text " + std::to_string(id); });
    instance = std::make_unique<TLuminaireInstance>();
  }
  int AddElement(const TVector3 &position, const TVector3 &scale = {1, 1, 1}) {
    config::TAggregateTables &t = config::Aggregate();
    const int e = t.counts.elementCount++;
    config::ClearRecord(t.Element(e));
    t.Element(e).number = e;
    t.Element(e).position = position;
    t.Element(e).scale = scale;
    t.Element(e).rotationCount = 1;
    return e;
  }
  void AddRotation(int e, double angle, std::uint8_t axis, const TVector3 &centre = {}) {
    config::ElementRecord &element = config::Aggregate().Element(e);
    element.rotations[static_cast<std::size_t>(element.rotationCount - 1)] = {angle, axis, centre};
    ++element.rotationCount;
  }
  int AddSource(int e, const TVector3 &position, const TVector3 &direction) {
    config::TAggregateTables &t = config::Aggregate();
    const int s = t.counts.sourceCount++;
    config::ClearRecord(t.Source(s));
    t.Source(s).number = s;
    t.Source(s).element = e;
    t.Source(s).position = position;
    t.Source(s).direction = direction;
    return s;
  }
  // A global angle acting on element e about axis through centre, with the given factor.
  int AddAngle(int e, std::uint8_t axis, const TVector3 &centre, double factor = 1) {
    config::TAggregateTables &t = config::Aggregate();
    const int g = t.counts.angleCount++;
    config::ClearRecord(t.Angle(g));
    t.Angle(g).number = g;
    t.Angle(g).elements[0] = e;
    t.Angle(g).rotations[0] = {0, axis, centre};
    t.Angle(g).factors[0] = factor;
    t.Angle(g).entryCount = 2;
    t.InvalidateIndexes();
    return g;
  }
  TVector3 Point(const TVector3 &p, const TMatrix4 &m) { return MATH_TransformPointRec(p, m); }

  platform::ScriptedPrompt prompt;
  std::unique_ptr<TLuminaireInstance> instance;
};

TEST_F(InstanceGeometryTest, PlacementWithReferencePointScaleRotationsAndPosition) {
  TMatrix4 m;
  // All zero: the identity, kept in the instance.
  InstanceTransform(*instance, m, 1, 1, 1);
  EXPECT_EQ(MaxDiff(instance->placement, IdentityMatrix4), 0);
  EXPECT_EQ(MaxDiff(m, IdentityMatrix4), 0);

  config::Aggregate().Header().centre = {10, 20, 30};
  instance->position = {1, 2, 3};
  InstanceTransform(*instance, m, 0.001, 0.001, 0.001);
  ExpectNear(Point({110, 20, 30}, m), {1.1, 2, 3}, 1e-12, "shifted and scaled");

  // Rx before Rz: (1, 0, 0) stays on X under Rx(90) and goes to Y under Rz(90); the other
  // order would give Z.
  config::Aggregate().Header().centre = {};
  instance->position = {};
  instance->rotationX = 90;
  instance->rotationZ = 90;
  InstanceTransform(*instance, m, 1, 1, 1);
  ExpectNear(Point({1, 0, 0}, m), {0, 1, 0}, 1e-12, "rotation order");

  // Rotations of 1e-8 degrees or less are left out; the placement comes first.
  instance->rotationX = 1e-9;
  instance->rotationZ = -1e-9;
  instance->placement = TranslationMatrix({5, 0, 0});
  InstanceTransform(*instance, m, 2, 2, 2);
  EXPECT_EQ(MaxDiff(m, MatrixMultiplyAffine(TranslationMatrix({5, 0, 0}), ScaleMatrix(2, 2, 2))), 0);
  ExpectNear(Point({1, 0, 0}, m), {12, 0, 0}, 0, "placement, then scale");
}

TEST_F(InstanceGeometryTest, ElementTransforms) {
  const int plain = AddElement({100, 200, 300});
  TMatrix4 m;
  InstElementTransform(*instance, plain, m);
  EXPECT_EQ(MaxDiff(m, TranslationMatrix({100, 200, 300})), 0) << "a pure translation";
  for (int outside : {0, -1, plain + 1}) {
    InstElementTransform(*instance, outside, m);
    EXPECT_EQ(MaxDiff(m, IdentityMatrix4), 0) << outside;
  }

  // Scale, then its own rotation about a centre the scale moves, then the position.
  const int turned = AddElement({600, 0, 0}, {2, 1, 1});
  AddRotation(turned, 90, 2, {10, 0, 0});
  AddRotation(turned, 1e-9, 0); // too small to count
  InstElementTransform(*instance, turned, m);
  // (30, 0, 0) scaled is (60, 0, 0); about (20, 0, 0) by 90 degrees it goes to (20, 40, 0).
  ExpectNear(Point({30, 0, 0}, m), {620, 40, 0}, 1e-12, "own rotation");

  // A global angle turns the element by the instance's value times its factor, about its
  // centre as the scale and own rotations place it; a value of 0 adds nothing.
  const int g = AddAngle(plain, 0, {0, 0, -40}, 0.5);
  config::Aggregate().Angle(g).rotations[0].angle = 77; // the aggregate's value does not count
  InstPutAngolo(g, *instance, 0);
  InstElementTransform(*instance, plain, m);
  EXPECT_EQ(MaxDiff(m, TranslationMatrix({100, 200, 300})), 0) << "angle 0";
  InstPutAngolo(g, *instance, 180);
  InstElementTransform(*instance, plain, m);
  // (0, 0, -20) is 20 above the centre; turned 90 degrees about X it lies 20 along −Y.
  ExpectNear(Point({0, 0, -20}, m), {100, 180, 260}, 1e-12, "global angle");
}

TEST_F(InstanceGeometryTest, SourcesOfTheEnabledElementsInMetres) {
  const int body = AddElement({0, 0, 0});
  const int side = AddElement({600, 0, 0});
  AddRotation(side, 90, 2);
  const int off = AddElement({0, 0, 0});
  AddSource(body, {0, 0, -30}, {0, 0, -1});
  AddSource(side, {0, 0, -30}, {0, 0, -1});
  AddSource(off, {0, 0, -30}, {0, 0, -1});
  AddSource(body, {100, 0, 0}, {1, 0, 0});
  AddSource(body, {0, 0, 0}, {0, 0, 0});            // no direction
  config::Aggregate().Element(off).formulaFlag = 1; // its rule has no formula: disabled

  InstBuildSources(*instance, false);
  ASSERT_EQ(instance->sourceCount, 4);
  const struct {
    int source;
    TVector3 position;
    std::array<float, 3> beam;
    float azimuth, tilt, roll;
  } expected[] = {
      {1, {0, 0, -0.03}, {0, 0, -1}, 180, 0, 0},
      {4, {0.1, 0, 0}, {1, 0, 0}, 0, 90, 0},
      {5, {0, 0, 0}, {0, 0, 0}, 90, 90, 0},
      {2, {0.6, 0, -0.03}, {0, 0, -1}, 180, 0, 270},
  };
  for (int k = 0; k < 4; ++k) {
    const InstanceSourceEntry &entry = instance->sources[static_cast<std::size_t>(k)];
    const auto &x = expected[k];
    const TVector3 &direction = config::Aggregate().Source(x.source).direction;
    EXPECT_EQ(entry.sourceNumber, x.source) << k;
    EXPECT_EQ(entry.active, 1) << k;
    ExpectNear(entry.position, x.position, 1e-15, "position");
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(entry.beamDirection[i], x.beam[i], 1e-7) << k;
    EXPECT_EQ(entry.sourceDirection,
              (std::array<float, 3>{static_cast<float>(direction.x), static_cast<float>(direction.y),
                                    static_cast<float>(direction.z)}))
        << k;
    EXPECT_EQ(entry.azimuth, x.azimuth) << k;
    EXPECT_EQ(entry.tilt, x.tilt) << k;
    EXPECT_EQ(entry.roll, x.roll) << k;
  }

  // A rebuild starts again from nothing.
  config::Aggregate().Element(side).formulaFlag = 1;
  InstBuildSources(*instance, false);
  EXPECT_EQ(instance->sourceCount, 3);
}

TEST_F(InstanceGeometryTest, AVerticalBeamTakesItsAzimuthFromTheInstanceTurnedAboutY) {
  const int body = AddElement({0, 0, 0});
  AddSource(body, {0, 0, 0}, {0, 0, -1});
  AddSource(body, {0, 0, 0}, {0, 0, 1});
  // Turned about Z, the small turn about Y that comes before it tips the beam along −Y,
  // down or up (turned the other way).
  instance->rotationZ = 90;
  InstBuildSources(*instance, false);
  ASSERT_EQ(instance->sourceCount, 2);
  EXPECT_EQ(instance->sources[0].azimuth, 270);
  EXPECT_EQ(instance->sources[0].tilt, 0);
  EXPECT_EQ(instance->sources[1].azimuth, 270);
  EXPECT_EQ(instance->sources[1].tilt, 180);
  // The instance itself keeps its rotation about Y.
  EXPECT_EQ(instance->rotationY, 0);
}

TEST_F(InstanceGeometryTest, The151stActiveSourceIsLeftOutWithOneLogLine) {
  const int a = AddElement({0, 0, 0});
  const int b = AddElement({0, 0, 0});
  for (int s = 0; s < 100; ++s)
    AddSource(a, {static_cast<double>(s), 0, 0}, {0, 0, -1});
  for (int s = 0; s < 60; ++s)
    AddSource(b, {static_cast<double>(s), 0, 0}, {0, 0, -1});
  core::ScopedLogCapture log;
  InstBuildSources(*instance, false);
  EXPECT_EQ(instance->sourceCount, kMaxInstanceSources);
  EXPECT_EQ(instance->sources[149].sourceNumber, 150);
  EXPECT_NEAR(instance->sources[149].position.x, 0.049, 1e-15);
  const auto lines = log.Lines();
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string &l) { return l.rfind("InstBuildSources:", 0) == 0; }),
            1);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "InstBuildSources: more than 150 active light sources; source 151 of element 2 and the "
                      "rest are left out"),
            lines.end());
}

// Two sources that name a photometry whose curve exists nowhere, so their calculation fails.
class FailedCalculationTest : public InstanceGeometryTest {
protected:
  void SetUp() override {
    InstanceGeometryTest::SetUp();
    const int body = AddElement({0, 0, 0});
    config::TAggregateTables &t = config::Aggregate();
    t.counts.photometryCount = 2;
    config::ClearRecord(t.Photometry(1));
    t.Source(AddSource(body, {0, 0, -30}, {0, 0, -1})).photometry = 1;
    t.Source(AddSource(body, {0, 0, 30}, {0, 0, 1})).photometry = 1;
  }
};

TEST_F(FailedCalculationTest, AFailedCalculationGoesToTheMessageHookWhenOneIsInstalled) {
  core::ScopedLogCapture quiet;
  std::vector<std::string> shown;
  core::MessageTextHook = [&](const std::string &text) { shown.push_back(text); };
  InstBuildSources(*instance, true);
  // The failed entry stays in the list with its code and coefficients, so the second source
  // shares it and its calculation counts as done.
  EXPECT_EQ(shown, (std::vector<std::string>{"text 3694"})) << ::testing::PrintToString(quiet.Lines());
  EXPECT_EQ(instance->sourceCount, 2) << "the entries keep their geometry";
  EXPECT_NEAR(instance->sources[1].position.z, 0.03, 1e-15);
}

TEST_F(FailedCalculationTest, WithoutAMessageHookAFailedCalculationShowsNothing) {
  core::ScopedLogCapture quiet;
  InstBuildSources(*instance, true);
  EXPECT_TRUE(prompt.shown.empty());
  InstBuildSources(*instance, false);
  EXPECT_TRUE(prompt.shown.empty());
}

// The demo aggregates as the configurator prepares them for an export.
class DemoInstanceGeometryTest : public config::test::DemoCatalogueFixture {
protected:
  void SetUp() override {
    DemoCatalogueFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
    ASSERT_TRUE(InstAllocInstance(kWorkingInstance2));
    int type = -1;
    ASSERT_TRUE(InstNewLuminaireType(type));
    InstanceStore().currentLuminaireType = type;
  }
  void TearDown() override {
    dmConf.reset();
    DemoCatalogueFixture::TearDown();
  }
  void Set(const std::string &code, const std::string &value) {
    const int a = config::FindAttribute(code);
    ASSERT_GT(a, 0) << code;
    config::SetAttributeValue(a, value);
    config::RunGenerationLoop();
  }
  TLuminaireInstance &Working(int n) {
    TLuminaireInstance *record = nullptr;
    InstGetInstance(n, record);
    return *record;
  }
  std::unique_ptr<config::TDMConf> dmConf;
};

TEST_F(DemoInstanceGeometryTest, FEN24STWithItsSecondSideTurnedBy90Degrees) {
  ASSERT_TRUE(Load("FEN24ST"));
  config::RunGenerationLoop();
  Set("LINEA", "FN24");
  Set("TOPOLOGIA", "L");
  InstPreparePrimaryWorkInstance();
  InstPrepareSecondaryWorkInstance();
  for (int n : {kWorkingInstance, kWorkingInstance2}) {
    const TLuminaireInstance &instance = Working(n);
    ASSERT_EQ(instance.sourceCount, 2) << n;
    const InstanceSourceEntry &body = instance.sources[0], &side = instance.sources[1];
    EXPECT_EQ(body.sourceNumber, 1);
    ExpectNear(body.position, {0, 0, -0.03}, 1e-15, "body");
    EXPECT_EQ(std::make_tuple(body.azimuth, body.tilt, body.roll), std::make_tuple(180.f, 0.f, 0.f));
    EXPECT_EQ(side.sourceNumber, 2);
    ExpectNear(side.position, {0.6, 0, -0.03}, 1e-15, "side");
    EXPECT_EQ(std::make_tuple(side.azimuth, side.tilt, side.roll), std::make_tuple(180.f, 0.f, 270.f));
  }

  // The straight topology leaves the second side out.
  Set("TOPOLOGIA", "LIN");
  InstPreparePrimaryWorkInstance();
  EXPECT_EQ(Working(kWorkingInstance).sourceCount, 1);
}

// Without the optional user database the user pass looks for its tables on the catalogue's
// connection, which has none of them: the preparation learns that once and never waits for
// the table layer's retries.
TEST_F(DemoInstanceGeometryTest, WithoutTheUserTablesThePreparationNeverWaits) {
  db::DbConnections().ActiveUserHdbc = &db::DbConnections().BvHdbcNet;
  std::unique_ptr<TDMFoto> module;
  {
    core::ScopedLogCapture quiet;
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }
  dmConf = std::make_unique<config::TDMConf>(nullptr);
  ASSERT_TRUE(Load("FEN24RB"));
  config::RunGenerationLoop();
  clock.sleeps.clear();
  core::ScopedLogCapture quiet;
  for (int run = 0; run < 2; ++run) {
    InstPreparePrimaryWorkInstance();
    EXPECT_EQ(std::accumulate(clock.sleeps.begin(), clock.sleeps.end(), 0), 0) << run;
    EXPECT_EQ(Working(kWorkingInstance).sourceCount, 2) << run;
  }
  dmConf.reset();
  module.reset();
}

TEST_F(DemoInstanceGeometryTest, FEN24RBWithItsArmTilted) {
  dmConf = std::make_unique<config::TDMConf>(nullptr);
  ASSERT_TRUE(Load("FEN24RB"));
  config::RunGenerationLoop();
  const int arm = config::FindElement("ARM");
  ASSERT_GT(arm, 0);
  // TILT turns the arm about X through (0, 0, -40); the arm sits 40 below the body.
  config::SetAngleValue(1, 30);
  InstPreparePrimaryWorkInstance();
  const TLuminaireInstance &instance = Working(kWorkingInstance);
  EXPECT_EQ(instance.angles[0], 30);
  ASSERT_EQ(instance.sourceCount, 2);
  const InstanceSourceEntry &body = instance.sources[0], &armSource = instance.sources[1];
  EXPECT_EQ(body.sourceNumber, 1);
  // Side 1 runs from the origin: the body's source sits at the middle of its 1200 mm.
  ExpectNear(body.position, {0.6, 0, -0.03}, 1e-15, "body");
  EXPECT_EQ(std::make_tuple(body.azimuth, body.tilt, body.roll), std::make_tuple(180.f, 0.f, 0.f));
  // The arm's source formula puts the source at (40, 0, -25), 15 above the centre: turned 30
  // degrees about X it moves to (40, −15 sin 30, −40 + 15 cos 30), then 40 down with the arm.
  EXPECT_EQ(armSource.sourceNumber, 2);
  ExpectNear(config::Aggregate().Source(2).position, {40, 0, -25}, 0, "the formula's position");
  ExpectNear(armSource.position, {0.04, -0.0075, (-80 + 15 * std::cos(30 * DegToRad)) / 1000}, 1e-15, "arm");
  EXPECT_NEAR(armSource.beamDirection[1], 0.5, 1e-7);
  EXPECT_EQ(std::make_tuple(armSource.azimuth, armSource.tilt, armSource.roll),
            std::make_tuple(90.f, 30.f, 0.f));
}

} // namespace
} // namespace fendrel::photometry
