// The scene's matrices against what OpenGL and GLU compute on a real display (Mesa), the
// spin timer's repaint of a real GL panel, and the drawing panel's world window taken from the
// scene after a rendering.
#include "graphics/kernel/GrState.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "graphics/panels/PanelEvents.h"
#include "scene3d/OglScenePanel.h"
#include "scene3d/model/SceneFixture.h"
#include "support/EventWait.h"

#include <QApplication>

#include <GL/gl.h>
#include <GL/glu.h>

using namespace fendrel;
using namespace fendrel::scene3d;
using graphics::TBvDrawPanel;
using graphics::TBvOglPanel;

namespace {

// Test fixture on the scene fixture that allocates the graphics state before each test, as the GL
// panels expect.
struct SceneGLTest : scene3d::test::SceneFixture {
  SceneGLTest() { graphics::AllocateGraphicsState(); }
};

// Pumps events up to 50 times until the window reports visible, then once more so that the show's
// pending resize and paint events are handled before the test reads the panel.
void ShowAndWait(QWidget &w) {
  w.show();
  for (int i = 0; i < 50 && !w.isVisible(); ++i)
    QApplication::processEvents();
  QApplication::processEvents();
}

TMatrix4 ReadMatrix(GLenum which) {
  TMatrix4 m;
  // Fills the 16 doubles of m in OpenGL's column order, so the comparisons hold only while
  // TMatrix4 keeps that layout; it needs a current context and is called from the draw callback.
  glGetDoublev(which, &m.m[0][0]);
  return m;
}

void ExpectSameMatrix(const TMatrix4 &ours, const TMatrix4 &gl, const char *what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(ours.m[i][j], gl.m[i][j], 1e-6 * (1 + std::fabs(gl.m[i][j])))
          << what << " [" << i << "][" << j << "]";
}

// Mesa keeps its matrices in single precision: the comparisons allow for that.

// The projection set-up of the scene, spelled with OpenGL's own calls.
void GlSetup(const TOJO &scene, bool pick, int x, int y, int w, int h) {
  double e[6];
  scene.GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]);
  int vy, vx, vw, vh;
  // GetViewport gives y before x; the array below puts them back in the x, y, w, h order that
  // gluPickMatrix takes.
  scene.GetViewport(vy, vx, vw, vh);
  GLint viewport[4] = {vx, vy, vw, vh};
  // E is the longest side of the scene box, which sizes the depth range and the eye distance.
  const double E = std::max({e[3] - e[0], e[4] - e[1], e[5] - e[2]});
  const double l = scene.OriginX(), r = l + vw * scene.UnitsPerPixel();
  const double b = scene.OriginY(), t = b + vh * scene.UnitsPerPixel();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Screen y counts down from the top while GL counts up, so the pick centre is flipped by the
  // viewport height.
  if (pick) gluPickMatrix(x, vh - y, w, h, viewport);
  const bool perspective = TOJO::GetProjectionClass(scene.GetViewPreset()) == 1;
  if (perspective)
    glFrustum(l, r, b, t, 1, 10000);
  else {
    // The half depth is twice E, at least 20 and at most 10000: a box of 300 gives -600 to 600.
    const double d = std::min(std::max(E, 10.0) * 2, 10000.0);
    glOrtho(l, r, b, t, -d, d);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (perspective) {
    const int p = scene.GetViewPreset();
    // Presets 11 to 14 put the eye at 4.0 * 0.7 * E, the others at 2.5 * 0.7 * E: for E = 300 that
    // is 840 or 525.
    gluLookAt(0, 0, (p >= 11 && p <= 14 ? 4.0 : 2.5) * 0.7 * E, 0, 0, 0, 0, 1, 0);
  }
  glRotated(scene.AngleX(), 1, 0, 0);
  glRotated(scene.AngleZ(), 0, 0, 1);
  // The box is centred in x and y, but only 0.3 of the z sum is taken off.
  if (perspective) glTranslated(-0.5 * (e[0] + e[3]), -0.5 * (e[1] + e[4]), -0.3 * (e[2] + e[5]));
}

