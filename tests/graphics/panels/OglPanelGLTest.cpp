// The OpenGL panel on a real display: clearing and reading back, the order of the rendering
// events, a rendering refused while another runs, texture upload levels and environment modes.
#include "graphics/kernel/GrState.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/GLTexture.h"
#include "graphics/panels/OglPanel.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fendrel::graphics;

namespace {

// Each test starts with graphics state allocated by AllocateGraphicsState, before any panel is
// built.
struct GLFixture : ::testing::Test {
  GLFixture() { AllocateGraphicsState(); }
};

// Drive link for the drawing panel that claims a scene, counts outline font creations in fonts and
// world window queries in asked, and reports the world window as 0,0 to 10,10.
class SceneStandIn : public IBvDriveLink {
public:
  TViewBtn PressedModeButton() const override { return TViewBtn::None; }
  bool GetCursorLocked() const override { return false; }
  bool HasScene() const override { return true; }
  bool CreateOutlineFont(TBvOglPanel *) override {
    ++fonts;
    return true;
  }
  void InitTessellator() override {}
  void CreateQuadrics() override {}
  // The returned corners are what the owner takes into its world fields; the test later expects
  // World_x2 to read 10.
  bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) override {
    ++asked;
    x1 = 0, y1 = 0, x2 = 10, y2 = 10;
    return true;
  }
  int fonts = 0;
  int asked = 0;
};

// Pumps events for at most 50 rounds until the widget reports visible, then once more so a paint
// queued by the show is handled before the caller grabs.
void ShowAndWait(QWidget &w) {
  w.show();
  for (int i = 0; i < 50 && !w.isVisible(); ++i)
    QApplication::processEvents();
  QApplication::processEvents();
}

} // namespace

TEST_F(GLFixture, ClearsAndReadsBackItsColour) {
  TBvOglPanel panel;
  panel.resize(64, 48);
  panel.OnGLDraw = [](TBvOglPanel *) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  ShowAndWait(panel);
  // grabFramebuffer renders the panel, so OnGLDraw runs here and the centre of the 64 by 48 frame,
  // 32,24, holds the clear colour.
  const QImage frame = panel.grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(QColor(frame.pixel(32, 24)), QColor(0, 0, 255));
  ASSERT_NE(panel.context(), nullptr);
  // The test asserts that the panel's context does not use the core profile.
  EXPECT_EQ(panel.context()->format().profile() == QSurfaceFormat::CoreProfile, false);
}

TEST_F(GLFixture, FirstPaintFiresTheEventsInOrderThenTellsTheOwner) {
  TBvDrawPanel owner;
  owner.ApplyDesignDefaults();
  owner.resize(300, 200);
  SceneStandIn scene;
  owner.SetDriveLink(&scene);
  TBvOglPanel *panel = owner.GLPanel();
  std::vector<std::string> fired;
  panel->OnGLInit = [&](TBvOglPanel *) { fired.push_back("Init"); };
  panel->OnGLPrep = [&](TBvOglPanel *) { fired.push_back("Prep"); };
  panel->OnResize = [&](TBvOglPanel *) { fired.push_back("Resize"); };
  panel->OnGLDraw = [&](TBvOglPanel *) { fired.push_back("Draw"); };
  panel->OnGLFrontDraw = [&](TBvOglPanel *) { fired.push_back("FrontDraw"); };
  panel->OnGLAfterDraw = [&](TBvOglPanel *p) {
    fired.push_back(p->AfterDrawPainter() ? "AfterDraw" : "AfterDraw without painter");
  };
  // Only the first six events are compared; later renderings from the grab or from queued paints
  // may append more.
  ShowAndWait(owner);
  panel->grabFramebuffer();
  ASSERT_GE(fired.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(fired.begin(), fired.begin() + 6),
            (std::vector<std::string>{"Init", "Prep", "Resize", "Draw", "FrontDraw", "AfterDraw"}));
  // Later renderings are not first ones.
  for (std::size_t i = 6; i < fired.size(); ++i)
    EXPECT_NE(fired[i], "Init");
  EXPECT_GE(scene.fonts, 1);
  // asked is checked only after a further round of events, while fonts is checked before it.
  QApplication::processEvents();
  EXPECT_GE(scene.asked, 1);
  EXPECT_DOUBLE_EQ(owner.World_x2, 10);
  // After the first paint the shared rendering flag must be back to false.
  EXPECT_FALSE(GlRenderingFlag());
}

