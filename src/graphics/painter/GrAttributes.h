// The drawing attributes of the graphics kernel applied to the current canvas (the painter of
// the current target): pens, brushes with hatch and pattern fills, background mode, text
// colours and the cached font, text measures and pixels-to-points. Colours are palette
// indexes or colour values; on paper and bitmaps black and white are exchanged (GrPalette).
// Without a canvas the state is still recorded and nothing is drawn. Called by the
// primitives, the drawing panel and the report pictures.
#pragma once

#include "graphics/kernel/GrState.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>

class QPainter;

namespace fendrel::graphics {

// The colour of a colour value (plain or palette-relative).
QColor GrQColor(std::int32_t color);

void GrSetPenColor(int index);
void GrSetPenColorRGB(std::int32_t rgb);
void GrSetLineStyle(int style, int gapIndex);
void GrSetLineWidth(int width);
void GrPenWidth(int width);
void GrSetBrushColor(int index);
void GrSetBrushColorRGB(std::int32_t rgb);
void GrSetFillStyle(int code, int backgroundIndex);
void GrSetBackMode(int index);
void GrSetColor(int index);
void GrSetLineColor(int index);

void GrSetTextColor(int foreIndex, int backIndex);
void GrSetTextColorRGB(std::int32_t fore, std::int32_t back);

// Selects the cached font: reused (no new font built) when face name, sizes, angles, weight
// and styles equal the recorded key; gives the font handle.
int GrSelectFont(int width, int height, int escapement, const std::string &faceName, int pitchAndFamily,
                 int quality, int clipPrecision, int outPrecision, int charset, bool strikeOut,
                 bool underline, bool italic, int weight, int orientation);
// A font handle for a description (control fonts); never 0.
int GrCreateFont(const TGrFontKey &key);
// The font of a handle (the default font for an unknown handle).
QFont GrFontOf(int handle);
// How many fonts the kernel has built (tests of the cache).
int GrFontsBuilt();
// "MS Sans Serif", "Ms Sans Serif", "Arial" and "Tahoma" (the side labels' face) resolve to
// Liberation Sans.
void GrRegisterFontSubstitutions();

// Width and height of a text in a font.
TGrPoint GrTextExtentFont(const std::string &text, int fontHandle);
TGrPoint GrTextExtent(const std::string &text);

void GrPixelsToPointsDC(QPainter *dc, int nx, int ny, double &px, double &py);
void GrPixelsToPoints(int nx, int ny, double &px, double &py);

} // namespace fendrel::graphics