TEST_F(SceneGLTest, ProjectionAndConversionsAgreeWithOpenGL) {
  ReadyBox(300, 120, 80, 320, 240);
  TBvOglPanel gl;
  gl.resize(320, 240);
  int checked = 0;
  // The checks run inside the draw callback because the GL calls need the panel's context to be
  // current.
  gl.OnGLDraw = [&](TBvOglPanel *) {
    for (int preset : {0, 1, 6, 10, 12, 19}) {
      for (bool pick : {false, true}) {
        scene->SetViewPreset(preset);
        scene->FitView();
        scene->SetupProjection(pick, 100, 60, 10, 10);
        GlSetup(*scene, pick, 100, 60, 10, 10);
        ExpectSameMatrix(scene->ProjectionMatrix(), ReadMatrix(GL_PROJECTION_MATRIX), "projection");
        ExpectSameMatrix(scene->ModelViewMatrix(), ReadMatrix(GL_MODELVIEW_MATRIX), "model-view");
        // Pick passes only compare the matrices; the projections below use the plain view.
        if (pick) continue;
        // Our matrices loaded unchanged: GLU projects with them as we do.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(&scene->ProjectionMatrix().m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(&scene->ModelViewMatrix().m[0][0]);
        scene->CaptureMatrices();
        GLdouble mv[16], pr[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        // The viewport matches the 320 by 240 panel so that GLU and the scene map onto the same
        // pixels.
        vp[0] = 0, vp[1] = 0, vp[2] = 320, vp[3] = 240;
        for (const TVector3 &p : {TVector3{0, 0, 0}, TVector3{300, 120, 80}, TVector3{17, 93, 41}}) {
          GLdouble gx, gy, gz;
          ASSERT_EQ(gluProject(p.x, p.y, p.z, mv, pr, vp, &gx, &gy, &gz), GL_TRUE);
          double x, y, z;
          ASSERT_TRUE(scene->WorldToScreen(p.x, p.y, p.z, x, y, z));
          EXPECT_NEAR(x, gx, 1e-4) << preset;
          // GLU's window y counts from the bottom, hence 240 minus it.
          EXPECT_NEAR(y, 240 - gy, 1e-4) << preset;
          EXPECT_NEAR(z, gz, 1e-6) << preset;
          GLdouble ux, uy, uz;
          ASSERT_EQ(gluUnProject(gx, gy, gz, mv, pr, vp, &ux, &uy, &uz), GL_TRUE);
          double wx, wy, wz;
          ASSERT_TRUE(scene->ScreenToWorld(wx, wy, wz, x, y, z));
          EXPECT_NEAR(wx, ux, 1e-3) << preset;
          EXPECT_NEAR(wy, uy, 1e-3) << preset;
          EXPECT_NEAR(wz, uz, 1e-3) << preset;
        }
        ++checked;
      }
    }
  };
  ShowAndWait(gl);
  gl.grabFramebuffer();
  // Each of the six presets has one non-pick pass, so a completed paint gives at least 6.
  EXPECT_GE(checked, 6);
}

TEST_F(SceneGLTest, TheSpinTimerRepaintsTheBoundPanel) {
  ReadyBox(100, 100, 100, 200, 200);
  TBvOglPanel gl;
  gl.resize(200, 200);
  int draws = 0;
  gl.OnGLDraw = [&](TBvOglPanel *) { ++draws; };
  ShowAndWait(gl);
  TOglScenePanel binding;
  AttachPanel(*scene, binding, &gl);
  EXPECT_TRUE(scene->IsReady());
  const int before = draws;
  scene->ArcballDown(1, 100, 100);
  scene->ArcballMove(120, 100);
  // The release point lies past the last move, so the arcball keeps spinning and its timer must
  // repaint at least twice more.
  scene->ArcballUp(1, 130, 100); // released away: it spins
  EXPECT_TRUE(fendrel::test::WaitUntil([&] { return draws >= before + 2; }));
  EXPECT_GE(draws, before + 2);
  // Stops the spin so that the timer does not outlive the panel.
  scene->ResetArcball();
}

// Drive link that answers every query with a fixed value except the world window, which it takes
// from the scene.
class SceneLink : public graphics::IBvDriveLink {
public:
  explicit SceneLink(TOJO &scene) : scene_(scene) {}
  graphics::TViewBtn PressedModeButton() const override { return graphics::TViewBtn::None; }
  bool GetCursorLocked() const override { return false; }
  bool HasScene() const override { return true; }
  bool CreateOutlineFont(TBvOglPanel *) override { return false; }
  void InitTessellator() override {}
  void CreateQuadrics() override {}
  bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) override {
    return scene_.GetViewWorldWindow(x1, y1, x2, y2);
  }

private:
  TOJO &scene_;
};

TEST_F(SceneGLTest, TheDrawingPanelTakesItsWorldWindowFromTheScene) {
  TBvDrawPanel owner;
  owner.ApplyDesignDefaults();
  owner.resize(300, 200);
  SceneLink link(*scene);
  owner.SetDriveLink(&link);
  ShowAndWait(owner);
  ReadyBox(400, 300, 100, 260, 260);
  scene->SetViewPreset(5);
  scene->FitView();
  Paint();
  double x1, y1, x2, y2;
  ASSERT_TRUE(scene->GetViewWorldWindow(x1, y1, x2, y2));
  {
    QEvent rendered(graphics::kBvEventRendered);
    // The rendered event makes the drawing panel ask the link for the world window and copy it
    // into its World fields.
    QApplication::sendEvent(&owner, &rendered);
  }
  EXPECT_DOUBLE_EQ(owner.World_x1, x1);
  EXPECT_DOUBLE_EQ(owner.World_y1, y1);
  EXPECT_DOUBLE_EQ(owner.World_x2, x2);
  EXPECT_DOUBLE_EQ(owner.World_y2, y2);
  // A preset without a flat world rectangle leaves the drawing panel's world as it was.
  scene->SetViewPreset(1);
  scene->FitView();
  Paint();
  {
    QEvent rendered(graphics::kBvEventRendered);
    QApplication::sendEvent(&owner, &rendered);
  }
  EXPECT_DOUBLE_EQ(owner.World_x1, x1);
}

} // namespace