TEST_F(GLFixture, RenderingDuringAnotherIsSkipped) {
  TBvOglPanel panel;
  panel.resize(32, 32);
  int draws = 0;
  panel.OnGLDraw = [&](TBvOglPanel *) { ++draws; };
  ShowAndWait(panel);
  panel.grabFramebuffer();
  const int before = draws;
  GlRenderingFlag() = true; // another panel renders
  panel.grabFramebuffer();
  // The grab still returns, but OnGLDraw is not called while the shared flag is set.
  EXPECT_EQ(draws, before);
  EXPECT_TRUE(GlRenderingFlag()); // the other rendering's flag is left alone
  // Clearing the flag again lets the next grab draw and leaves the shared flag false for later
  // tests.
  GlRenderingFlag() = false;
  panel.grabFramebuffer();
  EXPECT_GT(draws, before);
}

TEST_F(GLFixture, TextureLevelsAndEnvironmentModes) {
  struct Case {
    std::uint8_t minFilter;
    std::uint8_t envMode;
    bool mipmaps;
    GLint env;
  };
  const Case cases[] = {{1, 0, false, GL_DECAL}, {5, 1, true, GL_MODULATE}};
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(200, 100, 50));
  for (const Case &c : cases) {
    TBvOglPanel panel;
    panel.resize(16, 16);
    GLint level0 = -1, level1 = -1, env = -1;
    std::vector<GLubyte> texels(4 * 4 * 3, 0);
    // All GL calls run inside OnGLDraw, where the panel's context is current; the texture is
    // generated, queried and deleted within that one rendering.
    panel.OnGLDraw = [&](TBvOglPanel *) {
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      TGLTexture texture;
      texture.minFilter = c.minFilter;
      texture.magFilter = 1;
      texture.envMode = c.envMode;
      TGLTextureAssignBitmap(texture, picture);
      TGLTextureUpload(texture);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level0);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // Reading level 0 back as RGB bytes checks the channel order: the first texel must start
      // with 200 and have 50 as its third byte.
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
      glDeleteTextures(1, &id);
    };
    ShowAndWait(panel);
    panel.grabFramebuffer();
    EXPECT_EQ(level0, 4);
    // With the 4 by 4 picture, a mipmapped upload has a level 1 of width 2; without mipmaps level
    // 1 is undefined and its width reads 0.
    EXPECT_EQ(level1, c.mipmaps ? 2 : 0);
    EXPECT_EQ(env, c.env);
    EXPECT_EQ(texels[0], 200);
    EXPECT_EQ(texels[2], 50);
  }
}

TEST_F(GLFixture, RubberBoxIsDrawnOverTheSceneFromItsCorners) {
  TBvOglPanel panel;
  panel.resize(64, 48);
  panel.OnGLDraw = [](TBvOglPanel *) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  ShowAndWait(panel);
  // Rubber box mode on, then a press at 10,10 and a move to 40,30 give a band whose left edge at x
  // 10 crosses row 20.
  panel.SetRubberBox();
  panel.Mouse().MouseDown(10, 10, mbLeft, 0);
  panel.Mouse().MouseMove(40, 30, 0);
  QImage frame = panel.grabFramebuffer();
  // The left edge (the paint engine may place a 1-pixel line beside its corner).
  auto edgeDrawn = [&](const QImage &f) {
    // Three columns around x 10 are scanned; any pixel there that is not the blue clear counts as
    // the edge.
    for (int x = 9; x <= 11; ++x)
      if (QColor(f.pixel(x, 20)) != QColor(0, 0, 255)) return true;
    return false;
  };
  EXPECT_TRUE(edgeDrawn(frame));
  EXPECT_EQ(QColor(frame.pixel(25, 20)), QColor(0, 0, 255)); // inside: the scene
  // Released, the band is gone.
  panel.Mouse().MouseUp(40, 30, mbLeft, 0);
  // After the release the grab must show only the scene along that edge.
  frame = panel.grabFramebuffer();
  EXPECT_FALSE(edgeDrawn(frame));
}

