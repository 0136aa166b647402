// The paint pass on a real GL panel (Xvfb, Mesa): what each display mode draws of a symbol's
// faces, lines and points, the print colours, hidden layers, and the kept image under the
// overlay. Pixels are sampled where the scene projects the geometry.
#include "core/Log.h"
#include "graphics/dxf/DxfPalette.h"
#include "graphics/kernel/GrState.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/OglScenePanel.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/model/SceneFixture.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTest>

#include <GL/glu.h>

#include <algorithm>
#include <future>
#include <latch>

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
  ~SceneRenderGLTest() override { renderer.reset(); }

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
  // What the panel shows now, read without painting it again.
  QImage Shown() {
    gl.makeCurrent();
    QOpenGLFunctions *f = gl.context()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebufferObject());
    QImage image(gl.width(), gl.height(), QImage::Format_RGBA8888);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, gl.width(), gl.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl.doneCurrent();
    return image.mirrored();
  }
  // Projected box corners of the scene at the last paint: min x, min y, max x, max y.
  std::array<double, 4> ProjectedBox() const {
    double xmin, ymin, zmin, xmax, ymax, zmax;
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    if (!scene->GetSceneExtents(xmin, ymin, zmin, xmax, ymax, zmax)) return box;
    for (int i = 0; i < 8; ++i) {
      double x, y, depth;
      if (!scene->WorldToScreen((i & 1) ? xmax : xmin, (i & 2) ? ymax : ymin, (i & 4) ? zmax : zmin, x, y,
                                depth))
        continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    return box;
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
    mode == 0   ? scene->SetWireframeMode()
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
  for (const auto &[p, found] :
       {std::pair{TVector3{50, 0, 0}, &black}, std::pair{TVector3{50, 100, 0}, &stillRed}}) {
    scene->WorldToScreen(p.x, p.y, p.z, x, y, d);
    for (int dy = -2; dy <= 2; ++dy) {
      const QColor c =
          img.pixelColor(static_cast<int>(x), std::clamp(static_cast<int>(y) + dy, 0, kSize - 1));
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

// The after-draw painter of the panel (the side labels) runs Qt's GL paint engine in the same
// context before the next paint; the faces must not inherit its state. Rendered faces show the
// light model's ambient alone; the shaded face lies in a corner of the scene box, 35 degrees off
// both spots' axes, where they add at most their own ambient (0.1 each) to the model's.
TEST_F(SceneRenderGLTest, ShadedAndRenderedFacesShowTheirAmbientColourAfterThePainterDrewALabel) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfFace(0, {900, 900, 0}, {1000, 900, 0}, {1000, 1000, 0}, {900, 1000, 0}, true, 0);
    dxf::CxfPoint(0, {0, 0, 0});
    dxf::CxfPoint(0, {0, 0, 1000});
  });
  gl.OnGLAfterDraw = [](TBvOglPanel *panel) {
    if (QPainter *painter = panel->AfterDrawPainter()) {
      painter->setPen(Qt::white);
      painter->drawText(10, 20, QStringLiteral("1200"));
    }
  };
  scene->SetViewPreset(0);
  scene->SetLights(10, 3, 3);
  const struct {
    bool rendered;
    double factor;
  } modes[] = {{true, 0.05}, {false, 0.025}};
  for (const auto &m : modes) {
    m.rendered ? scene->SetRenderedMode() : scene->SetShadedMode();
    scene->FitView();
    Grab(); // the label drawn after this paint leaves the painter's state behind
    Grab();
    const QImage img = Shown();
    const QColor c = At(img, {950, 950, 0});
    const int red = static_cast<int>(std::lround(255 * 10 * m.factor));
    EXPECT_GE(c.red(), red - 2) << (m.rendered ? "rendered" : "shaded");
    EXPECT_LE(c.red(), m.rendered ? red + 2 : red + 2 * 26) << (m.rendered ? "rendered" : "shaded");
    EXPECT_NEAR(c.green(), 0, 2);
    EXPECT_NEAR(c.blue(), 0, 2);
    EXPECT_EQ(c.alpha(), 255) << (m.rendered ? "rendered" : "shaded");
  }
}

// A drawing of 0.02 units leaves no view to refine into (its window spans less than 0.05): the
// pass that served the refinement draws nothing, and the next paint must come by itself.
TEST_F(SceneRenderGLTest, APaintThatServedARefinementAsksForTheNextOne) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfFace(0, {0, 0, 0}, {0.02, 0, 0}, {0.02, 0.02, 0}, {0, 0.02, 0}, true, 0);
  });
  scene->SetViewPreset(0);
  scene->SetShadedMode();
  int paints = 0;
  auto paint = gl.OnGLDraw;
  gl.OnGLDraw = [&](TBvOglPanel *sender) {
    ++paints;
    paint(sender);
  };
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl, fendrel::test::kEventWaitLimitMs));
  QApplication::processEvents();
  paints = 0;
  scene->FitView();
  gl.grabFramebuffer();
  ASSERT_EQ(paints, 1);
  EXPECT_TRUE(fendrel::test::WaitUntil([&] { return paints >= 2; }));
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(Drawn(Shown(), {0.01, 0.01, 0}));
}

