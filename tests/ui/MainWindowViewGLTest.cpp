// The main window's 3-D view as the user sees it, on a real display (Xvfb, Mesa): the demo
// window made as the program's start makes it (the start-up search on FEN24RB, then the timed
// rebuild), shown at its own size; the view's framebuffer is read back and the part of it that
// the window shows must hold the luminaire, also after the navigation panel's fit and a view
// preset.
#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/ModelOperations.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "core/UnitConversions.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/ReportPicture.h"
#include "scene3d/model/OJO.h"
#include "scene3d/model/SideLabelPlacement.h"
#include "support/EventWait.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// The rectangle of the pixels that differ between two pictures; empty when none does.
QRect Changed(const QImage &before, const QImage &after) {
  QRect r;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

class MainWindowViewGLTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error)) << error;
    test::TMainWindowDemo::InstallSymbols(home.Path());
    ASSERT_TRUE(test::TMainWindowDemo::OpenPictureDictionary());
  }
  void TearDown() override {
    window.reset();
    demo.Close();
  }

  // The window as the program starts it, with the demo ini's symbol folder, view background and
  // lights, shown; returns after the redraw timer's rebuild and a paint of the view.
  void StartAndWaitForTheTimedRebuild() {
    auto &settings = core::ProgramSettings();
    const platform::TIniFile ini(fs::path(FENDREL_SOURCE_DIR) / "data/demo/fendrel-configurator.INI");
    core::ParseBackRGB(ini.ReadString("OpenGL", "BackRGB", ""), settings.BackR, settings.BackG,
                       settings.BackB, settings.BackColor);
    settings.LuceDiffusa = ini.ReadInteger("OpenGL", "LuceDiffusa", 0);
    settings.Luce1 = ini.ReadInteger("OpenGL", "Luce1", 0);
    settings.Luce2 = ini.ReadInteger("OpenGL", "Luce2", 0);
    window = std::make_unique<ui::TSchedaCatalogo>();
    ASSERT_EQ(config::Aggregate().Header().name, "FEN24RB");
    settings.Symbols = ".\\Symbols\\";
    settings.WorkingFolder = home.Path().string() + "/";
    gl = window->SymbolDrawPanel()->GLPanel();
    scene = window->SymbolDrivePanel()->TJComp();
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(scene, nullptr);
    int rebuilds = 0;
    window->TestHooks().rebuildComposition = [&] { ++rebuilds; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), test::kEventWaitLimitMs));
    // The redraw timer's rebuild clears AggregateChanged.
    ASSERT_TRUE(test::WaitUntil([&] { return rebuilds > 0 && window->Composition().AggregateChanged == 0; }));
    ASSERT_GE(rebuilds, 1);
    ASSERT_EQ(window->Composition().AggregateChanged, 0);
    ASSERT_FALSE(window->findChild<QTimer *>("tmDisegna")->isActive());
    ASSERT_GT(scene->GetSymbolCount(), 0);
    // What the rebuild posted: the view's repaint among it.
    ASSERT_TRUE(test::ServePostedEvents());
  }

  // The part of the view's rectangle that its ancestors leave showing, in its own coordinates.
  QRect ShownPart() const {
    QRect shown = gl->rect();
    for (const QWidget *w = gl->parentWidget(); w; w = w->parentWidget())
      shown &= QRect(gl->mapFrom(w, QPoint(0, 0)), w->size());
    return shown;
  }

  // Pixels of the shown part of the view's framebuffer that are not the background.
  int DrawnPixelsShown() {
    const QImage frame = gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const auto &s = core::ProgramSettings();
    const QColor back = QColor::fromRgbF(static_cast<float>(s.BackR), static_cast<float>(s.BackG),
                                         static_cast<float>(s.BackB));
    const double ratio = frame.width() / static_cast<double>(gl->width());
    const QRect part = ShownPart();
    int drawn = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x) {
        const QColor c = frame.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        if (std::abs(c.red() - back.red()) > 3 || std::abs(c.green() - back.green()) > 3 ||
            std::abs(c.blue() - back.blue()) > 3)
          ++drawn;
      }
    return drawn;
  }

  // Where the centre of the scene's box falls in the view.
  QPoint SceneCentreOnScreen() const {
    double x1, y1, z1, x2, y2, z2, wx = -1, wy = -1, depth = 0;
    if (!scene->GetSceneExtents(x1, y1, z1, x2, y2, z2)) return {-1, -1};
    if (!scene->WorldToScreen((x1 + x2) / 2, (y1 + y2) / 2, (z1 + z2) / 2, wx, wy, depth)) return {-1, -1};
    return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
  }

  void ExpectTheLuminaireShows(const char *when) {
    const QRect part = ShownPart();
    ASSERT_FALSE(part.isEmpty()) << when;
    // The view keeps a working width beside the two side columns, in the window's first size too.
    EXPECT_GE(part.width(), 240) << when << ": the view shows only " << part.width() << " pixels across";
    EXPECT_TRUE(part.contains(SceneCentreOnScreen()))
        << when << ": the luminaire's centre at " << SceneCentreOnScreen().x() << ", "
        << SceneCentreOnScreen().y() << " in a view of " << gl->width() << " by " << gl->height()
        << " that shows " << part.width() << " by " << part.height() << " from " << part.top();
    // A luminaire 1200 mm long crosses most of the view: a line a few pixels thick, end caps,
    // markers and its length label.
    EXPECT_GE(DrawnPixelsShown(), 200) << when;
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
  graphics::TBvOglPanel *gl = nullptr;
  scene3d::TOJO *scene = nullptr;
};

