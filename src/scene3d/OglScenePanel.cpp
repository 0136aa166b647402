/*
 * Holds the scene's GL panel through a QPointer, so Invalidate does nothing and IsFormActive
 * answers false once the panel is destroyed. AttachPanel rebinds the scene with the panel's size,
 * or detaches it with zero size when the panel is null.
 */
#include "scene3d/OglScenePanel.h"

#include "graphics/panels/OglPanel.h"
#include "scene3d/model/OJO.h"

namespace fendrel::scene3d {

TOglScenePanel::TOglScenePanel(graphics::TBvOglPanel *panel) { SetPanel(panel); }

void TOglScenePanel::SetPanel(graphics::TBvOglPanel *panel) { panel_ = panel; }

graphics::TBvOglPanel *TOglScenePanel::GLPanel() const {
  return static_cast<graphics::TBvOglPanel *>(panel_.data());
}

void TOglScenePanel::Invalidate() {
  if (auto *panel = GLPanel()) panel->update();
}

bool TOglScenePanel::IsFormActive() const {
  const auto *panel = GLPanel();
  return panel && panel->window()->isActiveWindow();
}

void AttachPanel(TOJO &scene, TOglScenePanel &binding, graphics::TBvOglPanel *panel) {
  binding.SetPanel(panel);
  if (!panel) {
    scene.AttachPanel(nullptr, 0, 0);
    return;
  }
  scene.AttachPanel(&binding, panel->width(), panel->height());
}

} // namespace fendrel::scene3d