// A fit made where the view had no room, or for another size, is made again at the first paint
// with room: the whole box shows in the middle, the oblique preset's margin of 5 pixels on the
// sides where it is tightest.
TEST_F(SceneRenderGLTest, AFitMadeWithoutRoomOrForAnotherSizeIsMadeAgainAtThePaint) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, true, 0);
    dxf::CxfPoint(0, {0, 0, 400});
  });
  scene->SetViewPreset(1);
  // As the navigation panel binds it: the scene learns the panel's size before the paint that
  // a resize makes.
  gl.OnResize = [this](TBvOglPanel *) { AttachPanel(*scene, binding, &gl); };
  // A tall box: fitted by its height, so that a refinement in a lower view would zoom out.
  const struct { QSize fitted, painted; } cases[] = {{{600, 400}, {600, 250}}, {{40, 40}, {200, 200}}};
  for (const auto &c : cases) {
    const std::string what = std::to_string(c.fitted.width()) + "x" + std::to_string(c.fitted.height());
    gl.resize(c.fitted);
    AttachPanel(*scene, binding, &gl);
    scene->FitView();
    gl.resize(c.painted);
    AttachPanel(*scene, binding, &gl);
    Grab();
    const auto box = ProjectedBox();
    EXPECT_NEAR(box[0], c.painted.width() - box[2], 1.5) << what;
    EXPECT_NEAR(box[1], c.painted.height() - box[3], 1.5) << what;
    EXPECT_NEAR(std::min(box[0], box[1]), 5, 1.5) << what;
  }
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
  ASSERT_TRUE(fendrel::test::WaitUntil([&] { return gl.isActiveWindow(); }));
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

namespace {

// Picking in OpenGL selection mode over a 100 by 100 square with hooks on it.
struct ScenePickGLTest : SceneRenderGLTest {
  std::array<std::int32_t, kHitListSize> list{};

  void LoadSquare() {
    Load([] {
      dxf::CxfLayer(0, 7, 1, false, "0");
      dxf::CxfSetColour(0, 1);
      dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, true, 0);
    });
  }
  void AddLineHook(int count, double spacing, double y = 50) {
    scene->AddHook(-1, kLineHook, 0, -1, 0, geometry::IdentityMatrix4, geometry::IdentityMatrix4, {0, y, 0},
                   {100, y, 0}, {0, 0, 1}, {0, 1, 0}, spacing, count, -1);
  }
  void AddPointHook(const TVector3 &p) {
    scene->AddHook(-1, kPointHook, 0, -1, 0, geometry::IdentityMatrix4, geometry::IdentityMatrix4, p, p,
                   {0, 0, 1}, {0, 1, 0}, 0, 0, -1);
  }
  // Picks a 10 by 10 window around the world point.
  int PickAt(const TVector3 &p) {
    double x, y, depth;
    EXPECT_TRUE(scene->WorldToScreen(p.x, p.y, p.z, x, y, depth));
    return renderer->Pick(static_cast<int>(x), static_cast<int>(y), 10, 10, list);
  }
  tj_hit Hit(int position) {
    tj_hit hit;
    EXPECT_TRUE(scene->GetHitRecord(list[static_cast<std::size_t>(position)], hit));
    return hit;
  }
};

