// The scene's display modes, light values, colours, line patterns and face rules, without a
// display: what the rendering pass hands to OpenGL.
#include "graphics/kernel/GrState.h"
#include "scene3d/model/SceneFixture.h"

#include <vector>

using namespace fendrel;
using namespace fendrel::scene3d;
using namespace fendrel::scene3d::test;

namespace {

// The fixture has no set-up of its own: each test that needs geometry calls ReadyBox, mostly with
// a 100 by 50 by 20 box, and Paint itself.
struct SceneDisplayTest : SceneFixture {};

// Only values above 0 change a light, so the 0 and the -1 leave the other two as they were. The
// integer globals take the nearest whole number: 7.6 gives 8 and 2.4 gives 2. The 11 and 3 are the
// starting values of those globals.
TEST_F(SceneDisplayTest, SetLightsChangesOnlyPositiveValuesAndWritesTheirGlobals) {
  auto &settings = core::ProgramSettings();
  double d0, a0, b0;
  scene->GetLights(d0, a0, b0);
  scene->SetLights(0, 15, -1);
  double d, a, b;
  scene->GetLights(d, a, b);
  EXPECT_EQ(d, d0);
  EXPECT_EQ(a, 15);
  EXPECT_EQ(b, b0);
  EXPECT_EQ(settings.Luce1, 15);
  EXPECT_EQ(settings.LuceDiffusa, 11);
  EXPECT_EQ(settings.Luce2, 3);
  scene->SetLights(7.6, 0, 2.4);
  EXPECT_EQ(settings.LuceDiffusa, 8);
  EXPECT_EQ(settings.Luce2, 2);
}

// With lights 10, 5 and 15, shaded mode gives an ambient of 10 times 0.025 = 0.25 and diffuse
// values of 5 times 0.04 + 0.2 = 0.4 and 15 times 0.04 + 0.2 = 0.8. Rendered mode doubles the
// ambient factor to 0.05, giving 0.5, and leaves light 1 only its 0.2 base.
TEST_F(SceneDisplayTest, AmbientIsHalvedUnlessRenderedAndRenderedSwitchesTheSpotsOff) {
  ReadyBox(100, 50, 20);
  scene->SetLights(10, 5, 15);
  scene->SetShadedMode();
  TLightSetup shaded = scene->ComputeLights();
  EXPECT_FLOAT_EQ(shaded.modelAmbient[0], 10 * 0.025f);
  EXPECT_FLOAT_EQ(shaded.modelAmbient[3], 1);
  EXPECT_TRUE(shaded.spotsEnabled);
  EXPECT_FLOAT_EQ(shaded.light1.diffuse[0], 5 * 0.04f + 0.2f);
  EXPECT_FLOAT_EQ(shaded.light2.diffuse[1], 15 * 0.04f + 0.2f);
  EXPECT_FLOAT_EQ(shaded.light1.cutOff, 80);
  EXPECT_FLOAT_EQ(shaded.light2.exponent, 100);
  // Light 1 at the low corner, light 2 at (xmax, ymin, zmax), both aimed at the centre.
  EXPECT_FLOAT_EQ(shaded.light2.position[0], 100);
  EXPECT_FLOAT_EQ(shaded.light2.position[1], 0);
  EXPECT_FLOAT_EQ(shaded.light2.position[2], 20);
  // From the low corner the box centre lies towards +x, and from xmax it lies towards -x; that
  // fixes the signs of the two directions.
  EXPECT_GT(shaded.light1.direction[0], 0);
  EXPECT_LT(shaded.light2.direction[0], 0);

  scene->SetRenderedMode();
  TLightSetup rendered = scene->ComputeLights();
  EXPECT_FLOAT_EQ(rendered.modelAmbient[0], 10 * 0.05f);
  EXPECT_FALSE(rendered.spotsEnabled);
  EXPECT_FLOAT_EQ(rendered.light1.diffuse[0], 0.2f);
}

// The cases 1, 7 and -3 stand for styles outside 2 to 5, each of which comes back solid with
// factor 1.
TEST_F(SceneDisplayTest, StylesGiveTheirPatternsAndAnyOtherIsSolid) {
  struct Case {
    int style, factor;
    std::uint16_t pattern;
  };
  for (const Case &c : std::vector<Case>{{2, 4, 0xF3CF},
                                         {3, 2, 0xAAAA},
                                         {4, 4, 0xD6B5},
                                         {5, 4, 0x7ABD},
                                         {1, 1, 0xFFFF},
                                         {7, 1, 0xFFFF},
                                         {-3, 1, 0xFFFF}}) {
    const TLineStipple s = TOJO::LineStippleFor(c.style);
    EXPECT_EQ(s.factor, c.factor) << c.style;
    EXPECT_EQ(s.pattern, c.pattern) << c.style;
  }
}

// OnModeButton records the button each preset reports: 1 for shaded and grey, 2 for rendered and 0
// for wireframe. Leaving wireframe hides the hooks and the insertion marker and resets the
// selected insertion point to 0, while the hooks' wireframe copy stays set. Going back to
// wireframe shows them again and keeps the selection made since.
TEST_F(SceneDisplayTest, ModePresetsSetTheFlagsAndWireframeBringsTheMarkersBack) {
  ReadyBox(100, 50, 20);
  std::vector<int> buttons;
  scene->OnModeButton = [&](int b) { buttons.push_back(b); };
  scene->SelectInsertionPoint(3);
  scene->SetShowInsertionMarker(true);
  scene->SetRedrawNeeded(false);

  scene->SetShadedMode();
  EXPECT_TRUE(scene->IsShadedColour());
  EXPECT_TRUE(scene->IsShaded());
  EXPECT_FALSE(scene->IsWireframeOrGrey());
  EXPECT_FALSE(scene->Display.hooks.shown);
  EXPECT_FALSE(scene->Display.insertionMarker.shown);
  EXPECT_TRUE(scene->Display.hooks.wireframe);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 0);
  EXPECT_TRUE(scene->IsRedrawNeeded());

