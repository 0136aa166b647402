// The side-length labels drawn through the graphics kernel in printing form onto a picture's
// canvas (no display needed: the scene's matrices come from a projection set-up without GL):
// where a label lands, its size, the pull back inside at the right and top edges, and when
// nothing is drawn.
#include "scene3d/SideLengthLabels.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/panels/DrawPanel.h"
#include "platform/Prompt.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/SceneFixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace fendrel;
using namespace fendrel::scene3d;

namespace {

constexpr int kWidth = 300, kHeight = 200;

// The rectangle of the pixels that differ between two pictures; empty when none does.
QRect Changed(const QImage &before, const QImage &after) {
  QRect r;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

struct SideLengthLabelsTest : scene3d::test::SceneFixture {
  graphics::TBvDrawPanel draw;
  TBvDrivePanel nav;
  QImage picture{kWidth, kHeight, QImage::Format_RGB32};

  SideLengthLabelsTest() {
    graphics::AllocateGraphicsState();
    graphics::InitPaletteIndexes();
    nav.SetTJComp(scene.get());
    config::ElementGroupList() = std::make_unique<config::TElementGroupList>();
    picture.fill(Qt::white);
  }
  ~SideLengthLabelsTest() override { nav.SetTJComp(nullptr); }

  void SetUp() override {
    ReadyBox(1000, 400, 100, kWidth, kHeight);
    scene->SetViewPreset(0);
    scene->FitView();
    Paint();
  }

  // Draws with the kernel printing onto a copy of the picture; what changed.
  QRect Print(const std::function<void()> &draw) {
    QImage after = picture;
    {
      QPainter painter(&after);
      graphics::GrSetOutputTarget(graphics::GrPrinter);
      graphics::GrSelectPrinterCanvas(&painter, {0, 0, kWidth, kHeight});
      graphics::SetPrintDeviceMetrics(&painter, {0, 0, kWidth, kHeight});
      draw();
      graphics::GrSelectPrinterCanvas(nullptr, {0, 0, kWidth, kHeight});
      graphics::GrSetOutputTarget(graphics::GrScreen);
    }
    printed = after;
    return Changed(picture, after);
  }
  QRect PrintLabel(double x, double y, const std::string &text = "1200") {
    return Print([&] { DrawSideLengthLabel(true, &draw, &nav, x, y, text); });
  }

  // Where the label's text starts and its bottom lies, as the kernel measures while printing.
  QPoint Expected(double x, double y) {
    double wx = 0, wy = 0, depth = 0;
    EXPECT_TRUE(scene->WorldToScreen(x, y, 0, wx, wy, depth));
    graphics::GrSetOutputTarget(graphics::GrPrinter);
    QImage probe(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&probe);
    graphics::SetPrintDeviceMetrics(&painter, {0, 0, kWidth, kHeight});
    half = graphics::GrCellsToPixelsX(0.5);
    cellX = graphics::GrCellsToPixelsX(0.8);
    cellY = graphics::GrCellsToPixelsY(0.8);
    graphics::GrSetOutputTarget(graphics::GrScreen);
    return {static_cast<int>(std::lrint(wx)) + half, static_cast<int>(std::lrint(wy)) - half};
  }

  QImage printed;
  int half = 0, cellX = 0, cellY = 0;
};

TEST_F(SideLengthLabelsTest, APrintedLabelSitsHalfACellRightAndAboveItsPointAt08Cells) {
  const QPoint at = Expected(500, 50);
  const QRect r = PrintLabel(500, 50);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_GT(cellY, 0);
  EXPECT_NEAR(r.left(), at.x(), 2);
  EXPECT_LE(r.bottom(), at.y());
  EXPECT_GE(r.top(), at.y() - cellY - 2);
  // Dark text on the white of paper.
  int dark = 0, light = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      dark += qGray(printed.pixel(x, y)) < 80 ? 1 : 0;
      light += qGray(printed.pixel(x, y)) > 200 ? 1 : 0;
    }
  EXPECT_GT(dark, 0);
  EXPECT_GT(light, dark);
  EXPECT_EQ(graphics::GrCurrentState()->printFaceName, "Tahoma");
}

TEST_F(SideLengthLabelsTest, LabelsCrossingTheRightOrTopEdgeArePulledInside) {
  Expected(0, 0);
  // Far right of the view: the label starts one label width before the right edge.
  QRect r = PrintLabel(5000, 200, "1");
  ASSERT_FALSE(r.isEmpty());
  EXPECT_NEAR(r.left(), kWidth - cellX, 2);
  EXPECT_LT(r.right(), kWidth);
  // Far above it: the label's bottom is one label height below the top edge.
  r = PrintLabel(500, 5000, "1");
  ASSERT_FALSE(r.isEmpty());
  EXPECT_GE(r.top(), 0);
  EXPECT_LE(r.bottom(), cellY);
}

// A label pushed against any edge keeps its whole text: the same ink as in the open view, and
// inside the picture.
TEST_F(SideLengthLabelsTest, ALongLabelAtAnyEdgeKeepsItsWholeText) {
  Expected(0, 0);
  const QRect free = PrintLabel(500, 200, "2400");
  ASSERT_FALSE(free.isEmpty());
  const struct {
    const char *edge;
    double x, y;
  } cases[] = {{"right", 5000, 200}, {"left", -5000, 200}, {"top", 500, 5000}, {"bottom", 500, -5000}};
  for (const auto &c : cases) {
    const QRect r = PrintLabel(c.x, c.y, "2400");
    ASSERT_FALSE(r.isEmpty()) << c.edge;
    // The picture's border would clip a text that ran over it.
    EXPECT_EQ(r.size(), free.size()) << c.edge;
  }
}

TEST_F(SideLengthLabelsTest, TheSidesOfTheConfigurationAreLabelled) {
  config::Aggregate().CAT_Lati[0] = {true, "LATO1", 1000};
  const QPoint at = Expected(500, 50);
  const QRect r = Print([&] { DrawSideLengthLabels(true, &draw, &nav); });
  ASSERT_FALSE(r.isEmpty());
  EXPECT_NEAR(r.left(), at.x(), 2);
  // Without the element-group list nothing is labelled.
  config::ElementGroupList().reset();
  EXPECT_TRUE(Print([&] { DrawSideLengthLabels(true, &draw, &nav); }).isEmpty());
}

TEST_F(SideLengthLabelsTest, NothingIsDrawnInShadedModesOrOutsideItsForm) {
  struct Case {
    const char *what;
    std::function<void()> set;
    std::function<void()> draw;
  } cases[] = {
      {"shaded", [&] { scene->SetShadedMode(); },
       [&] { DrawSideLengthLabel(true, &draw, &nav, 500, 50, "1"); }},
      {"grey", [&] { scene->SetGreyShadedMode(); },
       [&] { DrawSideLengthLabel(true, &draw, &nav, 500, 50, "1"); }},
      {"rendered", [&] { scene->SetRenderedMode(); },
       [&] { DrawSideLengthLabel(true, &draw, &nav, 500, 50, "1"); }},
      // The screen form is not drawn while the kernel prints.
      {"screen form", [&] { scene->SetWireframeMode(); },
       [&] { DrawSideLengthLabel(false, &draw, &nav, 500, 50, "1"); }},
      {"no navigation panel", [] {}, [&] { DrawSideLengthLabel(true, &draw, nullptr, 500, 50, "1"); }},
      {"no scene", [&] { nav.SetTJComp(nullptr); },
       [&] { DrawSideLengthLabel(true, &draw, &nav, 500, 50, "1"); }},
  };
  for (const Case &c : cases) {
    c.set();
    graphics::GrCurrentState()->printFaceName = "Arial";
    EXPECT_TRUE(Print(c.draw).isEmpty()) << c.what;
    // The font name is set whether or not the label is drawn.
    EXPECT_EQ(graphics::GrCurrentState()->printFaceName, "Tahoma") << c.what;
  }
}

TEST_F(SideLengthLabelsTest, ALabelWithoutItsWorkBufferIsSkipped) {
  platform::ScriptedPrompt prompt;
  const platform::ScopedPrompt scoped(prompt);
  auto *allocator = graphics::SafeGetMemAllocator;
  graphics::SafeGetMemAllocator = [](std::size_t) -> void * { return nullptr; };
  const QRect r = PrintLabel(500, 50);
  graphics::SafeGetMemAllocator = allocator;
  EXPECT_TRUE(r.isEmpty());
  EXPECT_EQ(prompt.shown.size(), 4u); // the kernel's out-of-memory prompts
  EXPECT_FALSE(PrintLabel(500, 50).isEmpty());
}

} // namespace
