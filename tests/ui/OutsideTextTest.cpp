// Outside text on the window's labels and in its tool tips shows as it stands: every path that
// puts a text from a file, the catalogue or a chosen folder on a label (the status bar's
// panels, a group's caption bar, the information prompt) with hostile texts, and the whole
// window on a catalogue whose every text starts with markup (a picture the test watches, bold,
// a link). Nothing is rendered, and the picture is never opened. The catalogue's texts keep
// their "&" in menus, buttons, tabs and the labels that name a control.
#include "platform/qt/PlainText.h"
#include "ui/MainWindowDemo.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"
#include "ui/widgets/K9Lb00.h"
#include "ui/widgets/MenuMnemonics.h"
#include "ui/widgets/StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// A picture that rich text would load: opening it (or reading it) is seen by the watch.
class TWatchedPicture {
public:
  // The markup names the picture by file (absolute), or by name alone (relative to the current
  // folder, which the window's start makes the data home).
  TWatchedPicture(const fs::path &file, bool byName = false) : file_(file), byName_(byName) {
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(file.string()));
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0) ::inotify_add_watch(watch_, file.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~TWatchedPicture() {
    if (watch_ >= 0) ::close(watch_);
  }
  TWatchedPicture(const TWatchedPicture &) = delete;
  TWatchedPicture &operator=(const TWatchedPicture &) = delete;

  bool Watching() const { return watch_ >= 0; }
  bool Opened() const {
    char events[4096];
    return ::read(watch_, events, sizeof events) > 0;
  }
  std::string Markup() const { return "<img src=\"" + (byName_ ? file_.filename() : file_).string() + "\">"; }

private:
  fs::path file_;
  bool byName_ = false;
  int watch_ = -1;
};

// The text a tool tip shows: Qt lays out a tool tip that looks like markup as rich text.
// Empty with a failure when the rich text holds a picture, a link or a table.
QString ShownToolTip(const QString &tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat() || it.fragment().charFormat().isAnchor()) {
        ADD_FAILURE() << "a picture or a link in the tool tip " << tip.toStdString();
        return {};
      }
  if (!document.rootFrame()->childFrames().isEmpty()) ADD_FAILURE() << "a table in " << tip.toStdString();
  return document.toPlainText();
}

// The tool tip an action without a hint of its own gives: its text without an ellipsis and
// mnemonic marks, trimmed.
QString TextAsToolTip(QString text) {
  text.remove(QStringLiteral("..."));
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
  return text.trimmed();
}

} // namespace

TEST(OutsideText, EveryLabelPathAndToolTipShowsTheTextAsItStands) {
  test::TempDir dir;
  const TWatchedPicture picture(dir / "picture.png");
  ASSERT_TRUE(picture.Watching());
  const std::string texts[] = {
      picture.Markup() + "Line",
      "<h1>Titolo</h1>",
      "<b><i>Moduli</i></b> iniziali",
      "Sito <a href=\"https://example.invalid/\">qui</a>",
      "&lt;b&gt; &amp; \"citato\"",
      "q" + picture.Markup() + "\nseconda riga",
      "Lunghezza (mm)",
  };
  // Each path puts the text where the program puts it and gives back the label that shows it.
  QWidget parent;
  const struct {
    const char *what;
    std::function<QLabel *(const QString &)> show;
  } paths[] = {{"status bar panel",
                [&](const QString &text) {
                  auto *bar = new ui::TStatusBar(&parent, 2);
                  bar->SetPanelText(1, text.toStdString());
                  return bar->findChildren<QLabel *>().back();
                }},
               {"status bar simple text",
                [&](const QString &text) {
                  auto *bar = new ui::TStatusBar(&parent, 1);
                  bar->SetSimplePanel(true);
                  bar->SetSimpleText(text.toStdString());
                  for (QLabel *label : bar->findChildren<QLabel *>())
                    if (label->isVisibleTo(bar)) return label;
                  return static_cast<QLabel *>(nullptr);
                }},
               {"group caption bar",
                [&](const QString &text) {
                  auto *caption = new ui::TK9Lb00(&parent);
                  caption->SetCaption(text);
                  return static_cast<QLabel *>(caption);
                }},
               {"information prompt",
                [&](const QString &text) {
                  auto *dialog = new ui::TPromptDlgConf(&parent);
                  dialog->PromptLabel()->setText(text);
                  return dialog->PromptLabel();
                }},
               {"plain label", [&](const QString &text) {
                  QLabel *label = platform::NewPlainLabel(&parent);
                  label->setText(text);
                  return label;
                }}};
  for (const std::string &text : texts) {
    const QString q = QString::fromStdString(text);
    for (const auto &path : paths) {
      SCOPED_TRACE(std::string(path.what) + ": " + text);
      QLabel *label = path.show(q);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      EXPECT_EQ(label->text().toStdString(), text);
      label->grab(); // laid out and painted as the screen would
    }
    SCOPED_TRACE("tool tip: " + text);
    const QString tip = platform::PlainToolTip(q);
    EXPECT_EQ(ShownToolTip(tip).simplified().toStdString(), q.simplified().toStdString());
    EXPECT_EQ(platform::PlainToolTipText(tip).toStdString(), text);
  }
  EXPECT_FALSE(picture.Opened()) << "the picture was opened";
}