  scene->SetGreyShadedMode();
  EXPECT_TRUE(scene->IsGrey());
  EXPECT_TRUE(scene->IsWireframeOrGrey());
  EXPECT_FALSE(scene->IsShadedColour());
  scene->SetRenderedMode();
  EXPECT_TRUE(scene->IsTextured());

  scene->SelectInsertionPoint(2);
  scene->SetRedrawNeeded(false);
  scene->SetWireframeMode();
  EXPECT_TRUE(scene->IsWireframe());
  EXPECT_FALSE(scene->IsShaded());
  EXPECT_TRUE(scene->Display.hooks.shown);
  EXPECT_TRUE(scene->Display.sourceMarkers.shown);
  EXPECT_TRUE(scene->Display.insertionMarker.shown);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 2); // wireframe keeps the selections
  EXPECT_TRUE(scene->IsRedrawNeeded());
  EXPECT_EQ(buttons, (std::vector<int>{1, 1, 2, 0}));
}

// Each setter returns the value it set and writes both the shown flag and its wireframe copy.
TEST_F(SceneDisplayTest, DisplaySettersSetTheFlagAndItsCopy) {
  EXPECT_TRUE(scene->SetShowDrawingSymbols(true));
  EXPECT_TRUE(scene->Display.drawingSymbols.shown && scene->Display.drawingSymbols.wireframe);
  EXPECT_FALSE(scene->SetShowOriginArrows(false));
  EXPECT_FALSE(scene->Display.originArrows.shown || scene->Display.originArrows.wireframe);
}

// GrCurrentState needs the kernel state allocated first. White becomes black, keeping its alpha of
// 90, only when both print flags are set in wireframe. Red is left as it is, and shaded mode
// leaves white alone.
TEST_F(SceneDisplayTest, WhiteIsDrawnBlackOnlyWhilePrintingInWireframe) {
  graphics::AllocateGraphicsState();
  const TRgba white{255, 255, 255, 90}, red{255, 0, 0, 255};
  EXPECT_EQ(scene->DrawColourFor(white), white);
  graphics::GrCurrentState()->printFlag1 = 1;
  graphics::GrCurrentState()->printFlag2 = 1;
  EXPECT_EQ(scene->DrawColourFor(white), (TRgba{0, 0, 0, 90}));
  EXPECT_EQ(scene->DrawColourFor(red), red);
  EXPECT_EQ(scene->ClearColour(), (std::array<float, 3>{1, 1, 1}));
  scene->SetShadedMode();
  EXPECT_EQ(scene->DrawColourFor(white), white);
  // Printing over: the screen's background again.
  graphics::GrCurrentState()->printFlag1 = 0;
  graphics::GrCurrentState()->printFlag2 = 0;
  core::ProgramSettings().BackR = 0.25;
  EXPECT_FLOAT_EQ(scene->ClearColour()[0], 0.25f);
}

