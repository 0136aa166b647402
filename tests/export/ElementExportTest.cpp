// Element objects and placement on the demo aggregate FEN24RB with the real luminaire-data
// components: the kinds' level rules, the data item's own rotations, rotatable angles and
// position, the light-emitting objects' orientation and position, and the global rotation of
// the angle text. ExportElement is called directly on hand-set levels and export slots.
#include "ExportFixture.h"

#include "config/AggregateTables.h"
#include "core/ProgramSettings.h"
#include "export/ComponentWrappers.h"
#include "export/DataItemTree.h"
#include "export/ElementExport.h"
#include "export/ElementGeometry.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/InstanceStore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;
using geometry::TMatrix4;
using geometry::TVector3;
using platform::dialux::TULDRotationRange;
using platform::dialux::TULDVector;

constexpr const char *kLevelOneMissing = "DLX_DataItem:  level 1 data item not found";

void ExpectVector(const TULDVector &v, double x, double y, double z, const std::string &what = {}) {
  EXPECT_NEAR(v.X, x, 1e-9) << what;
  EXPECT_NEAR(v.Y, y, 1e-9) << what;
  EXPECT_NEAR(v.Z, z, 1e-9) << what;
}

class ElementExportTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(Load("FEN24RB"));
    // The main window puts the luminaire's placement at the identity before an export.
    T().Header().transform = geometry::IdentityMatrix4;
    symbols = WritePlaceholderModels();
    if (HasFailure()) return;
    body = Element("BODY");
    cap1 = Element("CAP1");
    kit = Element("KIT");
    arm = Element("ARM");
    joint = Element("JOINT");
    for (int s = 1; s < T().counts.sourceCount; ++s) {
      if (T().Source(s).element == body) bodySource = s;
      if (T().Source(s).element == arm) armSource = s;
    }
    ASSERT_GE(bodySource, 1);
    ASSERT_GE(armSource, 1);
    spare = AngleNumber("SPARE");

    ExportTree().luminaireId = [] { return 4242; };
    ASSERT_TRUE(InitLuminaireExport());
    ExportTree().BaseLevel = 1;
    window.log.clear();
    FillSlot(1);
  }
  static config::TAggregateTables &T() { return config::Aggregate(); }
  static TExportTree &Tree() { return ExportTree(); }
  static TLevelRecord &Level(int n) { return Tree().LevelRecords[static_cast<std::size_t>(n)]; }
  static int Element(const char *name) {
    const int e = T().FindElementIndexed(name);
    EXPECT_GE(e, 1) << name;
    return e;
  }
  static int AngleNumber(const char *name) {
    for (int g = 1; g < T().counts.angleCount; ++g)
      if (T().Angle(g).name == name) return g;
    ADD_FAILURE() << name;
    return 0;
  }

  // Slot 1: L840 with its photometric file; the demo's emergency coefficient gives both a
  // normal (two spectra) and an emergency object.
  void FillSlot(int n) {
    const TWrite w = Write({"FN24"}, "FN24O840", "L840");
    ASSERT_EQ(w.result, ldtWritten);
    SourceExportRecord &slot = ExportContext().SourceExports[static_cast<std::size_t>(n)];
    slot.photometricFileName = "SOURCE_1.LDT";
    slot.lampCount = 2;
    slot.totalPower = 52;
    slot.product.CodiceProdotto = "LR00012";
    config::LampRecord &lamp = ExportContext().SourceLamps[static_cast<std::size_t>(n)];
    lamp.Lampada = "L840";
    lamp.Potenza = 24;
    lamp.Flusso = 3200;
    lamp.Dummy1 = "LED";
  }

  // The element's own rotations replaced by these (angle, axis, centre).
  static void Rotations(int e, std::vector<config::RotationRecord> records) {
    config::ElementRecord &element = T().Element(e);
    element.rotations = {};
    for (std::size_t i = 0; i < records.size(); ++i)
      element.rotations[i] = records[i];
    element.rotationCount = static_cast<std::int32_t>(records.size()) + 1;
  }

  // A standalone element, as the geometry pass exports one.
  static void Standalone(int e, int level) { ExportElement(9, -1, e, -1, -1, level, {}, false); }

  static TDataItemRef ItemOf(int level) { return Level(level).item; }

  static std::vector<TLeoRef> ObjectsOf(const TDataItemRef &item) {
    std::vector<TLeoRef> objects = item->LightEmittingObjs();
    objects.insert(objects.end(), item->EmergencyObjs().begin(), item->EmergencyObjs().end());
    return objects;
  }

  fs::path symbols;
  int body = 0, cap1 = 0, kit = 0, arm = 0, joint = 0;
  int bodySource = 0, armSource = 0, spare = 0;
};