TEST_F(ScenePickGLTest, LineHooksNeedTheirKindsInThePickSet) {
  LoadSquare();
  AddLineHook(0, 0, 50);
  AddLineHook(5, 0, 90);  // spacing 25
  AddLineHook(1, 30, 10); // one point: still a line
  Grab();
  scene->SetPickSet(146);
  EXPECT_EQ(PickAt({50, 50, 0}), 0);
  EXPECT_EQ(list[0], -1);

  scene->SetPickSet(158);
  ASSERT_EQ(PickAt({50, 50, 0}), 1);
  EXPECT_EQ(Hit(0).kind, 2);
  EXPECT_EQ(Hit(0).index, 0);
  EXPECT_EQ(list[1], -1);
  ASSERT_EQ(PickAt({25, 90, 0}), 1);
  EXPECT_EQ(Hit(0).kind, 3);
  EXPECT_EQ(Hit(0).index, 1);
  EXPECT_EQ(Hit(0).subIndex, 2);
  ASSERT_EQ(PickAt({60, 10, 0}), 1);
  EXPECT_EQ(Hit(0).kind, 2);
  EXPECT_EQ(Hit(0).index, 2);

  scene->SetPickSet(1u << 3); // kind 3 alone still draws line hooks
  ASSERT_EQ(PickAt({50, 50, 0}), 1);
  EXPECT_EQ(Hit(0).kind, 2);
}

TEST_F(ScenePickGLTest, OverlappingSymbolsComeHighestFirstAndTheFilterFindsTheHookAfterABox) {
  LoadSquare();
  ASSERT_EQ(AddDrawing("PIECE.DXF", 2), 1);
  AddPointHook({50, 50, 0});
  Grab();
  scene->SetPickSet((1u << 9) | (1u << 1));
  ASSERT_EQ(PickAt({50, 50, 0}), 3);
  EXPECT_EQ(Hit(0).kind, 9);
  EXPECT_EQ(scene->GetHitSymbolIndex(Hit(0)), 1);
  EXPECT_EQ(scene->GetHitSymbolIndex(Hit(1)), 0);
  EXPECT_EQ(Hit(2).kind, 1);
  scene->HitList = list;
  EXPECT_EQ(scene->GetHitListCount(), 3);
  EXPECT_EQ(scene->FindLastHitOfKinds(658), 3);
  EXPECT_EQ(scene->FindLastHitOfKinds(1u << 9), 2);
  EXPECT_EQ(scene->FindLastHitOfKinds(1u << 5), -1);
}

TEST_F(ScenePickGLTest, ShadedModeABusyPickAndNoPanelFindNothing) {
  LoadSquare();
  AddPointHook({50, 50, 0});
  Grab();
  scene->SetPickSet(158);
  ASSERT_EQ(PickAt({50, 50, 0}), 1);
  PickBusy() = true;
  EXPECT_EQ(PickAt({50, 50, 0}), 0);
  EXPECT_EQ(list[0], -1);
  PickBusy() = false;
  scene->SetShadedMode();
  EXPECT_EQ(PickAt({50, 50, 0}), 0);
  EXPECT_EQ(list[0], -1);
  scene->SetWireframeMode();
  TSceneRenderer unbound(*scene, nullptr);
  EXPECT_EQ(unbound.Pick(100, 100, 10, 10, list), 0);
  EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](int v) { return v == -1; }));
}