// An item whose r is 5 keeps its own colour, (5, 0, 0), with the item's alpha of 200. With r back
// at 0 it falls to the draw colour, and with a black draw colour it falls to the layer's. Symbol
// index 9 still returns true with the layer colour, and grey mode gives (40, 40, 40) in every
// case.
TEST_F(SceneDisplayTest, FaceColourFallsBackFromItemToDrawColourToLayer) {
  ReadyBox(100, 50, 20);
  tj_item item;
  TRgba c;
  const TRgba draw{10, 20, 30, 255};
  item.r = 5, item.a = 200;
  scene->GetFaceColour(0, 0, c, &item, draw);
  EXPECT_EQ(c, (TRgba{5, 0, 0, 200}));
  item.r = 0;
  scene->GetFaceColour(0, 0, c, &item, draw);
  EXPECT_EQ(c, draw);
  scene->GetFaceColour(0, 0, c, &item, TRgba{0, 0, 0, 255});
  EXPECT_EQ(c, (TRgba{0, 80, 255, 255})); // the layer's colour
  EXPECT_TRUE(scene->GetFaceColour(9, 0, c, &item, draw));
  EXPECT_EQ(c, (TRgba{0, 80, 255, 255}));
  scene->SetGreyShadedMode();
  scene->GetFaceColour(0, 0, c, &item, draw);
  EXPECT_EQ(c, (TRgba{40, 40, 40, 255}));
  EXPECT_FALSE(scene->BindLayerTexture(0, 0));
}

TEST_F(SceneDisplayTest, FaceSplitsAlongTheDiagonalWhenAnEdgeHasNoLength) {
  ReadyBox(100, 50, 20);
  Paint();
  struct Case {
    std::array<float, 5> lengths;
    bool quad, first, second;
  };
  // Each case lists the five lengths PlanFace reads and the single shape it should pick: the quad,
  // the first or second triangle, or none.
  const std::vector<Case> cases = {
      {{1, 1, 1, 1, 1}, true, false, false},
      {{1, 1, 1, 0, 1}, false, true, false},      // P3 = P4: the triangle P1, P2, P4
      {{0, 1, 1, 1, 1}, false, false, true},      // P1 = P2
      {{1, 1, 0, 1, 1e-6f}, false, false, false}, // nothing has area
      {{1, 1, 1e-6f, 1, 1}, true, false, false},  // the diagonal plays no part in a quad
  };
  for (const Case &c : cases) {
    tj_item item;
    item.plane = {0, 0, 1, 0};
    item.lengths = c.lengths;
    const TFaceShape s = scene->PlanFace(item);
    EXPECT_EQ(s.quad, c.quad);
    EXPECT_EQ(s.firstTriangle, c.first);
    EXPECT_EQ(s.secondTriangle, c.second);
  }
}

// The normal is set opposite ViewDirection. PlanFace negates the whole plane in the item, taking d
// from 4 to -4, and once the normal points along ViewDirection a second call leaves it alone.
TEST_F(SceneDisplayTest, AFaceSeenFromItsBackKeepsItsTurnedPlane) {
  ReadyBox(100, 50, 20);
  Paint();
  const TVector3 v = scene->ViewDirection();
  tj_item item;
  item.plane = {static_cast<float>(-v.x), static_cast<float>(-v.y), static_cast<float>(-v.z), 4};
  scene->PlanFace(item);
  EXPECT_FLOAT_EQ(item.plane[3], -4);
  EXPECT_NEAR(item.plane[0], v.x, 1e-6);
  scene->PlanFace(item); // from the front now: no further turn
  EXPECT_FLOAT_EQ(item.plane[3], -4);
}

