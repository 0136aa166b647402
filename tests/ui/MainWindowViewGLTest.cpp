// The main window's 3-D view as the user sees it, on a real display (Xvfb, Mesa): the demo
// window made as the program's start makes it (the start-up search on FEN24RB, then the timed
// rebuild), shown at its own size; the view's framebuffer is read back and the part of it that
// the window shows must hold the luminaire, also after the navigation panel's fit and a view
// preset.
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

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

  static void Pump(int ms, const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done()))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  // The window as the program starts it, with the demo ini's symbol folder and view background,
  // shown; returns after the redraw timer's rebuild and a paint of the view.
  void StartAndWaitForTheTimedRebuild() {
    window = std::make_unique<ui::TSchedaCatalogo>();
    ASSERT_EQ(config::Aggregate().Header().name, "FEN24RB");
    auto &settings = core::ProgramSettings();
    settings.Symbols = ".\\Symbols\\";
    settings.WorkingFolder = home.Path().string() + "/";
    settings.BackR = 0.2, settings.BackG = 0.2, settings.BackB = 0.25;
    gl = window->SymbolDrawPanel()->GLPanel();
    scene = window->SymbolDrivePanel()->TJComp();
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(scene, nullptr);
    int rebuilds = 0;
    window->RebuildCompositionHook = [&] { ++rebuilds; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The redraw timer's rebuild clears AggregateChanged.
    Pump(5000, [&] { return rebuilds > 0 && window->AggregateChanged == 0; });
    ASSERT_GE(rebuilds, 1);
    ASSERT_EQ(window->AggregateChanged, 0);
    ASSERT_FALSE(window->findChild<QTimer *>("tmDisegna")->isActive());
    ASSERT_GT(scene->GetSymbolCount(), 0);
    Pump(300, nullptr);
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
    Pump(300, nullptr);
    ExpectTheLuminaireShows(press.when);
  }
}

} // namespace
