/*
 * Hosts the OpenGL scene on a Qt OpenGL widget whose surface format is chosen by scoring
 * pixel-format candidates built from the panel's GL properties and the program settings. Painting
 * goes through Paint and RenderGL, which run the caller's callbacks in a fixed order: on a new
 * context the init, prep and resize handlers run once before draw, front draw and the overlay.
 * needContext_ is the shared state that joins these steps: initializeGL, ContextLost and failed
 * makes set it, and the next rendering clears it. A global rendering flag and busy_ block
 * re-entry. Mouse and wheel input goes to the mouse tracker and the callbacks, and the owning
 * drawing panel is told through posted events.
 */
#include "graphics/panels/OglPanel.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/PanelEvents.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>

#include <fmt/format.h>

namespace fendrel::graphics {

// Returns a reference so callers can set the flag in place. Without a kernel state the
// function-local static is used, so the flag still blocks nested renderings before the state
// exists.
bool &GlRenderingFlag() {
  static bool withoutState = false;
  auto *state = GrCurrentState();
  return state ? state->glRendering : withoutState;
}

// Maps the pressed navigation button to a cursor number. Both zoom buttons share the zoom-window
// cursor, and None falls through to the cross.
int CursorOfModeButton(TViewBtn button) {
  switch (button) {
  case TViewBtn::dzoo:
  case TViewBtn::dzmt:
    return crBvZoomWindow;
  case TViewBtn::dpan:
    return crBvPan;
  case TViewBtn::dpanrt:
    return crBvRealTimePan;
  case TViewBtn::dzoomrt:
    return crBvRealTimeZoom;
  case TViewBtn::dorbit:
    return crBvOrbit;
  case TViewBtn::None:
    break;
  }
  return crBvCross;
}

TBvOglPanel::TBvOglPanel(QWidget *parent, TBvDrawPanel *owner)
    : TBvCustPanelOf<QOpenGLWidget>(parent), owner_(owner), mouse_(*this) {
  SetGLFlags(kOglPanelDefaultFlags);
  SetGLPixelType(1u << GLp_TYPE_RGBA);
  SetGLLayerType(1u << GLL_MAIN_PLANE);
  setMouseTracking(true);
  // SetupPixelFormat runs after the three setters so that the descriptor values it reads are
  // already filled in. formatChanged_ is then cleared because the constructor's format counts as
  // the initial one and not as a change.
  SetupPixelFormat();
  formatChanged_ = false;
}

TBvOglPanel::~TBvOglPanel() {
  // A rendering never outlives its panel; the flag must not stay set.
  if (busy_) GlRenderingFlag() = false;
  // The base class destroys the context after this destructor: its aboutToBeDestroyed must
  // not reach this panel's handler any more (a call on an object no longer of this type).
  if (QOpenGLContext *ctx = context()) QObject::disconnect(ctx, nullptr, this, nullptr);
}

void TBvOglPanel::SetGLFlags(TPFDFlags flags) {
  // Skips the work only when the flags are unchanged and were already translated, so the first
  // call always fills descriptorFlags_ even when given flags equal to the zero default.
  if (flags == glFlags_ && descriptorFlags_ != 0) return;
  glFlags_ = flags;
  descriptorFlags_ = TranslateGLFlags(flags);
  formatChanged_ = true;
}

void TBvOglPanel::SetGLPixelType(TPFDPixelTypes types) {
  glPixelType_ = types;
  pixelType_ = TranslateGLPixelType(types);
  formatChanged_ = true;
}

void TBvOglPanel::SetGLLayerType(TPFDLayerTypes types) {
  glLayerType_ = types;
  layerType_ = TranslateGLLayerType(types);
  formatChanged_ = true;
}

TPixelFormatDescriptor TBvOglPanel::WantedDescriptor() const {
  const auto &settings = core::ProgramSettings();
  TPixelFormatDescriptor d;
  d.flags = descriptorFlags_;
  d.pixelType = pixelType_;
  d.colorBits = settings.GR_GLCOLORBITS;
  d.depthBits = settings.GR_GLDEPTHBUFFER;
  return d;
}

bool TBvOglPanel::SetupPixelFormat() {
  // What Qt can be asked for: the wanted descriptor, double- and single-buffered.
  TPixelFormatDescriptor wanted = WantedDescriptor();
  // The window and OpenGL bits are forced on so that every candidate can draw into the widget,
  // whatever the stored flags say.
  wanted.flags |= PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  TPixelFormatDescriptor doubled = wanted, single = wanted;
  doubled.flags |= PFD_DOUBLEBUFFER;
  single.flags &= ~PFD_DOUBLEBUFFER;
  // The wanted buffering goes first because ChooseBestPixelFormat keeps the first of equal scores.
  // With doubleBuffer starting at 1, the double-buffered candidate also earns the 0x2000 term that
  // the other one lacks.
  const std::vector<TPixelFormatDescriptor> candidates =
      (descriptorFlags_ & PFD_DOUBLEBUFFER) ? std::vector{doubled, single} : std::vector{single, doubled};
  int colorBits = wanted.colorBits, accelerated = 0, doubleBuffer = 1, depthBits = wanted.depthBits;
  if (ChooseBestPixelFormat(candidates, colorBits, accelerated, doubleBuffer, depthBits) < 1) return false;

  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  // Spreads the total colour bits over the channels. 32 gives 8/8/8 with alpha 8, 24 gives 8/8/8
  // with alpha left at -1 (unspecified), and 16 gives 5/6/5 because green gets the extra bit.
  const int channel = colorBits >= 24 ? 8 : (colorBits >= 15 ? 5 : 4);
  format.setRedBufferSize(channel);
  format.setGreenBufferSize(colorBits == 16 ? 6 : channel);
  format.setBlueBufferSize(channel);
  format.setAlphaBufferSize(colorBits >= 32 ? 8 : -1);
  format.setDepthBufferSize(depthBits > 0 ? depthBits : 0);
  format.setSwapBehavior(doubleBuffer == 1 ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  // The surface format takes effect only before the widget creates its context. Once a context
  // exists, the new choice is not applied.
  if (!context()) setFormat(format);
  return true;
}

void TBvOglPanel::SetCallbacks(TPanelProc foreProcess, TPanelProc afterPaint) {
  foreProcess_ = std::move(foreProcess);
  afterPaint_ = std::move(afterPaint);
  // The lambda captures this, so the tracker calls the current foreProcess_ with the panel as its
  // argument. An empty callback clears the tracker's hook instead of wrapping an empty function.
  if (foreProcess_)
    mouse_.foreProcess = [this] { foreProcess_(this); };
  else
    mouse_.foreProcess = nullptr;
}

bool TBvOglPanel::GetMouseEvent(int &deviceX, int &deviceY, int &kind, int &rawX, int &rawY, double &worldX,
                                double &worldY) {
  const TOglMouseEvent &e = mouse_.Event();
  deviceX = e.deviceX;
  deviceY = e.deviceY;
  kind = e.kind;
  rawX = e.rawX;
  rawY = e.rawY;
  worldX = e.worldX;
  worldY = e.worldY;
  // The world position is recomputed from the device position. When no kernel state exists
  // DeviceToWorld returns false without writing, so the event's stored world values stay in worldX
  // and worldY.
  return DeviceToWorld(deviceX, deviceY, worldX, worldY);
}

void TBvOglPanel::GetMouseState(TBvOglPanel *&panel, bool &pending, int &rawX, int &rawY,
                                std::uint8_t &button, std::uint8_t &shift) const {
  panel = const_cast<TBvOglPanel *>(this);
  // An event kind of 0 means no mouse event is waiting.
  pending = mouse_.Event().kind != 0;
  rawX = mouse_.Event().rawX;
  rawY = mouse_.Event().rawY;
  button = mouse_.LastButton();
  shift = mouse_.LastShift();
}

void TBvOglPanel::SetRubberBox() { mouse_.SetRubberBox(); }

void TBvOglPanel::RubberBandOff() {
  mouse_.RubberBandOff();
  // update schedules a repaint, so the next overlay pass no longer draws the removed box.
  update();
}

void TBvOglPanel::FreeDragShape() {}

void TBvOglPanel::GetGLHandles(QOpenGLContext *&ctx, QSurface *&surface) const {
  ctx = context();
  surface = ctx ? ctx->surface() : nullptr;
}

void TBvOglPanel::Redraw() { repaint(); }

void TBvOglPanel::SetWorldWindow(double x1, double y1, double x2, double y2) {
  worldX1_ = x1;
  worldY1_ = y1;
  worldX2_ = x2;
  worldY2_ = y2;
}

void TBvOglPanel::GetWorldWindow(double &x1, double &y1, double &x2, double &y2) const {
  x1 = worldX1_;
  y1 = worldY1_;
  x2 = worldX2_;
  y2 = worldY2_;
}

void TBvOglPanel::initializeGL() {
  // A new context (the first, or one that replaced a lost one).
  needContext_ = true;
  // initializeGL runs once per context, so each context is connected once.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ContextLost(); });
}

void TBvOglPanel::ContextLost() { needContext_ = true; }

// The widget runs this with the context current after a resize and before the paint that
// follows, so that paint already shows the new fit. Before the first rendering there is no
// context to resize; that rendering fires OnResize.
void TBvOglPanel::resizeGL(int, int) {
  // needContext_ is still set until the first rendering, which runs OnResize itself, so resizes
  // before that point are not reported twice.
  if (OnResize && !needContext_) OnResize(this);
}

void TBvOglPanel::paintGL() { Paint(); }

void TBvOglPanel::Paint() {
  switch (GLType) {
  case TOglType::ogl_Normal:
    FireOnPaint();
    break;
  case TOglType::ogl_GLPanel:
    // A GL paint that finds another context current records error 1 and asks for a new context.
    // RenderGL then makes its own context current.
    if (QOpenGLContext::currentContext() != context()) {
      lastError_ = 1;
      needContext_ = true;
    }
    if (width() <= 0 && height() <= 0) return;
    RenderGL();
    PostToOwner(kBvEventRendered);
    break;
  }
  // inAfterPaint_ stops an afterPaint callback that triggers a synchronous paint from running
  // again inside itself. Its exceptions are swallowed so the guard is always reset.
  if (afterPaint_ && !inAfterPaint_) {
    inAfterPaint_ = true;
    try {
      afterPaint_(this);
    } catch (...) {
    }
    inAfterPaint_ = false;
  }
}

void TBvOglPanel::RenderGL() {
  bool &rendering = GlRenderingFlag();
  // Any panel already rendering (the global flag) or a hidden panel makes this call a no-op. busy_
  // is not touched in that case.
  if (rendering || !isVisible()) return;
  busy_ = true;
  if (OnGLInit || OnGLPrep || OnResize || OnGLDraw) {
    // The format is fixed when the context is made; a change waits for the next context.
    formatChanged_ = false;
    bool first = false;
    // A fresh context is needed: the flag is cleared optimistically and set again if the context
    // is missing or invalid, so the next paint retries.
    if (needContext_) {
      needContext_ = false;
      if (!context() || !context()->isValid()) {
        needContext_ = true;
        busy_ = false;
        rendering = false;
        return;
      }
      if (!formatLogged_) {
        formatLogged_ = true;
        const QSurfaceFormat f = context()->format();
        core::LogLine(fmt::format(
            "OpenGL context {}.{} {}: colour {}/{}/{}/{}, depth {}, {}", f.majorVersion(), f.minorVersion(),
            f.profile() == QSurfaceFormat::CompatibilityProfile ? "compatibility" : "core", f.redBufferSize(),
            f.greenBufferSize(), f.blueBufferSize(), f.alphaBufferSize(), f.depthBufferSize(),
            f.swapBehavior() == QSurfaceFormat::SingleBuffer ? "single buffer" : "double buffer"));
      }
      // The one-time init, prep and resize sequence runs only on a context's first rendering, and
      // only if at least one of those handlers is set.
      first = OnGLPrep || OnGLInit || OnResize;
    }
    if (OnGLDraw || first) {
      rendering = true;
      // Makes the context current only if it is not already. The second check catches a
      // makeCurrent that failed, and each such bail-out clears both busy_ and the global flag.
      if (QOpenGLContext::currentContext() != context()) makeCurrent();
      if (QOpenGLContext::currentContext() != context()) {
        lastError_ = 1;
        needContext_ = true;
        busy_ = false;
        rendering = false;
        return;
      }
      IBvDriveLink *link = owner_ ? owner_->DriveLink() : nullptr;
      // The drive link's font, tessellator and quadrics are created with this panel's context
      // current, on each rendering that reaches this point while a scene exists.
      if (link && link->HasScene()) {
        link->CreateOutlineFont(this);
        link->InitTessellator();
        link->CreateQuadrics();
      }
      // Order matters: init, then prep, then resize, then the regular draw. A handler that
      // prepares GL state can rely on init having run.
      if (first) {
        if (OnGLInit) OnGLInit(this);
        if (OnGLPrep) OnGLPrep(this);
        if (OnResize) OnResize(this);
      }
      if (OnGLDraw) OnGLDraw(this);
      // glFlush pushes the main draw before the front draw. glFinish waits for all GL work, so the
      // QPainter overlay is drawn over a finished frame.
      glFlush();
      if (OnGLFrontDraw) {
        try {
          OnGLFrontDraw(this);
        } catch (...) {
        }
      }
      glFinish();
      DrawOverlay();
    }
  }
  busy_ = false;
  rendering = false;
}

void TBvOglPanel::DrawOverlay() {
  const TRubberCorners &r = mouse_.Rubber();
  // A rubber box is drawn only while the tracker is in box mode and both corners are set.
  // kNoCorner marks an unset corner.
  const bool rubber = mouse_.RubberBox() && r.x1 != kNoCorner && r.x2 != kNoCorner;
  if (!OnGLAfterDraw && !rubber) return;
  QPainter painter(this);
  if (rubber) {
    // Redrawn at the end of every paint, so it needs no XOR: a dashed light line on a dark one
    // shows on any background.
    const QRect box = QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)).normalized();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawRect(box);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(box);
  }
  if (OnGLAfterDraw) {
    // The painter pointer is exposed only for the duration of the callback, because the painter is
    // a local that ends with this function.
    afterDrawPainter_ = &painter;
    OnGLAfterDraw(this);
    afterDrawPainter_ = nullptr;
  }
}