TEST_F(ScenePickGLTest, PickCycleComparesTheFreshListWithItself) {
  LoadSquare();
  AddPointHook({20, 20, 0});
  AddPointHook({80, 80, 0});
  Grab();
  scene->SetPickSet(158);
  auto at = [&](const TVector3 &p, bool &changed) {
    double x, y, d;
    scene->WorldToScreen(p.x, p.y, p.z, x, y, d);
    return renderer->PickCycle(static_cast<int>(x), static_cast<int>(y), changed, 1);
  };
  bool changed = false;
  EXPECT_GT(at({20, 20, 0}, changed), 0);
  EXPECT_TRUE(changed);
  at({20, 20, 0}, changed);
  EXPECT_FALSE(changed);
  EXPECT_GT(at({80, 80, 0}, changed), 0); // another item: no change reported
  EXPECT_FALSE(changed);
  EXPECT_EQ(at({50, 50, 0}, changed), -1); // empty space
  EXPECT_TRUE(changed);
  at({50, 50, 0}, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(renderer->PickCycle(0, 0, changed, 0), -1);
}

} // namespace

namespace {

int CountDrawn(const QImage &img, const QColor &background) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).rgb() != background.rgb()) ++n;
  return n;
}

TEST_F(SceneRenderGLTest, OutlineTextWithAnAccentedLetterDrawsOnlyInWireframe) {
  Load([] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 1);
    dxf::CxfLayer(1, 7, 1, true, "BOX");
    dxf::CxfLine(1, {0, 0, 0}, {100, 100, 0}); // the extents, on a hidden layer
    // The text records by hand: the placement record's own extents play no part here.
    dxf::CxfRecord placement = dxf::CxfRecord::Make(0, dxf::TCxfRecordType::TextPlacement);
    placement.SetPoint(dxf::CxfP1, {10, 40, 0});
    placement.SetDouble(dxf::CxfTextHeight, 20);
    placement.SetDouble(dxf::CxfTextDirection, 0);
    dxf::WriteCxfRecord(placement, "testata txt 1");
    dxf::CxfRecord header = dxf::CxfRecord::Make(0, dxf::TCxfRecordType::TextHeader);
    header.SetInt32(dxf::CxfTextColour, 1);
    header.SetInt32(dxf::CxfTextChunkCount, 1);
    dxf::WriteCxfRecord(header, "testata txt 2");
    dxf::CxfRecord chunk = dxf::CxfRecord::Make(0, dxf::TCxfRecordType::TextChunk);
    chunk.SetShortString(dxf::CxfTextChunk, dxf::CxfTextChunkMax, "C\xE9"); // "Cé" in Windows-1252
    dxf::WriteCxfRecord(chunk, "testo");
  });
  QImage img = Grab();
  ASSERT_TRUE(renderer->Font().created);
  EXPECT_GT(renderer->Font().metrics[0xE9].cellIncX, 0.1f);
  EXPECT_GT(renderer->Font().metrics[0xE9].blackBoxY, 0.1f);
  const int wireframe = CountDrawn(img, background);
  EXPECT_GT(wireframe, 50);
  scene->SetShadedMode();
  img = Grab();
  EXPECT_EQ(CountDrawn(img, background), 0);
  EXPECT_FALSE(renderer->Draw3DText(1, "x", 0, 0, 0, 1, 0));
}

// A font set on the panel after the binding is not the one worked out ahead: the lists come
// from the panel's font at the first paint, not from the glyphs prepared for the old one.
TEST_F(SceneRenderGLTest, AFontChangedAfterTheBindingGetsItsOwnOutline) {
  const TOutlineGlyphs old = OutlineGlyphs(gl.font().toString());
  QFont other(QStringLiteral("DejaVu Serif"));
  other.setBold(true);
  other.setItalic(true);
  gl.setFont(other);
  const TOutlineGlyphs expected = OutlineGlyphs(gl.font().toString());
  ASSERT_TRUE(expected.outline);
  Load([] { dxf::CxfLine(0, {0, 0, 0}, {100, 100, 0}); });
  Grab();
  ASSERT_TRUE(renderer->Font().created);
  EXPECT_EQ(renderer->Font().style, 3);
  int differing = 0;
  for (std::size_t code = 32; code < 127; ++code) {
    EXPECT_FLOAT_EQ(renderer->Font().metrics[code].cellIncX, expected.glyphs[code].metrics.cellIncX) << code;
    EXPECT_FLOAT_EQ(renderer->Font().metrics[code].blackBoxX, expected.glyphs[code].metrics.blackBoxX)
        << code;
    differing += old.outline && old.glyphs[code].metrics.blackBoxX != expected.glyphs[code].metrics.blackBoxX;
  }
  EXPECT_GT(differing, 10);
}