// ---------------------------------------------------------------- kinds and levels

TEST_F(ElementExportTest, TwoAngleKindsNeedALevelOneItem) {
  const struct {
    std::uint8_t kind;
    int level;
  } cases[] = {{5, 2}, {6, 2}, {6, 3}, {7, 1}, {8, 1}, {7, 2}};
  for (const bool invalid : {false, true})
    for (const auto &c : cases) {
      window.log.clear();
      Tree().InvalidConfiguration = invalid;
      ExportElement(c.kind, 1, arm, 0, armSource, c.level, {10, 0, 0}, false);
      EXPECT_EQ(window.log, std::vector<std::string>{kLevelOneMissing}) << int(c.kind);
      EXPECT_EQ(Tree().InvalidConfiguration, invalid);
      EXPECT_TRUE(Tree().DataItemList.empty());
      EXPECT_TRUE(Tree().LeoList.empty());
      EXPECT_TRUE(Tree().luminaire->DataItems().empty());
    }
  // Kind 5 on level 1 makes the level-1 item itself.
  window.log.clear();
  ExportElement(5, 1, arm, 0, armSource, 1, {}, false);
  EXPECT_TRUE(window.log.empty()) << window.log.front();
  ASSERT_NE(ItemOf(1), nullptr);
  EXPECT_EQ(Level(1).element, arm);
}

TEST_F(ElementExportTest, PrepareElementModel) {
  EXPECT_FALSE(PrepareElementModel(joint, -1, false));
  EXPECT_TRUE(PrepareElementModel(joint, -1, true));
  EXPECT_TRUE(PrepareElementModel(joint, 0, false));
  EXPECT_TRUE(PrepareElementModel(body, -1, false));
  T().Element(joint).file = "sub\\Dummy.dxf"; // folder and extension cut, case folded
  EXPECT_FALSE(PrepareElementModel(joint, -1, false));
}

TEST_F(ElementExportTest, PlainPathOfADummyExportsNothing) {
  Standalone(body, 1);
  for (std::uint8_t kind : {3, 4, 5, 6, 7, 8}) {
    ExportElement(kind, 1, joint, -1, -1, 2, {}, false);
    EXPECT_EQ(Tree().DataItemList.size(), 1u) << int(kind);
  }
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ElementExportTest, DummyOnTheLightPathAttachesToTheLevelItem) {
  Standalone(body, 1);
  Standalone(arm, 2);
  const TDataItemRef armItem = ItemOf(2);
  const std::size_t items = Tree().DataItemList.size();
  // The joint's objects hang on the arm's item; no item of its own, the arm's placement kept.
  const TULDVector before = armItem->GetPosition();
  ExportElement(3, 1, joint, 0, armSource, 2, {}, false);
  EXPECT_EQ(Tree().DataItemList.size(), items);
  EXPECT_EQ(ItemOf(2), armItem);
  EXPECT_EQ(armItem->LightEmittingObjs().size(), 2u);
  EXPECT_EQ(armItem->EmergencyObjs().size(), 1u);
  ExpectVector(armItem->GetPosition(), before.X, before.Y, before.Z);
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ElementExportTest, RealModelWithoutSourceGoesOneLevelDeeper) {
  Standalone(body, 1);
  Standalone(arm, 2);
  ExportElement(4, 1, kit, -1, -1, 2, {}, false);
  ASSERT_NE(ItemOf(3), nullptr);
  EXPECT_EQ(Level(3).element, kit);
  EXPECT_EQ(Level(2).element, arm);
}