void TBvOglPanel::PostToOwner(QEvent::Type type, std::int32_t lParam) {
  // The event is posted, not sent, so the owner handles it later from its event loop, after this
  // paint has returned.
  if (owner_) QCoreApplication::postEvent(owner_, new TBvPanelEvent(type, lParam));
}

bool TBvOglPanel::event(QEvent *e) {
  // A render request clears the pending mark and repaints synchronously.
  if (e->type() == kBvEventRender) {
    repaintPending_ = false;
    repaint();
    return true;
  }
  if (e->type() == kBvEventPaintBusy) {
    // A busy notice is consumed in any case, but it records a pending repaint only while a
    // rendering is running.
    if (busy_) {
      repaintPending_ = true;
      core::LogFile().WriteLine("painting....");
    }
    return true;
  }
  return TBvCustPanelOf<QOpenGLWidget>::event(e);
}

namespace {

// Packs the keyboard modifiers into the ss bits. ButtonsOf adds the held-button bits to the same
// byte.
std::uint8_t ShiftOf(const QInputEvent *e) {
  std::uint8_t shift = 0;
  if (e->modifiers() & Qt::ShiftModifier) shift |= ssShift;
  if (e->modifiers() & Qt::AltModifier) shift |= ssAlt;
  if (e->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

std::uint8_t ButtonsOf(Qt::MouseButtons buttons) {
  std::uint8_t shift = 0;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// Any button other than right or middle, including none, is reported as the left button.
TBvMouseButton ButtonOf(const QMouseEvent *e) {
  switch (e->button()) {
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  default:
    return mbLeft;
  }
}

} // namespace

void TBvOglPanel::mousePressEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  // shiftState_ combines modifiers and held buttons, while the tracker receives only the modifiers
  // and the button that changed.
  shiftState_ = ShiftOf(e) | ButtonsOf(e->buttons());
  mouse_.MouseDown(p.x(), p.y(), ButtonOf(e), ShiftOf(e));
  if (OnMouseDown) OnMouseDown(this, p.x(), p.y());
}

void TBvOglPanel::mouseDoubleClickEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  // A double click goes to the tracker as a second press with ssDouble set in both the stored
  // state and the passed shift.
  shiftState_ = ShiftOf(e) | ButtonsOf(e->buttons()) | ssDouble;
  mouse_.MouseDown(p.x(), p.y(), ButtonOf(e), static_cast<std::uint8_t>(ShiftOf(e) | ssDouble));
  if (OnMouseDown) OnMouseDown(this, p.x(), p.y());
}

void TBvOglPanel::mouseMoveEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  shiftState_ = ShiftOf(e) | ButtonsOf(e->buttons());
  if (owner_) {
    // Packs the position as y in the high 16 bits and x in the low 16 bits. For example, x=-3 and
    // y=10 give 10*65536+0xFFFD = 720893, and TBvPanelEvent reads back X()=-3 from the
    // sign-extended low half and Y()=10 from the shift.
    PostToOwner(kBvEventMouseTrack, p.y() * 65536 + (p.x() & 0xFFFF));
    IBvDriveLink *link = owner_->DriveLink();
    // The cursor follows the pressed mode button unless the drive link has locked it.
    if (link && !link->GetCursorLocked()) {
      switch (CursorOfModeButton(link->PressedModeButton())) {
      case crBvZoomWindow:
        owner_->SetGLZoomWindowCursor();
        break;
      case crBvPan:
        owner_->SetGLPanCursor();
        break;
      case crBvRealTimePan:
        owner_->SetGLRealTimePanCursor();
        break;
      case crBvRealTimeZoom:
        owner_->SetGLRealTimeZoomCursor();
        break;
      case crBvOrbit:
        owner_->SetGLOrbitCursor();
        break;
      default:
        owner_->SetGLCrossCursor();
        break;
      }
    }
  }
  // Rebinds the kernel's canvas and world window to this panel when another control holds the
  // screen. With no kernel state BindCanvasAndWorld returns at once.
  if (!GrCurrentState() || GrScreenControl() != this) BindCanvasAndWorld();
  mouse_.MouseMove(p.x(), p.y(), ShiftOf(e));
  if (OnMouseMove) OnMouseMove(this, p.x(), p.y());
}

