// How the graphics kernel sees a screen control it draws on: its client rectangle, the
// screen position of its client origin and a repaint request. Panels and the main window
// implement it; the kernel keeps a weak reference to GrControlObject(), so a destroyed control
// reads as nil. Qt-free apart from the QObject it names.
#pragma once

#include <cstdint>

class QObject;

namespace fendrel::graphics {

struct TGrPoint {
  std::int32_t x = 0, y = 0;
};

// Left, top, right, bottom; right and bottom are the last pixel (a 101-pixel-wide control
// has left 0 and right 100).
struct TGrRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class IGrControl {
public:
  virtual ~IGrControl() = default;
  // The client rectangle in client coordinates.
  virtual TGrRect GrClientRect() const = 0;
  // The client origin in screen coordinates.
  virtual TGrPoint GrClientOrigin() const = 0;
  // Asks for a repaint (drawing happens in the control's paint).
  virtual void GrRequestRepaint() = 0;
  // The object whose destruction ends the control.
  virtual QObject *GrControlObject() = 0;
};

} // namespace fendrel::graphics
