// The panel on which the 3-D scene renders with OpenGL: a compatibility-profile context made
// from the panel's pixel-format properties, the rendering as a sequence of events (init, prep,
// resize on a context's first rendering; draw, front draw and after draw every time), numbered
// mouse events handed to a fore-process callback with their device and world positions, the
// rectangle rubber band drawn as an overlay, and the cursor of the navigation panel's mode.
// The drawing panel creates it and is told after each rendering.
#pragma once

#include "graphics/panels/CustPanel.h"
#include "graphics/panels/OglMouse.h"
#include "graphics/panels/PixelFormat.h"

#include <QEvent>
#include <QOpenGLWidget>

#include <functional>

class QOpenGLContext;
class QPainter;
class QSurface;

namespace fendrel::graphics {

class TBvDrawPanel;

enum class TOglType { ogl_GLPanel, ogl_Normal };

// The global flag: some GL panel is rendering (kept in the kernel state when it exists).
bool &GlRenderingFlag();

class TBvOglPanel : public TBvCustPanelOf<QOpenGLWidget>, private TOglMouseHost {
public:
  using TNotify = std::function<void(TBvOglPanel *sender)>;
  using TPanelProc = std::function<void(TBvOglPanel *panel)>;
  using TMouseNotify = std::function<void(TBvOglPanel *sender, int x, int y)>;
  // A wheel turn: delta in eighths of a degree (120 a notch, positive away from the user),
  // position in panel pixels. A handler that sets handled keeps the up and down events away.
  using TWheelNotify =
      std::function<void(TBvOglPanel *sender, std::uint8_t shift, int delta, int x, int y, bool &handled)>;
  using TWheelStepNotify =
      std::function<void(TBvOglPanel *sender, std::uint8_t shift, int x, int y, bool &handled)>;

  explicit TBvOglPanel(QWidget *parent = nullptr, TBvDrawPanel *owner = nullptr);
  ~TBvOglPanel() override;

  TNotify OnGLDraw, OnGLFrontDraw, OnGLAfterDraw, OnGLInit, OnGLPrep, OnGLDrawMarkers, OnResize;
  TMouseNotify OnMouseDown, OnMouseMove, OnMouseUp;
  TWheelNotify OnMouseWheel;
  TWheelStepNotify OnMouseWheelUp, OnMouseWheelDown;

  TOglType GLType = TOglType::ogl_GLPanel;
  unsigned GLColorBits = 24;
  unsigned GLDepthBits = 32;
  bool Locked = false;

  TPFDFlags GLFlags() const { return glFlags_; }
  void SetGLFlags(TPFDFlags flags);
  TPFDPixelTypes GLPixelType() const { return glPixelType_; }
  void SetGLPixelType(TPFDPixelTypes types);
  TPFDLayerTypes GLLayerType() const { return glLayerType_; }
  void SetGLLayerType(TPFDLayerTypes types);
  std::uint32_t DescriptorFlags() const { return descriptorFlags_; }
  std::uint8_t PixelType() const { return pixelType_; }
  std::uint8_t LayerType() const { return layerType_; }
  bool NeedContext() const { return needContext_; }
  bool FormatChanged() const { return formatChanged_; }

  void SetCallbacks(TPanelProc foreProcess, TPanelProc afterPaint);
  // Event device x, y, kind, raw x, y; the world position again from the device position.
  bool GetMouseEvent(int &deviceX, int &deviceY, int &kind, int &rawX, int &rawY, double &worldX,
                     double &worldY);
  void GetMouseState(TBvOglPanel *&panel, bool &pending, int &rawX, int &rawY, std::uint8_t &button,
                     std::uint8_t &shift) const;
  void SetRubberBox();
  void RubberBandOff();
  // Nothing attaches a drag shape; freeing is safe at any time.
  void FreeDragShape();
  void GetGLHandles(QOpenGLContext *&context, QSurface *&surface) const;
  // Renders at once; the drawing panel is told when the rendering is done.
  void Redraw();
  void SetWorldWindow(double x1, double y1, double x2, double y2);
  void GetWorldWindow(double &x1, double &y1, double &x2, double &y2) const;

  // The painter on the widget while OnGLAfterDraw runs, else nil.
  QPainter *AfterDrawPainter() const { return afterDrawPainter_; }
  bool Busy() const { return busy_; }
  bool RepaintPending() const { return repaintPending_; }
  TBvDrawPanel *Owner() const { return owner_; }
  const TOglMouseTracker &Mouse() const { return mouse_; }
  // The modifiers and held buttons (ss bits) of the last mouse or wheel event.
  std::uint8_t MouseShiftState() const { return shiftState_; }
  TOglMouseTracker &Mouse() { return mouse_; }

  // The descriptor of the wanted format, from the settings' colour and depth bits.
  TPixelFormatDescriptor WantedDescriptor() const;
  // Chooses among the formats Qt can ask for and puts the winner into the surface format;
  // effective before the panel first shows.
  bool SetupPixelFormat();

protected:
  void initializeGL() override;
  void paintGL() override;
  void resizeGL(int w, int h) override;
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;

private:
  void Paint();
  void RenderGL();
  void DrawOverlay();
  void PostToOwner(QEvent::Type type, std::int32_t lParam = 0);
  void ContextLost();

  // TOglMouseHost
  void BindCanvasAndWorld() override;
  bool Printing() const override;
  void PanelToDevice(int x, int y, int &deviceX, int &deviceY) const override;
  bool DeviceToWorld(int deviceX, int deviceY, double &worldX, double &worldY) const override;
  void ReleaseMouseCapture() override;
  void RubberChanged() override;
  int CurrentCursorNumber() const override;
  void ShowWaitCursor() override;
  void ShowCursorNumber(int number) override;
  void WriteLogFile(const char *line) override;

  TBvDrawPanel *owner_;
  TPFDFlags glFlags_ = 0;
  TPFDPixelTypes glPixelType_ = 0;
  TPFDLayerTypes glLayerType_ = 0;
  std::uint32_t descriptorFlags_ = 0;
  std::uint8_t pixelType_ = 0, layerType_ = 0;
  bool needContext_ = true;
  bool formatChanged_ = false;
  bool formatLogged_ = false;
  int lastError_ = 0;
  double worldX1_ = 0, worldY1_ = 0, worldX2_ = 0, worldY2_ = 0;
  TPanelProc foreProcess_, afterPaint_;
  bool inAfterPaint_ = false;
  bool busy_ = false;
  bool repaintPending_ = false;
  QPainter *afterDrawPainter_ = nullptr;
  TOglMouseTracker mouse_;
  std::uint8_t shiftState_ = 0;
};

} // namespace fendrel::graphics
