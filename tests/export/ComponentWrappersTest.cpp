// The export log and the component wrappers on the real luminaire-data components: the log
// through the window interface (dropped without a window), the level positions and the
// accumulated rotations kept in step with the components, the rotation ranges, the failing
// wrappers' log lines, and the element rotations handed to a light-emitting object.
#include "ExportFixture.h"

#include "config/AggregateTables.h"
#include "export/ComponentWrappers.h"
#include "export/DataItemTree.h"
#include "export/ElementGeometry.h"
#include "export/ExportLog.h"
#include "graphics/geometry/Matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <unistd.h>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;
using geometry::TMatrix4;

// Xyz copies a vector into an array, so EXPECT_EQ can compare it with a brace list.
std::array<double, 3> Xyz(const geometry::TVector3 &v) { return {v.x, v.y, v.z}; }

// TCountingWindow is a window that counts AdjustLogExtent calls. The log lines and the shown flag
// come from TPlainWindow.
class TCountingWindow : public TPlainWindow {
public:
  int adjusts = 0;
  void AdjustLogExtent() override { ++adjusts; }
};

// Each test gets a fresh temporary folder, a creator whose embed roots are that folder, and the
// counting window installed as the export window.
class ComponentWrappersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // a folder.
    root = fs::temp_directory_path() / ("fendrel-wrappers-" + std::to_string(::getpid()));
    // Leftovers from an earlier run with the same process id are removed before the folder is made
    // again.
    fs::remove_all(root);
    fs::create_directories(root);
    platform::dialux::TULDCreatorSettings settings;
    settings.EmbedRoots = {root};
    creator = std::make_unique<platform::dialux::TULDCreator>(settings);
    // The window is set before any wrapper runs, so their log lines land in window.log.
    SetExportWindow(&window);
  }
  void TearDown() override { fs::remove_all(root); }
  // RegisteredLeo makes an object and registers it with level 1 and source 1. That gives it an
  // entry whose matrix starts as the identity.
  TLeoRef RegisteredLeo() {
    TLeoRef object = creator->NewLightEmittingObj();
    RegisterLightEmittingObj(object, 1, 1);
    return object;
  }
  // The matrices are compared element by element with a tolerance, because composed rotations
  // carry rounding.
  static void ExpectMatrix(const TMatrix4 &actual, const TMatrix4 &expected) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-12) << i << "," << j;
  }

  fs::path root;
  std::unique_ptr<platform::dialux::TULDCreator> creator;
  TCountingWindow window;
};

TEST_F(ComponentWrappersTest, LogGoesThroughTheWindow) {
  AddExportLogLine("first");
  AddExportLogLine("a much longer second line");
  EXPECT_EQ(window.log, (std::vector<std::string>{"first", "a much longer second line"}));
  EXPECT_TRUE(window.logShown);
  EXPECT_EQ(window.adjusts, 2); // every line fits the extent again
  // Clearing empties the lines and hides the log.
  ClearExportLog();
  EXPECT_TRUE(window.log.empty());
  EXPECT_FALSE(window.logShown);
  EXPECT_EQ(window.adjusts, 2); // a clear leaves the extent alone
  AdjustLogHorizontalExtent();
  EXPECT_EQ(window.adjusts, 3);

  // Without a window the lines are dropped, and nothing fails.
  SetExportWindow(nullptr);
  AddExportLogLine("dropped");
  ClearExportLog();
  AdjustLogHorizontalExtent();
  // The window is put back only to show that nothing reached it while it was absent.
  SetExportWindow(&window);
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(window.adjusts, 3);
}

