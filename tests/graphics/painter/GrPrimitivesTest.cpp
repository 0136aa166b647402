/*
 * Tests the kernel's drawing primitives (markers, world-space lines and circles, rectangles,
 * rotated and screen-font text) by binding a white QImage as the canvas through the painter
 * fixture, drawing, ending the painter and checking which pixels turned non-white. Finished ends
 * the painter, so it must come before any pixel is read. Each Bind replaces the image and painter,
 * so a test that draws twice reads the first image before binding again. The last test swaps the
 * canvas for a control that only counts repaint requests.
 */
#include "PainterFixture.h"

#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/painter/GrPrimitives.h"

#include <QObject>

#include <numbers>
#include <set>
#include <utility>

using namespace fendrel;
using namespace fendrel::graphics;
using fendrel::graphics::test::Rgb;

namespace {

class GrPrimitives : public test::PainterFixture {};

// Masks off the alpha byte so only the colour decides; the fixture's Rgb masks the same way, so
// white compares equal.
bool Inked(const QImage &image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != Rgb(255, 255, 255); }

// Counts inked pixels over the whole image, for checks where only the presence or absence of any
// drawing matters.
int InkCount(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += Inked(image, x, y);
  return n;
}

// Each case draws one marker kind at (20, 20) in black and lists points that must be inked and
// points that must stay white; kind 6 expects its centre to stay blank.
TEST_F(GrPrimitives, MarkerKinds) {
  struct Case {
    int kind;
    std::set<std::pair<int, int>> inked, blank;
  } cases[] = {
      {1, {{15, 15}, {25, 25}, {15, 25}, {20, 20}}, {{20, 15}, {15, 20}}},
      {2, {{15, 20}, {25, 20}, {20, 15}, {20, 25}}, {{15, 15}, {25, 25}}},
      {3, {{19, 19}, {20, 20}}, {{22, 20}, {20, 22}}},
      {4, {{16, 16}, {20, 20}, {24, 24}}, {{26, 20}, {20, 26}}},
      {5, {{15, 15}, {15, 20}, {25, 25}, {20, 25}}, {{20, 20}, {17, 17}}},
      {8, {{10, 20}, {30, 20}, {20, 10}, {10, 10}, {30, 30}, {10, 30}}, {{15, 12}, {32, 20}}},
      {6, {}, {{20, 20}}},
  };
  for (const auto &c : cases) {
    // Rebinding per case gives each marker a fresh white canvas, so ink from an earlier kind
    // cannot reach the next check.
    Bind(GrScreen);
    GrSetColor(GrBlackIndex);
    GrMarker(20, 20, c.kind);
    QImage done = Finished();
    for (auto [x, y] : c.inked)
      EXPECT_TRUE(Inked(done, x, y)) << "kind " << c.kind << " at " << x << "," << y;
    for (auto [x, y] : c.blank)
      EXPECT_FALSE(Inked(done, x, y)) << "kind " << c.kind << " at " << x << "," << y;
    // After kinds 1 and 2 the pen width left in the state must be 1.
    if (c.kind == 1 || c.kind == 2) {
      EXPECT_EQ(GrCurrentState()->penWidth, 1);
    }
  }
}

TEST_F(GrPrimitives, WorldLinesAndCirclesThroughTheWindow) {
  // A 101 by 101 bitmap under a world window of 0 to 100 maps one world unit to one pixel, up to
  // rounding.
  Bind(GrBitmap, 101, 101);
  ASSERT_TRUE(GrSetWorldWindow(0, 0, 100, 100));
  GrSetColor(12);
  GrLine(0, 50, 100, 50); // world y 50 is row 50 (50.5 rounds to even)
  GrLine(0, 0, 1e9L, 0);  // beyond the device limit: nothing
  QImage done = Finished();
  EXPECT_EQ(done.pixel(10, 50) & 0xFFFFFF, Rgb(255, 0, 0));
  // Row 100 is the second line's row on this bitmap; staying white there shows the line ending at
  // x 1e9 drew nothing, not even a clipped part.
  EXPECT_FALSE(Inked(done, 10, 100));

  Bind(GrBitmap, 101, 101);
  ASSERT_TRUE(GrSetWorldWindow(0, 0, 100, 100));
  GrSetPenColor(12);
  GrSetBackMode(-1);
  // Radius 20 world units is 20 pixels here, and rounding of the crossing point allows either x 69
  // or 70.
  GrCircle(50, 50, 20, 20);
  done = Finished();
  // Centre (50, 50), radius 20 pixels: the outline crosses row 50 near x 70.
  EXPECT_TRUE(Inked(done, 69, 50) || Inked(done, 70, 50));
  EXPECT_FALSE(Inked(done, 50, 50)); // a clear brush leaves the inside
  EXPECT_FALSE(Inked(done, 75, 50));
}

TEST_F(GrPrimitives, RectanglesFrameAndFill) {
  Bind(GrScreen);
  GrSetColor(12);
  // The filled rectangle, given with its corners reversed, covers 10 to 29 on both axes.
  GrRectangle(30, 30, 10, 10, true); // corners in any order
  GrRectangle(2, 2, 6, 6, false);
  QImage done = Finished();
  EXPECT_TRUE(Inked(done, 10, 10));
  EXPECT_TRUE(Inked(done, 29, 29));
  EXPECT_FALSE(Inked(done, 30, 30)); // right and bottom are outside, as on the platform
  EXPECT_TRUE(Inked(done, 6, 6));
  // The unfilled rectangle inks (6, 6) but leaves (4, 4), inside it, white.
  EXPECT_FALSE(Inked(done, 4, 4));
}

// Escapement and orientation are in tenths of a degree, so a quarter turn gives 900; an empty face
// name falls back to Arial with pitch-and-family 48.
TEST_F(GrPrimitives, RotatedTextSelectsEscapementAndPitch) {
  Bind(GrScreen, 120, 120);
  GrTextRotated(60, 60, 8, 16, GrBlackIndex, -1, std::numbers::pi / 2, "Fendrel", "");
  const auto &font = GrCurrentState()->font;
  EXPECT_EQ(font.escapement, 900);
  EXPECT_EQ(font.orientation, 900);
  EXPECT_EQ(font.pitchAndFamily, 48);
  EXPECT_EQ(font.faceName, "Arial");
  EXPECT_EQ(font.charset, 1);
  QImage done = Finished();
  // Turned a quarter counter-clockwise, the text runs upwards from the reference point, left of it.
  int above = 0, below = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 40; x < 62; ++x)
      (y < 61 ? above : below) += Inked(done, x, y);
  EXPECT_GT(above, 20);
  EXPECT_EQ(below, 0);

