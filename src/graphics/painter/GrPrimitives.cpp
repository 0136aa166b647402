/*
 * Draws lines, ellipses, rectangles, markers and text on the current target's canvas. World
 * coordinates go through the GrTransforms conversions. Device coordinates have an origin
 * subtracted before they reach the painter: the target origin, or the state's canvas origin for
 * GrLine and GrCircle. Each primitive takes its painter from Canvas(), which on the screen target
 * without a canvas asks the bound control to repaint and draws nothing. Text calls select a font
 * through GrSelectFont, then set the text colours, then draw; printing uses the print face with
 * the given sizes, while the screen uses the program's control font.
 */
#include "graphics/painter/GrPrimitives.h"

#include "core/ProgramSettings.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GrAttributes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace fendrel::graphics {

namespace {

// The current canvas; without one, a bound screen control is asked to paint again.
QPainter *Canvas() {
  QPainter *c = GrTargetCanvas();
  if (!c && GrCurrentState()->target == GrScreen)
    if (IGrControl *control = GrScreenControl()) control->GrRequestRepaint();
  return c;
}

// x and y are device coordinates. The save and restore keep the text's font, pen, background mode
// and rotation from leaking into later primitives.
void DrawText(int x, int y, const std::string &text) {
  QPainter *c = Canvas();
  if (!c) return;
  const auto &s = *GrCurrentState();
  TGrPoint o = GrTargetOrigin();
  x -= o.x;
  y -= o.y;
  QFont font = GrFontOf(s.fontHandle);
  c->save();
  c->setFont(font);
  c->setPen(GrQColor(s.textColor));
  if (s.textBackground >= 0) {
    c->setBackgroundMode(Qt::OpaqueMode);
    c->setBackground(GrQColor(s.textBackground));
  } else {
    c->setBackgroundMode(Qt::TransparentMode);
  }
  // Translating first makes the rotation turn about the reference point. Escapement is in tenths
  // of a degree and is negated because the painter rotates clockwise with y pointing down, so 900
  // draws upward.
  c->translate(x, y);
  if (s.font.escapement != 0) c->rotate(-s.font.escapement / 10.0);
  // The reference point is the bottom of the text.
  c->drawText(0, -QFontMetrics(font).descent(), QString::fromStdString(text));
  c->restore();
}

// Empty text or a negative coordinate draws nothing.
bool TextPlaceable(int x, int y, const std::string &text) { return !text.empty() && x >= 0 && y >= 0; }

// Turns radians into whole degrees, then tenths: π/2 gives 90, so 900.
int Escapement(double angle) { return static_cast<int>(std::lrint(angle * 57.29577951308232)) * 10; }

void SelectRotatedFont(int width, int height, double angle, const std::string &faceName) {
  int escapement = Escapement(angle);
  std::string face = faceName.empty() ? std::string("Arial") : faceName;
  int pitch = escapement != 0 ? 48 : 0;
  GrSelectFont(width, height, escapement, face, pitch, 0, 0, 0, 1, false, false, false, 400, escapement);
}

// The escapement is quarterTurns × 900 tenths. An empty control face falls back to MS Sans Serif,
// which the registered substitutions resolve to Liberation Sans.
void SelectScreenFont(int quarterTurns) {
  const auto &settings = core::ProgramSettings();
  std::string face =
      settings.ControlFontName.empty() ? std::string("MS Sans Serif") : settings.ControlFontName;
  int escapement = 900 * quarterTurns;
  GrSelectFont(settings.ControlFontWidth, settings.ControlFontHeight, escapement, face, 0, 0, 0, 0, 0, false,
               false, false, settings.ControlFontWeight, escapement);
}

template <typename SetColours>
void TextRotated(int x, int y, int width, int height, double angle, const std::string &text,
                 const std::string &faceName, SetColours setColours) {
  // A size below 1 returns before any font or colour is selected.
  if (!TextPlaceable(x, y, text) || height < 1 || width < 1) return;
  SelectRotatedFont(width, height, angle, faceName);
  setColours();
  DrawText(x, y, text);
}

template <typename SetColours>
void TextScreenFont(int x, int y, int quarterTurns, const std::string &text, SetColours setColours) {
  if (!TextPlaceable(x, y, text)) return;
  SelectScreenFont(quarterTurns);
  // Without a canvas the font key is still recorded, but the colours stay as they were and no
  // repaint is requested.
  if (!GrTargetCanvas()) return;
  setColours();
  DrawText(x, y, text);
}

std::string PrintFace() {
  auto &s = *GrCurrentState();
  // The control face is copied into the state on first use and kept. While it is empty it is
  // looked up again each time, and an empty face later becomes Arial.
  if (s.printFaceName.empty()) s.printFaceName = core::ProgramSettings().ControlFontName;
  return s.printFaceName;
}

} // namespace

