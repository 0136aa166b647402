/*
 * Tests the coordinate mappings: world to device and back, device to normalised and back, and the
 * printer branch. TestControl provides the rectangle and screen origin the kernel reads from a
 * bound control. Each test allocates the shared state, selects a target and then sets a world
 * window; a refused window leaves the previous mapping intact. The later tests cover the ±32500
 * device limit, the sticky print flag, and the display class predicates read from GrDisplay.
 */
#include "graphics/kernel/GrTransforms.h"

#include <QObject>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace fendrel::graphics;

namespace {

// A screen control as the kernel sees one: a rectangle at a screen position.
struct TestControl : QObject, IGrControl {
  // Inclusive bounds: {0, 0, 100, 100} makes a window 101 pixels wide.
  TGrRect rect;
  TGrPoint origin;
  // Counts GrRequestRepaint calls.
  int repaints = 0;
  TGrRect GrClientRect() const override { return rect; }
  TGrPoint GrClientOrigin() const override { return origin; }
  void GrRequestRepaint() override { ++repaints; }
  // After the control is destroyed the kernel reads it as null (see ADestroyedControlReadsAsNil).
  QObject *GrControlObject() override { return this; }
};

class GrTransforms : public ::testing::Test {
protected:
  void SetUp() override { AllocateGraphicsState(); }