TEST_F(MainWindowViewGLTest, TheLuminaireShowsInTheViewAfterTheTimedRebuildAndAfterAFitOrAPreset) {
  StartAndWaitForTheTimedRebuild();
  // The whole view lies inside the window: nothing of it is scrolled away.
  EXPECT_EQ(ShownPart(), gl->rect());
  ExpectTheLuminaireShows("after the timed rebuild");

  scene3d::TBvDrivePanel *nav = window->SymbolDrivePanel();
  const struct {
    scene3d::TViewBtn button;
    const char *when;
  } presses[] = {{scene3d::TViewBtn::dzmt, "after the fit"},
                 {scene3d::TViewBtn::d090, "after a view preset"}};
  for (const auto &press : presses) {
    QTest::mouseClick(nav->Button(press.button), Qt::LeftButton);
    ASSERT_TRUE(test::ServePostedEvents());
    ExpectTheLuminaireShows(press.when);
  }
}

// The demo's lights against its background: in every display mode the bar's top face stands
// out, the shaded one by at least 48 levels in each channel.
TEST_F(MainWindowViewGLTest, EveryDisplayModeShowsTheBarsFaceAgainstTheDemoBackground) {
  StartAndWaitForTheTimedRebuild();
  const auto &s = core::ProgramSettings();
  const QColor back =
      QColor::fromRgbF(static_cast<float>(s.BackR), static_cast<float>(s.BackG), static_cast<float>(s.BackB));
  const struct {
    void (scene3d::TOJO::*set)();
    const char *mode;
    int least;
  } modes[] = {{&scene3d::TOJO::SetShadedMode, "shaded", 48},
               {&scene3d::TOJO::SetGreyShadedMode, "grey shaded", 4},
               {&scene3d::TOJO::SetRenderedMode, "rendered", 48}};
  for (const auto &m : modes) {
    (scene->*m.set)();
    scene->FitView();
    gl->grabFramebuffer();
    const QImage frame = gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // The top face of the body, a quarter along side 1 (its middle carries a red mark).
    double wx = 0, wy = 0, depth = 0;
    ASSERT_TRUE(scene->WorldToScreen(300, 0, 30, wx, wy, depth)) << m.mode;
    const double ratio = frame.width() / static_cast<double>(gl->width());
    const QColor face = frame.pixelColor(static_cast<int>(wx * ratio), static_cast<int>(wy * ratio));
    EXPECT_EQ(frame.pixelColor(1, 1).rgb(), back.rgb()) << m.mode;
    EXPECT_GE(std::abs(face.red() - back.red()), m.least) << m.mode;
    EXPECT_GE(std::abs(face.green() - back.green()), m.least) << m.mode;
    EXPECT_GE(std::abs(face.blue() - back.blue()), m.least) << m.mode;
  }
}