TEST_F(ElementExportTest, JointOfASharedBranchIsAPlaceholderMovedBackByTheJoint) {
  Standalone(body, 1);
  const std::size_t before = Tree().DataItemList.size();
  ExportElement(6, 1, arm, 0, armSource, 1, {100, 0, -40}, true);
  ASSERT_EQ(Tree().DataItemList.size(), before + 1);
  const TDataItemRef item = ItemOf(1);
  EXPECT_EQ(item->ItemName(), "dm_FN24ARM");
  EXPECT_EQ(Level(1).dummyModel, 1);
  EXPECT_TRUE(item->LightEmittingObjs().empty()); // a placeholder carries no sources
  // ARM sits at (0, 0, -40) mm: minus the joint gives (-100, 0, 0) mm.
  ExpectVector(item->GetPosition(), -0.1, 0, 0);
}

// ---------------------------------------------------------------- the data item

TEST_F(ElementExportTest, OwnRotationsOfTheDataItem) {
  const auto Z = [](double a) { return config::RotationRecord{a, 2, {}}; };
  const auto X = [](double a) { return config::RotationRecord{a, 0, {}}; };
  // One plain rotation is added as it stands (-30 stays -30: no Euler angles were set).
  const struct {
    std::vector<config::RotationRecord> rotations;
    TULDVector rotation;
  } single[] = {{{Z(30)}, {0, 0, 30}}, {{Z(-30)}, {0, 0, -30}}, {{X(-45), Z(0.000001)}, {-45, 0, 0}}};
  for (const auto &c : single) {
    Rotations(kit, c.rotations);
    Standalone(kit, 1);
    ExpectVector(ItemOf(1)->GetRotation(), c.rotation.X, c.rotation.Y, c.rotation.Z);
    ExpectVector(ItemOf(1)->GetPosition(), 0, 0, 0.06);
  }
  // Two plain rotations: the Euler angles of their product, each in [0, 360).
  Rotations(kit, {Z(-30), X(-90)});
  Standalone(kit, 1);
  double ax = 0, ay = 0, az = 0;
  geometry::MATH_MatrixToEulerDeg(
      geometry::MATH_MatrixMultiply(geometry::MATH_RotationZ(-30), geometry::MATH_RotationX(-90)), ax, ay,
      az);
  ExpectVector(ItemOf(1)->GetRotation(), ax, ay, az);
  EXPECT_GE(ItemOf(1)->GetRotation().Z, 0);
  // One rotation about a centre off the origin: Euler angles, and the item moved by where the
  // rotation takes the origin.
  Rotations(kit, {{90, 2, {100, 0, 0}}});
  Standalone(kit, 1);
  ExpectVector(ItemOf(1)->GetRotation(), 0, 0, 90);
  // The origin turned by 90 about (100, 0, 0) lands on (100, -100, 0) mm.
  const TULDVector p = ItemOf(1)->GetPosition();
  // The placement itself turns about minus the model base (the origin here): KIT stays at
  // (0, 0, 60) mm and takes that offset.
  ExpectVector(p, 0.1, -0.1, 0.06);
}

TEST_F(ElementExportTest, MirroredAngleRange) {
  // An action with factor -1 on an unrotated element: [-10, 45] with 20 becomes [-45, 10] with -20.
  config::GlobalAngleRecord &g = T().Angle(spare);
  g.rangeMin = -10;
  g.rangeMax = 45;
  g.factors[0] = -1;
  g.rotations[0].angle = 20;
  Standalone(body, 1);
  Standalone(kit, 2);
  const TDataItemRef item = ItemOf(2);
  EXPECT_EQ(item->RotationEnabled(), 1);
  ASSERT_TRUE(item->RotationRange(1).has_value());
  EXPECT_EQ(*item->RotationRange(1), (TULDRotationRange{true, -45, 10, 1.0, -20}));
  EXPECT_FALSE(item->RotationRange(0).has_value());
  EXPECT_EQ(Level(2).angleNumbers, std::vector<std::string>{std::to_string(spare)});
  // Factor +1: the range as the angle has it.
  g.factors[0] = 1;
  Standalone(kit, 2);
  EXPECT_EQ(*ItemOf(2)->RotationRange(1), (TULDRotationRange{true, -10, 45, 1.0, 20}));
}

