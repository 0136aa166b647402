// The drawing panel with its GL panel child (an OpenGL widget needs a real display): layout
// of the children, the world window, the rulers and their marks, and the world window taken
// from the scene after a rendering, with a stand-in for the scene.
#include "graphics/panels/DrawPanel.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/panels/DriveLink.h"
#include "graphics/panels/PanelEvents.h"
#include "graphics/panels/RulerScale.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace fendrel::graphics;
namespace test = fendrel::test;

namespace {

// The navigation panel's part, as the scene will give it.
class SceneStandIn : public IBvDriveLink {
public:
  TViewBtn PressedModeButton() const override { return TViewBtn::None; }
  bool GetCursorLocked() const override { return false; }
  bool HasScene() const override { return true; }
  bool CreateOutlineFont(TBvOglPanel *) override { return true; }
  void InitTessellator() override {}
  void CreateQuadrics() override {}
  bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) override {
    ++asked;
    if (!ready) return false;
    x1 = -10, y1 = -5, x2 = 30, y2 = 15;
    return true;
  }
  bool ready = true;
  int asked = 0;
};

struct DrawPanelFixture : ::testing::Test {
  DrawPanelFixture() {
    AllocateGraphicsState();
    InitGraphicEnvironment(nullptr, false); // palettes, pens and fonts of the rulers
  }
};

} // namespace

TEST_F(DrawPanelFixture, NormalSubTypeZeroesBarThick) {
  TBvDrawPanel panel;
  panel.resize(300, 200);
  panel.BarThick = 22;
  panel.SetBarDistance(5);
  panel.SetSubType(PanelSubTypeBit(pan_Normal));
  panel.LayoutChildren();
  EXPECT_EQ(panel.BarThick, 0);
  EXPECT_FALSE(panel.RulersVisible());
  EXPECT_EQ(panel.GLPanel()->geometry(), QRect(5, 5, 290, 190));
  EXPECT_EQ(panel.GLPanel()->CurrentCursor(), crBvCross);
}

TEST_F(DrawPanelFixture, DesignDefaultsAndScaledLayout) {
  TBvDrawPanel panel;
  panel.ApplyDesignDefaults();
  EXPECT_EQ(panel.RulerMode(), 1);
  panel.resize(300, 200);
  panel.LayoutChildren();
  EXPECT_EQ(panel.HorizontalRuler()->geometry(), QRect(10, 10, 300 - 20 - 22, 22));
  EXPECT_EQ(panel.VerticalRuler()->geometry(), QRect(300 - 10 - 22, 32, 22, 200 - 20 - 22));
  EXPECT_EQ(panel.GLPanel()->geometry(), QRect(10, 32, 300 - 20 - 22, 200 - 20 - 22));
}

TEST_F(DrawPanelFixture, SetWorldReportsOnlyChangesAboveAMillionth) {
  TBvDrawPanel panel;
  ASSERT_TRUE(panel.SetWorld(0, 0, 100, 100));
  EXPECT_FALSE(panel.SetWorld(0, 0, 100, 100.0000005));
  EXPECT_DOUBLE_EQ(panel.World_y2, 100.0000005);
  EXPECT_TRUE(panel.SetWorld(0, 0, 100, 100.00001));
}

TEST_F(DrawPanelFixture, WorldFromSceneAfterRendering) {
  struct Case {
    bool sceneReady;
    bool rulersBefore;
    bool rulersAfter;
    bool worldTaken;
  };
  const Case cases[] = {
      {true, true, true, true},    // success, rulers stay
      {true, false, true, true},   // success shows hidden rulers
      {false, true, false, false}, // failure hides them
      {false, false, false, false},
  };
  for (const Case &c : cases) {
    TBvDrawPanel panel;
    panel.ApplyDesignDefaults();
    SceneStandIn scene;
    scene.ready = c.sceneReady;
    panel.SetRulersVisible(c.rulersBefore);
    // Without the navigation panel nothing happens.
    panel.WorldFromScene();
    EXPECT_EQ(scene.asked, 0);
    panel.SetDriveLink(&scene);
    QCoreApplication::postEvent(&panel, new TBvPanelEvent(kBvEventRendered));
    QCoreApplication::processEvents();
    EXPECT_EQ(scene.asked, 1);
    EXPECT_EQ(panel.RulersVisible(), c.rulersAfter);
    EXPECT_EQ(panel.World_x1 == -10, c.worldTaken);
    EXPECT_TRUE(panel.updatesEnabled());
  }
}

