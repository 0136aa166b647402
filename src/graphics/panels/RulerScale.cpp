/*
 * Computes ruler tick counts, tick steps and label text, and lays out the drawing panel's two
 * rulers around the GL panel. RulerWantedCount turns the ruler's physical length into a tick
 * count. RulerStep picks the round step whose tick count is closest to it, RulerLabelDecimals
 * decides the decimals from that step, and RulerLabel formats each value.
 */
#include "graphics/panels/RulerScale.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace fendrel::graphics {

int RulerWantedCount(double pixels, double centimetres) {
  // About one tick per centimetre, at least 3, and a flat 5 for lengths beyond 32500. For example,
  // 7.4 cm gives 7 and 1.2 cm gives 3.
  if (pixels > 32500 || centimetres > 32500) return 5;
  const int count = static_cast<int>(std::lround(centimetres));
  return count < 3 ? 3 : count;
}

double RulerStep(double extent, int wanted) {
  static constexpr double candidates[] = {1000, 100, 50,  20,  15,   10,   5,     2,
                                          1,    0.5, 0.2, 0.1, 0.05, 0.01, 0.001, 0.0001};
  extent = std::fabs(extent);
  double best = 0;
  double bestDistance = 0;
  for (double step : candidates) {
    const double count = std::trunc(extent / step);
    // Only steps giving 1 to 32499 whole ticks are considered. For example, extent 37 with wanted
    // 8 gives step 5 (7 ticks, off by 1) over 10 (3 ticks) and 2 (18 ticks).
    if (!(count > 0 && count < 32500)) continue;
    const double distance = std::fabs(count - wanted);
    // A strict comparison keeps the larger step when two steps are equally close.
    if (best == 0 || distance < bestDistance) {
      best = step;
      bestDistance = distance;
    }
  }
  if (best > 0) return best;
  if (wanted <= 0) return 0;
  // Used when no listed step fits, for instance an extent under 0.0001. It divides evenly and
  // rounds unless rounding would give 0.
  const double quotient = extent / wanted;
  const double rounded = std::round(quotient);
  return rounded != 0 ? rounded : quotient;
}

int RulerLabelDecimals(double step) {
  const double tenfold = 10 * step;
  const double fracTen = tenfold - std::floor(tenfold);
  const double fracStep = step - std::floor(step);
  // Step 5 gives 0 decimals. Step 0.5 gives 1, since 10×0.5 is whole but 0.5 is not. Step 0.05
  // gives 2, since 10×0.05 = 0.5 still has a fraction.
  if (fracTen <= 0.05 && fracStep <= 0.09) return 0;
  if (fracTen <= 0.05) return 1;
  return 2;
}

std::string RulerLabel(double value, int decimals) {
  if (std::fabs(value) < 1e-6) return "0";
  // With no decimals, values under 1 are rounded first, so 0.6 prints as 1 and not 0.
  if (decimals == 0 && std::fabs(value) < 1) value = std::round(value);
  std::string text = fmt::format("{:.{}f}", value, decimals);
  // Drops the leading zero: 0.5 becomes ".5" and -0.5 becomes "-.5".
  if (text.size() > 1 && text[0] == '0' && text[1] == '.')
    text.erase(0, 1);
  else if (text.size() > 2 && text[0] == '-' && text[1] == '0' && text[2] == '.')
    text.erase(1, 1);
  return text;
}

TDrawPanelLayout LayoutDrawPanel(int width, int height, int left, int right, int top, int bottom, int t,
                                 bool worldSized, double x1, double y1, double x2, double y2) {
  TDrawPanelLayout l;
  // The horizontal ruler runs along the top, the vertical ruler along the right, and the GL panel
  // fills the rest below and to the left.
  l.horizontalRuler = {left, top, width - left - right - t, t};
  l.verticalRuler = {width - right - t, top + t, t, height - top - bottom - t};
  l.glPanel = {left, top + t, width - left - right - t, height - top - bottom - t};
  const double worldHeight = std::fabs(y1 - y2);
  // Fits the GL panel to the world aspect and centres it. For example, a 400×300 area with a
  // 200×100 world gives a=2 and h=200, offset 50 down. With a=1, h=400 exceeds 300, so the panel
  // becomes 300×300 and is offset 50 across.
  if (worldSized && worldHeight > 1e-6) {
    const double a = std::fabs(x1 - x2) / worldHeight;
    const TPanelRect area = l.glPanel;
    int w = area.width;
    int h = static_cast<int>(std::lround(w / a));
    if (h > area.height) {
      h = area.height;
      w = static_cast<int>(std::lround(a * h));
    }
    const int offsetX = static_cast<int>(std::lround((area.width - w) / 2.0));
    const int offsetY = static_cast<int>(std::lround((area.height - h) / 2.0));
    l.glPanel = {area.left + offsetX, area.top + offsetY, w, h};
    // The rulers move with the fitted panel, on its top edge and its right edge.
    l.horizontalRuler = {l.glPanel.left, l.glPanel.top - t, w, t};
    l.verticalRuler = {l.glPanel.left + w, l.glPanel.top, t, h};
  }
  return l;
}

} // namespace fendrel::graphics