TEST_F(ElementExportTest, MirrorAngleRangeCases) {
  const struct {
    double v, min, max, v2, min2, max2;
  } cases[] = {
      {20, -10, 45, -20, -45, 10},        {10, -360, 360, -10, -180, 180}, {0, 0, 360, 0, -180, 0},
      {170, 0, 270, -170, -270 + 360, 0}, {-30, -90, 0, 30, 0, 90},
  };
  for (const auto &c : cases) {
    double v = c.v, min = c.min, max = c.max;
    MirrorAngleRange(v, min, max);
    EXPECT_DOUBLE_EQ(v, c.v2) << c.v;
    EXPECT_DOUBLE_EQ(min, c.min2) << c.v;
    EXPECT_DOUBLE_EQ(max, c.max2) << c.v;
  }
}

TEST_F(ElementExportTest, MapRotationAxis) {
  bool off = false;
  const TMatrix4 Rz90About100 =
      ExportRotationMatrix({90, 2, {100, 0, 0}}, geometry::IdentityMatrix4, 1.0, true, off);
  ASSERT_TRUE(off);
  const struct {
    TMatrix4 M;
    int axis;
    double factor;
    int axis2;
    double factor2;
  } cases[] = {
      {geometry::IdentityMatrix4, 2, -1, 2, 1}, // mirrored onto itself
      {geometry::IdentityMatrix4, 0, 1, 0, 1},
      {geometry::MATH_RotationZ(90), 0, 1, 1, -1}, // X seen from a frame turned about Z
      {geometry::MATH_RotationX(90), 1, 1, 2, -1},
      {geometry::MATH_RotationZ(45), 0, 1, 0, 1}, // no axis of the frame: unchanged
      {geometry::IdentityMatrix4, 2, 2, 2, 2},    // a factor of 2 maps onto no unit axis
      {geometry::MATH_RotationZ(90), 5, 1, 5, 1}, // no such axis
      {Rz90About100, 0, 1, 1, -1},                // a turn about a centre: still a direction
  };
  for (const auto &c : cases) {
    int axis = c.axis;
    double factor = c.factor;
    MapRotationAxis(c.M, axis, factor);
    EXPECT_EQ(axis, c.axis2) << c.axis << " " << c.factor;
    EXPECT_DOUBLE_EQ(factor, c.factor2) << c.axis << " " << c.factor;
  }
}

TEST_F(ElementExportTest, ExportRotationMatrix) {
  const TMatrix4 rotations[] = {geometry::MATH_RotationX(30), geometry::MATH_RotationY(30),
                                geometry::MATH_RotationZ(30)};
  for (std::uint8_t axis = 0; axis < 3; ++axis) {
    bool off = true;
    const TMatrix4 R = ExportRotationMatrix({15, axis, {}}, geometry::IdentityMatrix4, 2.0, true, off);
    EXPECT_FALSE(off);
    EXPECT_LT(geometry::MATH_RotationDistance(R, rotations[axis]), 1e-12) << int(axis);
  }
  // About a centre (scaled by C): the centre stays where it is.
  bool off = false;
  const TMatrix4 R =
      ExportRotationMatrix({90, 2, {10, 0, 0}}, geometry::MATH_ScaleMatrix(2, 2, 2), 1.0, true, off);
  EXPECT_TRUE(off);
  const TVector3 centre = geometry::MATH_TransformPointRec({20, 0, 0}, R);
  EXPECT_NEAR(centre.x, 20, 1e-9);
  EXPECT_NEAR(centre.y, 0, 1e-9);
  // Without centring the flag is still told, the rotation stays about the origin.
  const TMatrix4 plain =
      ExportRotationMatrix({90, 2, {10, 0, 0}}, geometry::IdentityMatrix4, 1.0, false, off);
  EXPECT_TRUE(off);
  EXPECT_NEAR(plain.m[3][0], 0, 1e-12);
}

