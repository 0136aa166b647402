/*
 * Builds the logical palette from two fixed colour tables and reads colours back from the palette
 * the current state selects: the print palette while print flag 1 is set, else the screen palette.
 * GrCreatePalette first makes every entry black and reserved, then writes the 16 VGA colours at
 * the GrVgaIndex slots and the named colours at the GrNamedIndex slots. The colour readers and
 * GrMakeLogPen need GrCurrentState() and its palette pointers; without a state they give 0 or -1.
 * The remaining functions are pure mappings: the black/white exchange off screen, pen styles and
 * fill codes.
 */
#include "graphics/kernel/GrPalette.h"

#include "graphics/kernel/PaletteIndexes.h"

namespace fendrel::graphics {

namespace {

struct Rgb {
  int r, g, b;
};

// Position i is written to slot GrVgaIndex[i]; position 7 is the slot GrPrintColorIndex exchanges
// like white.
constexpr Rgb kVga[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                          {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {240, 251, 255},
                          {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                          {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

constexpr Rgb Grey(int g) { return {g, g, g}; }

// Named fields 1..59; field 31 (index 30 here) gets no colour.
constexpr Rgb kNamed[59] = {
    {192, 192, 192}, {60, 60, 255},   {0, 60, 0},      {60, 60, 0},     {32, 32, 255},   {64, 64, 64},
    {219, 219, 219}, {128, 0, 0},     {128, 0, 0},     {128, 0, 0},     {128, 0, 0},     {150, 80, 0},
    {100, 60, 80},   Grey(34),        Grey(51),        Grey(68),        Grey(85),        Grey(99),
    Grey(114),       Grey(128),       Grey(136),       Grey(153),       Grey(170),       Grey(187),
    Grey(204),       Grey(221),       Grey(222),       Grey(238),       Grey(239),       {0, 0, 0},
    {-1, -1, -1},    {67, 180, 163},  {167, 236, 255}, {227, 250, 255}, {188, 194, 235}, {234, 164, 57},
    {147, 152, 172}, {186, 203, 189}, {141, 153, 128}, {179, 187, 170}, {235, 215, 122}, {254, 244, 241},
    {238, 233, 254}, {251, 210, 202}, {219, 213, 236}, {192, 182, 222}, {251, 204, 117}, {157, 196, 172},
    {143, 197, 166}, {173, 95, 41},   {80, 92, 91},    {65, 131, 115},  {179, 253, 166}, {244, 140, 164},
    {168, 253, 196}, {123, 79, 70},   {214, 136, 84},  {95, 155, 66},   {154, 140, 231}};

// Counter behind the ids GrCreatePalette returns; the first call gives 1.
int g_nextPaletteId = 0;

const TGrLogPalette *CurrentPalette() {
  auto *s = GrCurrentState();
  if (!s) return nullptr;
  // Print flag 1 alone picks the palette, whatever the current target is.
  return s->printFlag1 ? s->printPalette : s->screenPalette;
}

} // namespace

void GrSetPaletteEntry(TGrLogPalette &palette, int index, int red, int green, int blue, int flags) {
  // Out-of-range indexes are dropped without effect; each component keeps only its low 8 bits (red
  // 300 is stored as 44).
  if (index < 0 || index >= static_cast<int>(palette.entries.size())) return;
  palette.entries[index] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                            static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(flags)};
}

int GrCreatePalette(TGrLogPalette &palette) {
  palette.version = 0x300;
  // A zero or negative GrColorCount gives an empty palette, so the range check in
  // GrSetPaletteEntry drops every write that follows.
  palette.entries.assign(GrColorCount > 0 ? GrColorCount : 0, TGrPaletteEntry{0, 0, 0, PC_RESERVED});
  for (int i = 0; i < 16; ++i)
    GrSetPaletteEntry(palette, GrVgaIndex[i], kVga[i].r, kVga[i].g, kVga[i].b, PC_RESERVED);
  for (int n = 1; n <= GrNamedIndexCount; ++n) {
    const Rgb &c = kNamed[n - 1];
    // The -1 entry (field 31) keeps the black reserved fill from the assign above.
    if (c.r < 0) continue;
    GrSetPaletteEntry(palette, GrNamedIndex[n], c.r, c.g, c.b, PC_RESERVED);
  }
  return ++g_nextPaletteId;
}

std::int32_t GrPaletteColor(int index) {
  const TGrLogPalette *p = CurrentPalette();
  if (!p || index < 0 || index >= static_cast<int>(p->entries.size())) return 0;
  const auto &e = p->entries[index];
  // Entry (255, 128, 0) gives 0x020080FF; the 2 in the top byte is the palette-relative marker
  // that GrPrintColor also tests.
  return static_cast<std::int32_t>(e.red | (e.green << 8) | (e.blue << 16) | (2u << 24));
}

std::int32_t GrPaletteRGB(int index, int &red, int &green, int &blue) {
  const TGrLogPalette *p = CurrentPalette();
  if (!p || index < 0 || index >= static_cast<int>(p->entries.size())) return -1;
  const auto &e = p->entries[index];
  red = e.red;
  green = e.green;
  blue = e.blue;
  // Entry (1, 2, 3) gives 1 + 512 + 196608 = 197121.
  return red + green * 256 + blue * 65536;
}

void GrMakeLogPen(int index, int style, int width, TGrLogPen &pen) {
  pen.style = style;
  pen.width = width;
  pen.color = GrPaletteColor(index);
}

namespace {
bool SwapApplies(bool force) {
  auto *s = GrCurrentState();
  // Force applies the exchange even without a state; otherwise a state with a printer or bitmap
  // target is needed.
  if (force) return true;
  return s && s->target != GrScreen;
}
} // namespace

void GrPrintColorIndex(int &index, bool force) {
  if (index < 0 || !SwapApplies(force)) return;
  // The if/else chain exchanges once per call, so black turned white here is not turned back.
  if (index == GrBlackIndex)
    index = GrWhiteIndex;
  else if (index == GrWhiteIndex || index == GrVgaIndex[7])
    index = GrBlackIndex;
}

void GrPrintColor(std::int32_t &rgb, bool force) {
  if (rgb < 0 || !SwapApplies(force)) return;
  // Plain black becomes plain white; plain white and palette-relative white (0x02FFFFFF) become
  // plain black. Negative values such as -1 pass unchanged.
  if (rgb == 0)
    rgb = 0xFFFFFF;
  else if (rgb == 0xFFFFFF || rgb == 0x02FFFFFF)
    rgb = 0;
}

// Code 3 (dot) gives 2; 0, 6 or any other value gives 0 (solid).
int GrPenStyleFromCode(int code) { return code >= 1 && code <= 5 ? code - 1 : 0; }

// External 2..5 become 3, 4, 5, 2; 6 becomes 0; the pattern codes 100..103 pass through; 1 and
// every unknown code become 1.
int GrFillCodeFromExternal(int external) {
  switch (external) {
  case 2:
    return 3;
  case 3:
    return 4;
  case 4:
    return 5;
  case 5:
    return 2;
  case 6:
    return 0;
  case 100:
  case 101:
  case 102:
  case 103:
    return external;
  default:
    return 1;
  }
}

// Internal 1 has no case, so it falls to Solid: external 1 and unknown external codes paint solid.
GrBrushKind GrBrushKindOf(int internal) {
  switch (internal) {
  case 0:
    return GrBrushKind::Horizontal;
  case 2:
    return GrBrushKind::ForwardDiagonal;
  case 3:
    return GrBrushKind::BackwardDiagonal;
  case 4:
    return GrBrushKind::Cross;
  case 5:
    return GrBrushKind::DiagonalCross;
  case 100:
  case 101:
  case 102:
  case 103:
    return GrBrushKind::Pattern;
  default:
    return GrBrushKind::Solid;
  }
}

} // namespace fendrel::graphics
