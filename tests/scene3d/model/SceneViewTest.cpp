// The camera: presets, projection depth, fitting and its refinement margins, zoom and pan by
// the rubber band, world/window round trips, the visible world rectangle, the view state and
// arithmetic failures that must leave the view as it was.
#include "graphics/geometry/Matrices.h"
#include "platform/RegionalSettings.h"
#include "scene3d/model/SceneFixture.h"

#include <cmath>

using namespace fendrel;
using namespace fendrel::scene3d;
using geometry::IdentityMatrix4;
using scene3d::test::SceneFixture;

namespace {

struct ViewTest : SceneFixture {
  // The box of the scene projected with the captured matrices.
  void ProjectedBox(double &minX, double &minY, double &maxX, double &maxY) {
    double e[6];
    ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    minX = minY = 1e300, maxX = maxY = -1e300;
    for (int i = 0; i < 8; ++i) {
      double x, y, z;
      ASSERT_TRUE(
          scene->WorldToScreen((i & 1) ? e[3] : e[0], (i & 2) ? e[4] : e[1], (i & 4) ? e[5] : e[2], x, y, z));
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  // Units per pixel after a refinement with margin m, from the current projection.
  double UnitsAfterMargin(double m) {
    double minX, minY, maxX, maxY;
    ProjectedBox(minX, minY, maxX, maxY);
    int y, x, w, h;
    scene->GetViewport(y, x, w, h);
    // The box fills the view less the margin on both sides, where it is tightest.
    return scene->UnitsPerPixel() * std::max((maxY - minY) / (h - 2 * m), (maxX - minX) / (w - 2 * m));
  }
};

TEST_F(ViewTest, PresetsGiveTheirAnglesAndProjection) {
  struct Case {
    int preset;
    double x, z;
    int projectionClass;
  };
  const Case cases[] = {{0, 0, 0, 0},      {1, -70, 45, 0}, {4, -70, 315, 0}, {5, -90, 0, 0},
                        {8, -90, 270, 0},  {9, 180, 0, 0},  {10, 0, 0, 1},    {12, -90, 135, 1},
                        {18, -90, 270, 1}, {19, 0, 180, 1}, {20, 0, 0, 2},    {21, 0, 90, 0},
                        {22, 0, -90, 0},   {23, 0, 0, 0},   {255, 0, 0, 0}};
  for (const Case &c : cases) {
    scene->SetViewPreset(3); // non-zero angles first
    scene->SetViewPreset(c.preset);
    EXPECT_EQ(scene->AngleX(), c.x) << c.preset;
    EXPECT_EQ(scene->AngleZ(), c.z) << c.preset;
    EXPECT_EQ(TOJO::GetProjectionClass(c.preset), c.projectionClass) << c.preset;
  }
  // Preset 23 is projected orthographically.
  ReadyBox(50, 50, 50);
  scene->SetViewPreset(23);
  scene->SetupProjection(false, 0, 0, 0, 0);
  EXPECT_EQ(scene->ProjectionMatrix().m[2][3], 0);
  EXPECT_EQ(scene->ProjectionMatrix().m[3][3], 1);
  scene->SetViewPreset(10);
  scene->SetupProjection(false, 0, 0, 0, 0);
  EXPECT_EQ(scene->ProjectionMatrix().m[2][3], -1);
}

TEST_F(ViewTest, ChangingThePresetAsksForAFullRedraw) {
  scene->SetRedrawNeeded(false);
  scene->SetViewPreset(1); // the current one
  EXPECT_EQ(LastRenderedScene(), scene.get());
  scene->SetViewPreset(2);
  EXPECT_EQ(LastRenderedScene(), nullptr);
}

TEST_F(ViewTest, OrthographicDepthFollowsTheLargestExtent) {
  struct Case {
    double w, d, h;
    double depth;
  };
  const Case cases[] = {{5, 5, 5, 20},  {4, 3, 5, 20},           {10, 2, 2, 20},
                        {30, 2, 2, 60}, {100, 100, 8000, 10000}, {5000, 1, 1, 10000}};
  for (const Case &c : cases) {
    scene->ClearScene();
    ReadyBox(c.w, c.d, c.h);
    scene->SetViewPreset(0);
    scene->SetupProjection(false, 0, 0, 0, 0);
    // glOrtho's third diagonal entry is -2 / (far - near).
    EXPECT_DOUBLE_EQ(scene->ProjectionMatrix().m[2][2], -1 / c.depth) << c.w << " " << c.h;
  }
}

TEST_F(ViewTest, RubberBandsZoomOnlyWhenLargeEnough) {
  ReadyBox(100, 100, 10);
  scene->SetViewPreset(0);
  scene->FitView();
  Paint();
  const double units = scene->UnitsPerPixel();
  EXPECT_FALSE(scene->ZoomToRectangle(50, 50, 51, 51));
  EXPECT_EQ(scene->UnitsPerPixel(), units);

  scene->SetRubberBand(true, 50, 50, 54, 54);
  scene->ZoomWindow();
  EXPECT_EQ(scene->UnitsPerPixel(), units);
  scene->SetRubberBand(true, 50, 50, 55, 52);
  scene->ZoomWindow();
  EXPECT_DOUBLE_EQ(scene->UnitsPerPixel(), units * 5 / 260);
  bool active;
  int x1, y1, x2, y2;
  scene->GetRubberBand(active, x1, y1, x2, y2);
  EXPECT_EQ(std::tie(x1, y1), std::make_tuple(55, 52)); // the start moved to the current point

  scene->FitView();
  Paint();
  EXPECT_TRUE(scene->ZoomToRectangle(50, 50, 54, 54));
  EXPECT_DOUBLE_EQ(scene->UnitsPerPixel(), units * 4 / 260);
  int preset;
  double zoom, rx, ry;
  scene->GetViewState(preset, zoom, rx, ry);
  EXPECT_DOUBLE_EQ(zoom, 4.0 / 260);
}

TEST_F(ViewTest, PanByARubberBandOfHundredPixelsAtTwoUnitsMovesTwoHundred) {
  ReadyBox(400, 100, 10); // 200 pixels of room: 2 units per pixel
  scene->SetViewPreset(0);
  scene->FitView();
  ASSERT_DOUBLE_EQ(scene->UnitsPerPixel(), 2);
  const double ox = scene->OriginX(), oy = scene->OriginY();
  scene->SetRubberBand(true, 10, 10, 110, 60);
  scene->DrawPanLineXor(110, 110);
  scene->PanByRubberBand();
  EXPECT_DOUBLE_EQ(scene->OriginX(), ox - 200);
  EXPECT_DOUBLE_EQ(scene->OriginY(), oy + 200);
  scene->PanBy(0, 0, -50, 0);
  EXPECT_DOUBLE_EQ(scene->OriginX(), ox - 100);
  int preset;
  double zoom, rx, ry;
  scene->GetViewState(preset, zoom, rx, ry);
  EXPECT_EQ(std::tie(zoom, rx, ry), std::make_tuple(1.0, 1.0, 1.0)); // panning keeps the ratios
}

TEST_F(ViewTest, RefinementMarginsByPresetAndSize) {
  struct Case {
    int preset;
    double size;
    double margin;
  };
  const Case cases[] = {{10, 200, 1}, {12, 200, 1}, {1, 200, 5}, {10, 50, 5},
                        {1, 5, 10},   {0, 200, 60}, {5, 200, 60}};
  for (const Case &c : cases) {
    scene->ClearScene();
    ReadyBox(c.size, c.size / 2, c.size / 4, 400, 300);
    scene->SetViewPreset(c.preset);
    scene->FitView();
    Paint();
    const double want = UnitsAfterMargin(c.margin);
    const double other = UnitsAfterMargin(c.margin == 1 ? 5 : 1);
    ASSERT_NE(want, other);
    ASSERT_TRUE(scene->RefineFit()) << c.preset;
    EXPECT_DOUBLE_EQ(scene->UnitsPerPixel(), want) << c.preset << " " << c.size;
  }
}

// Every preset shows the whole scene with its middle in the view's middle, once a paint has
// refined the fit: a long luminaire in a view taller than the luminaire needs lies neither on
// the bottom edge with the view empty above nor beyond an edge.
TEST_F(ViewTest, EveryPresetFramesTheWholeSceneInTheMiddle) {
  WriteBox("BOX.cxf", 1200, 60, 80);
  const int w = 500, h = 400;
  scene->AttachPanel(&panel, w, h);
  ASSERT_EQ(AddDrawing("BOX.DXF", 1, geometry::MATH_TranslationMatrix({-300, 40, 20})), 0);
  for (int preset = 0; preset <= 22; ++preset) {
    SCOPED_TRACE(preset);
    scene->SetViewPreset(preset);
    scene->FitView();
    // As the paint does: refined, and refined again with the matrices of the refined view.
    Paint();
    for (int pass = 0; pass < 2 && scene->RefineFit(); ++pass)
      Paint();
    double minX, minY, maxX, maxY;
    ProjectedBox(minX, minY, maxX, maxY);
    EXPECT_GE(minX, 0);
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxX, w);
    EXPECT_LE(maxY, h);
    EXPECT_NEAR(minX, w - maxX, 1.5);
    EXPECT_NEAR(minY, h - maxY, 1.5);
  }
}

TEST_F(ViewTest, WorldAndWindowRoundTrips) {
  ReadyBox(120, 80, 40, 300, 200);
  for (int preset : {0, 1, 5, 9, 10, 12, 17, 22}) {
    scene->SetViewPreset(preset);
    scene->FitView();
    Paint();
    for (const TVector3 &p : {TVector3{0, 0, 0}, TVector3{120, 80, 40}, TVector3{60, 10, 33}}) {
      double wx, wy, depth;
      ASSERT_TRUE(scene->WorldToScreen(p.x, p.y, p.z, wx, wy, depth)) << preset;
      double x, y, z;
      ASSERT_TRUE(scene->ScreenToWorld(x, y, z, wx, wy, depth)) << preset;
      EXPECT_NEAR(x, p.x, 1e-6) << preset;
      EXPECT_NEAR(y, p.y, 1e-6) << preset;
      EXPECT_NEAR(z, p.z, 1e-6) << preset;
    }
  }
  // Preset 0 looks down -z with x to the right.
  scene->SetViewPreset(0);
  scene->FitView();
  Paint();
  EXPECT_NEAR(scene->ViewDirection().z, 1, 1e-9);
  EXPECT_NEAR(scene->ScreenRightDirection().x, 1, 1e-9);
  TOJO unready;
  double x, y, z;
  EXPECT_FALSE(unready.WorldToScreen(0, 0, 0, x, y, z));
  EXPECT_FALSE(unready.ScreenToWorld(x, y, z, 0, 0, 0));
}

TEST_F(ViewTest, AZeroFittedOriginMakesTheZoomFailAndLeavesTheView) {
  WriteBox("BOX.cxf", 2000, 100, 10);
  scene->AttachPanel(&panel, 260, 260);
  ASSERT_EQ(AddDrawing("BOX.DXF", 1, geometry::MATH_TranslationMatrix({300, 0, 0})), 0);
  scene->SetViewPreset(0);
  scene->FitView();
  ASSERT_EQ(scene->OriginX(), 0); // the middle, 1300, less 130 pixels of 10 units
  Paint();
  const double units = scene->UnitsPerPixel(), ox = scene->OriginX(), oy = scene->OriginY();
  EXPECT_FALSE(scene->ZoomToRectangle(10, 10, 100, 100));
  EXPECT_EQ(scene->UnitsPerPixel(), units);
  EXPECT_EQ(scene->OriginX(), ox);
  EXPECT_EQ(scene->OriginY(), oy);
  scene->SetRubberBand(true, 10, 10, 100, 100);
  scene->ZoomWindow();
  EXPECT_EQ(scene->UnitsPerPixel(), units);
}

TEST_F(ViewTest, AViewportWithoutRoomMakesTheSceneNotReady) {
  WriteBox("BOX.cxf", 10, 10, 10);
  scene->AttachPanel(&panel, 50, 100);
  ASSERT_EQ(AddDrawing("BOX.DXF", 1, IdentityMatrix4, true), 0);
  EXPECT_FALSE(scene->ViewportReady); // the fit found 50 - 60 pixels
  EXPECT_FALSE(scene->IsReady());
  scene->AttachPanel(&panel, 19, 100);
  EXPECT_FALSE(scene->ViewportReady);
  scene->AttachPanel(&panel, 20, 20);
  EXPECT_TRUE(scene->IsReady());
  int y, x, w, h;
  scene->GetViewport(y, x, w, h);
  EXPECT_EQ(std::tie(y, x, w, h), std::make_tuple(0, 0, 20, 20));
  // Zooming a view whose corners lie closer than 0.05 fails.
  scene->AttachPanel(&panel, 100, 100);
  scene->SetViewState(0, 1e-5, 1, 1);
  Paint();
  EXPECT_FALSE(scene->ZoomToRectangle(0, 0, 10, 10));
  scene->SetViewState(0, 1, 1, 1);
  Paint();
  EXPECT_TRUE(scene->ZoomToRectangle(0, 0, 10, 10));
}

TEST_F(ViewTest, TheVisibleWorldRectangleByPresetGroup) {
  ReadyBox(400, 300, 100, 260, 260);
  scene->SetViewPreset(0);
  scene->FitView();
  double x1 = 7, y1 = 7, x2 = 7, y2 = 7;
  const double u = scene->UnitsPerPixel();
  for (int preset : {0, 9, 21, 22, 5, 7, 6, 8}) {
    scene->SetViewPreset(preset);
    scene->FitView();
    Paint();
    ASSERT_TRUE(scene->GetViewWorldWindow(x1, y1, x2, y2)) << preset;
    // Width and height of the rectangle: the viewport less one pixel across.
    EXPECT_NEAR(std::fabs(x2 - x1), 259 * scene->UnitsPerPixel(), 1e-6) << preset;
    EXPECT_NEAR(std::fabs(y2 - y1), 259 * scene->UnitsPerPixel(), 1e-6) << preset;
  }
  scene->SetViewPreset(0);
  scene->FitView();
  Paint();
  ASSERT_TRUE(scene->GetViewWorldWindow(x1, y1, x2, y2));
  EXPECT_NEAR(x1, scene->OriginX(), 1e-6);
  EXPECT_NEAR(y1, scene->OriginY() + u, 1e-6);
  EXPECT_NEAR(x2, scene->OriginX() + 259 * u, 1e-6);
  EXPECT_NEAR(y2, scene->OriginY() + 260 * u, 1e-6);
  scene->SetViewPreset(5); // seen from the front: x across, z up
  scene->FitView();
  Paint();
  ASSERT_TRUE(scene->GetViewWorldWindow(x1, y1, x2, y2));
  EXPECT_NEAR(y1, scene->OriginY() + scene->UnitsPerPixel(), 1e-6);
  EXPECT_LT(y1, 0); // the origin row lies inside the box's height range
  for (int preset : {1, 2, 3, 4, 10, 15, 20}) {
    scene->SetViewPreset(preset);
    scene->FitView();
    Paint();
    x1 = 7;
    EXPECT_FALSE(scene->GetViewWorldWindow(x1, y1, x2, y2)) << preset;
    EXPECT_EQ(x1, 7);
  }
  scene->SetViewPreset(0);
  scene->FitView();
  Paint();
  scene->ArcballDown(1, 100, 100);
  EXPECT_FALSE(scene->GetViewWorldWindow(x1, y1, x2, y2)); // while rotating
  scene->ArcballUp(1, 100, 100);
  EXPECT_TRUE(scene->GetViewWorldWindow(x1, y1, x2, y2));
  scene->ClearScene();
  EXPECT_FALSE(scene->GetViewWorldWindow(x1, y1, x2, y2));
}

TEST_F(ViewTest, SetViewStateRestoresAZoom) {
  ReadyBox(300, 200, 100, 400, 300);
  scene->SetViewPreset(2);
  scene->FitView();
  Paint();
  ASSERT_TRUE(scene->ZoomToRectangle(100, 80, 220, 160));
  int preset;
  double zoom, rx, ry;
  scene->GetViewState(preset, zoom, rx, ry);
  const double units = scene->UnitsPerPixel(), ox = scene->OriginX(), oy = scene->OriginY();
  ASSERT_NE(zoom, 1.0);
  scene->SetViewPreset(0);
  scene->FitView();
  scene->SetViewState(preset, zoom, rx, ry);
  EXPECT_EQ(scene->GetViewPreset(), 2);
  EXPECT_NEAR(scene->UnitsPerPixel(), units, 1e-12);
  EXPECT_NEAR(scene->OriginX(), ox, 1e-9);
  EXPECT_NEAR(scene->OriginY(), oy, 1e-9);
}

TEST_F(ViewTest, PointCoordinatesUseTheUsersDecimalSeparator) {
  ReadyBox(300, 100, 10); // 1.5 units per pixel, origin (-45, -145)
  scene->SetViewPreset(0);
  scene->FitView();
  Paint();
  const auto saved = platform::CurrentRegionalSettings();
  platform::RegionalSettings comma = saved;
  comma.decimalSeparator = ",";
  platform::SetCurrentRegionalSettings(comma);
  std::string text;
  ASSERT_TRUE(scene->PointCoordinatesText(31, 160, text));
  EXPECT_EQ(text.rfind("x = 1,5  y = 5  z = ", 0), 0u) << text;
  platform::SetCurrentRegionalSettings(saved);
  scene->ArcballDown(1, 10, 10);
  EXPECT_FALSE(scene->PointCoordinatesText(31, 160, text));
}

} // namespace