void TBvOglPanel::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  shiftState_ = ShiftOf(e) | ButtonsOf(e->buttons());
  mouse_.MouseUp(p.x(), p.y(), ButtonOf(e), ShiftOf(e));
  if (OnMouseUp) OnMouseUp(this, p.x(), p.y());
}

void TBvOglPanel::wheelEvent(QWheelEvent *e) {
  const QPoint p = e->position().toPoint();
  const int delta = e->angleDelta().y();
  shiftState_ = ShiftOf(e) | ButtonsOf(e->buttons());
  // The wheel event is always accepted, so it never reaches the parent widget.
  e->accept();
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shiftState_, delta, p.x(), p.y(), handled);
  if (handled || delta == 0) return;
  // A negative delta (toward the user, for example -120 for one notch) goes to OnMouseWheelDown
  // and a positive one to OnMouseWheelUp. A zero delta or a handled general event stops before
  // this.
  TWheelStepNotify &step = delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
  if (step) step(this, shiftState_, p.x(), p.y(), handled);
}

void TBvOglPanel::BindCanvasAndWorld() {
  if (!GrCurrentState()) return;
  GrSelectCanvas(nullptr, this);
  GrSetWorldWindow(worldX1_, worldY1_, worldX2_, worldY2_);
}

bool TBvOglPanel::Printing() const { return GrIsPrinting(); }

