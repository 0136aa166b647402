// Window-layout persistence and the foldable caption, with a real ini file.
#include "ui/widgets/ControlLayout.h"
#include "core/Log.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"
#include "ui/widgets/K9Lb00.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>

using namespace fendrel;
using namespace fendrel::ui;
using fendrel::test::TempDir;

namespace {

// Each test gets a fresh temporary directory and an ini path inside it; a test that never calls
// WriteIni or a save loads from a path where nothing has been written.
struct LayoutTest : ::testing::Test {
  TempDir dir;
  std::string ini = (dir.Path() / "Fendrel.ini").string();

  // Replaces the whole file with the given text; the temporary stream is flushed and closed at the
  // end of the statement, before any later read.
  void WriteIni(const std::string &text) { std::ofstream(ini) << text; }
  // Reads one key of the User section with the same ini class the layout code uses; an empty
  // optional shows that a key was never written.
  std::optional<std::string> Key(const std::string &key) {
    return platform::TIniFile(ini).ReadValue("User", key);
  }
};

// A title bar with its caption, inside a folding panel with its content.
struct FoldingPanel {
  // The owner's object name starts every key, as in SchedaCatalogo_Lb1_State, so the caption must
  // sit under the owner when the layout is saved or loaded.
  QWidget owner;
  QWidget *dad = new QWidget(&owner);
  QWidget *title = new QWidget(dad);
  QWidget *son = new QWidget(dad);
  QWidget *splitter = new QWidget(&owner);
  TK9Lb00 *caption = new TK9Lb00(title);

  // The title is an 18 px strip at the top of the panel and the content fills the rest, with the
  // splitter just below the panel: a height of 120 gives the content 102 px, the room the splitter
  // gains when the panel folds.
  explicit FoldingPanel(int dadHeight) {
    owner.setObjectName("SchedaCatalogo");
    title->setObjectName("PanelTitle");
    caption->setObjectName("Lb1");
    caption->setText("Attributes");
    caption->PanelTitle = title;
    caption->PanelDad = dad;
    caption->PanelSon = son;
    dad->setGeometry(0, 0, 200, dadHeight);
    title->setGeometry(0, 0, 200, 18);
    son->setGeometry(0, 18, 200, dadHeight - 18);
    splitter->setGeometry(0, dadHeight, 200, 100);
  }
};

} // namespace

// A maximised form saves T and L as 0 and S as 2, and still writes a width; a fresh form with the
// same object name comes back maximised from those keys.
TEST_F(LayoutTest, MaximisedFormRoundTrip) {
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  form.setGeometry(40, 50, 640, 480);
  form.showMaximized();
  // Lets the maximised state and geometry settle before they are read for saving.
  QApplication::processEvents();
  SaveControlLayout(ini, &form, {&form});
  EXPECT_EQ(Key("SchedaCatalogo_SchedaCatalogo_T"), "0");
  EXPECT_EQ(Key("SchedaCatalogo_SchedaCatalogo_L"), "0");
  EXPECT_EQ(Key("SchedaCatalogo_SchedaCatalogo_S"), "2");
  EXPECT_TRUE(Key("SchedaCatalogo_SchedaCatalogo_W").has_value());

  QWidget again;
  again.setObjectName("SchedaCatalogo");
  LoadControlLayout(ini, &again, {&again});
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

// One save writes the form and its panel into the User section without touching the Login section
// or the comment above it; only the form gets an S key, 0 for a normal window.
TEST_F(LayoutTest, NormalFormAndControlsRoundTripInOneWrite) {
  WriteIni("; log-in settings\n[Login]\nUser=anna\n");
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  QWidget *panel = new QWidget(&form);
  panel->setObjectName("Panel1");
  panel->setGeometry(5, 6, 70, 80);
  form.setGeometry(30, 40, 500, 400);
  SaveControlLayout(ini, &form, {&form, panel});
  EXPECT_EQ(Key("SchedaCatalogo_Panel1_W"), "70");
  EXPECT_EQ(Key("SchedaCatalogo_Panel1_L"), "5");
  EXPECT_FALSE(Key("SchedaCatalogo_Panel1_S").has_value());
  EXPECT_EQ(Key("SchedaCatalogo_SchedaCatalogo_S"), "0");
  // The other settings and their comment stay.
  EXPECT_EQ(platform::TIniFile(ini).ReadString("Login", "User", ""), "anna");
  std::ifstream in(ini);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "; log-in settings");

  QWidget form2;
  form2.setObjectName("SchedaCatalogo");
  QWidget *panel2 = new QWidget(&form2);
  panel2->setObjectName("Panel1");
  LoadControlLayout(ini, &form2, {&form2, panel2});
  EXPECT_EQ(panel2->geometry(), QRect(5, 6, 70, 80));
  EXPECT_EQ(form2.size(), QSize(500, 400));
}

// With no stored keys, the designed geometry stays.
TEST_F(LayoutTest, MissingKeysKeepTheDesignLayout) {
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  QWidget *panel = new QWidget(&form);
  panel->setObjectName("Panel1");
  panel->setGeometry(11, 12, 130, 140);
  LoadControlLayout(ini, &form, {panel});
  EXPECT_EQ(panel->geometry(), QRect(11, 12, 130, 140));
}

