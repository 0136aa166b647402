// The main window as the user sees it, shown on a real display (Xvfb, Mesa): the group
// panels' fold, pages that never scroll, every visible command with a picture or text and a
// handler, the menus and commands from the keyboard, the window shown once painted, no empty
// panel or lone caption, the navigation panel's nine buttons, the title strip and line picture
// as links, the layout a second window gets back, and the page a report preview shows.
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "graphics/panels/DrawPanel.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/ShellOpen.h"
#include "platform/qt/QtPrompt.h"
#include "scene3d/DrivePanel.h"
#include "support/EventWait.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/MakerWebLinks.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"
#include "ui/widgets/K9Lb00.h"
#include "ui/widgets/MenuMnemonics.h"
#include "ui/widgets/ShowOncePainted.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class MainWindowShown : public ::testing::Test {
protected:
  void Open(int compoSpeciale = 0) {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), compoSpeciale, error)) << error;
    test::TMainWindowDemo::InstallSymbols(home.Path());
    // The line pictures of the demo data home.
    fs::copy(fs::path(FENDREL_SOURCE_DIR) / "data/demo/files/Drawings", home / "Drawings",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto &settings = core::ProgramSettings();
    settings.Symbols = ".\\Symbols\\";
    settings.Drawings = (home / "Drawings").string();
  }
  void TearDown() override { demo.Close(); }

  std::string LoadedAggregate() {
    return config::Aggregate().Allocated() ? config::Aggregate().Header().name : std::string();
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
};

const ui::TAttributeControlRecord *RecordOf(ui::TSchedaCatalogo &w, const std::string &code) {
  const int a = config::FindAttribute(code);
  for (const auto &r : w.AttributeControls()->Records())
    if (r.AttrIndex == a) return &r;
  return nullptr;
}

// The start as the program makes it: the window shown, then the redraw the start left pending.
void StartShown(ui::TSchedaCatalogo &window, QSize size = {1018, 647}) {
  window.resize(size);
  window.show();
  auto *redraw = window.findChild<QTimer *>("tmDisegna");
  // Waits for the timer's event, not for a time.
  test::WaitUntil([&] { return !redraw->isActive(); });
  QApplication::processEvents();
}

bool InsideAPanelOfItsOwn(const QAbstractButton *button) {
  // The navigation panel's buttons act on the mouse press (its own event), tab-bar scrollers and
  // spin arrows belong to their control.
  for (const QWidget *w = button->parentWidget(); w; w = w->parentWidget())
    if (dynamic_cast<const scene3d::TBvDrivePanel *>(w)) return true;
  return qobject_cast<const QTabBar *>(button->parentWidget()) != nullptr;
}

void Click(QWidget *widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
  QApplication::processEvents();
}

// Gives the window the activation back and waits until the window system has done it (no
// window manager runs on the test display to do it after a box closes).
bool Activate(QWidget &window) {
  window.activateWindow();
  return test::WaitUntil([&] { return QApplication::activeWindow() == &window; });
}

// The user before each message box of the real prompt: once the box shows, it gets the
// activation (what a window manager gives it), and then Enter on the box's focus. Each box's
// text is noted, with where the application's and the window's focus stood while it was up.
class TEnterOnEveryBox : public QObject {
public:
  struct TShown {
    QString text;
    QWidget *applicationFocus = nullptr, *windowFocus = nullptr;
  };

  explicit TEnterOnEveryBox(QWidget &window) : window_(window) {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(0);
  }
  std::vector<TShown> shown;

private:
  void Look() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == answered_) return;
    if (QApplication::activeWindow() != box) {
      if (activated_ != box) box->activateWindow();
      activated_ = box;
      return;
    }
    answered_ = box;
    shown.push_back({box->text(), QApplication::focusWidget(), window_.focusWidget()});
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
  }

  QWidget &window_;
  QTimer poll_;
  QPointer<QMessageBox> activated_, answered_;
};