// A wheel zoom made before the first status text survives that text: the view keeps its size
// and so its zoom.
TEST_F(MainWindowViewGLTest, AWheelZoomSurvivesTheFirstStatusText) {
  StartAndWaitForTheTimedRebuild();
  const QSize size = gl->size();
  const QPoint centre(gl->width() / 2, gl->height() / 2);
  QWheelEvent wheel(QPointF(centre), gl->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(gl, &wheel);
  ASSERT_TRUE(test::ServePostedEvents());
  const double zoomed = scene->UnitsPerPixel();
  QTest::mouseMove(gl, QPoint(7, 7));
  QMouseEvent move(QEvent::MouseMove, QPointF(7, 7), gl->mapToGlobal(QPointF(7, 7)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(gl, &move);
  ASSERT_TRUE(test::ServePostedEvents());
  EXPECT_EQ(gl->size(), size);
  EXPECT_EQ(scene->UnitsPerPixel(), zoomed);
}

// The L at 45 degrees after Zoom all: the scene box fits in the middle, at the oblique preset's
// margin of 5 pixels where it is tightest, and nothing drawn, neither the luminaire nor a length
// label, reaches the view's border.
TEST_F(MainWindowViewGLTest, ZoomAllOnTheLAt45DegreesFitsWithWholeLabels) {
  StartAndWaitForTheTimedRebuild();
  config::SetAttributeValue(config::FindAttribute("TOPOLOGIA"), "L");
  config::Aggregate().InvalidateIndexes();
  window->HandleConfiguratorMessage(ui::kCodeRebuild);
  scene3d::TBvDrivePanel *nav = window->SymbolDrivePanel();
  for (const auto button : {scene3d::TViewBtn::d045, scene3d::TViewBtn::dzmt}) {
    QTest::mouseClick(nav->Button(button), Qt::LeftButton);
    ASSERT_TRUE(test::ServePostedEvents());
  }
  const QImage frame = gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(frame.size(), gl->size());

  double x1, y1, z1, x2, y2, z2;
  ASSERT_TRUE(scene->GetSceneExtents(x1, y1, z1, x2, y2, z2));
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (int i = 0; i < 8; ++i) {
    double wx, wy, depth;
    ASSERT_TRUE(scene->WorldToScreen((i & 1) ? x2 : x1, (i & 2) ? y2 : y1, (i & 4) ? z2 : z1, wx, wy, depth));
    left = std::min(left, wx);
    top = std::min(top, wy);
    right = std::max(right, wx);
    bottom = std::max(bottom, wy);
  }
  EXPECT_NEAR(left, gl->width() - right, 1.5);
  EXPECT_NEAR(top, gl->height() - bottom, 1.5);
  EXPECT_NEAR(std::min(left, top), 5, 1.5);

  const QRgb back = frame.pixel(gl->width() / 2, 0);
  int touching = 0;
  for (int x = 0; x < frame.width(); ++x)
    touching += (frame.pixel(x, 0) != back) + (frame.pixel(x, frame.height() - 1) != back);
  for (int y = 0; y < frame.height(); ++y)
    touching += (frame.pixel(0, y) != back) + (frame.pixel(frame.width() - 1, y) != back);
  EXPECT_EQ(touching, 0);
}

// In imperial units the side's length label reads feet and stands beside the middle of its
// side, in the view and on the drawing report's picture, not pushed against an edge.
TEST_F(MainWindowViewGLTest, InImperialUnitsTheLengthLabelReadsFeetBesideItsSidesMiddle) {
  core::ProgramSettings().UnitaMisura = 1;
  StartAndWaitForTheTimedRebuild();
  const double length =
      std::stod(config::Aggregate().Attribute(config::FindAttribute("LUNGH1")).currentValue); // mm
  const std::vector<scene3d::TSideLengthLabel> labels = scene3d::SideLengthLabelPlacement();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_NEAR(labels[0].x, length / 2, 1);
  EXPECT_EQ(labels[0].text,
            platform::ApplyDecimalSeparator(core::FormatFloat("0.#", core::MmToFeet(length)),
                                            platform::CurrentRegionalSettings().decimalSeparator));
  scene->SetWireframeMode();

  // What the labels add to a picture, and where the label's world point falls in it.
  const auto expectBesideTheMiddle = [&](const QImage &with, const QImage &without, QPointF at,
                                         const char *where) {
    const QRect r = Changed(without, with);
    ASSERT_FALSE(r.isEmpty()) << where;
    EXPECT_NEAR(r.left(), at.x(), 30) << where;
    EXPECT_NEAR(r.bottom(), at.y(), 30) << where;
    EXPECT_GT(r.left(), 1) << where;
    EXPECT_LT(r.right(), with.width() - 2) << where;
    EXPECT_GT(r.top(), 1) << where;
  };
  const auto project = [&] {
    double x = 0, y = 0, depth = 0;
    EXPECT_TRUE(scene->WorldToScreen(labels[0].x, labels[0].y, 0, x, y, depth));
    return QPointF(x, y);
  };
  const auto screen = [&] {
    scene->SetRedrawNeeded(true);
    gl->grabFramebuffer();
    scene->SetRedrawNeeded(true);
    return gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const QSize size(300, 200);
  QPointF onPicture;
  const auto picture = [&] {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    scene3d::TSymbolViewForm form{window->SymbolDrivePanel(), window->SymbolDrawPanel()};
    scene3d::RenderSymbolViewToCanvas(
        form, &painter, {0, 0, size.width(), size.height()},
        [&](QPainter *canvas, const graphics::TGrRect &rect, scene3d::TSymbolViewForm &f) {
          scene3d::ReportViewCallback(canvas, rect, f);
          onPicture = project();
        },
        size);
    return image;
  };
  // The view's projection holds until the picture takes the scene over.
  const QImage viewWith = screen();
  const QPointF onScreen = project();
  const QImage pictureWith = picture();
  auto groups = std::move(config::ElementGroupList());
  const QImage viewWithout = screen(), pictureWithout = picture();
  config::ElementGroupList() = std::move(groups);
  expectBesideTheMiddle(viewWith, viewWithout, onScreen, "view");
  expectBesideTheMiddle(pictureWith, pictureWithout, onPicture, "drawing sheet");
  core::ProgramSettings().UnitaMisura = 0;
}

} // namespace
