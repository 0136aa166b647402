#include "PainterFixture.h"

#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/painter/GrPrimitives.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>
#include <numbers>

using namespace fendrel;
using namespace fendrel::graphics;
using fendrel::graphics::test::Rgb;

namespace {

class GrAttributes : public test::PainterFixture {};

QRgb At(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST_F(GrAttributes, BlackAndWhiteSwapOnBitmapAndPrinterButNotOnScreen) {
  const QRgb white7 = Rgb(240, 251, 255); // the palette's white index
  struct Case {
    int target, index;
    QRgb drawn;
  } cases[] = {{GrBitmap, GrBlackIndex, white7},       {GrBitmap, GrWhiteIndex, Rgb(0, 0, 0)},
               {GrPrinter, GrBlackIndex, white7},      {GrPrinter, GrWhiteIndex, Rgb(0, 0, 0)},
               {GrScreen, GrBlackIndex, Rgb(0, 0, 0)}, {GrScreen, GrWhiteIndex, white7},
               {GrBitmap, 12, Rgb(255, 0, 0)}};
  for (const auto &c : cases) {
    Bind(c.target);
    image.fill(Qt::gray);
    GrSetPenColor(c.index);
    GrLineDevice(2, 10, 30, 10);
    QImage done = Finished();
    EXPECT_EQ(At(done, 15, 10), c.drawn) << c.target << " " << c.index;
  }
}

TEST_F(GrAttributes, HorizontalHatchOverATransparentBackground) {
  Bind(GrScreen);
  GrSetBrushColor(12);
  GrSetFillStyle(6, -1);
  EXPECT_EQ(GrCurrentState()->fillStyle, 0);
  EXPECT_EQ(painter->brush().style(), Qt::HorPattern);
  EXPECT_EQ(painter->backgroundMode(), Qt::TransparentMode);
  GrRectangle(0, 0, 40, 40, true);
  QImage done = Finished();
  int redRows = 0, whiteRows = 0;
  for (int y = 2; y < 34; ++y) {
    if (At(done, 20, y) == Rgb(255, 0, 0)) ++redRows;
    if (At(done, 20, y) == Rgb(255, 255, 255)) ++whiteRows;
  }
  EXPECT_GT(redRows, 0);
  EXPECT_GT(whiteRows, redRows); // the gaps show the white image through
}

TEST_F(GrAttributes, PatternFillOverOpaqueVga3) {
  Bind(GrScreen);
  GrSetBrushColor(12);
  GrSetFillStyle(101, 3);
  EXPECT_EQ(GrCurrentState()->fillStyle, 101);
  EXPECT_EQ(painter->backgroundMode(), Qt::OpaqueMode);
  EXPECT_EQ(painter->brush().style(), Qt::TexturePattern);
  painter->setPen(Qt::NoPen);
  GrRectangle(0, 0, 40, 40, true);
  QImage done = Finished();
  // MONOBITMAP101 is a checkerboard: set cells take the brush, the others the background.
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x)
      EXPECT_EQ(At(done, x, y), (x + y) % 2 == 0 ? Rgb(255, 0, 0) : Rgb(0, 128, 128)) << x << "," << y;
  // Over a transparent background the other cells keep what was there.
  Bind(GrScreen);
  GrSetBrushColor(12);
  GrSetFillStyle(101, -1);
  painter->setPen(Qt::NoPen);
  GrRectangle(0, 0, 40, 40, true);
  done = Finished();
  EXPECT_EQ(At(done, 9, 8), Rgb(255, 255, 255));
  EXPECT_EQ(At(done, 8, 8), Rgb(255, 0, 0));
}

TEST_F(GrAttributes, TheSameWidthAgainChangesNothing) {
  Bind(GrScreen);
  GrSetPenColor(12);
  GrSetLineWidth(3);
  EXPECT_EQ(painter->pen().width(), 3);
  EXPECT_EQ(painter->pen().color(), QColor(255, 0, 0));
  painter->setPen(QPen(Qt::blue, 1));
  GrSetLineWidth(3);
  EXPECT_EQ(painter->pen().color(), QColor(Qt::blue));
  GrPenWidth(4);
  EXPECT_EQ(painter->pen().width(), 4);
  EXPECT_EQ(painter->pen().color(), QColor(255, 0, 0));
  GrSetLineWidth(-2); // counts as 1
  EXPECT_EQ(painter->pen().width(), 1);
  GrSetLineStyle(2, -1);
  EXPECT_EQ(painter->pen().style(), Qt::DashLine);
  EXPECT_EQ(painter->backgroundMode(), Qt::TransparentMode);
  GrSetLineStyle(3, 9);
  EXPECT_EQ(painter->pen().style(), Qt::DotLine);
  EXPECT_EQ(painter->backgroundMode(), Qt::OpaqueMode);
  EXPECT_EQ(painter->background().color(), QColor(0, 0, 255));
  GrSetPenColorRGB(-1); // a negative colour leaves the pen
  EXPECT_EQ(painter->pen().color(), QColor(255, 0, 0));
  Finished();
}

TEST_F(GrAttributes, TheFontIsReusedAcrossACharsetChange) {
  Bind(GrScreen);
  int built = GrFontsBuilt();
  int first = GrSelectFont(8, 14, 0, "Arial", 0, 0, 0, 0, 1, false, false, false, 400, 0);
  EXPECT_EQ(GrFontsBuilt(), built + 1);
  int second = GrSelectFont(8, 14, 0, "Arial", 48, 2, 1, 3, 0, false, false, false, 400, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GrFontsBuilt(), built + 1);
  int bold = GrSelectFont(8, 14, 0, "Arial", 0, 0, 0, 0, 1, false, false, false, 700, 0);
  EXPECT_NE(bold, first);
  EXPECT_EQ(GrFontsBuilt(), built + 2);
  EXPECT_EQ(painter->font().weight(), QFont::Bold);
  Finished();
}

TEST_F(GrAttributes, FontFacesResolveToLiberationSans) {
  GrRegisterFontSubstitutions();
  for (const char *face : {"MS Sans Serif", "Ms Sans Serif", "Arial", "Tahoma"}) {
    QFont font(QString::fromLatin1(face));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << face;
  }
  TGrPoint extent = GrTextExtentFont(
      "Fendrel", GrSelectFont(0, 20, 0, "Arial", 0, 0, 0, 0, 1, false, false, false, 400, 0));
  EXPECT_GT(extent.x, 20);
  EXPECT_GE(extent.y, 20);
  EXPECT_EQ(GrTextExtent("Fendrel").x, extent.x);
}

// A width is the average character width as Arial declares it: 904 units of its em of 2048.
// Liberation Sans, which stands in for Arial and Tahoma, has Arial's advances, so a font asked
// for that average at its height is drawn in the face's own proportions, and twice that average
// twice as wide; a face that declares another average must not condense or widen the text.
TEST_F(GrAttributes, AFontAskedForTheDeclaredAverageWidthKeepsTheFacesProportions) {
  Bind(GrPrinter);
  const QString text = QStringLiteral("1200 Fendrel");
  struct Case {
    int height;
    double averages; // the width asked for, in declared averages at that height
  } cases[] = {{20, 1}, {100, 1}, {400, 1}, {100, 2}, {100, 0.5}};
  for (const auto &c : cases) {
    const int width = static_cast<int>(std::lround(c.height * 904.0 / 2048 * c.averages));
    QFont natural(
        GrFontOf(GrSelectFont(0, c.height, 0, "Arial", 0, 0, 0, 0, 1, false, false, false, 400, 0)));
    const double expected =
        QFontMetricsF(natural).horizontalAdvance(text) * width / (c.height * 904.0 / 2048);
    const QFont asked =
        GrFontOf(GrSelectFont(width, c.height, 0, "Arial", 0, 0, 0, 0, 1, false, false, false, 400, 0));
    EXPECT_NEAR(QFontMetricsF(asked).horizontalAdvance(text), expected, expected * 0.02 + 1)
        << c.height << " high, " << c.averages << " averages wide";
    EXPECT_EQ(QFontInfo(asked).pixelSize(), c.height);
  }
}

TEST_F(GrAttributes, TextColoursAndTheirReset) {
  Bind(GrBitmap);
  GrSetTextColor(GrBlackIndex, -1);
  EXPECT_EQ(GrCurrentState()->textColorIndex, GrWhiteIndex);
  EXPECT_EQ(GrCurrentState()->textBackground, -1);
  EXPECT_EQ(painter->brush().style(), Qt::NoBrush);
  GrSetTextColor(12, 9);
  EXPECT_EQ(GrCurrentState()->textColor, 0x020000FF);
  EXPECT_EQ(GrCurrentState()->textBackground, 0x02FF0000);
  GrSetTextColor(12, -2);
  EXPECT_EQ(GrCurrentState()->textColorIndex, -1);
  EXPECT_EQ(GrCurrentState()->textBackground, -1);
  GrSetTextColorRGB(0, -1);
  EXPECT_EQ(GrCurrentState()->textColor, 0xFFFFFF);
  // On paper a black text background comes out white, exchanged once like the text colour
  // (the brush is exchanged again, as the system's brush is).
  GrSetTextColorRGB(7, 0);
  EXPECT_EQ(GrCurrentState()->textBackground, 0xFFFFFF);
  GrSetTextColor(12, GrBlackIndex);
  EXPECT_EQ(GrCurrentState()->textBackground, GrPaletteColor(GrWhiteIndex));
  Finished();
}

TEST_F(GrAttributes, PixelsToPointsOnADevice) {
  Bind(GrScreen, 200, 100);
  image.setDotsPerMeterX(3780);
  double px = 0, py = 0;
  GrPixelsToPoints(1, 1, px, py);
  EXPECT_GT(px, 0);
  Finished();
  Bind(GrBitmap, 0, 0);
  GrPixelsToPoints(10, 10, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
}

} // namespace
