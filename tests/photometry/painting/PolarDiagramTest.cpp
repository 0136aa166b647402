/*
 * Tests painting a polar intensity diagram onto a 148 x 148 bitmap. It covers the ring step chosen
 * from a maximum, the ring and angle labels collected in a report, which plane pairs are drawn and
 * marked as holding the maximum, and which side of the axis each half-plane lands on. It also
 * checks that printing widens the drawing limits and restores them, that a huge maximum draws
 * nothing, and that loading a curve by code decides the returned boolean. Record builds synthetic
 * records, PolarImage sets up the kernel's bitmap target, and tests that paint several targets
 * reset the program state before each one.
 */
#include "photometry/painting/PolarDiagram.h"
#include "photometry/CurveFixture.h"

#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "platform/ProgramState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace fendrel;
using namespace fendrel::photometry;

namespace {

// A 148 x 148 bitmap target with the kernel's default palettes, on the kernel state as a test
// starts (a test that paints several targets resets the program's state before each).
class PolarImage {
public:
  // The graphics state and default objects exist before the target is set. The painter is begun
  // before it is handed to the kernel as its canvas.
  PolarImage() : image(148, 148, QImage::Format_RGB32), painter() {
    graphics::AllocateGraphicsState();
    graphics::CreateDefaultGdiObjects(false);
    image.fill(Qt::black);
    painter.begin(&image);
    graphics::GrSetOutputTarget(graphics::GrBitmap);
    graphics::GrSetBitmapGeometry(0, 0, image.width(), image.height(), 96);
    graphics::GrSelectCanvas(&painter, nullptr);
  }
  // The painter is only ended here if Finished has not already done so.
  ~PolarImage() {
    if (painter.isActive()) painter.end();
  }
  QImage Finished() {
    // Ending the painter completes its painting on the image before the image is copied out.
    painter.end();
    return image;
  }
  QImage image;
  QPainter painter;
};

// planes evenly over 360 degrees; plane k holds base (k) at every gamma.
std::unique_ptr<PhotometricRecord> Record(int planes, const std::function<double(int k, int g)> &value) {
  // The value function receives the plane as 1-based, so plane k sits at (k - 1) * 360 / planes
  // degrees.
  auto r = NewPhotometricRecord();
  r->planeCount = planes;
  for (int k = 0; k < planes; ++k)
    for (int g = 0; g < kGammaValues; ++g)
      r->intensity[static_cast<std::size_t>(k)][static_cast<std::size_t>(g)] = value(k + 1, g);
  return r;
}

bool Has(const std::vector<std::string> &texts, const std::string &t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Steps scale with the maximum, so 100 gives 15 and 1000 gives 150. A maximum just above a
// boundary takes the next step, and a NaN maximum falls back to 100.
TEST(PolarDiagram, RingSteps) {
  struct Case {
    double M, step;
  } cases[] = {{100, 15},
               {100.5, 25},
               {1000, 150},
               {1000000, 150000},
               {1000000.5, 200000},
               {50, 15},
               {std::numeric_limits<double>::quiet_NaN(), 100}};
  for (const Case &c : cases) {
    double step = 0;
    PolarScaleStep(step, c.M);
    EXPECT_EQ(step, c.step) << c.M;
  }
}

TEST(PolarDiagram, RingLabelsWithAndWithoutUnit) {
  // Without raw values, ring labels carry the " cd" unit.
  for (bool raw : {false, true}) {
    platform::ResetProgramState();
    PolarImage target;
    // The maximum is 100, so the step is 15 and rings 15 to 285 are labelled. 300 would reach 3
    // times the maximum and is left out.
    auto record = Record(1, [](int, int g) { return g < 90 ? 100.0 : 10.0; });
    TPolarDiagramOptions o;
    o.rawValues = raw;
    TPolarDiagramReport report;
    // The return value is 1 here, matching the single pair that one plane gives.
    EXPECT_EQ(PaintPolarRecord(*record, o, &report), 1);
    EXPECT_TRUE(Has(report.texts, raw ? "15" : "15 cd")) << raw;
    EXPECT_TRUE(Has(report.texts, raw ? "285" : "285 cd")) << raw;
    EXPECT_FALSE(Has(report.texts, raw ? "300" : "300 cd")) << raw; // rings below 3 M only
    EXPECT_TRUE(Has(report.texts, "165°"));
    EXPECT_TRUE(Has(report.texts, "15°")); // 345 is shown as 15
    EXPECT_EQ(std::count(report.texts.begin(), report.texts.end(), std::string("15°")), 2);
    // One plane: one pair, mirrored to both sides.
    EXPECT_EQ(report.labels, std::vector<std::string>{"C 0°-180°"});
    QImage done = target.Finished();
    // A pixel left of centre and one above it differ, so the painting changed something.
    EXPECT_NE(done.pixel(10, 74), done.pixel(74, 10)); // something was painted over black
  }
}

// With 72 planes at 5-degree steps, plane 19 lies at 90 degrees and plane 1 at 0. Planes 10 and 46
// lie at 45 and 225 degrees, so both add a third pair, C 45 - 225, carrying the maximum.
TEST(PolarDiagram, PairsFollowThePlaneOfTheMaximum) {
  struct Case {
    int planes;
    int maxPlane;
    std::vector<std::string> labels;
  } cases[] = {
      {2, 1, {"C 0°-180° max *", "C 90°-270°"}},
      {72, 19, {"C 0°-180°", "C 90°-270° max *"}},
      {72, 1, {"C 0°-180° max *", "C 90°-270°"}},
      {72, 10, {"C 0°-180°", "C 90°-270°", "C 45 - 225 max *"}},
      {72, 46, {"C 0°-180°", "C 90°-270°", "C 45 - 225 max *"}},
  };
  for (const Case &c : cases) {
    platform::ResetProgramState();
    PolarImage target;
    // Adding g % 3 puts the maximum at 502 on the chosen plane. Text 2020 reports it and text 2019
    // reports the plane count.
    auto record = Record(c.planes, [&](int k, int g) { return (k == c.maxPlane ? 500.0 : 200.0) + g % 3; });
    TPolarDiagramReport report;
    PaintPolarRecord(*record, {}, &report);
    // With fewer than three planes, both pairs are labelled without a maximum mark, wherever the
    // maximum lies.
    if (c.planes >= 3) {
      EXPECT_EQ(report.labels, c.labels) << c.planes << " " << c.maxPlane;
    } else {
      EXPECT_EQ(report.labels, std::vector<std::string>({"C 0°-180°", "C 90°-270°"})) << c.planes;
    }
    EXPECT_TRUE(Has(report.texts, core::TradText(2019) + " " + std::to_string(c.planes)));
    EXPECT_TRUE(Has(report.texts, core::TradText(2020) + " 502"));
  }
}

// With three planes or more the second angle of a pair is drawn on the left, the first on the
// right; with one or two planes every curve shows on both sides.
TEST(PolarDiagram, TheSideOfEachHalfPlane) {
  const struct {
    int planes;
    int lit; // the plane holding 100; the others hold 0 (50 with two planes, read as an ellipse)
    bool right, left;
  } cases[] = {{4, 1, true, false}, {4, 3, false, true}, {2, 1, true, true}, {1, 1, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.planes) + " planes, plane " + std::to_string(c.lit));
    platform::ResetProgramState();
    PolarImage target;
    auto record = Record(c.planes, [&](int k, int) {
      return k == c.lit ? 100.0 : c.planes == 2 ? 50.0 : 0.0;
    });
    TPolarDiagramOptions o;
    // All decoration is switched off so only the curves are painted.
    o.angleLabels = o.ringLabels = o.legendTexts = o.legendSwatches = o.gridLines = false;
    ASSERT_GE(PaintPolarRecord(*record, o, nullptr), 1);
    const QImage done = target.Finished();
    // The centre column is 74, so the band from 70 to 78 around the vertical axis is counted on
    // neither side.
    int left = 0, right = 0; // curve pixels (neither background nor the untouched black) off the axis
    for (int y = 0; y < done.height(); ++y)
      for (int x = 0; x < done.width(); ++x)
        if (const QRgb p = done.pixel(x, y) & 0xFFFFFF; p != 0xFFFFFF && p != 0) {
          if (x < 70) ++left;
          if (x > 78) ++right;
        }
    EXPECT_EQ(right > 0, c.right) << right;
    EXPECT_EQ(left > 0, c.left) << left;
  }
}

// While printing, the kernel's drawing limits are 5000 wider for the painting and restored
// after it; on other targets they stay.
TEST(PolarDiagram, PrintingWidensTheDrawingLimitsForThePainting) {
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing);
    platform::ResetProgramState();
    PolarImage target;
    if (printing) {
      // The target becomes a printer that paints through the same painter, so the kernel reports
      // that it is printing.
      graphics::GrSetOutputTarget(graphics::GrPrinter);
      graphics::GrSelectPrinterCanvas(&target.painter, {0, 0, 148, 148});
      graphics::SetPrintDeviceMetrics(&target.painter, {0, 0, 148, 148});
      ASSERT_TRUE(graphics::GrIsPrinting());
    }
    // This is a copy, taken before painting, so it can be compared with the limits afterwards.
    const graphics::TGrDisplay before = graphics::GrDisplay();
    auto record = Record(4, [](int, int g) { return 100.0 + g; });
    TPolarDiagramReport report;
    EXPECT_EQ(PaintPolarRecord(*record, {}, &report), 2);
    // When printing, each limit moves 5000 outward: the lower one down and both upper ones up.
    const int w = printing ? 5000 : 0;
    EXPECT_EQ(report.drawingLimits,
              (std::array<int, 3>{before.lowerLimit - w, before.upperLimitX + w, before.upperLimitY + w}));
    // After painting, the limits match their values from before, whichever target was used.
    const graphics::TGrDisplay &after = graphics::GrDisplay();
    EXPECT_EQ(std::make_tuple(after.lowerLimit, after.upperLimitX, after.upperLimitY),
              std::make_tuple(before.lowerLimit, before.upperLimitX, before.upperLimitY));
    if (printing) {
      // The printer canvas is dropped and the screen target restored.
      graphics::GrSelectPrinterCanvas(nullptr, {0, 0, 148, 148});
      graphics::GrSetOutputTarget(graphics::GrScreen);
    }
  }
}