TEST_F(ComponentWrappersTest, PositionsKeepTheLevelRecords) {
  TExportTree &tree = ExportTree();
  TDataItemRef levelTwo = creator->NewDataItem(), loose = creator->NewDataItem();
  // The level-2 record points at levelTwo and starts with a stale position of 9,9,9, which the
  // wrappers must overwrite.
  tree.LevelRecords[2].item = levelTwo;
  tree.LevelRecords[2].position = {9, 9, 9};

  // The set form stores each coordinate times its factor: 1*2, 2*1 and 3*0.5 give 2, 2 and 1.5.
  // The level record receives the same position.
  ASSERT_TRUE(DLX_SetPositionDataItem(levelTwo, 1, 2, 3, 2, 1, 0.5));
  EXPECT_EQ(levelTwo->GetPosition(), (platform::dialux::TULDVector{2, 2, 1.5}));
  EXPECT_EQ(Xyz(tree.LevelRecords[2].position), (std::array<double, 3>{2, 2, 1.5}));

  // The add form adds each offset times its factor: 2+0.5*2 = 3, 2+(-1)*1 = 1 and 1.5+4*0.25 =
  // 2.5.
  ASSERT_TRUE(DLX_AddPositionDataItem(levelTwo, 0.5, -1, 4, 2, 1, 0.25));
  EXPECT_EQ(levelTwo->GetPosition(), (platform::dialux::TULDVector{3, 1, 2.5}));
  EXPECT_EQ(Xyz(tree.LevelRecords[2].position), (std::array<double, 3>{3, 1, 2.5}));
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(DLX_GetPositionDataItem(levelTwo, x, y, z));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 2.5);

  // An item of no level moves alone.
  ASSERT_TRUE(DLX_AddPositionDataItem(loose, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(loose->GetPosition(), (platform::dialux::TULDVector{1, 1, 1}));
  // Every level record except level 2 must still hold a zero position.
  for (int level = 1; level <= kTreeLevels; ++level) {
    if (level == 2) continue;
    EXPECT_EQ(Xyz(tree.LevelRecords[static_cast<std::size_t>(level)].position), (std::array<double, 3>{}));
  }
  EXPECT_EQ(Xyz(tree.LevelRecords[2].position), (std::array<double, 3>{3, 1, 2.5}));

  ASSERT_TRUE(DLX_SetRotationDataItem(loose, 10, 20, 30));
  // Rotations add per axis: 10+5 = 15, 20-20 = 0 and 30+1 = 31.
  ASSERT_TRUE(DLX_AddRotationDataItem(loose, 5, -20, 1));
  EXPECT_EQ(loose->GetRotation(), (platform::dialux::TULDVector{15, 0, 31}));

  TLeoRef object = RegisteredLeo();
  // Each add on the object gives 1*0.001, 2*0.001 and 3*0.001. Done twice, that reaches 0.002,
  // 0.004 and 0.006.
  ASSERT_TRUE(DLX_AddPositionLEO(object, 1, 2, 3, 0.001, 0.001, 0.001));
  ASSERT_TRUE(DLX_AddPositionLEO(object, 1, 2, 3, 0.001, 0.001, 0.001));
  EXPECT_EQ(object->GetPosition(), (platform::dialux::TULDVector{0.002, 0.004, 0.006}));
  // No wrapper failed, so no line was logged.
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ComponentWrappersTest, RotationsAccumulateOnTheEntry) {
  TLeoRef object = RegisteredLeo();
  TLeoEntry *entry = FindLeoEntry(object);
  ASSERT_NE(entry, nullptr);
  // memcmp demands a bitwise identity matrix, not just a near one.
  EXPECT_EQ(std::memcmp(&entry->matrix, &geometry::IdentityMatrix4, sizeof(TMatrix4)), 0);

  // A zero rotation leaves the matrix exactly as it was and sets the object's rotation to zero.
  object->SetRotation({5, 5, 5});
  ASSERT_TRUE(DLX_SetRotationLEO(object, 0, 0, 0));
  EXPECT_EQ(std::memcmp(&entry->matrix, &geometry::IdentityMatrix4, sizeof(TMatrix4)), 0);
  EXPECT_EQ(object->GetRotation(), (platform::dialux::TULDVector{0, 0, 0}));

  // Setting Z to 90 and then adding Z 90 gives a rotation of 180 on the object, and a matrix equal
  // to a 180-degree Z rotation.
  ASSERT_TRUE(DLX_SetRotationLEO(object, 0, 0, 90));
  ASSERT_TRUE(DLX_AddRotationLEO(object, 0, 0, 90));
  EXPECT_EQ(object->GetRotation(), (platform::dialux::TULDVector{0, 0, 180}));
  ExpectMatrix(entry->matrix, geometry::MATH_RotationZ(180));
  // The new X rotation multiplies the kept matrix on the right, so the order of the factors in the
  // expectation matters.
  ASSERT_TRUE(DLX_AddRotationLEO(object, 30, 0, 0));
  ExpectMatrix(entry->matrix,
               geometry::MATH_MatrixMultiply(geometry::MATH_RotationZ(180), geometry::MATH_RotationX(30)));

  // The second form gives the object the Euler angles of its matrix, each in [0, 360).
  entry->matrix = geometry::MATH_EulerMatrix(-30, 20, 270);
  DLX_SetRotationLEO(entry);
  const platform::dialux::TULDVector r = object->GetRotation();
  EXPECT_NEAR(r.X, 330, 1e-9);
  EXPECT_NEAR(r.Y, 20, 1e-9);
  EXPECT_NEAR(r.Z, 270, 1e-9);
  DLX_SetRotationLEO(nullptr); // no entry: nothing

  // An object without an entry turns; there is no matrix to keep.
  TLeoRef unregistered = creator->NewLightEmittingObj();
  // The object still receives the angles, even though it has no registered entry.
  ASSERT_TRUE(DLX_AddRotationLEO(unregistered, 1, 2, 3));
  EXPECT_EQ(unregistered->GetRotation(), (platform::dialux::TULDVector{1, 2, 3}));
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ComponentWrappersTest, AccumulateWithoutEntryOrAngles) {
  // A null entry is accepted and nothing happens.
  AccumulateLeoRotation(nullptr, 10, 20, 30); // nothing to turn
  TLeoEntry entry;
  entry.matrix = geometry::MATH_RotationY(40);
  const TMatrix4 before = entry.matrix;
  // Zero angles leave the matrix bitwise unchanged, not just near its old value.
  AccumulateLeoRotation(&entry, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&entry.matrix, &before, sizeof(TMatrix4)), 0);
  // A Y-only turn of 10 after 40 gives a plain Y rotation of 50.
  AccumulateLeoRotation(&entry, 0, 10, 0);
  ExpectMatrix(entry.matrix, geometry::MATH_RotationY(50));
  // With all three angles, the Euler matrix of the angles multiplies the kept matrix on the right.
  AccumulateLeoRotation(&entry, 15, 25, 35);
  ExpectMatrix(entry.matrix, geometry::MATH_MatrixMultiply(geometry::MATH_RotationY(50),
                                                           geometry::MATH_EulerMatrix(15, 25, 35)));
}

