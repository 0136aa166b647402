/*
 * These tests follow status texts to a form. A message goes to the form's named status bars, and
 * when none of them can take it, it goes to the prompt. A timed message owns a child timer that
 * clears the text and then removes itself. The main-form status reaches the window of the control
 * handed to the graphic environment. Panel bounds of the bar, the list and cursor hooks, and the
 * widget control's client rectangle and screen origin are also checked.
 */
#include "ui/widgets/StatusBar.h"

#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "platform/Prompt.h"
#include "support/EventWait.h"
#include "ui/widgets/GrWidgetControl.h"
#include "ui/widgets/WindowHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace fendrel;
using namespace fendrel::ui;
using graphics::ShowStatus;

namespace {

// A form with the status bars a case names.
struct Form {
  // Bars are found by object name. A count of -1 leaves that bar out, and StatShort runs as a
  // single simple panel.
  QWidget widget;
  TStatusBar *statShort = nullptr;
  TStatusBar *statusBar = nullptr;
  TStatusBar *statusBar1 = nullptr;
  Form(bool withShort, int panels, int panels1) {
    if (withShort) {
      statShort = new TStatusBar(&widget);
      statShort->setObjectName("StatShort");
      statShort->SetSimplePanel(true);
    }
    if (panels >= 0) {
      statusBar = new TStatusBar(&widget, panels);
      statusBar->setObjectName("StatusBar");
    }
    if (panels1 >= 0) {
      statusBar1 = new TStatusBar(&widget, panels1);
      statusBar1->setObjectName("StatusBar1");
    }
  }
};

// A four-panel StatusBar takes the text in panel 3. With only three panels the text falls to
// StatusBar1's panel 2, which needs three panels. When no bar can take it, the prompt shows it.
// StatShort, when present, gets the text in every case, even alongside the prompt.
TEST(StatusMessages, ShowStatusMessageFindsItsBarOrPrompts) {
  struct Case {
    const char *name;
    bool withShort;
    int panels, panels1;
    bool prompted;
    int bar; // 0 none, 1 StatusBar panel 3, 2 StatusBar1 panel 2
  } cases[] = {
      {"StatShort alone", true, -1, -1, true, 0},
      {"four panels", false, 4, -1, false, 1},
      {"StatShort and four panels", true, 4, -1, false, 1},
      {"three panels fall to StatusBar1", false, 3, 3, false, 2},
      {"three panels alone", false, 3, -1, true, 0},
      {"StatusBar1 too short", false, -1, 2, true, 0},
      {"no bar", false, -1, -1, true, 0},
  };
  for (const auto &c : cases) {
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt scoped(prompt);
    Form form(c.withShort, c.panels, c.panels1);
    graphics::ShowStatusMessage(&form.widget, "Caricamento");
    EXPECT_EQ(prompt.shown.size(), c.prompted ? 1u : 0u) << c.name;
    if (c.prompted && !prompt.shown.empty()) {
      EXPECT_EQ(prompt.shown[0].text, "Caricamento");
    }
    if (form.statShort) {
      EXPECT_EQ(form.statShort->SimpleText(), "Caricamento") << c.name;
    }
    if (c.bar == 1) {
      EXPECT_EQ(form.statusBar->PanelText(3), "Caricamento") << c.name;
    }
    if (c.bar == 2) {
      EXPECT_EQ(form.statusBar1->PanelText(2), "Caricamento") << c.name;
    }
  }
  // With no form at all, ShowStatus reports failure.
  EXPECT_FALSE(ShowStatus(nullptr, 4, "x"));
}

// The message owns exactly one direct child timer of 5000 ms. When it fires, the callback clears
// panel 3 and the timer is gone.
TEST(StatusMessages, TimedMessageClearsItselfAndFreesItsTimer) {
  Form form(false, 4, -1);
  graphics::ShowTimedStatusMessage(&form.widget, "Salvato",
                                   [&](QTimer *timer) { graphics::ClearStatusMessage(timer, &form.widget); });
  EXPECT_EQ(form.statusBar->PanelText(3), "Salvato");
  auto timers = form.widget.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(timers.size(), 1);
  EXPECT_EQ(timers[0]->interval(), 5000);
  EXPECT_TRUE(timers[0]->isActive());
  // The test does not wait five seconds: the same timer fires sooner.
  timers[0]->setInterval(5);
  // Polls until the timer has removed itself from the form.
  EXPECT_TRUE(test::WaitUntil(
      [&] { return form.widget.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).isEmpty(); }));
  EXPECT_EQ(form.statusBar->PanelText(3), "");
  EXPECT_TRUE(form.widget.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());