bool SamePoints(const std::vector<TOutlineGlyphs::TPoint> &a, const std::vector<TOutlineGlyphs::TPoint> &b) {
  return a == b;
}
bool SamePrimitives(const std::vector<TOutlineGlyphs::TPrimitive> &a,
                    const std::vector<TOutlineGlyphs::TPrimitive> &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].mode != b[i].mode || !SamePoints(a[i].vertices, b[i].vertices)) return false;
  return true;
}

// The glyphs worked out on a thread of their own, as the renderer prepares them while the
// program starts, are the ones worked out on the main thread at the same time, for every
// style: both start together from a latch and use the fonts side by side.
TEST(OutlineGlyphsTest, AnotherThreadWorksOutTheSameGlyphs) {
  for (const auto &[bold, italic] : {std::pair{false, false}, {true, false}, {false, true}}) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    font.setItalic(italic);
    const QString description = font.toString();
    std::latch start(2);
    auto thereWork = std::async(std::launch::async, [&start, description] {
      start.arrive_and_wait();
      return OutlineGlyphs(description);
    });
    start.arrive_and_wait();
    const TOutlineGlyphs here = OutlineGlyphs(description);
    const TOutlineGlyphs there = thereWork.get();
    ASSERT_TRUE(here.outline);
    ASSERT_TRUE(there.outline);
    EXPECT_EQ(here.fontKey, font.key());
    EXPECT_EQ(there.fontKey, here.fontKey);
    ASSERT_EQ(there.glyphs.size(), 255u);
    ASSERT_EQ(here.glyphs.size(), 255u);
    int drawn = 0;
    for (std::size_t code = 0; code < here.glyphs.size(); ++code) {
      const auto &a = here.glyphs[code], &b = there.glyphs[code];
      EXPECT_TRUE(SamePrimitives(a.front, b.front) && SamePrimitives(a.back, b.back)) << code;
      EXPECT_EQ(a.contours, b.contours) << code;
      EXPECT_EQ(a.advance, b.advance) << code;
      drawn += !a.front.empty() && !a.back.empty();
    }
    EXPECT_GT(drawn, 150) << bold << italic;
  }
}

} // namespace

namespace {

// 60000 hook points under the pick window: names stop after 40000, and the selection buffer
// (40000 words) overflows after 10000 records, which are all that is read.
TEST_F(ScenePickGLTest, NamesStopAtFortyThousandAndTenThousandRecordsAreRead) {
  LoadSquare();
  for (int k = 0; k < 2; ++k)
    scene->AddHook(-1, kLineHook, 0, -1, 0, geometry::IdentityMatrix4, geometry::IdentityMatrix4, {50, 50, 0},
                   {50.6, 50, 0}, {0, 0, 1}, {0, 1, 0}, 0, 30000, -1);
  ASSERT_EQ(scene->GetHookCount(), 2);
  Grab();
  scene->SetPickSet(158);
  ASSERT_EQ(PickAt({50.3, 50, 0}), 10000);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[9999], 10000);
  EXPECT_EQ(list[10000], -1);
  EXPECT_EQ(scene->HitCount, kHitRecordCount);
  tj_hit last;
  ASSERT_TRUE(scene->GetHitRecord(kHitRecordCount, last));
  EXPECT_EQ(last.index, 1);
  EXPECT_EQ(last.subIndex, 10000);
}