// The whole window on a catalogue whose every program and user text starts with markup: no
// label with text in the window is rich text, every tool tip shows its characters, and the
// watched picture is never opened.
TEST(OutsideText, TheWindowShowsHostileCatalogueTextsAsTheyStand) {
  test::TempDir home;
  // By name: the catalogue's statements stay the same from run to run (the demo catalogue is
  // built once for them).
  const TWatchedPicture picture(home / "watched-picture.png", true);
  ASSERT_TRUE(picture.Watching());
  const std::string prefix = picture.Markup() + "<b>";
  std::vector<std::string> hostile;
  for (const char *table : {"O7_TRAD", "O7_TRAU"})
    for (int column = 0; column <= 5; ++column) {
      const std::string name = "Testi" + std::to_string(column);
      hostile.push_back(std::string("update ") + table + " set " + name + " = substr('" + prefix + "' || " +
                        name + ", 1, 255) where " + name + " is not null");
    }
  test::TMainWindowDemo demo;
  std::string error;
  ASSERT_TRUE(demo.Open(home.Path(), 0, error, hostile)) << error;
  {
    ui::TSchedaCatalogo window;
    new ui::TPromptDlgConf(&window);
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    // A folder name through the status bar, as the photometric files' command shows it.
    auto *status = window.findChild<ui::TStatusBar *>("StatusBar");
    ASSERT_NE(status, nullptr);
    status->SetPanelText(0, "q" + picture.Markup());
    QApplication::processEvents();

    int hostileLabels = 0;
    for (QLabel *label : window.findChildren<QLabel *>()) {
      if (label->text().isEmpty()) continue;
      label->grab(); // laid out and painted as the screen would
      EXPECT_EQ(label->textFormat(), Qt::PlainText)
          << label->objectName().toStdString() << ": " << label->text().toStdString();
      if (label->text().contains(QStringLiteral("<img"))) ++hostileLabels;
    }
    // The caption labels, the group bars, the status bar, the information prompt, the search's
    // caption at least.
    EXPECT_GE(hostileLabels, 5);

    int hostileTips = 0;
    const auto checkTip = [&](const QString &tip, const QString &name) {
      if (tip.isEmpty()) return;
      const QString shown = ShownToolTip(tip);
      EXPECT_EQ(shown.simplified().toStdString(), platform::PlainToolTipText(tip).simplified().toStdString())
          << name.toStdString();
      if (shown.contains(QStringLiteral("<img"))) ++hostileTips;
    };
    for (QWidget *widget : window.findChildren<QWidget *>())
      checkTip(widget->toolTip(), widget->objectName());
    // An action without a hint of its own gives its text as its tool tip, which no menu shows.
    for (QAction *action : window.findChildren<QAction *>())
      if (action->toolTip() != TextAsToolTip(action->text()))
        checkTip(action->toolTip(), action->objectName());
    // The navigation panel's buttons and light sliders, the report tools, the search box.
    EXPECT_GE(hostileTips, 10);
  }
  EXPECT_FALSE(picture.Opened()) << "the picture was opened";
  demo.Close();
}