TEST_F(ElementExportTest, TheBaseLevelIsNeverRotatable) {
  // ARM carries TILT and ROT. On level B nothing turns.
  Standalone(arm, 1);
  EXPECT_EQ(ItemOf(1)->RotationEnabled(), 0);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_FALSE(ItemOf(1)->RotationRange(axis).has_value());
  EXPECT_TRUE(Level(1).angleNumbers.empty());

  Tree().BaseLevel = 2;
  Standalone(body, 1);
  Standalone(cap1, 2);
  Standalone(arm, 2);
  EXPECT_EQ(ItemOf(2)->RotationEnabled(), 0);
  EXPECT_TRUE(Level(2).angleNumbers.empty());

  // On B + 1 both angles become rotatable: TILT about X, ROT about Z.
  Tree().BaseLevel = 1;
  Standalone(arm, 2);
  const TDataItemRef item = ItemOf(2);
  EXPECT_EQ(item->RotationEnabled(), 1);
  EXPECT_EQ(*item->RotationRange(0), (TULDRotationRange{true, -30, 30, 1.0, 0}));
  EXPECT_EQ(*item->RotationRange(2), (TULDRotationRange{true, -180, 180, 1.0, 0}));
  EXPECT_EQ(Level(2).angleNumbers.size(), 2u);
  // An angle already rotatable on a level above is not repeated below.
  ExportElement(3, 1, arm, -1, -1, 3, {}, false);
  EXPECT_FALSE(ItemOf(3)->RotationRange(0).has_value());
  EXPECT_TRUE(Level(3).angleNumbers.empty());
  // Standalone elements below B + 1 do not turn; branch kinds do.
  Level(2).angleNumbers.clear();
  Standalone(arm, 3);
  EXPECT_EQ(ItemOf(3)->RotationEnabled(), 0);
  ExportElement(3, 1, arm, -1, -1, 3, {}, false);
  EXPECT_EQ(ItemOf(3)->RotationEnabled(), 1);
}

TEST_F(ElementExportTest, OwnRotationTurnsTheAngleAxes) {
  // ARM turned by 90 about Z: TILT's X axis is the item's -Y (mirrored), ROT's Z stays Z.
  Rotations(arm, {{90, 2, {}}});
  Standalone(body, 1);
  Standalone(arm, 2);
  const TDataItemRef item = ItemOf(2);
  ExpectVector(item->GetRotation(), 0, 0, 90);
  EXPECT_FALSE(item->RotationRange(0).has_value());
  EXPECT_EQ(*item->RotationRange(1), (TULDRotationRange{true, -30, 30, 1.0, 0}));
  EXPECT_EQ(*item->RotationRange(2), (TULDRotationRange{true, -180, 180, 1.0, 0}));
}

TEST_F(ElementExportTest, RelativeItemsArePlacedAgainstTheLevelsAbove) {
  Standalone(cap1, 1); // (0, 0, 0), the start of side 1
  Standalone(kit, 2);  // (0, 0, 60), relative to level 1
  ExpectVector(ItemOf(1)->GetPosition(), 0, 0, 0);
  ExpectVector(ItemOf(2)->GetPosition(), 0, 0, 0.06);
  const TMatrix4 parents = ParentLevelsTranslation(3);
  EXPECT_NEAR(parents.m[3][0], 0, 1e-9);
  EXPECT_NEAR(parents.m[3][2], 60, 1e-9);
  EXPECT_NEAR(ParentLevelsTranslation(2).m[3][0], 0, 1e-9);
  // Kind 0 is never relative.
  ExportElement(0, -1, kit, -1, -1, 2, {}, false);
  ExpectVector(ItemOf(2)->GetPosition(), 0, 0, 0.06);
  Level(1).angleNumbers = {"7"};
  EXPECT_TRUE(AngleOnAnyLevel(7, 2));
  EXPECT_FALSE(AngleOnAnyLevel(7, 1));
  EXPECT_FALSE(AngleOnAnyLevel(8, 3));
}

// ---------------------------------------------------------------- light-emitting objects