void GrLine(long double x1, long double y1, long double x2, long double y2) {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // A line with an end beyond the device limit is skipped whole, not clipped.
  if (!GrWorldRectToDevice(x1, y1, x2, y2, X1, Y1, X2, Y2)) return;
  QPainter *c = Canvas();
  if (!c) return;
  TGrPoint o = GrCurrentState()->canvasOrigin;
  c->drawLine(X1 - o.x, Y1 - o.y, X2 - o.x, Y2 - o.y);
}

void GrLineDevice(int X1, int Y1, int X2, int Y2) {
  QPainter *c = Canvas();
  if (!c) return;
  TGrPoint o = GrTargetOrigin();
  c->drawLine(X1 - o.x, Y1 - o.y, X2 - o.x, Y2 - o.y);
}

void GrCircle(long double cx, long double cy, long double rx, long double ry) {
  int X = 0, Y = 0, X0 = 0, Y0 = 0, XR = 0, YR = 0;
  // Radii are lengths, so converting the origin and (rx, ry) and taking the differences cancels
  // the window offset. If x 0 maps to 100 and x 5 to 150, a radius of 5 is 50 pixels and the box
  // is 100 wide.
  if (!GrWorldToDevice(cx, cy, X, Y) || !GrWorldToDevice(0, 0, X0, Y0) || !GrWorldToDevice(rx, ry, XR, YR))
    return;
  QPainter *c = Canvas();
  if (!c) return;
  int px = std::abs(XR - X0), py = std::abs(YR - Y0);
  TGrPoint o = GrCurrentState()->canvasOrigin;
  c->drawEllipse(QRect(X - px - o.x, Y - py - o.y, 2 * px, 2 * py));
}

void GrRectangle(int X1, int Y1, int X2, int Y2, bool filled) {
  QPainter *c = Canvas();
  if (!c) return;
  TGrPoint o = GrTargetOrigin();
  X1 -= o.x;
  X2 -= o.x;
  Y1 -= o.y;
  Y2 -= o.y;
  if (filled) {
    // The outline and fill cover left..right - 1 and top..bottom - 1, as the platform's
    // rectangle does.
    int l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    // A box narrower or shorter than one pixel is not drawn. For example, 10..20 gives QRect(10,
    // t, 9, …), which covers 10..19.
    if (r - l < 1 || b - t < 1) return;
    c->drawRect(QRect(l, t, r - l - 1, b - t - 1));
  } else {
    // The frame passes through the given corners themselves, right and bottom edges included, and
    // closes on the first corner.
    QPolygon frame;
    frame << QPoint(X1, Y1) << QPoint(X1, Y2) << QPoint(X2, Y2) << QPoint(X2, Y1) << QPoint(X1, Y1);
    c->drawPolyline(frame);
  }
}