// WCAG contrast ratio of two colours.
double Contrast(const QColor &a, const QColor &b) {
  const auto luminance = [](const QColor &c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(MainWindowShown, TheGroupCaptionFoldsItsPanelAndTheGroupsBelowFollow) {
  Open();
  ui::TSchedaCatalogo window;
  window.show();
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  QApplication::processEvents();
  ui::TAttributeControls &controls = *window.AttributeControls();
  QWidget *first = controls.GroupPanel(0), *second = controls.GroupPanel(1);
  QWidget *title = window.findChild<QWidget *>("paTit1");
  ui::TK9Lb00 *caption = controls.GroupTitle(0);
  ASSERT_TRUE(title && first->isVisible() && second->isVisible());
  const int unfolded = first->height(), secondTop = second->y();
  ASSERT_GT(unfolded, title->height());

  // The glyph shows inside the bar, left of the caption.
  QLabel *glyph = caption->Glyph();
  EXPECT_TRUE(glyph->isVisible());
  EXPECT_EQ(glyph->parentWidget(), title);
  EXPECT_GE(glyph->x(), 0);
  EXPECT_LE(glyph->geometry().right(), caption->x());
  EXPECT_EQ(glyph->text(), ui::TK9Lb00::kGlyphUnfolded);

  Click(caption);
  EXPECT_EQ(first->height(), title->height());
  EXPECT_EQ(second->y(), secondTop - (unfolded - title->height()));
  EXPECT_EQ(glyph->text(), ui::TK9Lb00::kGlyphFolded);
  EXPECT_TRUE(glyph->isVisible());

  // A refresh keeps the fold; the next click unfolds to the full height.
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  QApplication::processEvents();
  EXPECT_EQ(first->height(), title->height());
  Click(caption);
  EXPECT_EQ(first->height(), unfolded);
  EXPECT_EQ(second->y(), secondTop);
  EXPECT_EQ(glyph->text(), ui::TK9Lb00::kGlyphUnfolded);

  // Under the mouse the caption turns white on a bar where white reads; black again after.
  const QColor bar = title->palette().color(QPalette::Window);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(caption, &enter);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_GE(Contrast(bar, Qt::white), 3.0);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(caption, &leave);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_GE(Contrast(bar, Qt::black), 3.0);
}

TEST_F(MainWindowShown, NoPageScrollsAndTheMeasureShowsWholeInSmallAndLargeWindows) {
  Open();
  for (const QSize size : {QSize(800, 560), QSize(1018, 647), QSize(1600, 1000)}) {
    ui::TSchedaCatalogo window;
    window.resize(size);
    window.show();
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    QApplication::processEvents();
    ui::TAttributeControls &controls = *window.AttributeControls();
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    for (int g = 0; g < ui::kControlGroupCount; ++g) {
      if (!controls.GroupPanel(g)->isVisible()) continue;
      for (int p = 0; p < ui::kControlGroupPages[static_cast<std::size_t>(g)]; ++p) {
        QScrollArea *page = controls.Page(g, p);
        if (page->widget()->children().isEmpty()) continue;
        controls.PageControl(g)->setCurrentWidget(page);
        QApplication::processEvents();
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << at << " " << page->objectName().toStdString();
        EXPECT_EQ(page->verticalScrollBar()->maximum(), 0) << at << " " << page->objectName().toStdString();
      }
      controls.PageControl(g)->setCurrentIndex(0);
    }
    QApplication::processEvents();
    const auto *length = RecordOf(window, "LUNGH1");
    ASSERT_TRUE(length && length->ValueEdit && length->MaxLabel) << at;
    auto *column = window.findChild<QScrollArea *>("sbPanel10");
    ASSERT_NE(column, nullptr);
    for (QWidget *part :
         std::initializer_list<QWidget *>{length->CaptionLabel, length->ValueEdit, length->MinLabel,
                                          length->DashLabel, length->MaxLabel}) {
      ASSERT_TRUE(part->isVisible()) << at;
      const QRect inColumn(part->mapTo(column->viewport(), QPoint(0, 0)), part->size());
      EXPECT_GE(inColumn.left(), 0) << at << " " << part->objectName().toStdString();
      EXPECT_LE(inColumn.right(), column->viewport()->width() - 1) << at;
      // The label's text fits the label.
      if (auto *label = qobject_cast<QLabel *>(part)) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << at;
      }
    }
    EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0) << at;
  }
}

TEST_F(MainWindowShown, EveryVisibleCommandShowsAPictureOrTextAndHasAHandler) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  EXPECT_TRUE(window.findChild<QTabBar *>("tbMain")->isVisible());
  auto *tabs = window.findChild<QTabBar *>("tbMain");
  EXPECT_EQ(tabs->count(), 3);
  // Shown whole: as tall as its tabs, inside the window.
  EXPECT_GE(tabs->height(), tabs->sizeHint().height());
  EXPECT_GT(tabs->sizeHint().height(), 0);
  EXPECT_EQ(window.childAt(tabs->mapTo(&window, tabs->tabRect(0).center())), tabs);

  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  std::vector<QAbstractButton *> buttons;
  for (const char *page : {"cfReport", "cfReportDraw", "pgMainConf"}) {
    pages->setCurrentWidget(window.findChild<QWidget *>(page));
    QApplication::processEvents();
    for (QAbstractButton *button : pages->currentWidget()->findChildren<QAbstractButton *>())
      if (button->isVisible() && button->isEnabled() && !InsideAPanelOfItsOwn(button) &&
          std::find(buttons.begin(), buttons.end(), button) == buttons.end())
        buttons.push_back(button);
  }
  for (QAbstractButton *button : window.findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
    if (button->isVisible()) buttons.push_back(button);
  ASSERT_GE(buttons.size(), 13u); // 5 + 1 report tools, 5 drawing-report tools, the window's buttons
  EXPECT_TRUE(
      window.findChild<QWidget *>("pnInfo")->isAncestorOf(window.findChild<QWidget *>("btExportSorbeCSV")));
  std::vector<QAction *> actions;
  for (QAction *top : window.menuBar()->actions())
    for (QAction *action : top->menu()->actions())
      if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->menu())
        actions.push_back(action);
  ASSERT_FALSE(actions.empty());

  for (QAbstractButton *button : buttons) {
    const std::string name = button->objectName().toStdString();
    EXPECT_TRUE(!button->icon().isNull() || !button->text().isEmpty()) << name;
    if (button->text().isEmpty()) {
      EXPECT_FALSE(button->toolTip().isEmpty()) << name;
      EXPECT_EQ(button->accessibleName(), button->toolTip()) << name;
    }
    // A check box holds a state the window reads; every other button does something.
    if (!button->isCheckable()) {
      EXPECT_TRUE(QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr)) << name;
    }
  }
  for (QAction *action : actions) {
    EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
    EXPECT_TRUE(QObject::disconnect(action, &QAction::triggered, nullptr, nullptr))
        << action->objectName().toStdString();
  }
  // Made and captioned, but hidden: nothing stands behind them.
  for (const char *name : {"SpeedButton1", "spExpandAttr", "btPtInserimento", "btGanci"}) {
    auto *button = window.findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isHidden()) << name;
    EXPECT_FALSE((button->text() + button->toolTip()).isEmpty()) << name;
  }
  EXPECT_FALSE(window.Action("N2")->isVisible());
  EXPECT_FALSE(window.Action("N2")->text().isEmpty());
}

