/*
 * Converts text cells, screen pixels, bitmap pixels, output-device pixels and points from the
 * current graphics state and display. All rounding goes through RoundInt, and RoundOrZero turns
 * its failures into 0. Cell conversion picks a formula by the state's target; for the printer it
 * chains into ScreenToDevicePixels and for the bitmap into GrScreenToBitmapPixels.
 */
#include "graphics/kernel/GrUnits.h"

#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"

#include <climits>
#include <cmath>

namespace fendrel::graphics {

namespace {

// The range is checked before the cast, so an out-of-range value gives false. llrint uses the
// current rounding mode, which by default rounds ties to even, so 2.5 gives 2.
bool RoundInt(long double v, int &out) {
  if (!std::isfinite(v) || v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(std::llrint(v));
  return true;
}

int RoundOrZero(long double v) {
  int r = 0;
  return RoundInt(v, r) ? r : 0;
}

} // namespace

void GrScreenToBitmapPixels(int x, int y, int &bx, int &by) {
  const auto *s = GrCurrentState();
  const auto &d = GrDisplay();
  // Both outputs start at 0, so a zero screen extent leaves that axis at 0. For example, x 100
  // with bitmap width 2000 and screenMaxX 1000 gives 200.
  bx = by = 0;
  if (!s) return;
  if (d.screenMaxX != 0) bx = RoundOrZero(static_cast<long double>(x) * s->bitmapWidth / d.screenMaxX);
  if (d.screenMaxY != 0) by = RoundOrZero(static_cast<long double>(y) * s->bitmapHeight / d.screenMaxY);
}

namespace {

int CellsToPixels(double cells, bool horizontal) {
  const auto &settings = core::ProgramSettings();
  const auto *s = GrCurrentState();
  int target = s ? static_cast<int>(s->target) : static_cast<int>(GrScreen);
  long double cell = horizontal ? settings.TextWidthGlb : settings.TextHeightGlb;
  switch (target) {
  case GrPrinter: {
    int v = RoundOrZero(cells * cell * (horizontal ? 0.55L : 1.0L));
    int dx = 0, dy = 0;
    // The same value goes in for both axes and only the asked axis is read back; a failed
    // conversion gives 0.
    if (!ScreenToDevicePixels(v, v, dx, dy)) return 0;
    return horizontal ? dx : dy;
  }
  case GrBitmap: {
    int v = RoundOrZero(cells * cell * (horizontal ? 0.8L : 0.92L));
    int bx = 0, by = 0;
    GrScreenToBitmapPixels(v, v, bx, by);
    return horizontal ? bx : by;
  }
  default:
    return RoundOrZero(cells * cell * (horizontal ? 0.8L : 0.92L));
  }
}

} // namespace

int GrCellsToPixelsX(double cells) { return CellsToPixels(cells, true); }
int GrCellsToPixelsY(double cells) { return CellsToPixels(cells, false); }

void GrPixelsToPointsMetrics(int mmX, int mmY, int pixX, int pixY, int nx, int ny, double &px, double &py) {
  constexpr double kMmPerPoint = 0.3514598;
  if (pixX == 0 || pixY == 0) {
    px = py = 0;
    return;
  }
  // A pixel count below 1 counts as 1. For example, 100 pixels on a device of 210 mm over 2480
  // pixels is 8.47 mm, and 8.47 ÷ 0.3514598 ≈ 24.09 points.
  px = (static_cast<double>(mmX) * std::max(nx, 1) / pixX) / kMmPerPoint;
  py = (static_cast<double>(mmY) * std::max(ny, 1) / pixY) / kMmPerPoint;
}

void GrBitmapMetrics(int &mmX, int &mmY, int &pixX, int &pixY) {
  const auto *s = GrCurrentState();
  mmX = mmY = pixX = pixY = 0;
  if (!s) return;
  pixX = s->bitmapWidth;
  pixY = s->bitmapHeight;
  // A bitmap without a resolution has no physical size.
  if (s->bitmapResolution > 0) {
    // Millimetres are pixels ÷ dots per inch × 25.4, so 1200 pixels at 300 dpi give 101.6, rounded
    // to 102.
    mmX = RoundOrZero(static_cast<long double>(pixX) / s->bitmapResolution * 25.4L);
    mmY = RoundOrZero(static_cast<long double>(pixY) / s->bitmapResolution * 25.4L);
  }
}

bool ScreenToDevicePixels(int x, int y, int &dx, int &dy) {
  const auto &d = GrDisplay();
  const auto *env = GrCurrentEnvironment();
  if (!env || d.screenPixelsPerInchX <= 0 || d.screenPixelsPerInchY <= 0) return false;
  int rx = 0, ry = 0;
  // Both axes are rounded before either output is written, so a failure leaves both untouched. For
  // example, 96 at 96 screen and 600 device pixels per inch gives 600.
  if (!RoundInt(static_cast<long double>(x) * env->pixelsPerInchX / d.screenPixelsPerInchX, rx) ||
      !RoundInt(static_cast<long double>(y) * env->pixelsPerInchY / d.screenPixelsPerInchY, ry))
    return false;
  dx = rx;
  dy = ry;
  return true;
}

} // namespace fendrel::graphics
