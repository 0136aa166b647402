// The paint pass on a real GL panel (Xvfb, Mesa): what each display mode draws of a symbol's
// faces, lines and points, the print colours, hidden layers, and the kept image under the
// overlay. Pixels are sampled where the scene projects the geometry.
#include "graphics/dxf/DxfPalette.h"
#include "graphics/kernel/GrState.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/OglScenePanel.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/model/SceneFixture.h"

#include <QApplication>
#include <QImage>

using namespace fendrel;
using namespace fendrel::scene3d;
using graphics::TBvOglPanel;

namespace {

constexpr int kSize = 200;

// The palette number of an exact colour.
int PaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int i = 1; i < 256; ++i) {
    std::uint8_t pr, pg, pb, pa;
    dxf::DxfColorToRgba(i, pr, pg, pb, pa);
    if (pr == r && pg == g && pb == b) return i;
  }
  return -1;
}

struct SceneRenderGLTest : scene3d::test::SceneFixture {
  TBvOglPanel gl;
  TOglScenePanel binding;
  std::unique_ptr<TSceneRenderer> renderer;
  QColor background{51, 102, 153};

  SceneRenderGLTest() {
    graphics::AllocateGraphicsState();
    auto &settings = core::ProgramSettings();
    settings.BackR = 0.2, settings.BackG = 0.4, settings.BackB = 0.6;
    gl.resize(kSize, kSize);
    renderer = std::make_unique<TSceneRenderer>(*scene, &gl);
    BindRendering(*renderer, gl);
    scene->SetShowDrawingSymbols(true);
    // Only the symbols: no markers over the samples.
    scene->SetShowOriginArrows(false);
    scene->SetShowInsertionPoints(false);
    scene->Display.hooks = scene->Display.sourceMarkers = TDisplayFlag{};
  }
  ~SceneRenderGLTest() override {
    renderer.reset();
    graphics::ResetGraphicsState();
  }

  // Loads the drawing as the scene's one symbol, fitted to the panel.
  void Load(const std::function<void()> &body) {
    WriteCxf("PIECE.cxf", body);
    ASSERT_EQ(AddDrawing("PIECE.DXF"), 0);
    gl.show();
    for (int i = 0; i < 50 && !gl.isVisible(); ++i)
      QApplication::processEvents();
    AttachPanel(*scene, binding, &gl);
    scene->FitView();
  }

  QImage Grab() {
    scene->SetRedrawNeeded(true);
    return gl.grabFramebuffer();
  }

  // The pixel where a world point lands at the last paint.
  QColor At(const QImage &img, const TVector3 &p) const {
    double x, y, depth;
    if (!scene->WorldToScreen(p.x, p.y, p.z, x, y, depth)) return {};
    return img.pixelColor(std::clamp(static_cast<int>(x), 0, img.width() - 1),
                          std::clamp(static_cast<int>(y), 0, img.height() - 1));
  }
  // True when any pixel of the 5 by 5 square around the point differs from the background.
  bool Drawn(const QImage &img, const TVector3 &p) const {
    double x, y, depth;
    if (!scene->WorldToScreen(p.x, p.y, p.z, x, y, depth)) return false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
        if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
        if (img.pixelColor(px, py).rgb() != background.rgb()) return true;
      }
    return false;
  }
};

TEST_F(SceneRenderGLTest, AnEmptySceneShowsOnlyTheBackground) {
  gl.show();
  AttachPanel(*scene, binding, &gl);
  const QImage img = Grab();
  for (int y = 0; y < img.height(); y += 7)
    for (int x = 0; x < img.width(); x += 7)
      ASSERT_EQ(img.pixelColor(x, y).rgb(), background.rgb()) << x << "," << y;
}

TEST_F(SceneRenderGLTest, ATriangularFaceFillsOnlyItsTriangle) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {100, 100, 0}, true, 0);
  });
  scene->SetShadedMode();
  const QImage img = Grab();
  EXPECT_TRUE(Drawn(img, {75, 25, 0}));
  EXPECT_FALSE(Drawn(img, {20, 80, 0}));
}

// A face whose corners give no plane (here all on one line) has no filled part.
TEST_F(SceneRenderGLTest, ANonPlanarFaceShowsOnlyItsOutlineAndOnlyInWireframeAndGrey) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {60, 0, 0}, {20, 0, 0}, true, 0);
    dxf::CxfPoint(0, {0, 100, 0}); // gives the box its depth
  });
  for (int mode = 0; mode < 4; ++mode) {
    mode == 0 ? scene->SetWireframeMode()
    : mode == 1 ? scene->SetGreyShadedMode()
    : mode == 2 ? scene->SetShadedMode()
                : scene->SetRenderedMode();
    const QImage img = Grab();
    EXPECT_EQ(Drawn(img, {50, 0, 0}), mode < 2) << mode;
  }
}