// A left of 100000 and a top of 90000 lie beyond the desktop, so the position falls back to 0,0
// while the stored 300x200 still applies.
TEST_F(LayoutTest, PositionBeyondTheDesktopComesBackAtZero) {
  WriteIni("[User]\nSchedaCatalogo_SchedaCatalogo_L=100000\nSchedaCatalogo_SchedaCatalogo_T=90000\n"
           "SchedaCatalogo_SchedaCatalogo_W=300\nSchedaCatalogo_SchedaCatalogo_H=200\n");
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  LoadControlLayout(ini, &form, {&form});
  EXPECT_EQ(form.x(), 0);
  EXPECT_EQ(form.y(), 0);
  EXPECT_EQ(form.size(), QSize(300, 200));
}

// The bad width also keeps the valid height of 90 from being applied: the designed 30x40 stays,
// and exactly one log line names the bad value.
TEST_F(LayoutTest, DamagedValueIsLoggedAndIgnored) {
  WriteIni("[User]\nSchedaCatalogo_Panel1_W=wide\nSchedaCatalogo_Panel1_H=90\n");
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  QWidget *panel = new QWidget(&form);
  panel->setObjectName("Panel1");
  panel->setGeometry(1, 2, 30, 40);
  core::ScopedLogCapture log;
  LoadControlLayout(ini, &form, {panel});
  EXPECT_EQ(panel->geometry(), QRect(1, 2, 30, 40));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("not a whole number"));
}

// A panel only 20 high folds, but the save leaves the earlier State=0 and SplitHeight=7 as they
// were; a 120 high panel folded writes State=120, and loading that folds a new panel.
TEST_F(LayoutTest, SmallFoldWritesNoStateKeys) {
  WriteIni("[User]\nSchedaCatalogo_Lb1_State=0\nSchedaCatalogo_Lb1_SplitHeight=7\n");
  FoldingPanel p(20);
  p.caption->setParent(&p.owner); // the caption's owner names the keys
  p.caption->TogglePanel();
  // The saved height is the panel's height before folding.
  ASSERT_EQ(p.caption->SavedHeight(), 20);
  SaveControlLayout(ini, &p.owner, {p.caption});
  EXPECT_EQ(Key("SchedaCatalogo_Lb1_State"), "0");
  EXPECT_EQ(Key("SchedaCatalogo_Lb1_SplitHeight"), "7");

  FoldingPanel big(120);
  big.caption->setParent(&big.owner);
  big.caption->TogglePanel();
  SaveControlLayout(ini, &big.owner, {big.caption});
  EXPECT_EQ(Key("SchedaCatalogo_Lb1_State"), "120");

  FoldingPanel restored(120);
  restored.caption->setParent(&restored.owner);
  LoadControlLayout(ini, &restored.owner, {restored.caption});
  EXPECT_EQ(restored.caption->SavedHeight(), 120);
  EXPECT_TRUE(restored.son->isHidden());
  EXPECT_EQ(restored.caption->Glyph()->text(), TK9Lb00::kGlyphFolded);
}

// A stored form size larger than the screen comes back as the primary screen's available size, and
// the small stored left and top are kept; the panel's size and left stay within the virtual
// desktop, and its top of 2 is kept.
TEST_F(LayoutTest, HugeSizesAndPositionsAreCutToTheScreen) {
  WriteIni("[User]\nSchedaCatalogo_SchedaCatalogo_W=100000000\nSchedaCatalogo_SchedaCatalogo_H=90000000\n"
           "SchedaCatalogo_SchedaCatalogo_L=3\nSchedaCatalogo_SchedaCatalogo_T=4\n"
           "SchedaCatalogo_Panel1_W=2000000000\nSchedaCatalogo_Panel1_H=70000000\n"
           "SchedaCatalogo_Panel1_L=80000000\nSchedaCatalogo_Panel1_T=2\n");
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  QWidget *panel = new QWidget(&form);
  panel->setObjectName("Panel1");
  LoadControlLayout(ini, &form, {&form, panel});
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(form.size(), screen->availableGeometry().size());
  EXPECT_EQ(form.pos(), QPoint(3, 4));
  EXPECT_LE(panel->width(), screen->virtualGeometry().width());
  EXPECT_LE(panel->height(), screen->virtualGeometry().height());
  EXPECT_LE(panel->x(), screen->virtualGeometry().width());
  EXPECT_EQ(panel->y(), 2);
}