  // Without a bar the text goes to the prompt and no timer is made.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  Form bare(false, -1, -1);
  graphics::ShowTimedStatusMessage(&bare.widget, "Salvato", nullptr);
  EXPECT_EQ(prompt.shown.size(), 1u);
  // The search is recursive here, so no timer exists anywhere under the form.
  EXPECT_TRUE(bare.widget.findChildren<QTimer *>().isEmpty());
}

TEST(StatusMessages, MainFormStatusGoesToTheWindowOfTheMainControl) {
  Form form(false, 4, -1);
  auto *panel = new QWidget(&form.widget);
  // The panel's control becomes the main control, so the main-form status goes to the panel's
  // window, the form, which holds the four-panel bar.
  graphics::InitGraphicEnvironment(GrControlFor(panel), false);
  graphics::ShowMainFormStatus("Pronto");
  EXPECT_EQ(form.statusBar->PanelText(3), "Pronto");
  // Repeated calls for one widget give the same control.
  EXPECT_EQ(GrControlFor(panel), GrControlFor(panel));
}

// On a two-panel bar, index 2 and -1 are refused with false, and reading index 5 gives an empty
// text.
TEST(StatusBar, PanelsBeyondTheBarFailWithoutThrowing) {
  TStatusBar bar(nullptr, 2);
  EXPECT_TRUE(bar.SetPanelText(1, "b"));
  EXPECT_FALSE(bar.SetPanelText(2, "c"));
  EXPECT_FALSE(bar.SetPanelText(-1, "c"));
  EXPECT_EQ(bar.PanelText(1), "b");
  EXPECT_EQ(bar.PanelText(5), "");
  bar.SetPanelCount(1);
  EXPECT_EQ(bar.PanelCount(), 1);
}

// The hooks fill a list or a combo box and ignore a label or a null control. A negative cursor
// number sets a busy override cursor, and 0 removes it.
TEST(WindowHooks, ListsCombosAndCursors) {
  InstallWindowHooks();
  QListWidget list;
  QComboBox combo;
  QLabel label;
  graphics::FillListControl(&list, {"uno", "due"});
  graphics::FillListControl(&combo, {"tre"});
  graphics::FillListControl(&label, {"quattro"});
  graphics::FillListControl(nullptr, {"cinque"});
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("due"));
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(label.text(), QString());

  ApplyScreenCursor(-17);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  ApplyScreenCursor(0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(graphics::GrEnvironmentHooks().checkMarkSize().isValid());
}

// A 101x101 child gives a right and bottom of 100, the last pixel inside it. The origin matches
// Qt's own mapping of the child's corner to the screen.
TEST(GrWidgetControl, ClientRectangleAndScreenOrigin) {
  QWidget top;
  top.setGeometry(40, 30, 300, 200);
  auto *child = new QWidget(&top);
  child->setGeometry(10, 20, 101, 101);
  auto *control = GrControlFor(child);
  graphics::TGrRect r = control->GrClientRect();
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 100);
  QPoint origin = child->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(control->GrClientOrigin().x, origin.x());
  EXPECT_EQ(control->GrClientOrigin().y, origin.y());
}

} // namespace