TEST_F(MainWindowShown, NoEmptyPanelNoLoneCaptionAndTheLogOnlyWithLines) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  QWidget *page = window.findChild<QWidget *>("pgMainConf");
  const QRegularExpression panelName(QStringLiteral("^(Panel\\d+|Pannello\\w+|v|pa[A-Z]\\w*)$"));
  int panels = 0;
  for (QWidget *w : page->findChildren<QWidget *>()) {
    if (!w->isVisible() || !(qobject_cast<QGroupBox *>(w) || panelName.match(w->objectName()).hasMatch()))
      continue;
    ++panels;
    const auto children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](QWidget *c) { return c->isVisible(); }))
        << w->objectName().toStdString();
  }
  EXPECT_GE(panels, 5);
  for (QLabel *label : window.findChildren<QLabel *>())
    if (label->isVisible() && label->buddy()) {
      EXPECT_TRUE(label->buddy()->isVisible()) << label->objectName().toStdString();
    }
  for (const char *lone : {"Label6", "Label5", "Label2", "lbSorgenti"})
    EXPECT_FALSE(window.findChild<QLabel *>(lone)->isVisible()) << lone;
  // The frames hold what they name.
  EXPECT_TRUE(window.findChild<QWidget *>("v")->isAncestorOf(window.SymbolDrawPanel()));
  EXPECT_TRUE(window.findChild<QWidget *>("PannelloImmagine")
                  ->isAncestorOf(window.findChild<QWidget *>("Fotografia")));
  EXPECT_TRUE(
      window.findChild<QWidget *>("PannelloDisegno")->isAncestorOf(window.findChild<QWidget *>("Immagine")));
  EXPECT_FALSE(window.findChild<QWidget *>("paLog")->isVisible());
}

TEST_F(MainWindowShown, TheNavigationPanelShowsTheNineViewButtonsWhole) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  scene3d::TBvDrivePanel *panel = window.SymbolDrivePanel();
  int shown = 0;
  for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
    if (!button->isVisible()) continue;
    ++shown;
    EXPECT_TRUE(panel->rect().contains(button->geometry())) << button->geometry().x();
  }
  EXPECT_EQ(shown, 9);
  for (QSlider *track : panel->findChildren<QSlider *>())
    EXPECT_FALSE(track->isVisible());
}