// Menus, buttons, group boxes and tabs take an "&" for a mnemonic's marker; a catalogue text
// given to them keeps every "&" it has, before a letter ("R&D") and before a blank ("A & B"),
// as a label shows it.
TEST(OutsideText, CatalogueTextsKeepTheirAmpersandsInMenusButtonsAndTabs) {
  test::TempDir home;
  const std::string prefix = "R&D & ";
  std::vector<std::string> ampersands;
  for (const char *table : {"O7_TRAD", "O7_TRAU"})
    for (int column = 0; column <= 5; ++column) {
      const std::string name = "Testi" + std::to_string(column);
      ampersands.push_back(std::string("update ") + table + " set " + name + " = substr('" + prefix +
                           "' || " + name + ", 1, 255) where " + name + " is not null and " + name +
                           " <> ''");
    }
  test::TMainWindowDemo demo;
  std::string error;
  ASSERT_TRUE(demo.Open(home.Path(), 0, error, ampersands)) << error;
  {
    ui::TSchedaCatalogo window;
    new ui::TPromptDlgConf(&window);
    window.HandleConfiguratorMessage(ui::kCodeRebuild);

    std::map<std::string, int> kept;
    const auto check = [&](const char *kind, const QString &caption, const QString &name) {
      // What Qt shows: each "&&" one "&", a lone "&" a marker that is not shown.
      const QString shown = ui::ShownCaption(caption);
      if (!shown.contains(QStringLiteral("R")) || !shown.contains(QStringLiteral("D"))) return;
      EXPECT_FALSE(shown.contains(QStringLiteral("RD")))
          << kind << " " << name.toStdString() << ": " << caption.toStdString();
      if (shown.startsWith(QString::fromStdString(prefix))) ++kept[kind];
    };
    for (QAction *action : window.findChildren<QAction *>())
      check("menu", action->text(), action->objectName());
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
      check("button", button->text(), button->objectName());
    for (QGroupBox *box : window.findChildren<QGroupBox *>())
      check("group box", box->title(), box->objectName());
    for (QTabBar *bar : window.findChildren<QTabBar *>())
      for (int i = 0; i < bar->count(); ++i)
        check("tab", bar->tabText(i), bar->objectName());
    // The menus and their items, the export and close buttons, the picture boxes, the
    // configurator's result tab at least.
    EXPECT_GE(kept["menu"], 10);
    EXPECT_GE(kept["button"], 2);
    EXPECT_GE(kept["group box"], 2);
    EXPECT_GE(kept["tab"], 1);
  }
  demo.Close();
}

// A label that names a control (its buddy) takes an "&" for a mnemonic's marker as a button
// does; a catalogue text given to one shows as it stands, as on every other label.
TEST(OutsideText, CatalogueTextsShowAsTheyStandOnTheLabelsThatNameAControl) {
  test::TempDir home;
  const std::string text = "A & B && C";
  const std::vector<std::string> captions = {"update O7_TRAD set Testi0 = '" + text + "', Testi1 = '" + text +
                                             "', Testi2 = '" + text + "', Testi3 = '" + text +
                                             "', Testi4 = '" + text + "', Testi5 = '" + text +
                                             "' where Id in (70136, 70137, 3790, 70138, 91217)"};
  test::TMainWindowDemo demo;
  std::string error;
  ASSERT_TRUE(demo.Open(home.Path(), 0, error, captions)) << error;
  {
    ui::TSchedaCatalogo window;
    for (const char *name : {"Label6", "Label5", "lbSorgenti", "Label2", "lbTitGraUp"}) {
      SCOPED_TRACE(name);
      auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
      ASSERT_TRUE(label);
      ASSERT_TRUE(label->buddy());
      EXPECT_EQ(ui::ShownCaption(label->text()).toStdString(), text);
      // It draws what it would draw for the text itself without a control to name.
      const QImage shown = label->grab().toImage();
      label->setBuddy(nullptr);
      label->setText(QString::fromStdString(text));
      EXPECT_EQ(shown, label->grab().toImage());
    }
  }
  demo.Close();
}