TEST_F(DrawPanelFixture, RulerMarksFollowTheMouse) {
  TBvDrawPanel panel;
  panel.ApplyDesignDefaults();
  panel.resize(300, 200);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, test::kEventWaitLimitMs));
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents(); // the first paints
  QCoreApplication::postEvent(&panel, new TBvPanelEvent(kBvEventMouseTrack, 40 * 65536 + 70));
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents(); // the move and its ruler paints
  EXPECT_EQ(panel.MarkX(), 70);
  EXPECT_EQ(panel.MarkY(), 40);
  // A repaint that is not a mark move forgets the marks.
  panel.HorizontalRuler()->update();
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(panel.MarkX(), kNoMark);
  EXPECT_EQ(panel.MarkY(), 40);
}

// At any zoom each ruler's step gives a count of steps a paint can draw, and the ruler paints
// after its update (a ruler that never finished its paint would be ended by the time limit).
TEST_F(DrawPanelFixture, RulersPaintAtAnyZoom) {
  TBvDrawPanel panel;
  panel.ApplyDesignDefaults();
  panel.resize(400, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, test::kEventWaitLimitMs));
  struct TRuler {
    TBvCustPanel *panel;
    bool horizontal;
    int paints = 0;
  };
  TRuler rulers[] = {{panel.HorizontalRuler(), true}, {panel.VerticalRuler(), false}};
  for (TRuler &r : rulers) {
    // Counted once the panel's own paint of the ruler has returned.
    r.panel->OnPaint = [&r, paint = r.panel->OnPaint](QWidget *sender) {
      paint(sender);
      ++r.paints;
    };
  }
  for (double extent : {100.0, 0.00002, 1e-9, 5e6}) {
    panel.SetWorld(0, 0, extent, extent);
    for (TRuler &r : rulers) {
      // The ruler spans the GL panel's length on the screen.
      const QWidget *gl = panel.GLPanel();
      const double pixels = r.horizontal ? gl->width() : gl->height();
      const double centimetres =
          pixels * 2.54 / (r.horizontal ? r.panel->physicalDpiX() : r.panel->physicalDpiY());
      const double steps = extent / RulerStep(extent, RulerWantedCount(pixels, centimetres));
      EXPECT_GE(steps, 1) << extent << (r.horizontal ? " across" : " down");
      EXPECT_LT(steps, 32500) << extent << (r.horizontal ? " across" : " down");
    }
    const int before[] = {rulers[0].paints, rulers[1].paints};
    for (TRuler &r : rulers)
      r.panel->update();
    EXPECT_TRUE(test::WaitUntil([&] { return rulers[0].paints > before[0] && rulers[1].paints > before[1]; }))
        << extent;
  }
}

TEST_F(DrawPanelFixture, LabelledRulersWriteTheWorldsDimensions) {
  TBvDrawPanel panel;
  panel.ApplyDesignDefaults();
  panel.SetBarDistance(30);
  panel.SetSubType(PanelSubTypeBit(pan_Scaled) | PanelSubTypeBit(pan_Labelled));
  EXPECT_EQ(panel.RulerMode(), 3);
  panel.SetWorld(0, 0, 2, 1);
  panel.resize(300, 200);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, test::kEventWaitLimitMs));
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  const QRect gl = panel.GLPanel()->geometry();
  const QImage image = panel.grab().toImage();
  // Without labels nothing is written below the GL panel; with them the stroke at its left edge
  // (3 to 12 pixels below it) and the width under the middle are there.
  panel.SetSubType(PanelSubTypeBit(pan_Scaled));
  const QImage plain = panel.grab().toImage();
  EXPECT_NE(image.pixel(gl.left(), gl.bottom() + 6), plain.pixel(gl.left(), gl.bottom() + 6));
  bool text = false;
  for (int y = gl.bottom() + 3; y < image.height() && !text; ++y)
    text = image.pixel(gl.center().x(), y) != plain.pixel(gl.center().x(), y);
  EXPECT_TRUE(text);
}

TEST_F(DrawPanelFixture, ViewRectOfTheBitmapTarget) {
  TBvDrawPanel panel;
  GrSetOutputTarget(GrBitmap);
  GrSetBitmapGeometry(5, 7, 100, 50, 96);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  panel.GetViewRect(x1, y1, x2, y2);
  EXPECT_EQ(x1, 5);
  EXPECT_EQ(y1, 7);
  EXPECT_EQ(x2, 104);
  EXPECT_EQ(y2, 56);
  GrSetOutputTarget(GrScreen);
}