// A keyboard alone reaches the commands: the menus by their mnemonics, F10 and Alt, and the
// desktop's standard keys run Open, Save, Print (on the page whose report shows) and Quit.
TEST_F(MainWindowShown, TheKeyboardOpensTheMenusAndTheStandardKeysRunTheirCommands) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  // Qt's own wait gives up after five seconds, which a loaded machine can take.
  ASSERT_TRUE(Activate(window));
  QMenuBar *bar = window.menuBar();
  auto *file = window.findChild<QMenu *>("mainFile");
  const auto closeMenus = [&] {
    for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->activeAction()); ++i) {
      QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar;
      QTest::keyClick(target, Qt::Key_Escape);
      QApplication::processEvents();
    }
  };

  // The File menu's mnemonic, F10, and Alt alone.
  const QChar fileKey = ui::CaptionMnemonic(file->title());
  ASSERT_FALSE(fileKey.isNull());
  QTest::keyClick(&window, static_cast<Qt::Key>(fileKey.toUpper().unicode()), Qt::AltModifier);
  EXPECT_TRUE(test::WaitUntil([&] { return file->isVisible(); }));
  closeMenus();
  ASSERT_TRUE(test::WaitUntil([&] { return !file->isVisible(); }));
  QTest::keyClick(&window, Qt::Key_F10);
  EXPECT_TRUE(test::WaitUntil([&] { return file->isVisible(); }));
  EXPECT_EQ(bar->activeAction(), file->menuAction());
  closeMenus();
  ASSERT_TRUE(test::WaitUntil([&] { return !file->isVisible() && !bar->activeAction(); }));
  // Alt alone, its press with the Alt modifier (as X11 gives it, when Qt's own navigation
  // selects the first title without showing it) and without.
  for (const Qt::KeyboardModifier pressed : {Qt::AltModifier, Qt::NoModifier}) {
    QTest::keyPress(&window, Qt::Key_Alt, pressed);
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(test::WaitUntil([&] { return file->isVisible(); })) << pressed;
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    closeMenus();
    ASSERT_TRUE(test::WaitUntil([&] { return !file->isVisible() && !bar->activeAction(); }));
  }
  // Alt that took part in a combination opens nothing.
  QTest::keyPress(&window, Qt::Key_Alt, Qt::NoModifier);
  QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
  QTest::keyRelease(&window, Qt::Key_Alt, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_FALSE(file->isVisible());

  // The standard keys: each runs its command once (the commands' own work is tested elsewhere).
  const auto countTriggers = [](QAction *action) {
    auto count = std::make_shared<int>(0);
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, [count] { ++*count; });
    return count;
  };
  auto *print = window.findChild<QAbstractButton *>("sbAvvia");
  auto printed = std::make_shared<int>(0);
  QObject::disconnect(print, &QAbstractButton::clicked, nullptr, nullptr);
  QObject::connect(print, &QAbstractButton::clicked, [printed] { ++*printed; });
  const struct {
    const char *what;
    QKeySequence::StandardKey key;
    std::shared_ptr<int> count;
  } keys[] = {
      {"open", QKeySequence::Open, countTriggers(window.Action("muOpen"))},
      {"save", QKeySequence::Save, countTriggers(window.Action("muSave"))},
      {"quit", QKeySequence::Quit, countTriggers(window.Action("muExit"))},
  };
  for (const auto &k : keys) {
    SCOPED_TRACE(k.what);
    const QKeySequence sequence(k.key);
    ASSERT_FALSE(sequence.isEmpty());
    QTest::keySequence(&window, sequence);
    QApplication::processEvents();
    EXPECT_EQ(*k.count, 1);
  }
  // No report shows on the configurator page: nothing to print. The report page prints once
  // (the button's click follows its key as its animation ends; one from the first key would
  // come before it).
  QTest::keySequence(&window, QKeySequence(QKeySequence::Print));
  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  pages->setCurrentWidget(window.findChild<QWidget *>("cfReport"));
  ASSERT_TRUE(test::WaitUntil([&] { return print->isVisible(); }));
  QTest::keySequence(&window, QKeySequence(QKeySequence::Print));
  EXPECT_TRUE(test::WaitUntil([&] { return *printed > 0; }));
  EXPECT_EQ(*printed, 1);
}

// The main window is never on the screen undrawn: it is transparent until its first paint,
// and opaque once that paint is out. A window that never paints comes back all the same.
TEST_F(MainWindowShown, TheWindowShowsOnlyOnceItHasPainted) {
  Open();
  ui::TSchedaCatalogo window;
  window.resize(1018, 647);
  struct TPaintWatch : QObject {
    std::vector<double> opacities;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Paint)
        opacities.push_back(static_cast<QWidget *>(watched)->windowOpacity());
      return false;
    }
  } watch;
  window.installEventFilter(&watch);
  ui::ShowOncePainted(&window, 600000);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowOpacity(), 0.0);
  test::WaitUntil([&] { return window.windowOpacity() >= 1.0; });
  EXPECT_EQ(window.windowOpacity(), 1.0);
  ASSERT_FALSE(watch.opacities.empty());
  EXPECT_EQ(watch.opacities.front(), 0.0);

  QWidget never;
  never.setAttribute(Qt::WA_DontShowOnScreen);
  ui::ShowOncePainted(&never, 10);
  test::WaitUntil([&] { return never.windowOpacity() >= 1.0; });
  EXPECT_EQ(never.windowOpacity(), 1.0);
}

// Without a compositing window manager the X server shows a window the moment it is mapped,
// and the window's transparency counts for nothing: what shows until the first frame is the
// window's background, which the server paints itself. Read from the screen between the map
// and the first paint (the event loop does not run in between), the window's area is the
// window colour, not black, and the first paint then comes as before.
TEST_F(MainWindowShown, TheWindowSystemFillsTheWindowBeforeItsFirstFrame) {
  Open();
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr) << "needs an X display";
  xcb_connection_t *connection = x11->connection();
  ui::TSchedaCatalogo window;
  window.setGeometry(30, 40, 800, 560);
  ui::ShowOncePainted(&window, 600000);
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_flush(connection);
  // The server answers in order: once it says the window is viewable, the map, and the
  // background it painted with it, are done.
  QDeadlineTimer guard(test::kEventWaitLimitMs);
  std::uint8_t mapState = XCB_MAP_STATE_UNMAPPED;
  while (mapState != XCB_MAP_STATE_VIEWABLE && !guard.hasExpired()) {
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    ASSERT_NE(attributes, nullptr);
    mapState = attributes->map_state;
    std::free(attributes);
  }
  ASSERT_EQ(mapState, XCB_MAP_STATE_VIEWABLE);
  xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
      connection,
      xcb_translate_coordinates(connection, id,
                                xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0),
      nullptr);
  ASSERT_NE(origin, nullptr);
  const QPoint at(origin->dst_x, origin->dst_y);
  std::free(origin);
  const QImage before = window.screen()
                            ->grabWindow(0, at.x(), at.y(), 800, 560)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(window.windowOpacity(), 0.0) << "no paint yet";
  const QColor background = window.palette().color(QPalette::Window);
  int coloured = 0, black = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      const QColor c = before.pixelColor(x, y);
      if (std::abs(c.red() - background.red()) <= 2 && std::abs(c.green() - background.green()) <= 2 &&
          std::abs(c.blue() - background.blue()) <= 2)
        ++coloured;
      if (c.lightness() < 24) ++black;
    }
  const int pixels = before.width() * before.height();
  EXPECT_EQ(coloured, pixels);
  EXPECT_EQ(black, 0);

  test::WaitUntil([&] { return window.windowOpacity() >= 1.0; });
  EXPECT_EQ(window.windowOpacity(), 1.0);
}