// The drawing panel gives its GL panel the field colour; the painter of the after-draw event
// must still find the rendered scene under it, not a field-coloured clear.
TEST_F(GLFixture, TheAfterDrawPainterOfADrawingPanelsGLPanelKeepsTheScene) {
  TBvDrawPanel draw;
  draw.resize(80, 60);
  draw.FieldColor = 0x0000FF; // red
  draw.LayoutChildren();
  TBvOglPanel &panel = *draw.GLPanel();
  panel.OnGLDraw = [](TBvOglPanel *) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  panel.OnGLAfterDraw = [](TBvOglPanel *p) { p->AfterDrawPainter()->fillRect(0, 0, 4, 4, Qt::green); };
  ShowAndWait(draw);
  // Grabbing twice checks that a later rendering also keeps the scene under the painter: the green
  // 4 by 4 fill at the corner and blue at the centre.
  for (int paint = 0; paint < 2; ++paint) {
    const QImage frame = panel.grabFramebuffer();
    EXPECT_EQ(QColor(frame.pixel(1, 1)), QColor(0, 255, 0)) << paint;
    EXPECT_EQ(QColor(frame.pixel(frame.width() / 2, frame.height() / 2)), QColor(0, 0, 255)) << paint;
  }
}

TEST_F(GLFixture, ResizeAfterTheFirstRenderingFiresOnResize) {
  TBvOglPanel panel;
  panel.resize(40, 40);
  int resizes = 0;
  panel.OnResize = [&](TBvOglPanel *) { ++resizes; };
  panel.OnGLDraw = [](TBvOglPanel *) {};
  ShowAndWait(panel);
  panel.grabFramebuffer();
  // The first grab gives one OnResize, from the first rendering.
  EXPECT_EQ(resizes, 1); // the first rendering's
  panel.resize(60, 50);
  // No events are processed between resize and the check, so once a rendering has happened
  // OnResize fires within the resize call itself.
  EXPECT_EQ(resizes, 2);
}

TEST_F(GLFixture, TheWheelGoesToItsHandlerAndOnlyWhenUnhandledToUpOrDown) {
  TBvOglPanel panel;
  panel.resize(40, 40);
  std::vector<std::string> calls;
  bool handle = false;
  // The handler records delta, position and shift state, then reports handled as the test's handle
  // flag says.
  panel.OnMouseWheel = [&](TBvOglPanel *, std::uint8_t shift, int delta, int x, int y, bool &handled) {
    calls.push_back("wheel " + std::to_string(delta) + " " + std::to_string(x) + "," + std::to_string(y) +
                    " " + std::to_string(shift));
    handled = handle;
  };
  panel.OnMouseWheelUp = [&](TBvOglPanel *, std::uint8_t, int, int, bool &) { calls.push_back("up"); };
  panel.OnMouseWheelDown = [&](TBvOglPanel *, std::uint8_t, int, int, bool &) { calls.push_back("down"); };
  // Sends the wheel event straight to the panel at 7,9 with a vertical angle delta; that position
  // becomes the x,y in the record.
  auto turn = [&](int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QWheelEvent e(QPointF(7, 9), QPointF(7, 9), QPoint(), QPoint(0, delta), buttons, modifiers,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &e);
  };
  turn(120, Qt::NoButton, Qt::NoModifier);
  turn(-240, Qt::LeftButton, Qt::ShiftModifier);
  // From here the handler claims the event, so the third turn records no up.
  handle = true;
  turn(120, Qt::NoButton, Qt::ControlModifier);
  // The shift numbers 0, 9 and 4 are what the panel derives from the buttons and modifiers; a
  // positive delta goes to up and a negative one to down.
  const std::vector<std::string> expected{"wheel 120 7,9 0", "up", "wheel -240 7,9 9", "down",
                                          "wheel 120 7,9 4"};
  EXPECT_EQ(calls, expected);
  // The panel keeps the shift state of the last wheel event, Ctrl here.
  EXPECT_EQ(panel.MouseShiftState(), ssCtrl);
}