  Bind(GrScreen, 120, 40);
  GrTextRotated(5, 30, 8, 16, GrBlackIndex, -1, 0, "Fendrel", "Arial");
  // Naming Arial explicitly leaves pitch-and-family 0.
  EXPECT_EQ(GrCurrentState()->font.pitchAndFamily, 0);
  done = Finished();
  int underBottom = 0;
  for (int y = 31; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      underBottom += Inked(done, x, y);
  EXPECT_EQ(underBottom, 0); // the reference point is the bottom of the text
  EXPECT_GT(InkCount(done), 20);
}

// Each case breaks one precondition: negative x or y, empty text, or zero width or height; neither
// text call may then draw or select a font.
TEST_F(GrPrimitives, NoTextAtANegativePositionOrWithoutText) {
  struct Case {
    int x, y, width, height;
    const char *text;
  } cases[] = {{-1, 10, 8, 14, "A"},
               {10, -1, 8, 14, "A"},
               {10, 20, 8, 14, ""},
               {10, 20, 0, 14, "A"},
               {10, 20, 8, 0, "A"}};
  for (const auto &c : cases) {
    Bind(GrScreen);
    GrTextRotated(c.x, c.y, c.width, c.height, GrBlackIndex, -1, 0, c.text, "Arial");
    // The screen-font call takes no size, so zero-size cases pass it empty text instead.
    GrTextScreenFont(c.x, c.y, GrBlackIndex, -1, 0, c.width && c.height ? c.text : "");
    EXPECT_EQ(GrCurrentState()->fontHandle, 0);
    EXPECT_EQ(InkCount(Finished()), 0) << c.x << "," << c.y;
  }
}

// On the screen the face comes from the program's control font setting with charset 0; on the
// printer, with 1 instead of 0 in the seventh argument, it is Arial at escapement 900.
TEST_F(GrPrimitives, ScreenFontTextAndPrintedText) {
  Bind(GrScreen, 100, 40);
  GrText(5, 30, 14, 8, GrBlackIndex, -1, 0, "Abc");
  EXPECT_EQ(GrCurrentState()->font.faceName, core::ProgramSettings().ControlFontName);
  EXPECT_EQ(GrCurrentState()->font.charset, 0);
  EXPECT_GT(InkCount(Finished()), 10);
  Bind(GrPrinter, 100, 40);
  GrText(5, 30, 14, 8, GrBlackIndex, -1, 1, "Abc");
  EXPECT_EQ(GrCurrentState()->font.faceName, "Arial");
  EXPECT_EQ(GrCurrentState()->font.escapement, 900);
  Finished();
}

// A control with a fixed 100 by 100 client area whose screen origin is (300, 200); it records
// repaint requests instead of drawing.
struct RepaintControl : QObject, IGrControl {
  int repaints = 0;
  TGrRect GrClientRect() const override { return {0, 0, 99, 99}; }
  TGrPoint GrClientOrigin() const override { return {300, 200}; }
  void GrRequestRepaint() override { ++repaints; }
  QObject *GrControlObject() override { return this; }
};

TEST_F(GrPrimitives, AControlWithoutCanvasIsAskedToRepaint) {
  RepaintControl control;
  GrSetOutputTarget(GrScreen);
  GrSelectCanvas(nullptr, &control);
  // Without a canvas, this line and the marker after it each make one repaint request, hence 2.
  GrLineDevice(300, 200, 310, 210);
  GrMarker(305, 205, 4);
  EXPECT_EQ(control.repaints, 2);
  // With its painter, device points are screen points: the origin is subtracted.
  Bind(GrScreen);
  GrSelectCanvas(painter.get(), &control);
  GrSetColor(12);
  // Screen point (310, 210) minus the origin (300, 200) lands at image (10, 10), so (12, 12) lies
  // inside the filled square, and the count stays 2.
  GrRectangle(310, 210, 320, 220, true);
  QImage done = Finished();
  EXPECT_TRUE(Inked(done, 12, 12));
  EXPECT_EQ(control.repaints, 2);
}

} // namespace