TEST_F(MainWindowShown, TheLogoAndTheLinePictureAreLinksWhereTheyShow) {
  Open(2); // FEN24ST: its general group has a sub-group, so the line picture shows
  core::ProgramSettings().MakerSiteUrl = "https://www.zelvoro.example/";
  platform::ScopedShellOpenRecorder shell;
  ui::TSchedaCatalogo window;
  StartShown(window);
  ASSERT_EQ(LoadedAggregate(), "FEN24ST");
  auto *logo = window.findChild<QLabel *>("Image13");
  auto *title = window.findChild<QLabel *>("lbTitolo");
  EXPECT_FALSE(logo->pixmap().isNull());
  EXPECT_EQ(title->text().toStdString(), ui::kMainWindowTitle);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(229, 51, 40));
  QLabel *line = window.AttributeControls()->LinePicture();
  EXPECT_FALSE(line->pixmap().isNull());
  for (QLabel *picture : {logo, line}) {
    ASSERT_TRUE(picture->isVisible()) << picture->objectName().toStdString();
    const QPoint centre = picture->mapTo(&window, picture->rect().center());
    QWidget *hit = window.childAt(centre);
    EXPECT_EQ(hit, picture) << picture->objectName().toStdString();
    if (!hit) continue;
    const QPointF at = hit->mapFrom(&window, centre);
    QMouseEvent press(QEvent::MouseButtonPress, at, hit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, hit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(hit, &press);
    QApplication::sendEvent(hit, &release);
  }
  const int language = window.LanguageNumberCache();
  EXPECT_EQ(shell.opened,
            (std::vector<std::string>{
                ui::MakerSiteAddress("https://www.zelvoro.example/", ui::HomePath(language)),
                ui::MakerSiteAddress("https://www.zelvoro.example/", ui::ProductLinePath(language, "FN24")),
            }));
}

TEST_F(MainWindowShown, ASecondWindowGetsTheStoredLayoutAndItsCloseWritesItBack) {
  Open();
  const char *const controls[] = {"SchedaCatalogo", "Panel11", "Panel20", "Panel3", "paDescrizione"};
  const auto stored = [&controls] {
    platform::TIniFile ini(core::IniFileName());
    std::vector<int> values;
    for (const char *control : controls)
      for (const char *key : {"_W", "_H"})
        values.push_back(ini.ReadInteger("User", std::string("SchedaCatalogo_") + control + key, -1));
    return values;
  };
  // Within the test screen, so that nothing of it is cut to the screen.
  const QSize size(780, 560);
  {
    ui::TSchedaCatalogo window;
    StartShown(window, size);
    auto *splitter = window.findChild<QSplitter *>("Splitter1");
    QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 3);
    sizes[1] -= 60;
    sizes[2] += 60;
    splitter->setSizes(sizes);
    QApplication::processEvents();
    window.close();
  }
  const std::vector<int> first = stored();
  ASSERT_EQ(std::count(first.begin(), first.end(), -1), 0);
  {
    ui::TSchedaCatalogo window;
    window.show();
    StartShown(window, window.size());
    EXPECT_EQ(window.size(), size);
    std::size_t k = 0;
    for (const char *control : controls) {
      QWidget *w = std::string(control) == "SchedaCatalogo" ? &window : window.findChild<QWidget *>(control);
      EXPECT_EQ(w->width(), first[k++]) << control;
      EXPECT_EQ(w->height(), first[k++]) << control;
    }
    window.close();
  }
  EXPECT_EQ(stored(), first);
}

// At the smallest window the user meets (800 by 560) the right column shows whole, as do the
// tabs of the results; closed there and opened large, as a window manager maximises it, each
// column keeps its share of the width rather than the 3-D view taking all the new room.
TEST_F(MainWindowShown, TheColumnsShowWholeWhenSmallAndKeepTheirSharesWhenLarge) {
  Open();
  const auto shares = [](ui::TSchedaCatalogo &window) {
    const QList<int> sizes = window.findChild<QSplitter *>("Splitter1")->sizes();
    const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    std::vector<double> result;
    for (int size : sizes)
      result.push_back(size / total);
    return result;
  };
  std::vector<double> closed;
  {
    ui::TSchedaCatalogo window;
    StartShown(window, QSize(800, 560));
    for (const char *name : {"sbMainConf", "sbPanel3"}) {
      auto *scroll = window.findChild<QScrollArea *>(name);
      ASSERT_NE(scroll, nullptr) << name;
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << name;
    }
    for (const char *name : {"tbMain", "TabSet1"}) {
      auto *tabs = window.findChild<QTabBar *>(name);
      ASSERT_NE(tabs, nullptr) << name;
      if (!tabs->isVisible() || tabs->count() == 0) continue;
      EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width() - 1) << name;
    }
    closed = shares(window);
    window.close();
  }
  ui::TSchedaCatalogo window;
  StartShown(window, QSize(1260, 980));
  const std::vector<double> opened = shares(window);
  ASSERT_EQ(opened.size(), closed.size());
  for (std::size_t i = 0; i < opened.size(); ++i)
    EXPECT_NEAR(opened[i], closed[i], 0.01) << "column " << i;
}