  // A bitmap target whose world window maps one world unit to one pixel.
  void UnitBitmap() {
    GrSetOutputTarget(GrBitmap);
    GrSetBitmapGeometry(0, 0, 100, 100, 96);
    ASSERT_TRUE(GrSetWorldWindow(0, 100, 100, 0));
  }
};

TEST_F(GrTransforms, ScreenControlOf101PixelsMapsItsCorners) {
  TestControl control;
  control.rect = {0, 0, 100, 100};
  control.origin = {10, 20};
  GrSetOutputTarget(GrScreen);
  GrSelectCanvas(nullptr, &control);
  ASSERT_TRUE(GrSetWorldWindow(0, 0, 100, 100));
  EXPECT_EQ(GrCurrentState()->windowWidth, 101);
  EXPECT_EQ(GrCurrentState()->windowHeight, 101);
  struct Case {
    long double x, y;
    int X, Y;
  } cases[] = {{0, 100, 10, 20}, {100, 0, 111, 121}, {50, 50, 60, 70}};
  for (const auto &c : cases) {
    int X = -1, Y = -1;
    EXPECT_TRUE(GrWorldToDevice(c.x, c.y, X, Y));
    EXPECT_EQ(X, c.X) << static_cast<double>(c.x);
    EXPECT_EQ(Y, c.Y) << static_cast<double>(c.y);
  }
  long double x = 0, y = 0;
  EXPECT_TRUE(GrDeviceToWorld(111, 121, x, y));
  EXPECT_NEAR(static_cast<double>(x), 100, 1e-12);
  EXPECT_NEAR(static_cast<double>(y), 0, 1e-12);
}

// Device coordinates must lie within ±32500. 32500.5 rounds to 32500 and passes, while 32501, huge
// values and NaN fail. Halves round to even: 2.5 gives 2 and 3.5 gives 4.
TEST_F(GrTransforms, BeyondTheDeviceLimitGivesFalseAndLeavesTheOutputs) {
  UnitBitmap();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  struct Case {
    long double x;
    bool ok;
    int X;
  } cases[] = {{32500, true, 32500}, {32500.5L, true, 32500}, {32501, false, -7}, {-32500, true, -32500},
               {-32501, false, -7},  {5e9L, false, -7},       {-5e9L, false, -7}, {1e30L, false, -7},
               {nan, false, -7},     {2.5L, true, 2},         {3.5L, true, 4}};
  for (const auto &c : cases) {
    int X = -7, Y = -7;
    EXPECT_EQ(GrWorldToDevice(c.x, 0, X, Y), c.ok) << static_cast<double>(c.x);
    EXPECT_EQ(X, c.X) << static_cast<double>(c.x);
    // On failure Y keeps its -7 as well.
    EXPECT_EQ(Y, c.ok ? 0 : -7);
  }
  int X1 = -7, Y1 = -7, X2 = -7, Y2 = -7;
  // A rectangle fails as a whole when any corner passes the limit, and its outputs stay untouched.
  EXPECT_FALSE(GrWorldRectToDevice(1, 1, 40000, 1, X1, Y1, X2, Y2));
  EXPECT_EQ(X1, -7);
}

TEST_F(GrTransforms, ARefusedWindowKeepsTheWholeMapping) {
  TestControl control;
  control.rect = {0, 0, 100, 100};
  control.origin = {10, 20};
  GrSelectCanvas(nullptr, &control);
  ASSERT_TRUE(GrSetWorldWindow(0, 0, 100, 100));
  struct Case {
    long double x1, y1, x2, y2;
  } refused[] = {{5, 0, 5, 10}, {0, 3, 10, 3}, {0, 0, 1e-8L, 10}};
  for (const auto &r : refused) {
    EXPECT_FALSE(GrSetWorldWindow(r.x1, r.y1, r.x2, r.y2));
    int X = 0, Y = 0;
    EXPECT_TRUE(GrWorldToDevice(100, 0, X, Y));
    EXPECT_EQ(X, 111);
    EXPECT_EQ(Y, 121);
    long double x = 0, y = 0;
    GrDeviceToWorld(10, 20, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
  }
  // A target of no pixels is refused the same way.
  GrSetOutputTarget(GrBitmap);
  GrSetBitmapGeometry(0, 0, 0, 50, 96);
  EXPECT_FALSE(GrSetWorldWindow(0, 0, 10, 10));
  // The zero-width bitmap is refused, and the width from the control window remains.
  EXPECT_EQ(GrCurrentState()->windowWidth, 101);
  // Without a bound control the screen has no window.
  GrSetOutputTarget(GrScreen);
  GrSelectCanvas(nullptr, nullptr);
  EXPECT_FALSE(GrSetWorldWindow(0, 0, 10, 10));
}

// Once the printer was the target, selecting the bitmap stores GrBitmap in the state, but
// GrGetOutputTarget still reports the printer and GrPrintFlag stays true. Only selecting the
// screen clears printing.
TEST_F(GrTransforms, PrintFlagsStaySticky) {
  GrSetOutputTarget(GrPrinter);
  EXPECT_TRUE(GrIsPrinting());
  GrSetOutputTarget(GrBitmap);
  EXPECT_EQ(GrCurrentState()->target, GrBitmap);
  EXPECT_EQ(GrGetOutputTarget(), GrPrinter);
  EXPECT_TRUE(GrPrintFlag());
  GrSetOutputTarget(GrScreen);
  EXPECT_FALSE(GrIsPrinting());
  EXPECT_EQ(GrGetOutputTarget(), GrScreen);
  GrSetOutputTarget(GrBitmap);
  EXPECT_EQ(GrGetOutputTarget(), GrBitmap);
  EXPECT_TRUE(GrIsBitmapTarget());
}

// The last pixel maps to 1.0, so the divisor is the largest coordinate: 1279 on screen, and 199 on
// a bitmap 200 wide.
TEST_F(GrTransforms, LastPixelNormalisesToOne) {
  GrDisplay().screenMaxX = 1279;
  GrDisplay().screenMaxY = 1023;
  struct Case {
    int target, X, Y;
  } cases[] = {{GrScreen, 1279, 1023}, {GrBitmap, 199, 99}};
  GrSetBitmapGeometry(0, 0, 200, 100, 96);
  for (const auto &c : cases) {
    GrSetOutputTarget(c.target);
    double nx = 0, ny = 0;
    EXPECT_TRUE(GrDeviceToNormalized(c.X, c.Y, nx, ny));
    EXPECT_DOUBLE_EQ(nx, 1.0);
    EXPECT_DOUBLE_EQ(ny, 1.0);
    int X = 0, Y = 0;
    EXPECT_TRUE(GrNormalizedToDevice(1.0, 1.0, X, Y));
    EXPECT_EQ(X, c.X);
    EXPECT_EQ(Y, c.Y);
  }
  // A bitmap of one pixel has nothing to divide by.
  GrSetOutputTarget(GrBitmap);
  GrSetBitmapGeometry(0, 0, 1, 1, 96);
  double nx = -3, ny = -3;
  // A one-pixel bitmap has 0 as divisor; the call fails and the outputs stay at -3.
  EXPECT_FALSE(GrDeviceToNormalized(0, 0, nx, ny));
  EXPECT_EQ(nx, -3);
}

TEST_F(GrTransforms, PrinterBranchIsTheIdentity) {
  GrDisplay().screenMaxX = 1023;
  GrDisplay().screenMaxY = 767;
  GrSetOutputTarget(GrPrinter);
  // The page size is stored in both the state and the environment. Normalised mapping still uses
  // the 1023 by 767 screen extent, so 0.5 * 767 = 383.5 rounds to 384.
  GrSelectPrinterCanvas(nullptr, {0, 0, 4000, 3000});
  EXPECT_EQ(GrCurrentState()->pageWidth, 4000);
  EXPECT_EQ(GrCurrentEnvironment()->pageRight, 4000);
  int X = 0, Y = 0;
  EXPECT_TRUE(GrNormalizedToDevice(0.5, 0.5, X, Y));
  EXPECT_EQ(X, 512); // 511.5 rounds to even
  EXPECT_EQ(Y, 384);
  double nx = 0, ny = 0;
  EXPECT_TRUE(GrDeviceToNormalized(1023, 767, nx, ny));
  EXPECT_DOUBLE_EQ(nx, 1.0);
  EXPECT_DOUBLE_EQ(ny, 1.0);
  // 100 * 1023 is over the 32500 limit.
  EXPECT_FALSE(GrNormalizedToDevice(100.0, 0, X, Y)); // beyond 32500
  // The printer target ignores a page canvas bound while another target is current.
  GrSetOutputTarget(GrScreen);
  GrSelectPrinterCanvas(nullptr, {1, 1, 2, 2});
  EXPECT_EQ(GrCurrentState()->pageWidth, 4000);
}

// Origin and client mapping come from the control: 6 + 1 = 7. Once it is destroyed, both the
// origin and the window fall back.
TEST_F(GrTransforms, ADestroyedControlReadsAsNil) {
  auto control = std::make_unique<TestControl>();
  control->rect = {0, 0, 50, 50};
  control->origin = {5, 6};
  GrSelectCanvas(nullptr, control.get());
  EXPECT_EQ(GrTargetOrigin().x, 5);
  EXPECT_EQ(GrClientToScreen(1, 1).y, 7);
  control.reset();
  EXPECT_EQ(GrScreenControl(), nullptr);
  EXPECT_EQ(GrTargetOrigin().x, 0);
  EXPECT_FALSE(GrSetWorldWindow(0, 0, 10, 10));
}

// 16 and 256 colours select the 16- and 256-colour predicates; 1 << 24 is high colour. Card "VGA"
// counts as low resolution even at 1279 by 1023. GrIsHighRes is true in every row.
TEST_F(GrTransforms, DisplayClasses) {
  struct Case {
    const char *card;
    int colours, maxX, maxY;
    bool is16, is256, high, lowRes, vga640, s800x16, s800x256;
  } cases[] = {
      {"HIRES", 1 << 24, 1279, 1023, false, false, true, false, false, false, false},
      {"VGA", 1 << 24, 1279, 1023, false, false, true, true, false, false, false},
      {"HIRES", 16, 639, 479, true, false, false, true, false, false, false},
      {"800x600", 16, 799, 599, true, false, false, false, false, true, false},
      {"800x600", 256, 799, 599, false, true, false, false, false, false, true},
      {"HIRES", 256, 700, 500, false, true, false, false, true, false, false},
  };
  for (const auto &c : cases) {
    auto &d = GrDisplay();
    d.cardType = c.card;
    d.colorCount = c.colours;
    d.screenMaxX = c.maxX;
    d.screenMaxY = c.maxY;
    EXPECT_EQ(GrIs16Colors(), c.is16);
    EXPECT_EQ(GrIs256Colors(), c.is256);
    EXPECT_EQ(GrIsHighColor(), c.high);
    EXPECT_EQ(GrIsLowResDisplay(), c.lowRes) << c.card << c.maxX;
    EXPECT_EQ(GrIs640x480Display(), c.vga640) << c.card << c.maxX;
    EXPECT_EQ(GrIs800x600x16(), c.s800x16);
    EXPECT_EQ(GrIs800x600x256(), c.s800x256);
    EXPECT_TRUE(GrIsHighRes());
  }
}

} // namespace
