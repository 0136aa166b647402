// What the 3-D scene asks of the OpenGL panel it is bound to: a repaint (the spin timer's
// tick) and whether the panel's window is the active one (the full-redraw test). The GUI's
// GL panel binding implements it (scene3d/OglScenePanel.h); tests fake it.
#pragma once

namespace fendrel::scene3d {

class IScenePanel {
public:
  virtual ~IScenePanel() = default;
  // Asks for a repaint of the panel.
  virtual void Invalidate() = 0;
  // True when the form holding the panel is the active window.
  virtual bool IsFormActive() const = 0;
};

} // namespace fendrel::scene3d