TEST_F(ElementExportTest, NormalAndEmergencyObjectsArePlacedOnce) {
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const TDataItemRef item = ItemOf(1);
  const auto objects = ObjectsOf(item);
  ASSERT_EQ(objects.size(), 3u); // two spectra and the emergency object
  for (const TLeoRef &object : objects) {
    // BODY's source at (0, 0, -30) mm, along -Z: no turn for its direction.
    ExpectVector(object->GetPosition(), 0, 0, -0.03, object->LeoName());
    ExpectVector(object->GetRotation(), 0, 0, 0, object->LeoName());
  }
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ElementExportTest, SourceDirections) {
  const struct {
    TVector3 direction;
    TULDVector rotation;
  } cases[] = {
      {{0, 0, -1}, {0, 0, 0}},  {{0, 0, 1}, {0, 180, 0}}, {{1, 0, 0}, {0, -90, 0}},
      {{-1, 0, 0}, {0, 90, 0}}, {{0, 1, 0}, {90, 0, 0}},  {{0, -1, 0}, {-90, 0, 0}},
  };
  for (const auto &c : cases) {
    T().Source(bodySource).direction = c.direction;
    ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
    for (const TLeoRef &object : ObjectsOf(ItemOf(1)))
      ExpectVector(object->GetRotation(), c.rotation.X, c.rotation.Y, c.rotation.Z);
  }
}

TEST_F(ElementExportTest, UpwardSourceOfTheWorkingInstance) {
  T().Source(bodySource).direction = {0, 0, 1};
  ASSERT_TRUE(photometry::InstAllocInstance(photometry::kWorkingInstance));
  photometry::TLuminaireInstance *instance = nullptr;
  ASSERT_TRUE(photometry::InstGetInstance(photometry::kWorkingInstance, instance));
  instance->sourceCount = 2;
  instance->sources[0].sourceNumber = armSource;
  instance->sources[1].sourceNumber = bodySource;
  instance->sources[1].roll = 120;
  instance->sources[1].sourceDirection = {0, 0, 1};
  int entry = -1;
  ASSERT_TRUE(photometry::InstNewPhotometryEntry(entry));
  photometry::PhotometryEntryRecord *photometryEntry = nullptr;
  ASSERT_TRUE(photometry::InstGetPhotometryEntry(entry, photometryEntry));
  photometryEntry->coefficient2 = 30;
  instance->sources[1].photometryEntry = entry;

  // Roll minus the photometry's turn is 90 and the source points up: 180 about Z first.
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  for (const TLeoRef &object : ObjectsOf(ItemOf(1)))
    ExpectVector(object->GetRotation(), 0, 180, 180);
  // 270 counts too; 100 or a source pointing down does not.
  const struct {
    float roll;
    float z;
    double rotationZ;
  } cases[] = {{300, 1, 180}, {130, 1, 0}, {120, -1, 0}, {120, 0, 0}};
  for (const auto &c : cases) {
    instance->sources[1].roll = c.roll;
    instance->sources[1].sourceDirection = {0, 0, c.z};
    ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
    for (const TLeoRef &object : ObjectsOf(ItemOf(1)))
      ExpectVector(object->GetRotation(), 0, 180, c.rotationZ, std::to_string(c.roll));
  }

  // Without its photometry entry the placement ends silently for every object: turned only
  // by the first zero rotation, not moved.
  instance->sources[1].photometryEntry = entry + 5;
  window.log.clear();
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  for (const TLeoRef &object : ObjectsOf(ItemOf(1))) {
    ExpectVector(object->GetRotation(), 0, 0, 0);
    ExpectVector(object->GetPosition(), 0, 0, 0);
  }
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ElementExportTest, PhotometricTurnAndElementRotationsOfTheObjects) {
  const int p = T().Source(bodySource).photometry;
  ASSERT_GE(p, 1);
  T().Source(bodySource).chosenTuple = 1;
  T().Photometry(p).tuples[0].coefficients[1] = 30;
  Rotations(body, {{10, 0, {}}});
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const auto objects = ObjectsOf(ItemOf(1));
  for (const TLeoRef &object : objects) {
    // Turned by the photometry and by the element's own rotation; the position is taken
    // relative to the level's element with its rotations, which is BODY itself.
    ExpectVector(object->GetRotation(), 10, 0, 30);
    ExpectVector(object->GetPosition(), 0, 0, -0.03);
  }
  // Against another element of the level: the source moves by the difference of the two
  // placements, and placing again starts the rotation afresh but adds the position.
  Level(1).element = cap1; // at (0, 0, 0), 600 before the body's placement
  PlaceLightEmittingObj(1, body, bodySource, false);
  const TVector3 moved = geometry::MATH_TransformPointRec({0, 0, -30}, geometry::MATH_RotationX(10));
  for (const TLeoRef &object : objects) {
    ExpectVector(object->GetRotation(), 10, 0, 30);
    ExpectVector(object->GetPosition(), 0.6 + moved.x * 0.001, moved.y * 0.001, -0.03 + moved.z * 0.001);
  }
}