// From the pages' tabs, Tab walks the first group's controls top to bottom, each one showing
// where the focus is: no scroll area holds a stop of its own, and the controls, made after the
// rest of the window, do not wait behind it.
TEST_F(MainWindowShown, TabFromThePagesWalksTheControlsWhereTheyShow) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  ASSERT_TRUE(Activate(window));
  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  QTabBar *tabs = pages->tabBar();
  tabs->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  std::vector<QWidget *> expected;
  const QWidget *firstPage = nullptr;
  for (const auto &r : window.AttributeControls()->Records()) {
    QWidget *control = r.ValueCombo  ? static_cast<QWidget *>(r.ValueCombo)
                       : r.ValueEdit ? static_cast<QWidget *>(r.ValueEdit)
                                     : static_cast<QWidget *>(r.CheckList);
    if (!control || !control->isVisibleTo(&window)) continue;
    if (!firstPage) firstPage = control->parentWidget();
    if (control->parentWidget() == firstPage && control->isEnabled()) expected.push_back(control);
  }
  ASSERT_GE(expected.size(), 5u);
  int lastTop = -1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, expected[i]) << "Tab " << i + 1 << " stopped at " << focus->metaObject()->className()
                                  << " " << focus->objectName().toStdString();
    const int top = focus->mapTo(firstPage, QPoint(0, 0)).y();
    EXPECT_GT(top, lastTop) << "Tab " << i + 1;
    lastTop = top;
  }
}

// The photometry list shows its item whole when its items come after it first showed (a start
// with a configuration file shows the working area before the file's photometries are listed):
// the combo follows its items.
TEST_F(MainWindowShown, ThePhotometryListShowsItsItemWholeWhenItsItemsComeLater) {
  Open();
  ui::TSchedaCatalogo window;
  auto *photometries = window.findChild<QComboBox *>("cbFotometriche");
  photometries->clear();
  window.resize(1018, 647);
  window.show();
  window.findChild<QWidget *>("paMainConf")->show();
  QApplication::processEvents();
  ASSERT_TRUE(photometries->isVisible());
  window.RefreshAnglesAndPhotometries(true);
  QApplication::processEvents();
  ASSERT_GT(photometries->count(), 0);
  const int textWidth = photometries->fontMetrics().horizontalAdvance(photometries->currentText());
  EXPECT_GE(photometries->width(), textWidth) << photometries->currentText().toStdString();
}

// Enter in a length takes the value and leaves the focus in the field: a second length typed
// with Enter is taken as well, and Tab goes on from the field, not from the first control.
TEST_F(MainWindowShown, EnterInALengthKeepsTheFocusInItForTheNextLength) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  ASSERT_TRUE(Activate(window));
  const int attribute = config::FindAttribute("LUNGH1");
  QLineEdit *edit = RecordOf(window, "LUNGH1")->ValueEdit;
  ASSERT_TRUE(edit);
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  // Lengths the demo's rules keep as typed.
  for (const char *typed : {"1500", "1200"}) {
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the rebuild the entry asks for
    EXPECT_EQ(config::Aggregate().Attribute(attribute).currentValue, typed);
    ASSERT_EQ(QApplication::focusWidget(), RecordOf(window, "LUNGH1")->ValueEdit) << "after " << typed;
    EXPECT_EQ(edit->selectedText().toStdString(), typed) << "the next length replaces it";
  }
  // Tab goes on from the field, as from the field given the focus by a click.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QWidget *next = QApplication::focusWidget();
  edit->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(next, QApplication::focusWidget());
  EXPECT_NE(next, edit);
}