// Every intensity is 6e6, so the maximum is beyond what the diagram draws. Nothing is painted, no
// text is reported and the centre stays black.
TEST(PolarDiagram, AHugeMaximumDrawsNothing) {
  PolarImage target;
  auto record = Record(4, [](int, int) { return 6e6; });
  TPolarDiagramReport report;
  EXPECT_EQ(PaintPolarRecord(*record, {}, &report), 0);
  EXPECT_TRUE(report.texts.empty());
  QImage done = target.Finished();
  EXPECT_EQ(done.pixel(74, 74) & 0xFFFFFF, 0u);
}

// The fixture builds a SQLite catalogue with the default curve C1 and a curve HUGE whose
// intensities exceed the drawable maximum.
class PolarDiagramCurve : public photometry::test::CurveFixture {
protected:
  void SetUp() override {
    SetUpCurves(db::test::TTestEngine::SQLite);
    if (HasFatalFailure() || IsSkipped()) return;
    AddCurve({});
    photometry::test::TCurveSpec huge;
    huge.id = 2;
    huge.code = "HUGE";
    huge.flux = 1e8; // 100000 lm per 1000: intensities above 5e6
    AddCurve(huge);
    OpenModule();
  }
};

TEST_F(PolarDiagramCurve, TheBooleanComesFromTheLoadAndTheCanvas) {
  int plane = 0;
  double maximum = 0;
  PolarImage target;
  TPolarDiagramReport report;
  // An empty code, an unknown code and a null painter each return false before anything is
  // reported.
  EXPECT_FALSE(PaintPolarDiagram("", &target.painter, nullptr, true, plane, maximum, {}, &report));
  EXPECT_FALSE(PaintPolarDiagram("NOPE", &target.painter, nullptr, true, plane, maximum, {}, &report));
  EXPECT_FALSE(PaintPolarDiagram("C1", nullptr, nullptr, true, plane, maximum, {}, &report));
  EXPECT_TRUE(report.texts.empty());
  EXPECT_TRUE(PaintPolarDiagram("C1", &target.painter, nullptr, true, plane, maximum, {}, &report));
  EXPECT_EQ(report.pairs, 2); // plane 4 is C270: pair 2 carries the maximum
  EXPECT_EQ(report.labels.back(), "C 90°-270° max *");
  EXPECT_DOUBLE_EQ(maximum, (100 + 180 + 27) * 2.0); // C270 at gamma 180
  EXPECT_EQ(plane, 4);
  report = {};
  // HUGE loads and has a canvas, so the call returns true even though no pair is drawn.
  EXPECT_TRUE(PaintPolarDiagram("HUGE", &target.painter, nullptr, true, plane, maximum, {}, &report));
  EXPECT_EQ(report.pairs, 0);
  EXPECT_TRUE(report.texts.empty());
}

} // namespace