// A symbol is judged by its extents: moving xmin and xmax by 100000 puts it off screen.
TEST_F(SceneDisplayTest, ASymbolOutsideTheViewportIsOffScreen) {
  ReadyBox(100, 50, 20);
  Paint();
  tj_symbol *s = scene->GetSymbol(0);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(scene->IsSymbolOffScreen(*s));
  tj_symbol far = *s;
  far.xmin += 100000, far.xmax += 100000;
  EXPECT_TRUE(scene->IsSymbolOffScreen(far));
  tj_symbol flat = *s; // a box without width still counts one pixel
  flat.xmax = flat.xmin = 50;
  flat.zmax = flat.zmin = 10;
  EXPECT_FALSE(scene->IsSymbolOffScreen(flat));
}

// At rest the spin angle is 0, so a step leaves the accumulated rotation unchanged within 1e-12.
TEST_F(SceneDisplayTest, ASpinStepTurnsAboutTheCentreAndAZeroAxisTurnsNothing) {
  ReadyBox(100, 50, 20);
  Paint();
  const TMatrix4 before = scene->AccumulatedRotation();
  scene->ApplySpinStep(); // angle 0 at rest
  const TMatrix4 after = scene->AccumulatedRotation();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(after.m[i][j], before.m[i][j], 1e-12);
}

// (x, y, z, 1) times a row-vector matrix.
TVector3 Transform(const TMatrix4 &m, const TVector3 &p) {
  // Row 3 holds the translation; w is taken as 1 and never divided out.
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

void ExpectNear(const TVector3 &a, const TVector3 &b, const char *what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// The box runs 0..100, 0..50, 0..20: its centre (50, 25, 10) stays, a point 10 beside it
// turns by the step, and every paint adds one more step.
TEST_F(SceneDisplayTest, EachSpinStepTurnsByTheAngleAboutTheBoxCentre) {
  ReadyBox(100, 50, 20);
  Paint();
  double e[6];
  ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
  const TVector3 c{(e[0] + e[3]) / 2, (e[1] + e[4]) / 2, (e[2] + e[5]) / 2};
  const TMatrix4 modelView = scene->ModelViewMatrix();
  // The axis (0, 0, 5) acts as +z. A 90 degree step sends the point 10 along x from the centre
  // (50, 25, 10) to (50, 35, 10).
  scene->SetSpinStep(90, {0, 0, 5}); // the axis need not be a unit vector
  scene->ApplySpinStep();
  const TMatrix4 once = scene->AccumulatedRotation();
  ExpectNear(Transform(once, c), c, "centre after one step");
  ExpectNear(Transform(once, {c.x + 10, c.y, c.z}), {c.x, c.y + 10, c.z}, "x turns to y");
  // The new model-view is the old one combined with the step through GlMultiply, in that order.
  const TMatrix4 expected = GlMultiply(modelView, once);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(scene->ModelViewMatrix().m[i][j], expected.m[i][j], 1e-9);
  // Steps add up: after 180 degrees the point lies at (40, 25, 10).
  scene->ApplySpinStep();
  ExpectNear(Transform(scene->AccumulatedRotation(), {c.x + 10, c.y, c.z}), {c.x - 10, c.y, c.z},
             "two steps");
}

// Even with an angle of 30, a zero-length axis leaves both the accumulated rotation and the
// model-view as they were.
TEST_F(SceneDisplayTest, ASpinStepAboutAZeroAxisTurnsNothing) {
  ReadyBox(100, 50, 20);
  Paint();
  const TMatrix4 modelView = scene->ModelViewMatrix();
  const TMatrix4 before = scene->AccumulatedRotation();
  scene->SetSpinStep(30, {0, 0, 0});
  scene->ApplySpinStep();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(scene->AccumulatedRotation().m[i][j], before.m[i][j], 1e-12);
      EXPECT_NEAR(scene->ModelViewMatrix().m[i][j], modelView.m[i][j], 1e-12);
    }
}

} // namespace
