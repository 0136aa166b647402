// The 3-D scene's binding to its OpenGL panel: what TOJO asks of the panel (a repaint for the
// spin timer, whether its window is the active one) on a TBvOglPanel. The navigation panel
// keeps one beside its scene and passes it to TOJO::AttachPanel whenever the GL panel is
// created or resized.
#pragma once

#include "scene3d/model/ScenePanel.h"

#include <QPointer>

namespace fendrel::graphics {
class TBvOglPanel;
}

namespace fendrel::scene3d {

class TOJO;

class TOglScenePanel : public IScenePanel {
public:
  explicit TOglScenePanel(graphics::TBvOglPanel *panel = nullptr);
  void SetPanel(graphics::TBvOglPanel *panel);
  graphics::TBvOglPanel *GLPanel() const;
  // A repaint at the next turn of the event loop; nothing once the panel is gone.
  void Invalidate() override;
  // True when the panel's top-level window is the active window.
  bool IsFormActive() const override;

private:
  QPointer<QObject> panel_;
};

// Binds the scene to the panel through the binding and sets the viewport to the panel's size.
void AttachPanel(TOJO &scene, TOglScenePanel &binding, graphics::TBvOglPanel *panel);

} // namespace fendrel::scene3d
