// The arithmetic of the drawing panel's rulers and child layout: tick counts and steps, label
// decimals and texts, and the rectangles of the rulers and the GL panel. Pure functions, so
// the panel paints and lays out what these give and tests call them directly.
#pragma once

#include <string>

namespace fendrel::graphics {

// Wanted tick count from an on-screen length in pixels and centimetres: the rounded
// centimetres, at least 3; 5 when either length exceeds 32500.
int RulerWantedCount(double pixels, double centimetres);
// The step among 1000 .. 0.0001 world units whose count Int(extent / step) is nearest the wanted
// count (counts 1 .. 32499; the first wins ties). Without one, extent / wanted rounded to an
// integer, or unrounded when that rounds to 0 (a tiny extent would give no step at all).
double RulerStep(double extent, int wanted);
// 0 when the step is whole, 1 when only the step itself has a fraction, else 2.
int RulerLabelDecimals(double step);
// "0" below 1e-6; a zero before the decimal point is dropped (".5", "-.5").
std::string RulerLabel(double value, int decimals);

struct TPanelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TPanelRect &) const = default;
};

struct TDrawPanelLayout {
  TPanelRect horizontalRuler, verticalRuler, glPanel;
};

// The children's rectangles in a panel of width x height with the margins and ruler thickness
// t; with worldSized the GL panel keeps the world window's aspect ratio, centred, and the rulers
// stand against it.
TDrawPanelLayout LayoutDrawPanel(int width, int height, int left, int right, int top, int bottom, int t,
                                 bool worldSized, double x1, double y1, double x2, double y2);

} // namespace fendrel::graphics
