// Selecting a branch with the mouse in the symbol view, on a real display (Xvfb, Mesa): the
// view is wired as the main window wires it, with the symbol selection as its fore-process, a
// branch tree of two nodes and boxes of branches 1, 2 and 0 where the tests click and drag.
#include "config/AggregateRecords.h"
#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/kernel/GrState.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "photometry/InstanceStore.h"
#include "scene3d/DrawCommandMode.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/CompiledDrawingCache.h"
#include "scene3d/model/OJO.h"
#include "support/EventWait.h"
#include "support/TempDir.h"
#include "ui/SymbolSelection.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace fendrel;
using namespace fendrel::scene3d;
using graphics::TBvOglPanel;

namespace {

struct SymbolSelectionGLTest : ::testing::Test {
  fendrel::test::TempDir home;
  QWidget window;
  QTreeWidget branches;
  TBvDrivePanel *nav = nullptr;
  graphics::TBvDrawPanel *draw = nullptr;
  TBvOglPanel *gl = nullptr;
  TOJO *scene = nullptr;
  std::int32_t selectedBranch = 7;
  std::vector<int> clickedNodes;
  ui::TSymbolSelection selection;
  // Elements of branches 1, 2 and 0; the fourth is branch 2's as well.
  config::ElementRecord elements[4];
  int draws = 0;

  SymbolSelectionGLTest() {
    core::ProgramFolder() = home.Path().string() + "/";
    std::filesystem::create_directories(home / "Symbols");
    graphics::AllocateGraphicsState();
    core::SetTextProvider([](int id) { return "T" + std::to_string(id); });
    DrawCommandScene() = nullptr;
    for (const char *name : {"Branch 1", "Branch 2"})
      branches.addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromLatin1(name))));
    const int holders[] = {1, 2, 0, 2};
    for (int i = 0; i < 4; ++i)
      elements[i].holder2 = holders[i];

    window.resize(420, 260);
    nav = new TBvDrivePanel(&window);
    nav->setGeometry(0, 0, 60, 250);
    draw = new graphics::TBvDrawPanel(&window);
    draw->setGeometry(60, 0, 350, 250);
    selection.drawPanel = draw;
    selection.navPanel = nav;
    selection.selectedBranch = &selectedBranch;
    selection.branchTree = &branches;
    selection.branchNodeClicked = [this](QTreeWidget *tree, QTreeWidgetItem *node) {
      clickedNodes.push_back(tree->indexOfTopLevelItem(node));
    };
    selection.statusOwner = &window;
    WireSymbolView(draw, nav, &window, [this](TBvOglPanel *panel) {
      draw->SetGLPanCursor();
      ui::SymbolViewMouseEvent(selection, panel);
    });
    gl = draw->GLPanel();
    scene = nav->TJComp();
    auto paint = gl->OnGLDraw;
    gl->OnGLDraw = [this, paint](TBvOglPanel *sender) {
      ++draws;
      paint(sender);
    };
  }
  ~SymbolSelectionGLTest() override {
    delete nav;
    delete draw;
  }

  static geometry::TMatrix4 At(double x) {
    geometry::TMatrix4 m = geometry::IdentityMatrix4;
    m.m[3][0] = x;
    return m;
  }

  // Boxes of 100 by 60 by 40: branch 1 at x 0, branch 2 at x 300, branch 0 at x 600, and a
  // symbol that is no drawing symbol (branch 2's element) over the branch 1 box, added last so
  // that its hit comes first.
  void ShowBoxes() {
    ASSERT_TRUE(dxf::OpenCompiledDrawingForWrite(home / "Symbols" / "BOX.cxf"));
    dxf::CxfWriter().CxfOutputOn = true;
    dxf::CxfWriter().CurrentColour = -1;
    dxf::CxfWriter().CurrentLineType = -1;
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 3);
    dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}, true, 0);
    dxf::CxfFace(0, {0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, true, 0);
    dxf::CloseCompiledDrawingForWrite(true);
    dxf::CxfWriter().CxfOutputOn = false;
    const double xs[] = {0, 300, 600, 0};
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t kind = i == 3 ? 5 : kDrawingSymbol;
      ASSERT_EQ(scene->AddSymbol(kind, ".\\Symbols\\", ".\\Symbols\\", "BOX.DXF", i + 1, i + 1, 10, 20, 30,
                                 255, At(xs[i]), &elements[i], true),
                i);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, fendrel::test::kEventWaitLimitMs));
    ASSERT_TRUE(fendrel::test::WaitUntil([&] { return draws > 0; }));
    ASSERT_GT(draws, 0);
    scene->FitView();
    const int painted = draws;
    gl->grabFramebuffer();
    ASSERT_GT(draws, painted);
    ASSERT_TRUE(scene->IsReady());
  }

  QPoint ScreenOf(double x, double y, double z) const {
    double sx = 0, sy = 0, depth = 0;
    EXPECT_TRUE(scene->WorldToScreen(x, y, z, sx, sy, depth));
    return {static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy))};
  }
  // The centre of box i's top face on the panel.
  QPoint BoxCentre(double x) const { return ScreenOf(x + 50, 30, 40); }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), gl->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &e);
  }
  void Click(QPoint p) {
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  std::vector<int> Highlighted() const {
    std::vector<int> on;
    for (int i = 0; i < scene->GetSymbolCount(); ++i) {
      tj_symbol *s = nullptr;
      if (scene->GetSymbolRecord(i, s) && s && s->highlight) on.push_back(i);
    }
    return on;
  }
};

