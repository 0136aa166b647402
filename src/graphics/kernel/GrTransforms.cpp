/*
 * Reads and changes the output target in GrState, records which painter and control belong to each
 * target, and converts between world, device and normalized coordinates. GrSetWorldWindow must
 * follow the choice of target and its canvas or control: it takes that target's viewport rectangle
 * and stores the window base, factors and viewport origin, which GrWorldToDevice and
 * GrDeviceToWorld then read. Normalized values divide device pixels by the screen or bitmap
 * extent, with the page mapping applied first on the printer. Conversions that produce pixels
 * refuse results that are not finite or lie outside ±GrDeviceLimit.
 */
#include "graphics/kernel/GrTransforms.h"

#include <cmath>

namespace fendrel::graphics {

namespace {

// Dereferences without a check: every caller of S needs AllocateGraphicsState to have run.
TGrState &S() { return *GrCurrentState(); }

TGrRect ControlRect(IGrControl *control) { return control ? control->GrClientRect() : TGrRect{}; }

// The main window is handed out only while its QObject still lives.
IGrControl *MainWindow() {
  auto *s = GrCurrentState();
  if (!s || !s->mainWindowObject) return nullptr;
  return s->mainWindow;
}

} // namespace

// Display tests ---------------------------------------------------------------------------

bool GrIs16Colors() { return GrDisplay().colorCount == 16; }
bool GrIs256Colors() { return GrDisplay().colorCount == 256; }
bool GrIsHighColor() { return GrDisplay().colorCount > 256; }
bool GrIsHighRes() { return true; }

// A "VGA" card is low-res with 16, 256 or more than 256 colours; so is any screen whose maximum x
// is under 640 or maximum y at most 479. The 1023×767 "HIRES" defaults are not.
bool GrIsLowResDisplay() {
  const auto &d = GrDisplay();
  bool vga = d.cardType == "VGA" && (d.colorCount == 16 || d.colorCount == 256 || d.colorCount > 256);
  return vga || d.screenMaxX < 640 || d.screenMaxY <= 479;
}

// Bounds apply to the maximum coordinates: 700×500 passes, while the 1023×767 defaults fail
// because 1023 exceeds 766.
bool GrIs640x480Display() {
  const auto &d = GrDisplay();
  return d.screenMaxY >= 480 && d.screenMaxY <= 1022 && d.screenMaxX >= 640 && d.screenMaxX <= 766;
}

bool GrIs800x600x16() { return GrIs16Colors() && GrDisplay().cardType == "800x600"; }
bool GrIs800x600x256() { return GrIs256Colors() && GrDisplay().cardType == "800x600"; }

// Targets and canvases --------------------------------------------------------------------

void GrSetOutputTarget(int target) {
  auto &s = S();
  // Selecting the bitmap leaves both print flags as they were.
  s.target = static_cast<std::uint8_t>(target);
  if (target == GrScreen) {
    s.printFlag1 = 0;
    s.printFlag2 = 0;
  } else if (target == GrPrinter) {
    s.printFlag1 = 1;
    s.printFlag2 = 1;
  }
}

int GrGetOutputTarget() {
  auto &s = S();
  // With both print flags still set, for example after switching from printer to bitmap, the
  // target is forced back to the printer.
  if (s.printFlag1 && s.printFlag2) GrSetOutputTarget(GrPrinter);
  return s.target;
}

bool GrPrintFlag() { return S().printFlag1 != 0; }

bool GrIsPrinting() {
  auto *s = GrCurrentState();
  return s && s->printFlag1 && s->printFlag2;
}

bool GrIsBitmapTarget() { return S().target == GrBitmap; }

QPainter *GrTargetCanvas() {
  auto &s = S();
  switch (s.target) {
  case GrScreen:
    return s.screenCanvas;
  case GrPrinter:
    return s.printerCanvas;
  case GrBitmap:
    return s.bitmapCanvas;
  default:
    return nullptr;
  }
}

QPainter *GrTargetDC() { return GrTargetCanvas(); }

IGrControl *GrScreenControl() {
  auto &s = S();
  // Drops the raw pointer once its QObject is destroyed, so later callers never reach a dead
  // control.
  if (s.screenControl && !s.screenControlObject) s.screenControl = nullptr;
  return s.screenControl;
}

void GrSelectCanvas(QPainter *canvas, IGrControl *control) {
  auto &s = S();
  QObject *object = control ? control->GrControlObject() : nullptr;
  switch (s.target) {
  case GrScreen:
    s.screenCanvas = canvas;
    s.screenControl = control;
    s.screenControlObject = object;
    break;
  case GrPrinter:
    s.printerCanvas = canvas;
    break;
  case GrBitmap:
    s.bitmapCanvas = canvas;
    s.bitmapControl = control;
    s.bitmapControlObject = object;
    break;
  default:
    // An unknown target changes nothing, not even the canvas origin.
    return;
  }
  // GrTargetOrigin reads the control stored just above; a null canvas keeps the previous origin.
  if (canvas) s.canvasOrigin = GrTargetOrigin();
}

void GrSelectPrinterCanvas(QPainter *canvas, const TGrRect &page) {
  auto &s = S();
  if (s.target != GrPrinter) return;
  s.printerCanvas = canvas;
  if (auto *env = GrCurrentEnvironment()) {
    env->pageLeft = page.left;
    env->pageTop = page.top;
    env->pageRight = page.right;
    env->pageBottom = page.bottom;
  }
  s.pageLeft = page.left;
  s.pageTop = page.top;
  // The environment keeps the four page corners; the state keeps left and top plus the
  // differences.
  s.pageWidth = page.right - page.left;
  s.pageHeight = page.bottom - page.top;
  s.canvasOrigin = GrTargetOrigin();
}

void GrSetBitmapGeometry(int offsetX, int offsetY, int width, int height, int resolution) {
  auto &s = S();
  s.bitmapOffsetX = offsetX;
  s.bitmapOffsetY = offsetY;
  s.bitmapWidth = width;
  s.bitmapHeight = height;
  s.bitmapResolution = resolution;
}

TGrPoint GrTargetOrigin() {
  auto &s = S();
  // Only the screen target has a client-origin offset; printer and bitmap start at 0,0.
  if (s.target != GrScreen) return {};
  IGrControl *control = GrScreenControl();
  return control ? control->GrClientOrigin() : TGrPoint{};
}

TGrPoint GrViewportOrigin() {
  auto &s = S();
  switch (s.target) {
  case GrScreen: {
    IGrControl *control = GrScreenControl();
    return control ? control->GrClientOrigin() : TGrPoint{};
  }
  case GrPrinter:
    if (auto *env = GrCurrentEnvironment()) return {env->pageLeft, env->pageTop};
    return {};
  default:
    return {};
  }
}

TGrRect GrViewportRect() {
  auto &s = S();
  switch (s.target) {
  case GrScreen:
    // A control outside its paint has no painter, but its rectangle is known all the same.
    if (IGrControl *control = GrScreenControl()) return ControlRect(control);
    // Without a live screen control, the main window's rectangle is used; with neither, the
    // rectangle is empty.
    return ControlRect(MainWindow());
  case GrPrinter:
    if (auto *env = GrCurrentEnvironment())
      return {env->pageLeft, env->pageTop, env->pageRight, env->pageBottom};
    return {};
  case GrBitmap:
    // Right and bottom are last pixels: a 640-wide bitmap gives right 639.
    return {0, 0, s.bitmapWidth - 1, s.bitmapHeight - 1};
  default:
    return {};
  }
}

TGrRect GrViewportScreenRect() {
  TGrRect r = GrViewportRect();
  // The screen control's origin is added whenever one lives, whatever the target.
  if (IGrControl *control = GrScreenControl()) {
    TGrPoint o = control->GrClientOrigin();
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  }
  return r;
}

void GrAddTargetOrigin(TGrPoint &p) {
  TGrPoint o = GrTargetOrigin();
  p.x += o.x;
  p.y += o.y;
}

TGrPoint GrClientToScreen(int x, int y) {
  TGrPoint p{x, y};
  GrAddTargetOrigin(p);
  return p;
}

// World window and conversions ------------------------------------------------------------

bool GrRoundDevice(long double v, int &out) {
  // The ±4e18 bound keeps llrint inside the range of long long before the device limit is tested.
  if (!std::isfinite(v) || std::fabs(v) > 4.0e18L) return false;
  long long r = std::llrint(v);
  if (r > GrDeviceLimit || r < -GrDeviceLimit) return false;
  out = static_cast<int>(r);
  return true;
}

bool GrSetWorldWindow(long double x1, long double y1, long double x2, long double y2) {
  auto &s = S();
  TGrRect r;
  switch (s.target) {
  case GrScreen:
    if (!GrScreenControl()) return false;
    r = GrViewportScreenRect();
    break;
  case GrPrinter:
    r = GrViewportRect();
    break;
  case GrBitmap:
    r = {s.bitmapOffsetX, s.bitmapOffsetY, s.bitmapOffsetX + s.bitmapWidth - 1,
         s.bitmapOffsetY + s.bitmapHeight - 1};
    break;
  default:
    return false;
  }
  // Rectangles are inclusive: left 0 and right 99 give w = 100.
  long long w = static_cast<long long>(r.right) - r.left + 1;
  long long h = static_cast<long long>(r.bottom) - r.top + 1;
  long double dx = x2 - x1;
  // vy = Ky·(y − y2), so y2 maps to the viewport's top row and y1 to h, one row past its bottom;
  // likewise x1 maps to column 0 and x2 to w.
  long double dy = y1 - y2;
  // A degenerate window is refused before anything is stored, so the previous window stays
  // whole: base, extents, sizes and factors belong together.
  if (!(std::fabs(dx) >= 1e-7L) || !(std::fabs(dy) >= 1e-7L) || w == 0 || h == 0) return false;
  s.windowWidth = static_cast<std::int32_t>(w);
  s.windowHeight = static_cast<std::int32_t>(h);
  s.x1 = x1;
  s.y2 = y2;
  s.dx = dx;
  s.dy = dy;
  // With w = 100 and dx = 200, Kx = 0.5 pixels per world unit and ux = 2 world units per pixel.
  s.Kx = w / dx;
  s.Ky = h / dy;
  s.ux = dx / w;
  s.uy = dy / h;
  s.Ox = x1 * s.Kx;
  s.Oy = y2 * s.Ky;
  // On the screen this is the control's screen origin, so device results are screen coordinates;
  // the printer uses page left/top, and the bitmap uses 0,0 rather than its offsets.
  s.windowOrigin = GrViewportOrigin();
  return true;
}

bool GrWorldToDevice(long double x, long double y, int& X, int& Y) {
  // No null check: the state must exist.
  const auto& s = *GrCurrentState();
  long double vx = s.Kx * x - s.Ox;
  long double vy = s.Ky * y - s.Oy;
  // One comparison each also refuses NaN and infinities; beyond ±4e18 nothing fits 32 bits.
  if (!(std::fabs(vx) <= 4.0e18L) || !(std::fabs(vy) <= 4.0e18L)) return false;
  // With Kx 0.5, Ox 0 and origin x 10, world x 50 gives 25 + 10 = 35.
  long long px = std::llrint(vx) + s.windowOrigin.x;
  long long py = std::llrint(vy) + s.windowOrigin.y;
  if (px > GrDeviceLimit || px < -GrDeviceLimit || py > GrDeviceLimit || py < -GrDeviceLimit) return false;
  X = static_cast<int>(px);
  Y = static_cast<int>(py);
  return true;
}

bool GrDeviceToWorld(int X, int Y, long double &x, long double &y) {
  const auto &s = S();
  TGrPoint o = GrViewportOrigin();
  // The viewport origin is read at call time rather than taken from windowOrigin. Continuing the
  // example: X 35, origin 10, ux 2, x1 0 give world x 50.
  long double wx = (static_cast<long double>(X) - o.x) * s.ux + s.x1;
  long double wy = (static_cast<long double>(Y) - o.y) * s.uy + s.y2;
  // Non-finite results become 0,0, and success is still reported.
  if (!std::isfinite(wx) || !std::isfinite(wy)) {
    wx = 0;
    wy = 0;
  }
  x = wx;
  y = wy;
  return true;
}

namespace {

bool Divide(long double v, long double by, double &out) {
  // A zero extent, such as a bitmap 1 pixel wide (wx 0), makes the conversion fail.
  if (by == 0) return false;
  out = static_cast<double>(v / by);
  return true;
}

} // namespace

bool GrDeviceToNormalized(int X, int Y, double &nx, double &ny) {
  const auto &s = S();
  const auto &d = GrDisplay();
  long double px = X, py = Y;
  // The denominators are maximum coordinates, so pixel 1023 on a 1023-wide maximum gives 1.0.
  long double wx = d.screenMaxX, wy = d.screenMaxY;
  if (s.target == GrBitmap) {
    wx = s.bitmapWidth - 1;
    wy = s.bitmapHeight - 1;
  } else if (s.target == GrPrinter) {
    int sx = 0, sy = 0;
    // On the printer, the pixel is shifted by the page offset and scaled to the page, then page
    // left/top is added; with the identity defaults, X becomes pageLeft + X.
    if (!GrRoundDevice((X - s.pageOffsetX) * static_cast<long double>(s.screenToPageX), sx) ||
        !GrRoundDevice((Y - s.pageOffsetY) * static_cast<long double>(s.screenToPageY), sy))
      return false;
    px = static_cast<long double>(s.pageLeft) + sx;
    py = static_cast<long double>(s.pageTop) + sy;
    // Adding the page origin can push a value past the limit, so it is checked again.
    if (std::fabs(px) > GrDeviceLimit || std::fabs(py) > GrDeviceLimit) return false;
  }
  double rx = 0, ry = 0;
  if (!Divide(px, wx, rx) || !Divide(py, wy, ry)) return false;
  nx = rx;
  ny = ry;
  return true;
}

bool GrNormalizedToDevice(double nx, double ny, int &X, int &Y) {
  const auto &s = S();
  const auto &d = GrDisplay();
  long double wx = d.screenMaxX, wy = d.screenMaxY;
  if (s.target == GrBitmap) {
    wx = s.bitmapWidth - 1;
    wy = s.bitmapHeight - 1;
  }
  int rx = 0, ry = 0;
  // 0.5 × 1023 = 511.5, and llrint rounds it to 512 under the default rounding mode.
  if (!GrRoundDevice(nx * wx, rx) || !GrRoundDevice(ny * wy, ry)) return false;
  if (s.target == GrPrinter) {
    int px = 0, py = 0;
    // Inverse of the printer step in GrDeviceToNormalized: page origin removed, scaled back to the
    // screen, offset added.
    if (!GrRoundDevice((static_cast<long double>(rx) - s.pageLeft) * s.pageToScreenX + s.pageOffsetX, px) ||
        !GrRoundDevice((static_cast<long double>(ry) - s.pageTop) * s.pageToScreenY + s.pageOffsetY, py))
      return false;
    rx = px;
    ry = py;
  }
  X = rx;
  Y = ry;
  return true;
}

bool GrWorldToNormalized(long double x, long double y, double &nx, double &ny) {
  int X = 0, Y = 0;
  // Passing through integer pixels limits the round trip to one-pixel precision.
  return GrWorldToDevice(x, y, X, Y) && GrDeviceToNormalized(X, Y, nx, ny);
}

bool GrNormalizedToWorld(double nx, double ny, long double &x, long double &y) {
  int X = 0, Y = 0;
  return GrNormalizedToDevice(nx, ny, X, Y) && GrDeviceToWorld(X, Y, x, y);
}

bool GrWorldRectToDevice(long double x1, long double y1, long double x2, long double y2, int &X1, int &Y1,
                         int &X2, int &Y2) {
  int a = 0, b = 0, c = 0, d = 0;
  // The outputs are written only when both corners convert.
  if (!GrWorldToDevice(x1, y1, a, b) || !GrWorldToDevice(x2, y2, c, d)) return false;
  X1 = a;
  Y1 = b;
  X2 = c;
  Y2 = d;
  return true;
}

bool GrWorldRectToNormalized(long double x1, long double y1, long double x2, long double y2, double &nx1,
                             double &ny1, double &nx2, double &ny2) {
  double a = 0, b = 0, c = 0, d = 0;
  if (!GrWorldToNormalized(x1, y1, a, b) || !GrWorldToNormalized(x2, y2, c, d)) return false;
  nx1 = a;
  ny1 = b;
  nx2 = c;
  ny2 = d;
  return true;
}

bool GrDeviceRectToNormalized(int X1, int Y1, int X2, int Y2, double &nx1, double &ny1, double &nx2,
                              double &ny2) {
  double a = 0, b = 0, c = 0, d = 0;
  if (!GrDeviceToNormalized(X1, Y1, a, b) || !GrDeviceToNormalized(X2, Y2, c, d)) return false;
  nx1 = a;
  ny1 = b;
  nx2 = c;
  ny2 = d;
  return true;
}

} // namespace fendrel::graphics