void TBvOglPanel::PanelToDevice(int x, int y, int &deviceX, int &deviceY) const {
  // Panel pixels are shifted by the kernel's target origin, or left unchanged when no kernel state
  // exists.
  TGrPoint o = GrCurrentState() ? GrTargetOrigin() : TGrPoint{};
  deviceX = x + o.x;
  deviceY = y + o.y;
}

bool TBvOglPanel::DeviceToWorld(int deviceX, int deviceY, double &worldX, double &worldY) const {
  if (!GrCurrentState()) return false;
  long double x = 0, y = 0;
  // The kernel works in long double, and the result is narrowed to double for the caller.
  const bool ok = GrDeviceToWorld(deviceX, deviceY, x, y);
  worldX = static_cast<double>(x);
  worldY = static_cast<double>(y);
  return ok;
}

void TBvOglPanel::ReleaseMouseCapture() {
  // Releases the grab only if this panel holds it, so another widget's grab is left alone.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void TBvOglPanel::RubberChanged() { update(); }

int TBvOglPanel::CurrentCursorNumber() const { return CurrentCursor(); }

void TBvOglPanel::ShowWaitCursor() { SetWaitCursor(); }

void TBvOglPanel::ShowCursorNumber(int number) { SetCursorNumber(number); }

void TBvOglPanel::WriteLogFile(const char *line) { core::LogFile().WriteLine(line); }

} // namespace fendrel::graphics