TEST_F(ComponentWrappersTest, RotationRanges) {
  // Each case is the axis, the minimum, maximum and current passed in, and the minimum, maximum
  // and current stored.
  const struct {
    int axis;
    double minimum, maximum, current;
    double setMinimum, setMaximum, setCurrent;
  } cases[] = {
      {0, 30, -30, 50, -30, 30, -30},      // swapped, current outside: the minimum
      {1, -200, 250, 200, -180, 180, 200}, // clamped after the current was settled
      {2, -400, 10, -300, -180, 10, -300}, // current kept, outside the clamped range
      {2, -10, 10, 5, -10, 10, 5},
  };
  for (const auto &c : cases) {
    TDataItemRef item = creator->NewDataItem();
    ASSERT_TRUE(DLX_ParametriRotazioneDataItem(item, c.axis, c.minimum, c.maximum, c.current));
    EXPECT_EQ(item->RotationEnabled(), 1);
    // Only the axis given gets a range. The step is stored as 1.0.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(item->RotationRange(axis).has_value(), axis == c.axis) << axis;
    const auto &range = item->RotationRange(c.axis);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(*range,
              (platform::dialux::TULDRotationRange{true, c.setMinimum, c.setMaximum, 1.0, c.setCurrent}))
        << c.minimum << " " << c.maximum << " " << c.current;
  }
  // Another axis enables the rotation, sets no range and answers true.
  TDataItemRef item = creator->NewDataItem();
  EXPECT_TRUE(DLX_ParametriRotazioneDataItem(item, 3, 0, 10, 5));
  EXPECT_EQ(item->RotationEnabled(), 1);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_FALSE(item->RotationRange(axis).has_value());
  // Enabling is outside the wrapper's guard: its error reaches the caller.
  EXPECT_ANY_THROW(DLX_ParametriRotazioneDataItem(nullptr, 0, 0, 10, 5));
  EXPECT_TRUE(window.log.empty());
}