TEST_F(SceneRenderGLTest, RenderedModeDropsLinesAndKeepsPoints) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfLine(0, {0, 0, 0}, {100, 0, 0});
    dxf::CxfThreeSegmentLine(0, {0, 100, 0}, {30, 100, 0}, {60, 100, 0}, {100, 100, 0});
    dxf::CxfPoint(0, {50, 50, 0});
  });
  QImage img = Grab();
  EXPECT_TRUE(Drawn(img, {50, 0, 0}));
  EXPECT_TRUE(Drawn(img, {45, 100, 0}));
  scene->SetRenderedMode();
  img = Grab();
  EXPECT_FALSE(Drawn(img, {50, 0, 0}));
  EXPECT_FALSE(Drawn(img, {45, 100, 0}));
  EXPECT_TRUE(Drawn(img, {50, 50, 0}));
}

TEST_F(SceneRenderGLTest, PrintingAWireframeGivesBlackOnWhileWhileRedStaysRed) {
  const int white = PaletteIndex(255, 255, 255), red = PaletteIndex(255, 0, 0);
  ASSERT_GT(white, 0);
  ASSERT_GT(red, 0);
  Load([&] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, white);
    dxf::CxfLine(0, {0, 0, 0}, {100, 0, 0});
    dxf::CxfSetColour(0, red);
    dxf::CxfLine(0, {0, 100, 0}, {100, 100, 0});
  });
  graphics::GrCurrentState()->printFlag1 = 1;
  graphics::GrCurrentState()->printFlag2 = 1;
  const QImage img = Grab();
  graphics::GrCurrentState()->printFlag1 = 0;
  EXPECT_EQ(img.pixelColor(2, 2).rgb(), QColor(Qt::white).rgb());
  background = Qt::white;
  ASSERT_TRUE(Drawn(img, {50, 0, 0}));
  ASSERT_TRUE(Drawn(img, {50, 100, 0}));
  bool black = false, stillRed = false;
  double x, y, d;
  for (const auto &[p, found] : {std::pair{TVector3{50, 0, 0}, &black}, std::pair{TVector3{50, 100, 0}, &stillRed}}) {
    scene->WorldToScreen(p.x, p.y, p.z, x, y, d);
    for (int dy = -2; dy <= 2; ++dy) {
      const QColor c = img.pixelColor(static_cast<int>(x), std::clamp(static_cast<int>(y) + dy, 0, kSize - 1));
      if (found == &black && c.red() < 60 && c.green() < 60 && c.blue() < 60) black = true;
      if (found == &stillRed && c.red() > 200 && c.green() < 60 && c.blue() < 60) stillRed = true;
    }
  }
  EXPECT_TRUE(black);
  EXPECT_TRUE(stillRed);
}

TEST_F(SceneRenderGLTest, HiddenLayersAndNodePointsAreNotDrawn) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfLayer(1, 7, 1, true, "FROZEN");
    dxf::CxfLayer(2, 7, 1, false, "k9_layer_nodi");
    dxf::CxfSetColour(0, 1);
    dxf::CxfLine(0, {0, 0, 0}, {100, 0, 0});
    dxf::CxfLine(1, {0, 100, 0}, {100, 100, 0});
    dxf::CxfPoint(2, {50, 50, 0});
    dxf::CxfPoint(0, {20, 50, 0});
  });
  const QImage img = Grab();
  EXPECT_TRUE(Drawn(img, {50, 0, 0}));
  EXPECT_FALSE(Drawn(img, {50, 100, 0}));
  EXPECT_FALSE(Drawn(img, {50, 50, 0}));
  EXPECT_TRUE(Drawn(img, {20, 50, 0}));
}

TEST_F(SceneRenderGLTest, ARepaintOfAnUnchangedSceneKeepsItsImageAndTheOverlayDoesNotPileUp) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfLine(0, {0, 0, 0}, {100, 0, 0});
    dxf::CxfLine(0, {0, 100, 0}, {100, 100, 0});
  });
  gl.activateWindow();
  QApplication::setActiveWindow(&gl);
  for (int i = 0; i < 50 && !gl.isActiveWindow(); ++i)
    QApplication::processEvents();
  if (!gl.isActiveWindow()) GTEST_SKIP() << "the display gives no window focus";
  Grab();
  ASSERT_TRUE(renderer->HasKeptImage());
  scene->SetRubberBand(true, 20, 20, 60, 60);
  QImage img = gl.grabFramebuffer(); // depth only: the scene comes back from the kept image
  EXPECT_FALSE(scene->IsRedrawNeeded());
  EXPECT_NE(img.pixelColor(40, 20).rgb(), background.rgb());
  EXPECT_TRUE(Drawn(img, {50, 0, 0}));
  scene->SetRubberBand(true, 120, 120, 150, 150);
  img = gl.grabFramebuffer();
  EXPECT_EQ(img.pixelColor(40, 20).rgb(), background.rgb()) << "the moved band left a trace";
  EXPECT_NE(img.pixelColor(130, 120).rgb(), background.rgb());
  EXPECT_TRUE(Drawn(img, {50, 0, 0}));
}

} // namespace
