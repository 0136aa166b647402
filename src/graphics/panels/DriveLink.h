// What the drawing and OpenGL panels read of the 3-D scene's navigation panel and call on its
// scene. The navigation panel implements it when it attaches itself to a drawing panel; until
// then the link is unset and the panels skip the scene's part.
#pragma once

namespace fendrel::graphics {

class TBvOglPanel;

// The navigation panel's mode buttons that choose the GL panel's cursor.
enum class TViewBtn { None, dzoo, dzmt, dpan, dpanrt, dzoomrt, dorbit };

class IBvDriveLink {
public:
  virtual ~IBvDriveLink() = default;
  // The mode button that is down, None when none is.
  virtual TViewBtn PressedModeButton() const = 0;
  // The navigation panel's cursor lock; while it is off the GL panel picks its cursor.
  virtual bool GetCursorLocked() const = 0;
  // Whether the navigation panel holds a scene; the calls below need one.
  virtual bool HasScene() const = 0;
  virtual bool CreateOutlineFont(TBvOglPanel *panel) = 0;
  virtual void InitTessellator() = 0;
  virtual void CreateQuadrics() = 0;
  // The world rectangle the GL viewport shows; false (outputs unchanged) when there is none.
  virtual bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) = 0;
};

// The cursor of a pressed mode button: zoom window or two-corner zoom 52, pan 53, real-time pan
// 57, real-time zoom 58, orbit 59, none 51.
int CursorOfModeButton(TViewBtn button);

} // namespace fendrel::graphics