// A length typed right after a switch of unit replaces the length the switch shows. The user
// clicks into the length (a caret, nothing selected), chooses the other unit from the keyboard
// (the menu's mnemonic, then the item's) and closes the notice with Enter; the notice's box took
// the focus from the field meanwhile, and the window gave it back. The field shows the length in
// the new unit selected whole, so what is typed next is the length set, in both directions.
TEST_F(MainWindowShown, ALengthTypedRightAfterAUnitSwitchReplacesTheLengthShown) {
  Open();
  platform::QtPrompt realBoxes;
  platform::ScopedPrompt prompt(realBoxes);
  ui::TSchedaCatalogo window;
  StartShown(window);
  ASSERT_TRUE(Activate(window));
  const int attribute = config::FindAttribute("LUNGH1");
  QLineEdit *edit = RecordOf(window, "LUNGH1")->ValueEdit;
  ASSERT_TRUE(edit);
  ASSERT_EQ(edit->text(), "1200");
  auto *units = window.findChild<QMenu *>("mainUnitaMisura");
  ASSERT_NE(units, nullptr);
  const QChar unitsKey = ui::CaptionMnemonic(units->title());
  ASSERT_FALSE(unitsKey.isNull());
  TEnterOnEveryBox user(window);
  const struct {
    const char *item, *shown, *typed, *stored, *shownAfter;
  } steps[] = {
      {"muImperiale", "3.94", "5", "1524", "5.0"}, // 5 ft
      {"muMetrico", "1524", "1500", "1500", "1500"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.item);
    user.shown.clear();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() / 2, edit->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), edit);
    ASSERT_FALSE(edit->hasSelectedText());

    QTest::keyClick(edit, static_cast<Qt::Key>(unitsKey.toUpper().unicode()), Qt::AltModifier);
    ASSERT_TRUE(test::WaitUntil([&] { return units->isVisible(); }));
    const QChar itemKey = ui::CaptionMnemonic(window.Action(step.item)->text());
    ASSERT_FALSE(itemKey.isNull());
    QTest::keyClick(QApplication::activePopupWidget(), static_cast<Qt::Key>(itemKey.toUpper().unicode()));
    ASSERT_EQ(user.shown.size(), 1u) << "the notice of the unit in force";
    EXPECT_NE(user.shown[0].applicationFocus, edit) << "the box had the focus";
    EXPECT_EQ(user.shown[0].windowFocus, edit);
    ASSERT_TRUE(Activate(window));

    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text().toStdString(), step.shown);
    EXPECT_EQ(edit->selectedText(), edit->text()) << "the next key replaces the length shown";
    QTest::keyClicks(edit, step.typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the rebuild the entry asks for
    EXPECT_EQ(config::Aggregate().Attribute(attribute).currentValue, step.stored);
    EXPECT_EQ(user.shown.size(), 1u) << "no refusal: " << user.shown.back().text.toStdString();
    EXPECT_EQ(edit->text().toStdString(), step.shownAfter);
    // The order follows: the body's code in the description carries the length typed.
    const QString body =
        QStringLiteral("FN24.%1.").arg(QString::fromUtf8(step.stored).rightJustified(4, '0'));
    EXPECT_FALSE(window.DescriptionListView()->findItems(body, Qt::MatchContains).isEmpty())
        << body.toStdString();
  }
}

// The page tabs from the keyboard: the arrows on the tab bar, and Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PgDn and Ctrl+PgUp wherever the focus is on the page, go from tab to tab and never onto
// the hidden page.
TEST_F(MainWindowShown, TheKeysThatStepThePageTabsPassOverTheHiddenPage) {
  Open();
  ui::TSchedaCatalogo window;
  StartShown(window);
  ASSERT_TRUE(Activate(window));
  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  QWidget *configurator = window.findChild<QWidget *>("pgMainConf");
  QWidget *hidden = window.findChild<QWidget *>("pgOld");
  ASSERT_TRUE(configurator && hidden);
  ASSERT_EQ(pages->indexOf(hidden), pages->indexOf(configurator) + 1) << "the hidden page lies between them";
  const auto name = [&] { return pages->currentWidget()->objectName().toStdString(); };

  const struct {
    const char *what;
    QWidget *from;
  } sources[] = {
      {"the tab bar", pages->tabBar()},
      {"a length", RecordOf(window, "LUNGH1")->ValueEdit},
      {"a value list", RecordOf(window, "PROFILO")->ValueCombo},
      {"a group tree", window.AttributeControls()->Tree(1)},
      {"the description", window.findChild<QWidget *>("ltDescrizione")},
      {"the 3-D view", window.findChild<graphics::TBvDrawPanel *>("BvdSimb")->GLPanel()},
  };
  const struct {
    const char *what;
    Qt::Key forward, back;
    Qt::KeyboardModifiers forwardModifiers, backModifiers;
    bool tabBarOnly;
  } keys[] = {
      {"arrows", Qt::Key_Right, Qt::Key_Left, Qt::NoModifier, Qt::NoModifier, true},
      {"Ctrl+Tab", Qt::Key_Tab, Qt::Key_Backtab, Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier,
       false},
      {"Ctrl+PgDn", Qt::Key_PageDown, Qt::Key_PageUp, Qt::ControlModifier, Qt::ControlModifier, false},
  };
  for (const auto &key : keys)
    for (const auto &source : sources) {
      if (key.tabBarOnly && source.from != pages->tabBar()) continue;
      SCOPED_TRACE(std::string(key.what) + " from " + source.what);
      ASSERT_TRUE(source.from);
      pages->setCurrentWidget(configurator);
      QApplication::processEvents();
      source.from->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), source.from);
      QTest::keyClick(source.from, key.forward, key.forwardModifiers);
      QApplication::processEvents();
      EXPECT_EQ(name(), "cfReport");
      // Back the same way, from where the focus is now.
      QWidget *focus =
          key.tabBarOnly || !QApplication::focusWidget() ? pages->tabBar() : QApplication::focusWidget();
      QTest::keyClick(focus, key.back, key.backModifiers);
      QApplication::processEvents();
      EXPECT_EQ(name(), "pgMainConf");
    }
}

