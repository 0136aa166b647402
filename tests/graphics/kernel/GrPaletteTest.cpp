/*
 * Tests the graphics kernel's palette and unit helpers against the process-wide graphics state. A
 * fixture builds two default palettes, the first as screen palette and the second as print
 * palette, so colour lookups have something to read. Each test then sets shared fields directly
 * and checks the results: output target, print flag, display and device resolutions, bitmap
 * geometry. The checks cover colour lookups, the black/white exchange, fill and pen code tables,
 * cell and screen-to-device scaling, and SafeGetMem's prompts on a failed allocation. Since that
 * state outlives a test, globals that are changed, such as GrWhiteIndex and the allocator, are
 * restored before the test ends.
 */
#include "graphics/kernel/GrPalette.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <climits>

using namespace fendrel;
using namespace fendrel::graphics;

namespace {

class GrPalette : public ::testing::Test {
protected:
  // AllocateGraphicsState keeps an existing state (see GrStateTest), so fields may carry over from
  // earlier tests. Both palettes are rebuilt here on every test.
  void SetUp() override {
    AllocateGraphicsState();
    auto &s = *GrCurrentState();
    GrCreatePalette(s.defaultPalettes[0]);
    GrCreatePalette(s.defaultPalettes[1]);
    s.screenPalette = &s.defaultPalettes[0];
    s.printPalette = &s.defaultPalettes[1];
  }
};

// Named indices start at 16 and skip entry 31, which holds GrNamedIndex31Default. That puts named
// 30 at 45 and named 32 at 46, and the last named entry, 59, at 73.
TEST(PaletteIndexes, StartWithTheirValuesWithoutAKernelStart) {
  EXPECT_EQ(GrVgaIndex[0], 0);
  EXPECT_EQ(GrVgaIndex[15], 15);
  EXPECT_EQ(GrNamedIndex[1], 16);
  EXPECT_EQ(GrNamedIndex[30], 45);
  EXPECT_EQ(GrNamedIndex[31], GrNamedIndex31Default);
  EXPECT_EQ(GrNamedIndex[32], 46);
  EXPECT_EQ(GrNamedIndex[59], 73);
  EXPECT_EQ(GrBlackIndex, 0);
  EXPECT_EQ(GrWhiteIndex, 7);
  EXPECT_EQ(GrColorCount, 80);
}

TEST_F(GrPalette, CreatedWithVgaAndNamedColoursAllReserved) {
  const auto &p = GrCurrentState()->defaultPalettes[0];
  EXPECT_EQ(p.version, 0x300);
  ASSERT_EQ(p.entries.size(), 80u);
  for (const auto &e : p.entries)
    EXPECT_EQ(e.flags, PC_RESERVED);
  // The packed value is r + g*256 + b*65536. Index 7 gives 240 + 251*256 + 255*65536. Indices 74
  // to 79 lie past the last named entry and read black.
  struct Case {
    int index, r, g, b;
  } cases[] = {{0, 0, 0, 0},  {7, 240, 251, 255}, {15, 255, 255, 255}, {16, 192, 192, 192}, {29, 34, 34, 34},
               {45, 0, 0, 0}, {74, 0, 0, 0},      {46, 67, 180, 163},  {73, 154, 140, 231}, {79, 0, 0, 0}};
  for (const auto &c : cases) {
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(GrPaletteRGB(c.index, r, g, b), c.r + c.g * 256 + c.b * 65536) << c.index;
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  int r = 0, g = 0, b = 0;
  // 80 is one past the last entry and gives -1.
  EXPECT_EQ(GrPaletteRGB(80, r, g, b), -1);
}

// A palette-relative value holds 0x02 in the top byte, then blue, green and red. Index 12 gives
// 0x020000FF (pure red), and -1 or 80 give 0.
TEST_F(GrPalette, PaletteColorIsPaletteRelativeAndFollowsThePrintFlag) {
  EXPECT_EQ(GrPaletteColor(12), 0x020000FF);
  EXPECT_EQ(GrPaletteColor(7), 0x02FFFBF0);
  EXPECT_EQ(GrPaletteColor(-1), 0);
  EXPECT_EQ(GrPaletteColor(80), 0);
  // With printFlag1 set, lookups use the print palette, so entry 12, set there to (1, 2, 3), packs
  // as 0x02030201.
  GrSetPaletteEntry(GrCurrentState()->defaultPalettes[1], 12, 1, 2, 3, PC_RESERVED);
  GrCurrentState()->printFlag1 = 1;
  EXPECT_EQ(GrPaletteColor(12), 0x02030201);
  // With the print flag set but no print palette, the result is 0.
  GrCurrentState()->printPalette = nullptr;
  EXPECT_EQ(GrPaletteColor(12), 0);
  TGrLogPen pen;
  GrCurrentState()->printFlag1 = 0;
  // The pen copies style and width, and turns index 9 into the palette-relative 0x02FF0000.
  GrMakeLogPen(9, 2, 3, pen);
  EXPECT_EQ(pen.style, 2);
  EXPECT_EQ(pen.width, 3);
  EXPECT_EQ(pen.color, 0x02FF0000);
}

TEST_F(GrPalette, BlackAndWhiteSwapOnPaperAndBitmapsOnly) {
  struct Case {
    int target;
    bool force;
    int in, out;
  } cases[] = {{GrScreen, false, 0, 0},  {GrScreen, false, 7, 7},    {GrScreen, true, 0, 7},
               {GrBitmap, false, 0, 7},  {GrBitmap, false, 7, 0},    {GrPrinter, false, 0, 7},
               {GrPrinter, false, 7, 0}, {GrPrinter, false, 15, 15}, {GrPrinter, false, -1, -1},
               {GrBitmap, false, 12, 12}};
  // Black (0) and white (7) are exchanged on bitmap and printer targets. On screen this happens
  // only when force is set. Other indices, and -1, stay as they are.
  for (const auto &c : cases) {
    GrSetOutputTarget(c.target);
    int index = c.in;
    GrPrintColorIndex(index, c.force);
    EXPECT_EQ(index, c.out) << c.target << " " << c.in;
  }
  // The white index is no longer VGA 7: VGA 7 still turns black.
  GrSetOutputTarget(GrBitmap);
  GrWhiteIndex = 15;
  int index = 7;
  GrPrintColorIndex(index, false);
  EXPECT_EQ(index, 0);
  // GrWhiteIndex is global; this restores the index defaults for the tests that follow.
  InitPaletteIndexes();

  struct RgbCase {
    int target;
    bool force;
    std::int32_t in, out;
  } rgb[] = {{GrScreen, false, 0, 0},           {GrScreen, true, 0, 0xFFFFFF},
             {GrBitmap, false, 0, 0xFFFFFF},    {GrPrinter, false, 0xFFFFFF, 0},
             {GrPrinter, false, 0x02FFFFFF, 0}, {GrPrinter, false, 0x123456, 0x123456},
             {GrPrinter, false, -1, -1}};
  // The RGB form exchanges 0 and 0xFFFFFF the same way. Palette-relative white, 0x02FFFFFF,
  // becomes plain 0; other colours and -1 pass through.
  for (const auto &c : rgb) {
    GrSetOutputTarget(c.target);
    std::int32_t v = c.in;
    GrPrintColor(v, c.force);
    EXPECT_EQ(v, c.out) << c.target << " " << c.in;
  }
}

// External codes 2 to 6 map to the hatch codes 3, 4, 5, 2 and 0. Codes 100 to 103 pass through as
// patterns. Every other external code in the table, including 0, 7, 42 and 104, becomes solid code
// 1. A negative internal code also reads as Solid.
TEST(GrFillCodes, ExternalToInternalToBrush) {
  struct Case {
    int external, internal;
    GrBrushKind kind;
  } cases[] = {{1, 1, GrBrushKind::Solid},
               {7, 1, GrBrushKind::Solid},
               {0, 1, GrBrushKind::Solid},
               {42, 1, GrBrushKind::Solid},
               {2, 3, GrBrushKind::BackwardDiagonal},
               {3, 4, GrBrushKind::Cross},
               {4, 5, GrBrushKind::DiagonalCross},
               {5, 2, GrBrushKind::ForwardDiagonal},
               {6, 0, GrBrushKind::Horizontal},
               {100, 100, GrBrushKind::Pattern},
               {103, 103, GrBrushKind::Pattern},
               {104, 1, GrBrushKind::Solid}};
  for (const auto &c : cases) {
    EXPECT_EQ(GrFillCodeFromExternal(c.external), c.internal) << c.external;
    EXPECT_EQ(GrBrushKindOf(c.internal), c.kind) << c.external;
  }
  EXPECT_EQ(GrBrushKindOf(-3), GrBrushKind::Solid);
  struct Pen {
    int code, style;
  } pens[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 0}, {6, 0}};
  // Pen codes 1 to 5 give styles 0 to 4; 0 and 6 fall back to 0.
  for (const auto &p : pens)
    EXPECT_EQ(GrPenStyleFromCode(p.code), p.style);
}

// The text cell is 11 by 13 and the screen 1024 by 768. The bitmap, 512 by 384 at 96 per inch,
// yields exactly half the screen values: 44 and 60 against 88 and 120.
TEST_F(GrPalette, CellsToPixelsOnEachTarget) {
  auto &settings = core::ProgramSettings();
  settings.TextWidthGlb = 11;
  settings.TextHeightGlb = 13;
  GrDisplay().screenMaxX = 1023;
  GrDisplay().screenMaxY = 767;
  GrDisplay().screenPixelsPerInchX = GrDisplay().screenPixelsPerInchY = 96;
  GrCurrentEnvironment()->pixelsPerInchX = GrCurrentEnvironment()->pixelsPerInchY = 600;
  GrSetBitmapGeometry(0, 0, 512, 384, 96);
  struct Case {
    int target, x, y;
  } cases[] = {{GrScreen, 88, 120}, {GrPrinter, 375, 812}, {GrBitmap, 44, 60}};
  for (const auto &c : cases) {
    GrSetOutputTarget(c.target);
    EXPECT_EQ(GrCellsToPixelsX(10), c.x) << c.target;
    EXPECT_EQ(GrCellsToPixelsY(10), c.y) << c.target;
  }
}

// Values scale by device resolution over screen resolution. x is 100 * 300 / 96 = 312.5, and y is
// 8 * 600 / 96 = 50.
TEST_F(GrPalette, ScreenToDevicePixelsRoundsAndRefusesOverflow) {
  GrDisplay().screenPixelsPerInchX = GrDisplay().screenPixelsPerInchY = 96;
  GrCurrentEnvironment()->pixelsPerInchX = 300;
  GrCurrentEnvironment()->pixelsPerInchY = 600;
  int x = -1, y = -1;
  EXPECT_TRUE(ScreenToDevicePixels(100, 8, x, y));
  EXPECT_EQ(x, 312); // 312.5 rounds to even
  EXPECT_EQ(y, 50);
  x = y = -1;
  // An INT_MAX input overflows the scaled result; the call fails and leaves x untouched.
  EXPECT_FALSE(ScreenToDevicePixels(INT_MAX, 1, x, y));
  EXPECT_EQ(x, -1);
  GrDisplay().screenPixelsPerInchX = 0;
  // A zero screen resolution makes the call fail instead of dividing by it.
  EXPECT_FALSE(ScreenToDevicePixels(1, 1, x, y));
}

TEST_F(GrPalette, PixelsToPoints) {
  double px = -1, py = -1;
  // The expected factor is millimetres over pixels divided by 0.3514598, e.g. 210 / 2480 /
  // 0.3514598.
  GrPixelsToPointsMetrics(210, 297, 2480, 3508, 1, 0, px, py);
  EXPECT_NEAR(px, 210.0 / 2480 / 0.3514598, 1e-12);
  EXPECT_NEAR(py, 297.0 / 3508 / 0.3514598, 1e-12);
  // A bitmap of no width gives 0 on both axes.
  GrSetBitmapGeometry(0, 0, 0, 100, 96);
  int mmX = 0, mmY = 0, pixX = 0, pixY = 0;
  GrBitmapMetrics(mmX, mmY, pixX, pixY);
  GrPixelsToPointsMetrics(mmX, mmY, pixX, pixY, 10, 10, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  // A bitmap without a resolution has no millimetres and gives no points, not a division fault.
  GrSetBitmapGeometry(0, 0, 100, 100, 0);
  GrBitmapMetrics(mmX, mmY, pixX, pixY);
  EXPECT_EQ(mmX, 0);
  // 96 pixels at 96 per inch is 25.4 mm, stored as the whole number 25.
  GrSetBitmapGeometry(0, 0, 96, 96, 96);
  GrBitmapMetrics(mmX, mmY, pixX, pixY);
  EXPECT_EQ(mmX, 25);
}

TEST(SafeGetMem, AFailedAllocationReturnsFalseAfterItsFourPrompts) {
  // The scripted prompt records every message shown. The provider returns "t" plus the id, so each
  // prompt can be matched to its text id.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  core::SetTextProvider([](int id) { return "t" + std::to_string(id); });
  auto *saved = SafeGetMemAllocator;
  // The allocator always fails, so SafeGetMem goes through all its prompts and then gives up.
  SafeGetMemAllocator = [](std::size_t) -> void * { return nullptr; };
  // p starts non-null to prove the failure clears it.
  void *p = reinterpret_cast<void *>(0x1);
  EXPECT_FALSE(SafeGetMem(p, 1024));
  EXPECT_EQ(p, nullptr);
  // Restored before the ASSERT, so a failed assertion cannot leave the failing allocator in place
  // for later tests.
  SafeGetMemAllocator = saved;
  ASSERT_EQ(prompt.shown.size(), 4u);
  EXPECT_EQ(prompt.shown[0].text, "t711");
  EXPECT_EQ(prompt.shown[2].text, "t711");
  EXPECT_EQ(prompt.shown[3].text, "t621");
  void *q = nullptr;
  // With the real allocator back, a small request succeeds.
  EXPECT_TRUE(SafeGetMem(q, 16));
  SafeFreeMem(q);
}

} // namespace
