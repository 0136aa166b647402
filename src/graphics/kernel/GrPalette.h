// The kernel's palette and colours: the logical palette with its VGA and named colours, the
// palette-relative colour values, the black/white exchange on paper and bitmaps, pen styles
// and the fill-code table. The attribute layer (GrAttributes) applies what these decide to
// the painter; the compiled-drawing writer and the configuration model read the indexes.
// Qt-free.
#pragma once

#include "graphics/kernel/GrState.h"

#include <cstdint>

namespace fendrel::graphics {

void GrSetPaletteEntry(TGrLogPalette &palette, int index, int red, int green, int blue, int flags);
// Fills the palette (every entry black and reserved, then the VGA and named colours) and
// gives the id of the platform palette made from it.
int GrCreatePalette(TGrLogPalette &palette);
// 0x02bbggrr of the entry in the print palette while print flag 1 is set, else in the screen
// palette; 0 without palette or for an index outside it.
std::int32_t GrPaletteColor(int index);
// The entry's components and red + green·256 + blue·65536; -1 when out of range.
std::int32_t GrPaletteRGB(int index, int &red, int &green, int &blue);
void GrMakeLogPen(int index, int style, int width, TGrLogPen &pen);

// On paper and bitmaps (or with force), black becomes white and white (and VGA 7) black.
void GrPrintColorIndex(int &index, bool force);
void GrPrintColor(std::int32_t &rgb, bool force);

// Red, green and blue of a colour value (palette-relative or plain).
inline int GrRed(std::int32_t c) { return c & 0xFF; }
inline int GrGreen(std::int32_t c) { return (c >> 8) & 0xFF; }
inline int GrBlue(std::int32_t c) { return (c >> 16) & 0xFF; }

// External pen-style code (1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot) to the
// platform style 0..4; any other code is solid.
int GrPenStyleFromCode(int code);

// The fill codes: external code to internal, and what brush an internal code gives.
enum class GrBrushKind {
  Solid,
  Horizontal,
  ForwardDiagonal,
  BackwardDiagonal,
  Cross,
  DiagonalCross,
  Pattern
};
int GrFillCodeFromExternal(int external);
GrBrushKind GrBrushKindOf(int internal);

} // namespace fendrel::graphics