void GrMarker(int X, int Y, int kind) {
  // Kinds 1, 2 and 8 leave the pen width at 1, whatever it was before; kinds 6 and 7 and any
  // unknown kind draw nothing.
  switch (kind) {
  case 1:
    GrSetLineWidth(3);
    GrLineDevice(X - 5, Y - 5, X + 5, Y + 5);
    GrLineDevice(X - 5, Y + 5, X + 5, Y - 5);
    GrSetLineWidth(1);
    break;
  case 2:
    GrSetLineWidth(3);
    GrLineDevice(X - 5, Y, X + 5, Y);
    GrLineDevice(X, Y - 5, X, Y + 5);
    GrSetLineWidth(1);
    break;
  case 3:
    GrRectangle(X - 1, Y - 1, X + 1, Y + 1, true);
    break;
  case 4:
    GrRectangle(X - 5, Y - 5, X + 5, Y + 5, true);
    break;
  case 5:
    GrRectangle(X - 5, Y - 5, X + 5, Y + 5, false);
    break;
  case 8:
    GrSetLineWidth(1);
    GrLineDevice(X - 10, Y, X + 10, Y);
    GrLineDevice(X, Y - 10, X, Y + 10);
    GrLineDevice(X - 10, Y - 10, X + 10, Y + 10);
    GrLineDevice(X - 10, Y + 10, X + 10, Y - 10);
    break;
  default:
    break;
  }
}

void GrTextRotated(int x, int y, int width, int height, int fore, int back, double angle,
                   const std::string &text, const std::string &faceName) {
  // The colours are set through a callback so that they come after the placement checks and the
  // font selection.
  TextRotated(x, y, width, height, angle, text, faceName, [&] { GrSetTextColor(fore, back); });
}

void GrTextRotatedRGB(int x, int y, int width, int height, std::int32_t fore, std::int32_t back, double angle,
                      const std::string &text, const std::string &faceName) {
  TextRotated(x, y, width, height, angle, text, faceName, [&] { GrSetTextColorRGB(fore, back); });
}

void GrTextRotatedFont(int x, int y, int width, int height, int fore, int back, double angle,
                       const std::string &text, const std::string &faceName) {
  GrTextRotated(x, y, width, height, fore, back, angle, text, faceName);
}

void GrTextQuadrant(int x, int y, int width, int height, int fore, int back, int quarterTurns,
                    const std::string &text) {
  // Quarter turns become radians, which Escapement turns back into multiples of 900; the empty
  // face gives Arial.
  GrTextRotatedFont(x, y, width, height, fore, back, quarterTurns * std::numbers::pi / 2, text, "");
}

void GrTextScreenFont(int x, int y, int fore, int back, int quarterTurns, const std::string &text) {
  TextScreenFont(x, y, quarterTurns, text, [&] { GrSetTextColor(fore, back); });
}

void GrTextScreenFontRGB(int x, int y, std::int32_t fore, std::int32_t back, int quarterTurns,
                         const std::string &text) {
  TextScreenFont(x, y, quarterTurns, text, [&] { GrSetTextColorRGB(fore, back); });
}

void GrText(int x, int y, int height, int width, int fore, int back, int quarterTurns,
            const std::string &text) {
  // Height comes before width here and is handed on in the other order; the screen path ignores
  // both.
  if (GrIsPrinting())
    GrTextRotated(x, y, width, height, fore, back, quarterTurns * std::numbers::pi / 2, text, PrintFace());
  else
    GrTextScreenFont(x, y, fore, back, quarterTurns, text);
}

void GrTextRGB(int x, int y, int height, int width, std::int32_t fore, std::int32_t back, int quarterTurns,
               const std::string &text) {
  if (GrIsPrinting())
    GrTextRotatedRGB(x, y, width, height, fore, back, quarterTurns * std::numbers::pi / 2, text, PrintFace());
  else
    GrTextScreenFontRGB(x, y, fore, back, quarterTurns, text);
}

TGrPoint GrTextRGBExtent(int height, int width, const std::string &text) {
  // Selects the same font GrText would and leaves it selected; on paper, sizes below 1 give 0 × 0.
  if (GrIsPrinting()) {
    if (height < 1 || width < 1) return {0, 0};
    SelectRotatedFont(width, height, 0, PrintFace());
  } else {
    SelectScreenFont(0);
  }
  // The ink may reach past the advance (a smoothed last stroke): the whole of both counts.
  const QFontMetrics metrics(GrFontOf(GrCurrentState()->fontHandle));
  const QString shown = QString::fromStdString(text);
  const QRect ink = metrics.boundingRect(shown);
  // For example, an advance of 50 with ink reaching column 51 gives width 53.
  return {std::max(metrics.horizontalAdvance(shown), ink.right() + 2), metrics.height()};
}

} // namespace fendrel::graphics
