// Calculation-surface names and captions of an area, the stepping through them, the
// point-in-box test, the temporary-folder lookup and the empty display lookup table.
#include "photometry/SurfaceNames.h"

#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fendrel::photometry {
namespace {

// Each test gets area 0 and geometry 0 in the instance store, with area 0 made current, so the
// functions that read the current area find it.
class SurfaceNamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each text id comes back as "t" plus its number, so a caption shows which id was chosen: for
    // example, id 3301 gives "t3301".
    core::SetTextProvider([](int id) { return "t" + std::to_string(id); });
    TInstanceStore &s = InstanceStore();
    AllocProjectListRecord(0, s.areas);
    AllocProjectListRecord(0, s.areaGeometries);
    // The records are allocated first, and these calls then fetch pointers to them for the tests
    // to change.
    GetProjectArea(0, area);
    GetAreaGeometry(0, geometry);
    area->kind = 1;
    area->geometry = 0;
    s.currentArea = 0;
  }
  // Two user surfaces, the first of them a wall.
  void AddUserSurfaces() {
    area->hasUserSurfaces = true;
    area->wallCount = 1;
    area->userSurfaceCount = 2;
    // The fields are, in order: name, custom-label flag, label and label kind. P1 has no label,
    // and S2 has the label "Banco".
    geometry->userSurfaces.push_back(
        std::make_unique<UserSurfaceRecord>(UserSurfaceRecord{"P1", false, "", 0}));
    geometry->userSurfaces.push_back(
        std::make_unique<UserSurfaceRecord>(UserSurfaceRecord{"S2", true, "Banco", 0}));
  }
  ProjectArea *area = nullptr;
  AreaGeometry *geometry = nullptr;
};

// Indices 0 to 6 are the fixed surfaces. Negative indices are covered too, and -1 and -7 give
// different results. Index 7 is empty while the area has no user surfaces.
TEST_F(SurfaceNamesTest, FixedAndUserSurfaceNames) {
  const struct {
    int n;
    const char *name;
  } fixed[] = {{0, "PIANOLAV"}, {1, "NORD"},      {4, "OVEST"}, {6, "SOFFITTO"},
               {-1, " "},       {-7, "PIANOLAV"}, {7, ""}};
  for (const auto &c : fixed)
    EXPECT_EQ(SurfaceName(c.n, area), c.name) << c.n;
  AddUserSurfaces();
  // User surfaces follow the fixed ones, starting at index 7.
  EXPECT_EQ(SurfaceName(7, area), "P1");
  EXPECT_EQ(SurfaceName(8, area), "S2");
  EXPECT_EQ(SurfaceName(9, area), ""); // two user surfaces
  // A null area gives an empty name, even for an index that exists.
  EXPECT_EQ(SurfaceName(7, nullptr), "");
}

// TranslatedSurfaceName takes no area and reads the current area from the instance store.
TEST_F(SurfaceNamesTest, TranslatedCaptions) {
  // Fixed surfaces take consecutive text ids: index 0 gives 3301 and index 6 gives 3307.
  EXPECT_EQ(TranslatedSurfaceName(0), "t3301");
  EXPECT_EQ(TranslatedSurfaceName(6), "t3307");
  // Area kind 4 switches the fixed surfaces to a different set of text ids.
  area->kind = 4;
  EXPECT_EQ(TranslatedSurfaceName(2), "t9002");
  AddUserSurfaces();
  EXPECT_EQ(TranslatedSurfaceName(7), "t4187 P1"); // a wall without a label
  EXPECT_EQ(TranslatedSurfaceName(8), "Banco S2"); // its own label
  EXPECT_EQ(TranslatedSurfaceName(9), "");
  // The steps below change one field at a time to show how each one moves the caption: the label,
  // the custom-label flag, the area kind and the label kind.
  geometry->userSurfaces[1]->label.clear();
  EXPECT_EQ(TranslatedSurfaceName(8), "t2112 S2"); // a label flag without a label
  geometry->userSurfaces[1]->customLabel = false;
  EXPECT_EQ(TranslatedSurfaceName(8), "t6923 S2");
  area->kind = 2;
  EXPECT_EQ(TranslatedSurfaceName(8), "t2923 S2");
  geometry->userSurfaces[1]->labelKind = 1;
  EXPECT_EQ(TranslatedSurfaceName(8), "S2");
  // Area kind 5 gives no caption, and neither does having no current area.
  area->kind = 5;
  EXPECT_EQ(TranslatedSurfaceName(0), "");
  InstanceStore().currentArea = -1;
  EXPECT_EQ(TranslatedSurfaceName(0), "");
}