namespace {

// A preview's pages as its view lays them out, one below the other, first page first.
QList<QGraphicsItem *> PreviewPages(const QPrintPreviewWidget *preview) {
  QList<QGraphicsItem *> pages = preview->findChild<QGraphicsView *>()->scene()->items();
  std::sort(pages.begin(), pages.end(),
            [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->pos().y() < b->pos().y(); });
  return pages;
}

// Where a preview's page lies in its view's viewport.
QRect PageInViewport(const QPrintPreviewWidget *preview, int page) {
  const auto *view = preview->findChild<QGraphicsView *>();
  return view->mapFromScene(PreviewPages(preview)[page - 1]->sceneBoundingRect()).boundingRect();
}

// The page that a preview's view shows the most of (1 for the first; 0 with none).
int PageInView(const QPrintPreviewWidget *preview) {
  const QRect viewport = preview->findChild<QGraphicsView *>()->viewport()->rect();
  int shown = 0;
  qint64 most = 0;
  for (int page = 1; page <= PreviewPages(preview).size(); ++page) {
    const QRect seen = PageInViewport(preview, page) & viewport;
    const qint64 area = qint64{seen.width()} * seen.height();
    if (area > most) {
      most = area;
      shown = page;
    }
  }
  return shown;
}

} // namespace

// The drawing sheet's preview, with more pages than its view holds: the page the preview shows
// is the one its page box names, whatever moved the view or the box.
TEST_F(MainWindowShown, TheReportPreviewShowsThePageItsPageBoxNames) {
  Open();
  ui::TSchedaCatalogo window;
  // The fixture: a sheet of twenty sides, one row each, on more than four pages.
  ui::report::TReport *report = window.DrawingReport();
  auto *header = report->findChild<ui::report::TReportBand *>("BandaIntestazione2");
  auto *rows = report->findChild<ui::report::TReportBand *>("LoopComponenti2");
  header->BeforePrint = [&](ui::report::TReportBand &, bool &) {
    std::vector<std::string> lines;
    for (int side = 1; side <= 20; ++side)
      lines.push_back("Lato " + std::to_string(side));
    window.TestHooks().PartListTexts() = lines;
    rows->PrintCount = static_cast<int>(lines.size());
  };
  StartShown(window, {1280, 900});
  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  ui::report::TReportPreview *preview = window.DrawingReportPreview();
  auto *box = window.findChild<QSpinBox *>("sePagina");
  auto *zoom = window.findChild<QSpinBox *>("seVisZoom2");
  QScrollBar *scroll = preview->findChild<QGraphicsView *>()->verticalScrollBar();
  const auto agree = [&](int page) {
    EXPECT_EQ(box->value(), page);
    EXPECT_EQ(PageInView(preview), page);
  };
  const auto showSheet = [&] {
    pages->setCurrentWidget(window.findChild<QWidget *>("pgMainConf"));
    pages->setCurrentWidget(window.findChild<QWidget *>("cfReportDraw"));
    QApplication::processEvents(); // the preview the page change asks for
  };

  showSheet();
  ASSERT_GE(preview->pageCount(), 4);
  agree(1);

  // The user drags the scroll bar to another page: the box follows, and the view stays where the
  // user put it.
  for (int page : {3, 2}) {
    SCOPED_TRACE(page);
    const int where = scroll->value() + PageInViewport(preview, page).top();
    ASSERT_LT(where, scroll->maximum());
    scroll->setValue(where);
    agree(page);
    EXPECT_EQ(scroll->value(), where);
  }

  // The sheet shown again starts at page 1, the box and the view.
  showSheet();
  agree(1);

  // The page typed in the box is shown, and each zoom to the page, from the zoom it finds, zooms
  // that page: whole into the view, or to the view's width. The zoom box gets the zoom.
  const QRect viewport = preview->findChild<QGraphicsView *>()->viewport()->rect();
  const struct {
    int page, zoomBefore;
    const char *button;
    bool whole;
  } zooms[] = {{1, 0, "sbVisFit2", true},   {3, 0, "sbVisFit2", true},  {3, 0, "sbVisPag2", false},
               {2, 30, "sbVisPag2", false}, {4, 30, "sbVisFit2", true}, {4, 0, "sbVisPag2", false}};
  for (const auto &z : zooms) {
    SCOPED_TRACE(std::to_string(z.page) + " " + std::to_string(z.zoomBefore) + " " + z.button);
    box->setValue(z.page);
    agree(z.page);
    if (z.zoomBefore != 0) zoom->setValue(z.zoomBefore);
    auto *button = window.findChild<QToolButton *>(z.button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    agree(z.page);
    EXPECT_EQ(zoom->value(), std::clamp(preview->ZoomPercent(), 10, 300));
    const QRect shown = PageInViewport(preview, z.page);
    const double widthShare = shown.width() / double(viewport.width());
    const double heightShare = shown.height() / double(viewport.height());
    EXPECT_NEAR(z.whole ? std::max(widthShare, heightShare) : widthShare, 1.0, 0.02);
  }
}