TEST_F(ComponentWrappersTest, FailingWrappersLogAndKeepTheRecords) {
  // NaN makes the component calls fail. The wrappers catch that, return false and log a line.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TExportTree &tree = ExportTree();
  TDataItemRef item = creator->NewDataItem();
  tree.LevelRecords[1].item = item;
  ASSERT_TRUE(DLX_SetPositionDataItem(item, 1, 2, 3, 1, 1, 1));
  EXPECT_FALSE(DLX_SetPositionDataItem(item, nan, 0, 0, 1, 1, 1));
  EXPECT_FALSE(DLX_AddPositionDataItem(item, nan, 0, 0, 1, 1, 1));
  // The level record and the item keep 1,2,3 from the first call, which succeeded.
  EXPECT_EQ(Xyz(tree.LevelRecords[1].position), (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(item->GetPosition(), (platform::dialux::TULDVector{1, 2, 3}));

  TLeoRef object = RegisteredLeo();
  ASSERT_TRUE(DLX_SetRotationLEO(object, 0, 45, 0));
  const TMatrix4 before = FindLeoEntry(object)->matrix;
  EXPECT_FALSE(DLX_SetRotationLEO(object, nan, 0, 0));
  EXPECT_FALSE(DLX_AddRotationLEO(object, 0, nan, 0));
  // The matrix and the object's rotation also keep the values of the last call that succeeded.
  EXPECT_EQ(std::memcmp(&FindLeoEntry(object)->matrix, &before, sizeof(TMatrix4)), 0);
  EXPECT_EQ(object->GetRotation(), (platform::dialux::TULDVector{0, 45, 0}));

  // A null handle fails in the same way, with its own log line.
  EXPECT_FALSE(DLX_SetRotationDataItem(nullptr, 0, 0, 0));
  EXPECT_FALSE(DLX_AddRotationDataItem(nullptr, 0, 0, 0));
  EXPECT_FALSE(DLX_AddPositionLEO(nullptr, 0, 0, 0, 1, 1, 1));
  double x = 7, y = 7, z = 7;
  EXPECT_FALSE(DLX_GetPositionDataItem(nullptr, x, y, z));

  const char *prefixes[] = {
      "DLX_SetPositionDataItem: ", "DLX_AddPositionDataItem: ", "DLX_SetRotationLEO: ",
      "DLX_AddRotationLEO: ",      "DLX_SetRotationDataItem: ", "DLX_AddRotationDataItem: ",
      "DLX_AddPositionLEO: ",      "DLX_GetPositionDataItem: "};
  // Exactly one line is logged per failed call, in call order. Each starts with its wrapper's
  // prefix, and a message follows.
  ASSERT_EQ(window.log.size(), std::size(prefixes));
  for (std::size_t i = 0; i < window.log.size(); ++i) {
    EXPECT_EQ(window.log[i].rfind(prefixes[i], 0), 0u) << window.log[i];
    EXPECT_GT(window.log[i].size(), std::string(prefixes[i]).size()) << "the message follows";
  }
}

TEST_F(ComponentWrappersTest, LoadLinesNameTheFile) {
  // Neither file exists, so both loads fail.
  const std::string model = (root / "MISSING_1000_1000_1000.m3d").string();
  const std::string ldt = (root / "SOURCE_9.LDT").string();
  EXPECT_FALSE(DLX_LoadModel3D(creator->NewDataItem(), model));
  EXPECT_FALSE(DLX_LoadFileLEO(creator->NewLightEmittingObj(), ldt));
  ASSERT_EQ(window.log.size(), 2u);
  // Prefix, the component's message, a blank and the file.
  EXPECT_EQ(window.log[0].rfind("DLX_LoadModel3D: ", 0), 0u) << window.log[0];
  // The line is longer than the prefix, the path and the blank together, so the component's
  // message is not empty.
  EXPECT_GT(window.log[0].size(), std::string("DLX_LoadModel3D: ").size() + model.size() + 1);
  EXPECT_EQ(window.log[0].substr(window.log[0].size() - model.size() - 1), " " + model);
  EXPECT_EQ(window.log[1].rfind("DLX_LoadFileLEO: ", 0), 0u) << window.log[1];
  EXPECT_EQ(window.log[1].substr(window.log[1].size() - ldt.size() - 1), " " + ldt);

  // Once the model file exists, the load succeeds and adds no line.
  platform::WriteFileAtomically(root / "MODEL_1000_1000_1000.m3d", "model");
  EXPECT_TRUE(DLX_LoadModel3D(creator->NewDataItem(), (root / "MODEL_1000_1000_1000.m3d").string()));
  EXPECT_EQ(window.log.size(), 2u);
}

TEST_F(ComponentWrappersTest, ElementRotationsReachTheObject) {
  // The aggregate tables are allocated and told there are two elements. Element 1 is given three
  // rotation records, each an angle, an axis (0 X, 1 Y, 2 Z) and a third field.
  config::AllocateAggregateTables();
  config::TAggregateTables &t = config::Aggregate();
  t.counts.elementCount = 2;
  config::ElementRecord &e = t.Element(1);
  e.rotations[0] = {30, 0, {}};
  e.rotations[1] = {0.000001, 1, {}}; // not active
  e.rotations[2] = {-90, 2, {}};
  e.rotationCount = 4;
  TLeoRef object = RegisteredLeo();
  AddElementRotationsToLeo(1, object);
  // Only the active rotations arrive: X 30 and Z -90, with Y left at 0.
  EXPECT_EQ(object->GetRotation(), (platform::dialux::TULDVector{30, 0, -90}));
  // The entry's matrix is X 30 multiplied by Z -90, in the order of the records.
  ExpectMatrix(FindLeoEntry(object)->matrix,
               geometry::MATH_MatrixMultiply(geometry::MATH_RotationX(30), geometry::MATH_RotationZ(-90)));
  AddElementRotationsToLeo(2, object); // outside the aggregate: nothing
  AddElementRotationsToLeo(0, object);
  // After the calls with elements 2 and 0, the rotation is still the one element 1 gave.
  EXPECT_EQ(object->GetRotation(), (platform::dialux::TULDVector{30, 0, -90}));
}

} // namespace
} // namespace fendrel::dlx::test