// A GL error during the pick (here the projection stack, filled beforehand, overflows) is
// logged as "OGL Error " with GLU's text, and the pick finds nothing.
TEST_F(ScenePickGLTest, AGLErrorDuringThePickIsLoggedAndFindsNothing) {
  LoadSquare();
  AddPointHook({50, 50, 0});
  Grab();
  scene->SetPickSet(158);
  ASSERT_EQ(PickAt({50, 50, 0}), 1);
  gl.makeCurrent();
  GLint depth = 0, most = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &most);
  glMatrixMode(GL_PROJECTION);
  for (int i = depth; i < most; ++i)
    glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  gl.doneCurrent();

  std::vector<std::string> lines;
  const core::TLogProc saved = core::LogProc;
  core::LogProc = [&](const core::TLogLines &l) { lines.insert(lines.end(), l.begin(), l.end()); };
  const int found = PickAt({50, 50, 0});
  core::LogProc = saved;

  gl.makeCurrent();
  glMatrixMode(GL_PROJECTION);
  for (glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &most); most > depth; --most)
    glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  while (glGetError() != GL_NO_ERROR) {
  }
  gl.doneCurrent();

  EXPECT_EQ(found, 0);
  EXPECT_EQ(list[0], -1);
  EXPECT_FALSE(PickBusy());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            std::string("OGL Error ") + reinterpret_cast<const char *>(gluErrorString(GL_STACK_OVERFLOW)));
  EXPECT_EQ(PickAt({50, 50, 0}), 1) << "the next pick works again";
}

// The navigation panel renders its own scene on the drawing panel's GL panel and keeps the
// scene's viewport at the panel's size.
TEST_F(SceneRenderGLTest, TheNavigationPanelRendersItsSceneOnTheAttachedPanel) {
  graphics::TBvDrawPanel draw;
  TBvDrivePanel drive;
  draw.resize(240, 180);
  drive.AttachDrawPanel(&draw);
  TBvOglPanel *panel = draw.GLPanel();
  ASSERT_NE(panel, nullptr);
  draw.show();
  for (int i = 0; i < 50 && !panel->isVisible(); ++i)
    QApplication::processEvents();
  drive.TJComp()->SetRedrawNeeded(true);
  const QImage img = panel->grabFramebuffer();
  EXPECT_FALSE(img.isNull());
  EXPECT_EQ(LastRenderedScene(), drive.TJComp());
  EXPECT_NE(drive.Renderer()->QuadricCount(), 0) << "the panel's init event made the quadrics";
  int y, x, w, h;
  drive.TJComp()->GetViewport(y, x, w, h);
  EXPECT_EQ(w, panel->width());
  EXPECT_EQ(h, panel->height());
  draw.resize(300, 220);
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  panel->grabFramebuffer();
  drive.TJComp()->GetViewport(y, x, w, h);
  EXPECT_EQ(w, panel->width());
  EXPECT_EQ(h, panel->height());
  drive.AttachDrawPanel(nullptr);
}

// A form may destroy the drawing panel before the navigation panel: the scene image kept in
// the GL panel's context goes with the context, and the navigation panel lets go of the panel.
TEST_F(SceneRenderGLTest, TheDrawingPanelMayGoFirst) {
  auto draw = std::make_unique<graphics::TBvDrawPanel>();
  auto drive = std::make_unique<TBvDrivePanel>();
  draw->resize(200, 150);
  drive->AttachDrawPanel(draw.get());
  draw->show();
  for (int i = 0; i < 50 && !draw->GLPanel()->isVisible(); ++i)
    QApplication::processEvents();
  draw->GLPanel()->grabFramebuffer();
  ASSERT_TRUE(drive->Renderer()->HasKeptImage());
  draw.reset();
  EXPECT_EQ(drive->GlComp(), nullptr);
  EXPECT_EQ(drive->GetDrawPanel(), nullptr);
  EXPECT_FALSE(drive->Renderer()->HasKeptImage());
  drive->ZoomAll(); // no panel to redraw
  drive.reset();
}

} // namespace
