/*
 * Draws a luminaire's polar intensity diagram through the graphics kernel: the world window is
 * sized from the record's largest intensity, a background and grid are painted, then up to three
 * pairs of opposite C planes are traced over gamma 0 to 180, followed by optional legend texts and
 * swatches. PaintPolarDiagram loads the curve by code and returns the maxima before painting;
 * PaintPolarRecord paints a record already loaded. While printing, the kernel's drawing limits are
 * widened for the painting's duration, and an optional report collects the texts, labels and
 * limits used.
 */
#include "photometry/painting/PolarDiagram.h"

#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/painter/GrPrimitives.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/CurveLoading.h"

#include <QPainter>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fendrel::photometry {

namespace {

using namespace graphics;

constexpr int kTextPlaneCount = 2019; // "planes"
constexpr int kTextMaximum = 2020;    // "maximum"
constexpr int kSolidLine = 1;
constexpr int kDottedLine = 3;
constexpr double kDeg = std::numbers::pi / 180.0;

// One pair of opposite C planes drawn in one colour; used marks the pairs that take part, c1 and
// c2 are the two planes' angles in degrees.
struct TPair {
  bool used = false;
  double c1 = 0, c2 = 0;
  std::string label;
  int color = 0;
};

std::string NoDecimals(double v) { return fmt::format("{:.0f}", v); }

// Every text drawn goes through here, so the report, when given, lists them in drawing order.
void Text(int x, int y, const std::string &text, TPolarDiagramReport *report) {
  GrText(x, y, 0, 0, GrBlackIndex, -1, 0, text);
  if (report) report->texts.push_back(text);
}

// The drawing rectangle in device coordinates, in order.
TGrRect DrawingRect() {
  TGrRect r = GrViewportScreenRect();
  if (GrIsPrinting()) {
    if (QPainter *c = GrTargetCanvas(); c && c->hasClipping()) {
      const QRect clip = c->clipBoundingRect().toRect();
      r = {clip.left(), clip.top(), clip.right(), clip.bottom()};
    }
  }
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

void DrawGrid(double M, double step, const TPolarDiagramOptions &o, TPolarDiagramReport *report) {
  if (o.gridLines) {
    GrSetBackMode(-1);
    GrSetLineStyle(kSolidLine, -1);
    GrSetLineWidth(1);
    GrSetPenColor(o.gridColor);
    double outer = 0;
    // Rings are drawn every step below three times the maximum; outer keeps the last radius so the
    // spokes end on the outermost ring, or at M when no ring fits.
    for (double r = step; r < 3 * M; r += step) {
      GrCircle(0, 0, r, r);
      outer = r;
    }
    if (outer == 0) outer = M;
    // Spokes every 15 degrees, each a full diameter, so 0 to 165 covers the circle; 0 and 90 are
    // the solid black axes, the rest dotted grid lines.
    for (int a = 0; a <= 165; a += 15) {
      if (a == 0 || a == 90) {
        GrSetLineStyle(kSolidLine, -1);
        GrSetLineWidth(o.axisLineWidth);
        GrSetPenColor(GrBlackIndex);
        if (a == 0)
          GrLine(0, -outer, 0, outer);
        else
          GrLine(-outer, 0, outer, 0);
        continue;
      }
      GrSetLineWidth(1);
      GrSetPenColor(o.gridColor);
      GrSetLineStyle(kDottedLine, -1);
      const double dx = outer * std::sin(a * kDeg), dy = outer * std::cos(a * kDeg);
      GrLine(-dx, -dy, dx, dy);
    }
    GrSetLineStyle(kSolidLine, -1);
  }
  if (o.ringLabels) {
    for (double r = step; r < 3 * M; r += step) {
      int X = 0, Y = 0;
      if (!GrWorldToDevice(0, r, X, Y)) continue;
      Text(X + 3, Y + 8, NoDecimals(r) + (o.rawValues ? "" : " cd"), report);
    }
  }
  if (o.angleLabels) {
    for (int a = 15; a <= 345; a += 15) {
      int X = 0, Y = 0;
      if (!GrWorldToDevice(0.8 * M * std::sin(a * kDeg), 0.8 * M * std::cos(a * kDeg), X, Y)) continue;
      // Angles past 180 are labelled by their mirror: 195 reads 165, so both sides count 15 to 180
      // from the top.
      Text(X, Y, std::to_string(a > 180 ? 360 - a : a) + "°", report);
    }
  }
}

// While printing, the kernel's drawing limits are widened by 5000 pixels each way for one
// painting and restored after it.
class TPrintLimitsWidened {
public:
  TPrintLimitsWidened() : active_(GrIsPrinting()) {
    if (!active_) return;
    graphics::TGrDisplay &d = graphics::GrDisplay();
    saved_ = {d.lowerLimit, d.upperLimitX, d.upperLimitY};
    d.lowerLimit -= 5000;
    d.upperLimitX += 5000;
    d.upperLimitY += 5000;
  }
  ~TPrintLimitsWidened() {
    if (!active_) return;
    graphics::TGrDisplay &d = graphics::GrDisplay();
    d.lowerLimit = saved_[0];
    d.upperLimitX = saved_[1];
    d.upperLimitY = saved_[2];
  }
  TPrintLimitsWidened(const TPrintLimitsWidened &) = delete;
  TPrintLimitsWidened &operator=(const TPrintLimitsWidened &) = delete;

private:
  bool active_;
  std::array<int, 3> saved_{};
};

void DrawHalfPlane(const PhotometricRecord &record, double c, bool mirrored) {
  double px = 0, py = 0;
  // One degree per segment; x takes the sine so gamma 0 points along +y, and mirroring puts the
  // curve on the other half.
  for (int g = 0; g <= 180; ++g) {
    const double v = IntensityAtDegrees(record.planeCount, c, g, 0, record.intensity);
    double x = v * std::sin(g * kDeg);
    const double y = v * std::cos(g * kDeg);
    if (mirrored) x = -x;
    if (g > 0) GrLine(px, py, x, y);
    px = x;
    py = y;
  }
}

} // namespace

void PolarScaleStep(double &step, double M) {
  struct Row {
    double upTo, step;
  } static constexpr rows[] = {
      {100, 15},       {200, 25},       {300, 50},       {500, 75},       {1000, 150},     {3000, 500},
      {5000, 1000},    {10000, 1500},   {20000, 2500},   {30000, 4000},   {40000, 6000},   {50000, 8000},
      {100000, 20000}, {200000, 40000}, {300000, 50000}, {400000, 60000}, {500000, 80000}, {1000000, 150000}};
  // Example: a maximum of 250 falls in the row up to 300 and gives rings every 50; above one
  // million the step is 200000, and NaN gives 100.
  if (std::isnan(M)) {
    step = 100;
    return;
  }
  for (const Row &r : rows)
    if (M <= r.upTo) {
      step = r.step;
      return;
    }
  step = 200000;
}

void FindPolarMaxima(const PhotometricRecord &record, double &maximum, int &plane,
                     std::vector<double> *planeMax, std::vector<int> *planeMaxAt) {
  // plane is reported 1-based; with no planes the maximum stays at this floor and plane at 0.
  maximum = -2147483647.0;
  plane = 0;
  // The count is clamped to 0..kMaxSections before it sizes the outputs and bounds the scan.
  const int n = std::clamp(record.planeCount, 0, kMaxSections);
  if (planeMax) planeMax->assign(static_cast<std::size_t>(n), 0.0);
  if (planeMaxAt) planeMaxAt->assign(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    const auto &values = record.intensity[static_cast<std::size_t>(k)];
    double pm = -2147483647.0;
    int at = 0;
    for (int j = 0; j < kGammaValues; ++j)
      if (values[static_cast<std::size_t>(j)] > pm) pm = values[static_cast<std::size_t>(j)], at = j;
    if (planeMax) (*planeMax)[static_cast<std::size_t>(k)] = pm;
    if (planeMaxAt) (*planeMaxAt)[static_cast<std::size_t>(k)] = at;
    if (pm > maximum) maximum = pm, plane = k + 1;
  }
}

int PaintPolarRecord(const PhotometricRecord &record, const TPolarDiagramOptions &o,
                     TPolarDiagramReport *report) {
  const TPrintLimitsWidened widened;
  double M = 0;
  int p = 0;
  FindPolarMaxima(record, M, p);
  // Intensities above 5e6 are not drawn and count as zero pairs.
  if (M > 5e6) return 0;
  const TGrRect rect = DrawingRect();
  const int planes = record.planeCount;

  TPair pairs[3];
  pairs[0] = {true, 0, 180, "C 0°-180°", o.diagramColor};
  if (planes >= 2) pairs[1] = {true, 90, 270, "C 90°-270°", o.diagramColor + 1};
  if (planes >= 3) {
    // Example: with 5 planes m is 6 and the step 60 degrees; a maximum in plane 3 gives C 120, one
    // in plane 5 gives 240, folded to 60, shown as the pair 60 - 240.
    const int m = planes % 2 ? planes + 1 : planes;
    const double step = 360.0 / m;
    int c = p <= 1 ? 0 : static_cast<int>(std::trunc((p - 1) * step));
    if (c >= 180) c -= 180;
    // A maximum on C 0 or C 90 marks the pair already listed instead of adding a third.
    if (c == 0)
      pairs[0].label += " max *";
    else if (c == 90)
      pairs[1].label += " max *";
    else
      pairs[2] = {true, double(c), double(c + 180), fmt::format("C {} - {} max *", c, c + 180),
                  o.diagramColor + 2};
  }
  double ringStep = 100;
  PolarScaleStep(ringStep, M);
  // The window spans 1.15 M on each side horizontally and from M below the centre to 1.45 M above
  // it; if the kernel refuses it, nothing is painted and 0 is returned.
  if (!GrSetWorldWindow(-1.15L * M, 1.45L * M, 1.15L * M, -static_cast<long double>(M))) return 0;

  GrSetLineStyle(kSolidLine, -1);
  GrSetPenColorRGB(o.backgroundColor);
  GrSetBrushColorRGB(o.backgroundColor);
  GrRectangle(rect.left, rect.top, rect.right, rect.bottom, true);
  DrawGrid(M, ringStep, o, report);

  int drawn = 0;
  if (report) {
    const TGrDisplay &d = GrDisplay();
    report->drawingLimits = {d.lowerLimit, d.upperLimitX, d.upperLimitY};
  }
  GrSetLineStyle(kSolidLine, -1);
  GrSetLineWidth(o.curveLineWidth);
  for (const TPair &pair : pairs) {
    if (!pair.used) continue;
    ++drawn;
    if (report) report->labels.push_back(pair.label);
    GrSetPenColor(pair.color);
    // With three or more planes the second plane of each pair is drawn mirrored, so C 0 and C 180
    // fall on opposite sides; with fewer, each plane is drawn on both sides.
    if (planes >= 3) {
      DrawHalfPlane(record, pair.c1, false);
      DrawHalfPlane(record, pair.c2, true);
    } else {
      for (double c : {pair.c1, pair.c2}) {
        DrawHalfPlane(record, c, false);
        DrawHalfPlane(record, c, true);
      }
    }
  }

  const int lineHeight = std::max(1, static_cast<int>(GrTextExtent("Ag").y));
  if (o.legendTexts) {
    Text(rect.left + 5, rect.top + lineHeight + 3,
         core::TradText(kTextPlaneCount) + " " + std::to_string(planes), report);
    Text(rect.left + 5, rect.top + 2 * (lineHeight + 3), core::TradText(kTextMaximum) + " " + NoDecimals(M),
         report);
  }
  if (o.legendSwatches) {
    int y = rect.bottom - 2;
    GrSetLineWidth(1);
    // Swatches go bottom-up from the third pair to the first, so the first pair ends up topmost.
    for (int i = 2; i >= 0; --i) {
      if (!pairs[i].used) continue;
      GrSetPenColor(GrBlackIndex);
      GrSetBrushColor(pairs[i].color);
      GrRectangle(rect.left + 3, y - lineHeight + 2, rect.left + 28, y, true);
      Text(rect.left + 33, y, pairs[i].label, report);
      y -= lineHeight + 2;
    }
  }
  if (report) report->pairs = drawn;
  return drawn;
}

bool PaintPolarDiagram(const std::string &code, QPainter *canvas, IGrControl *control, bool fromNet,
                       int &maxPlane, double &maximum, const TPolarDiagramOptions &o,
                       TPolarDiagramReport *report) {
  if (code.empty()) return false;
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  if (LoadCurveByCode(code, fromNet, o.applyFilters, o.rawValues, o.writeBack, true, o.multiplier, o.rotation,
                      o.tilt, curve, record) != clrLoaded)
    return false;
  // The maxima are filled before the canvas check, so a null canvas still returns them while the
  // call returns false.
  FindPolarMaxima(*record, maximum, maxPlane);
  if (!canvas) return false;
  GrSelectCanvas(canvas, control);
  PaintPolarRecord(*record, o, report);
  return true;
}

} // namespace fendrel::photometry
