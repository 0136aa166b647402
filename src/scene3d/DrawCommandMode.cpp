/*
 * Holds the drawing command mode and the scene it acts on as process-wide state, both reset for
 * each test. Setting mode 0 clears the rubber band, cursor and buttons of that scene's panels.
 */
#include "scene3d/DrawCommandMode.h"

#include "graphics/panels/DrawPanel.h"
#include "platform/ProgramState.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"

namespace fendrel::scene3d {

namespace {
int g_mode = 0;
}

TOJO *&DrawCommandScene() {
  // A function-local static, so callers can assign through the returned reference.
  static TOJO *scene = nullptr;
  return scene;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kDrawCommandSceneReset{platform::TStateLayer::kScene3d,
                                                   "scene3d.DrawCommandScene", [] {
                                                     DrawCommandScene() = nullptr;
                                                     g_mode = 0;
                                                   }};
} // namespace

void SetDrawCommandMode(int mode) {
  g_mode = mode;
  TOJO *scene = DrawCommandScene();
  if (mode != 0 || !scene) return;
  bool active;
  int x1, y1, x2, y2;
  // The current rectangle is read first so that only the active flag changes.
  scene->GetRubberBand(active, x1, y1, x2, y2);
  scene->SetRubberBand(false, x1, y1, x2, y2);
  TBvDrivePanel *drive = TBvDrivePanel::OwnerOf(scene);
  // A scene with no owning navigation panel gets only the rubber band turned off.
  if (!drive) return;
  if (graphics::TBvDrawPanel *draw = drive->GetDrawPanel()) draw->SetGLCrossCursor();
  drive->ReleaseButtons();
}

int DrawCommandMode() { return g_mode; }

} // namespace fendrel::scene3d