TEST_F(SurfaceNamesTest, NextSurfaceIndexSkipsTheWallsOfUserSurfaceAreas) {
  int n = 0;
  // Without user surfaces the next index is simply n + 1.
  EXPECT_TRUE(NextSurfaceIndex(n, area));
  EXPECT_EQ(n, 1);
  AddUserSurfaces();
  n = 0;
  // With user surfaces, indices 1 to 4 are skipped: 0 steps straight to 5.
  EXPECT_TRUE(NextSurfaceIndex(n, area));
  EXPECT_EQ(n, 5);
  n = 8;
  // With two user surfaces at 7 and 8, stepping from 8 reaches 9 and returns false, though n is
  // still advanced.
  EXPECT_FALSE(NextSurfaceIndex(n, area));
  EXPECT_EQ(n, 9);
}

TEST(PointInBox, FacesAreInside) {
  // Both bounds are inclusive: points on any face, including the far corner, count as inside.
  const TVector3 lo{0, 0, 0}, hi{1, 2, 3};
  EXPECT_TRUE(PointInBox({0, 1, 1}, lo, hi));
  EXPECT_TRUE(PointInBox({1, 2, 3}, lo, hi));
  EXPECT_TRUE(PointInBox({0.5, 1, 3}, lo, hi));
  EXPECT_FALSE(PointInBox({0.5, 1, 3.0001}, lo, hi));
  // There is no tolerance: a point 1e-9 below the lower bound is outside.
  EXPECT_FALSE(PointInBox({-1e-9, 1, 1}, lo, hi));
}

TEST(FindFileInTempDir, OnlyFilesOfTheTemporaryFolder) {
  test::TempDir dir;
  // The temporary folder is set with its trailing slash, which is the form it is expected back in.
  core::ProgramSettings().TempDir = dir.Path().string() + "/";
  std::ofstream(dir / "FN24O840") << "x";
  std::string folder = "old";
  EXPECT_TRUE(FindFileInTempDir("FN24O840", folder));
  EXPECT_EQ(folder, dir.Path().string() + "/");
  // A miss clears the folder rather than leaving its previous value.
  EXPECT_FALSE(FindFileInTempDir("NOPE", folder));
  EXPECT_EQ(folder, "");
  // A name that climbs out of the temporary folder is not found, even though that file exists
  // inside it.
  EXPECT_FALSE(FindFileInTempDir("../FN24O840", folder));
}

TEST(DisplayLut, EmptyTableGivesBlack) {
  std::array<std::uint8_t, 3> colour{200, 100, 50};
  ScaleColorToDisplay(colour, 500);
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{0, 0, 0}));
  // A four-entry table with scale 2.
  DisplayLut().table = {10, 20, 30, 40};
  DisplayLut().scale = 2;
  colour = {0, 0, 0};
  ScaleColorToDisplay(colour, 100); // all zero: every value clamps to 0.5, index 1
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{20, 20, 20}));
  colour = {255, 0, 0};
  // Full red at brightness 1 raises only the red channel, to the third entry, while the zero
  // channels stay at the second.
  ScaleColorToDisplay(colour, 1.0);
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{30, 20, 20}));
  // Freeing the table and its buffer leaves it empty, which makes it give black again.
  FreeDisplayLut(4);
  FreeDisplayLutBuffer();
  EXPECT_TRUE(DisplayLut().table.empty());
  DisplayLut().scale = 1;
  // 2/3 matches the mean of the three channels, each scaled to 0..1: (1 + 1 + 0) / 3.
  EXPECT_DOUBLE_EQ(RgbBrightness(255, 255, 0), 2.0 / 3);
}

} // namespace
} // namespace fendrel::photometry