TEST(SymbolSelection, ThePickWindowIsTheRectanglesRoundedCentreAndSize) {
  struct TCase {
    int x1, y1, x2, y2;
    ui::TPickWindow w;
  } cases[] = {
      {10, 20, 10, 20, {10, 20, 1, 1}},   {10, 20, 30, 60, {20, 40, 20, 40}},
      {30, 60, 10, 20, {20, 40, 20, 40}}, {0, 0, 5, 3, {2, 2, 5, 3}},
      {0, 0, 7, 1, {4, 0, 7, 1}},         {-3, 4, 4, -3, {0, 0, 7, 7}},
  };
  for (const TCase &c : cases) {
    const ui::TPickWindow w = ui::PickWindowOf(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(w.x, c.w.x) << c.x1 << "," << c.x2;
    EXPECT_EQ(w.y, c.w.y) << c.y1 << "," << c.y2;
    EXPECT_EQ(w.width, c.w.width);
    EXPECT_EQ(w.height, c.w.height);
  }
}

TEST_F(SymbolSelectionGLTest, ClickingEmptySpaceKeepsTheBranch) {
  ShowBoxes();
  selectedBranch = 2;
  Click(ScreenOf(200, -200, 0));
  EXPECT_EQ(selectedBranch, 2);
  EXPECT_TRUE(clickedNodes.empty());
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_FALSE(SymbolViewDragFlag());
  // The view's own pick set is back for hovering and hook selection.
  EXPECT_EQ(scene->PickSet, kSymbolViewPickSet);
}

TEST_F(SymbolSelectionGLTest, AClickSelectsTheBranchOfTheDrawingSymbolAndItsNode) {
  ShowBoxes();
  Click(BoxCentre(300));
  EXPECT_EQ(selectedBranch, 2);
  EXPECT_EQ(Highlighted(), (std::vector<int>{1, 3}));
  EXPECT_EQ(branches.currentItem(), branches.topLevelItem(1));
  EXPECT_EQ(clickedNodes, std::vector<int>{1});
  // The same branch again changes no highlight: nothing more is clicked.
  Click(BoxCentre(300));
  EXPECT_EQ(clickedNodes, std::vector<int>{1});
}

TEST_F(SymbolSelectionGLTest, BranchZeroRemovesEveryHighlightAndSelectsNoNode) {
  ShowBoxes();
  Click(BoxCentre(300));
  ASSERT_EQ(selectedBranch, 2);
  ASSERT_FALSE(Highlighted().empty());
  clickedNodes.clear();
  Click(BoxCentre(600));
  EXPECT_EQ(selectedBranch, 0);
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_TRUE(clickedNodes.empty());
  EXPECT_EQ(branches.currentItem(), branches.topLevelItem(1)); // left as it was
}

TEST_F(SymbolSelectionGLTest, ADragSelectsTheBranchOfTheFirstDrawingSymbolHit) {
  ShowBoxes();
  // Over the branch 1 box, under which the last symbol (branch 2's, not a drawing) lies first.
  const QPoint centre = BoxCentre(0);
  Drag(centre - QPoint(3, 3), centre + QPoint(3, 3));
  EXPECT_EQ(selectedBranch, 1);
  EXPECT_EQ(Highlighted(), std::vector<int>{0});
  EXPECT_EQ(clickedNodes, std::vector<int>{0});
  EXPECT_FALSE(SymbolViewDragFlag());
  // A drag over all boxes: the hits run from the last symbol back, so the branch 0 box is the
  // first drawing symbol.
  Drag(ScreenOf(-50, -100, 0), ScreenOf(750, 200, 40));
  EXPECT_EQ(selectedBranch, 0);
}

TEST_F(SymbolSelectionGLTest, OnlyAMoveWithTheButtonHeldIsADrag) {
  ShowBoxes();
  Mouse(QEvent::MouseMove, BoxCentre(300), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(SymbolViewDragFlag());
  Mouse(QEvent::MouseButtonPress, BoxCentre(300), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, BoxCentre(300) + QPoint(4, 4), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(SymbolViewDragFlag());
  Mouse(QEvent::MouseButtonRelease, BoxCentre(300) + QPoint(4, 4), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(SymbolViewDragFlag());
  EXPECT_EQ(selectedBranch, 2);
}

TEST_F(SymbolSelectionGLTest, AClickAfterHoveringStillSelects) {
  ShowBoxes();
  // Hovering turns the panel's rubber band on; a click that does not move then draws no band.
  Mouse(QEvent::MouseMove, BoxCentre(0), Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(gl->Mouse().RubberBox());
  Click(BoxCentre(0));
  EXPECT_EQ(selectedBranch, 1);
  EXPECT_EQ(clickedNodes, std::vector<int>{0});
  EXPECT_FALSE(SymbolViewDragFlag());
}

} // namespace