TEST_F(ElementExportTest, AngledDrawingOfARuleBasedAggregateDoublesAQuarterTurn) {
  const int p = T().Source(bodySource).photometry;
  T().Source(bodySource).chosenTuple = 1;
  T().Photometry(p).tuples[0].coefficients[1] = -90;
  T().Element(body).file = "FN24ANG.DXF";
  std::string model;
  ElementModelName(body, model);
  ASSERT_TRUE(platform::WriteFileAtomically(symbols / (model + ".m3d"), "model"));
  const struct {
    double y;
    std::uint8_t ruleBased;
    double rotationZ;
  } cases[] = {{10, 1, -180}, {0, 1, -90}, {10, 0, -90}};
  for (const auto &c : cases) {
    T().Source(bodySource).position = {0, c.y, -30};
    T().Header().ruleBased = c.ruleBased;
    ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
    for (const TLeoRef &object : ObjectsOf(ItemOf(1)))
      ExpectVector(object->GetRotation(), 0, 0, c.rotationZ, std::to_string(c.y));
  }
}

// An element that carries several export slots (a body lit module by module) is one data item,
// placed once: a later slot's objects hang on it, also after another element's item came in
// between, and are placed where their own source sits.
TEST_F(ElementExportTest, AnElementOfSeveralSlotsIsOneItem) {
  FillSlot(2);
  Rotations(body, {{30, 2, {}}});
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const TDataItemRef item = ItemOf(1);
  ASSERT_NE(item, nullptr);
  const std::size_t perSlot = ObjectsOf(item).size();
  ASSERT_GE(perSlot, 1u);
  Standalone(cap1, 1);
  ExportElement(1, 2, body, 0, armSource, 1, {}, false);
  EXPECT_EQ(Tree().luminaire->DataItems().size(), 2u); // the body and the cap
  ASSERT_GT(ObjectsOf(item).size(), perSlot);
  ExpectVector(item->GetRotation(), 0, 0, 30, "turned once");
  const std::vector<TLeoRef> objects = ObjectsOf(item);
  int joined = 0;
  for (const auto &entry : Tree().LeoList)
    if (entry->source == armSource) {
      ++joined;
      EXPECT_NE(std::find(objects.begin(), objects.end(), entry->object), objects.end());
    }
  EXPECT_EQ(joined, static_cast<int>(objects.size() - perSlot));
}

TEST_F(ElementExportTest, TwoElementsOnOneLevelWithOneSourceShareTheirObjects) {
  // Objects are picked by level and source: placing the second element's objects places the
  // first element's objects again (kept as the export has always done it).
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const auto first = ObjectsOf(ItemOf(1));
  ExportElement(1, 1, body, 0, bodySource, 1, {}, false);
  for (const TLeoRef &object : first)
    ExpectVector(object->GetPosition(), 0, 0, -0.06, object->LeoName());
  for (const TLeoRef &object : ObjectsOf(ItemOf(1)))
    ExpectVector(object->GetPosition(), 0, 0, -0.03, object->LeoName());
}

// ---------------------------------------------------------------- global rotation