// A control's stored size is cut to its parent's, which the form restored first: a control
// larger than its form would only be cut off.
TEST_F(LayoutTest, AControlsSizeIsCutToItsParent) {
  // The form is restored first to 300x200. Panel1's 5000 wide becomes 300 and its 150 high stays.
  // Panel2, inside Panel1, keeps its 120 width, and its 4000 high is cut to Panel1's 150. Panel3
  // fits and stays 90x80. The list gives parents before their children.
  WriteIni("[User]\nSchedaCatalogo_SchedaCatalogo_W=300\nSchedaCatalogo_SchedaCatalogo_H=200\n"
           "SchedaCatalogo_Panel1_W=5000\nSchedaCatalogo_Panel1_H=150\n"
           "SchedaCatalogo_Panel2_W=120\nSchedaCatalogo_Panel2_H=4000\n"
           "SchedaCatalogo_Panel3_W=90\nSchedaCatalogo_Panel3_H=80\n");
  QWidget form;
  form.setObjectName("SchedaCatalogo");
  QWidget *panel1 = new QWidget(&form);
  panel1->setObjectName("Panel1");
  QWidget *panel2 = new QWidget(panel1);
  panel2->setObjectName("Panel2");
  QWidget *panel3 = new QWidget(&form);
  panel3->setObjectName("Panel3");
  LoadControlLayout(ini, &form, {&form, panel1, panel2, panel3});
  EXPECT_EQ(form.size(), QSize(300, 200));
  EXPECT_EQ(panel1->size(), QSize(300, 150));
  EXPECT_EQ(panel2->size(), QSize(120, 150));
  EXPECT_EQ(panel3->size(), QSize(90, 80));
}

// Three columns stored at a small window come back in their shares of a splitter of another
// width, also where the middle one takes the new room by its stretch; a splitter of which a
// column has no stored width restores the stored ones as they are.
TEST_F(LayoutTest, SplitterColumnsKeepTheirSharesOfAnotherWidth) {
  // The stored widths add up to 790. At 1580 each doubles to 400, 800, 380, and at 790 they come
  // back as stored. In the Other case the middle column has no stored width: P1 and P3 keep 200
  // and 190, and the middle takes the remaining 810 of 1200.
  WriteIni("[User]\nSchedaCatalogo_P1_W=200\nSchedaCatalogo_P2_W=400\nSchedaCatalogo_P3_W=190\n");
  struct Case {
    const char *middle;
    int width;
    QList<int> sizes;
  };
  const Case cases[] = {
      {"P2", 1580, {400, 800, 380}}, {"P2", 790, {200, 400, 190}}, {"Other", 1200, {200, 810, 190}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    QWidget form;
    form.setObjectName("SchedaCatalogo");
    auto *splitter = new QSplitter(&form);
    // With no handle, the three sizes add up to exactly the splitter's width.
    splitter->setHandleWidth(0);
    std::vector<QWidget *> columns;
    for (const char *name : {"P1", c.middle, "P3"}) {
      columns.push_back(new QWidget(splitter));
      columns.back()->setObjectName(name);
    }
    splitter->setStretchFactor(1, 1);
    splitter->setGeometry(0, 0, c.width, 100);
    form.resize(c.width, 100);
    form.show();
    // The splitter must be laid out at its width before the stored shares are applied to it.
    QApplication::processEvents();
    LoadSplitterSizes(ini, &form, {&form, columns[0], columns[1], columns[2]});
    EXPECT_EQ(splitter->sizes(), c.sizes);
  }
}

// Folding shrinks the panel to the title's 18 px, hides the content and shows the folded glyph.
// Unfolding brings back 120 and resets the saved height to 0.
TEST(K9Lb00, FoldAndUnfold) {
  for (bool withSplitter : {false, true}) {
    FoldingPanel p(120);
    if (withSplitter) {
      // Only with the panel client-aligned and a splitter given does the splitter take the freed
      // 102 px while folded.
      SetClientAligned(p.dad, true);
      p.caption->PanelSplitter = p.splitter;
    }
    p.caption->TogglePanel();
    EXPECT_EQ(p.dad->height(), 18);
    EXPECT_TRUE(p.son->isHidden());
    EXPECT_EQ(p.caption->Glyph()->text(), TK9Lb00::kGlyphFolded);
    EXPECT_EQ(p.splitter->height(), withSplitter ? 100 + 102 : 100);
    p.caption->TogglePanel();
    EXPECT_EQ(p.dad->height(), 120);
    EXPECT_FALSE(p.son->isHidden());
    EXPECT_EQ(p.caption->SavedHeight(), 0);
    EXPECT_EQ(p.splitter->height(), 100);
    EXPECT_EQ(p.caption->Glyph()->text(), TK9Lb00::kGlyphUnfolded);
  }
}

// The glyph sits 14 px left of the caption and 2 px above it, 5 px taller than it, and shares the
// caption's parent.
TEST(K9Lb00, GlyphFollowsTheCaption) {
  FoldingPanel p(120);
  p.caption->SetBounds(30, 4, 80, 14);
  EXPECT_EQ(p.caption->Glyph()->x(), 30 - 14);
  EXPECT_EQ(p.caption->Glyph()->y(), 4 - 2);
  EXPECT_EQ(p.caption->Glyph()->height(), 14 + 5);
  EXPECT_EQ(p.caption->Glyph()->parentWidget(), p.caption->parentWidget());
  // Without its panels the caption folds nothing.
  TK9Lb00 lone;
  // A caption without a panel title, panel or content does nothing when toggled.
  lone.TogglePanel();
  EXPECT_EQ(lone.SavedHeight(), 0);
}