TEST_F(ElementExportTest, GlobalRotationAngles) {
  const struct {
    const char *text;
    double x, y, z;
  } cases[] = {
      {"ROT 0 0 1 15", 0, 0, 15},
      {"ROT 0 0 1 7,5", 0, 0, 7.5},
      {"ROT 1 0 -1 20 more words", 20, 0, 20},
      {"ROT  1   1 1\t30", 30, 30, 30},
      {"ROT 0 1", 0, 0, 0},
      {"ROT 1 1 1", 0, 0, 0},
      {"", 0, 0, 0},
      {"ROT 0 0 1 abc", 0, 0, 0},
      {"ROT $1 0 0 12.5", 12.5, 0, 0},
  };
  for (const auto &c : cases) {
    T().Header().reluxTransform = c.text;
    double x = -1, y = -1, z = -1;
    ReadGlobalRotationAngles(x, y, z);
    EXPECT_DOUBLE_EQ(x, c.x) << c.text;
    EXPECT_DOUBLE_EQ(y, c.y) << c.text;
    EXPECT_DOUBLE_EQ(z, c.z) << c.text;
  }
  for (const char *text : {"ROT 0 x 1 15", "ROT 0 0 1.5 15", "ROT 0,0 0 1 15", "ROT 0 0 99999999999 1"}) {
    T().Header().reluxTransform = text;
    double x = 0, y = 0, z = 0;
    EXPECT_THROW(ReadGlobalRotationAngles(x, y, z), EConvertError) << text;
  }
}

TEST_F(ElementExportTest, GlobalRotationTurnsEverythingExported) {
  ASSERT_EQ(T().Header().reluxTransform, "ROT 0 0 1 15");
  Standalone(cap1, 1);
  ExportElement(0, 1, body, 0, bodySource, 2, {}, false);
  const TDataItemRef capItem = ItemOf(1), bodyItem = ItemOf(2);
  ExpectVector(bodyItem->GetPosition(), 0.6, 0, 0); // kind 0 is never relative
  ApplyGlobalRotation();
  // Positions turned about Z by 15 degrees, rotations added.
  const double c = std::cos(15 * std::numbers::pi / 180), s = std::sin(15 * std::numbers::pi / 180);
  ExpectVector(capItem->GetPosition(), 0, 0, 0);
  ExpectVector(bodyItem->GetPosition(), 0.6 * c, 0.6 * s, 0);
  ExpectVector(capItem->GetRotation(), 0, 0, 15);
  ExpectVector(bodyItem->GetRotation(), 0, 0, 15);
  // The objects take their rotation from their accumulated matrix.
  for (const TLeoRef &object : ObjectsOf(bodyItem)) {
    ExpectVector(object->GetRotation(), 0, 0, 15);
    const TLeoEntry *entry = FindLeoEntry(object);
    ASSERT_NE(entry, nullptr);
    EXPECT_LT(geometry::MATH_RotationDistance(entry->matrix, geometry::MATH_RotationZ(15)), 1e-12);
  }
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ElementExportTest, EmptyAngleTextStillSetsTheObjectsFromTheirMatrix) {
  T().Header().reluxTransform.clear();
  T().Source(bodySource).direction = {0, 1, 0}; // accumulated: 90 about X
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const TDataItemRef item = ItemOf(1);
  const TULDVector position = item->GetPosition();
  for (const TLeoRef &object : ObjectsOf(item))
    object->SetRotation({1, 2, 3});
  ApplyGlobalRotation();
  ExpectVector(item->GetPosition(), position.X, position.Y, position.Z);
  ExpectVector(item->GetRotation(), 0, 0, 0);
  for (const TLeoRef &object : ObjectsOf(item))
    ExpectVector(object->GetRotation(), 90, 0, 0);
}

TEST_F(ElementExportTest, NonIntegerFlagWordRaisesAndChangesNothing) {
  T().Header().reluxTransform = "ROT 0 O 1 15";
  ExportElement(0, 1, body, 0, bodySource, 1, {}, false);
  const auto objects = ObjectsOf(ItemOf(1));
  for (const TLeoRef &object : objects)
    object->SetRotation({1, 2, 3});
  EXPECT_THROW(ApplyGlobalRotation(), EConvertError);
  ExpectVector(ItemOf(1)->GetRotation(), 0, 0, 0);
  for (const TLeoRef &object : objects)
    ExpectVector(object->GetRotation(), 1, 2, 3);
}

} // namespace
} // namespace fendrel::dlx::test
