#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

using namespace fendrel::platform;

namespace {
// Acts on the modal dialog once it is shown: the timer looks at every turn of the dialog's
// event loop until the dialog is there.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(QApplication::instance());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(w);
  });
  poll->start(0);
}
} // namespace

TEST(QtPrompt, InputBoxLimitsItsTextAndAnswersOkOrCancel) {
  QtPrompt prompt;
  std::string value = "iniziale";
  WhenModal([](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "iniziale");
    EXPECT_EQ(edit->maxLength(), 255);
    edit->setText(QString::fromUtf8("perch\u00E9"));
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_TRUE(prompt.InputBox("Titolo", "Valore?", value));
  EXPECT_EQ(value, "perch\u00E9");

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(prompt.InputBox("Titolo", "Valore?", value));
  EXPECT_EQ(value, "perch\u00E9");
}

TEST(QtPrompt, MessageBoxAnswersWithTheButtonPressed) {
  QtPrompt prompt;
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(prompt.MessageBox("Continuare?", "", PromptButtons::YesNoCancel, PromptIcon::Question),
            PromptResult::No);
}

// A question whose Yes the user may not have meant: Enter, Esc and closing the box answer No,
// only the Yes button answers Yes. The plain Yes/No question keeps Yes as its Enter.
TEST(QtPrompt, AQuestionWhoseDefaultIsNoAnswersYesOnlyToItsButton) {
  QtPrompt prompt;
  // A key as the user presses it: to the widget of the box that holds the focus.
  const auto press = [](int key) {
    return [key](QWidget *w) {
      QWidget *target = w->focusWidget() ? w->focusWidget() : w;
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(target, &down);
      QApplication::sendEvent(target, &up);
    };
  };
  const struct {
    const char *what;
    PromptButtons buttons;
    std::function<void(QWidget *)> act;
    PromptResult answer;
  } cases[] = {
      {"Enter", PromptButtons::YesNoDefaultNo, press(Qt::Key_Return), PromptResult::No},
      {"Esc", PromptButtons::YesNoDefaultNo, press(Qt::Key_Escape), PromptResult::No},
      {"closing the box", PromptButtons::YesNoDefaultNo, [](QWidget *w) { w->close(); }, PromptResult::No},
      {"the Yes button", PromptButtons::YesNoDefaultNo,
       [](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); },
       PromptResult::Yes},
      {"Enter on a plain question", PromptButtons::YesNo, press(Qt::Key_Return), PromptResult::Yes},
  };
  for (const auto &c : cases) {
    QMessageBox::StandardButtons shown;
    WhenModal([&c, &shown](QWidget *w) {
      auto *box = qobject_cast<QMessageBox *>(w);
      ASSERT_NE(box, nullptr);
      shown = box->standardButtons();
      c.act(w);
    });
    EXPECT_EQ(prompt.MessageBox("Applicare?", "", c.buttons, PromptIcon::Question), c.answer) << c.what;
    EXPECT_EQ(shown, QMessageBox::Yes | QMessageBox::No) << c.what;
  }
}

TEST(QtPrompt, TimedMessageShowsItsIconAndClosesItself) {
  QtPrompt prompt;
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(QColor(10, 200, 30));
  prompt.SetTimedMessageIcon(icon);
  QImage shown;
  WhenModal([&shown](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    shown = box->iconPixmap().toImage();
  });
  QElapsedTimer clock;
  clock.start();
  prompt.TimedMessage("Salvato", "Messaggio", 300);
  EXPECT_GE(clock.elapsed(), 250); // nobody pressed OK: the timer closed it
  ASSERT_EQ(shown.size(), icon.size());
  EXPECT_EQ(shown.pixelColor(16, 16), QColor(10, 200, 30));
}

TEST(QtPrompt, TimedMessageWithoutIconShowsTheInformationIcon) {
  QtPrompt prompt;
  QMessageBox::Icon kind = QMessageBox::NoIcon;
  WhenModal([&kind](QWidget *w) {
    if (auto *box = qobject_cast<QMessageBox *>(w)) kind = box->icon();
  });
  prompt.TimedMessage("Salvato", "Messaggio", 300);
  EXPECT_EQ(kind, QMessageBox::Information);
}

namespace {

// The text label of a message box, or the prompt label of the input box.
QLabel* TextLabel(QWidget* w) {
  if (auto* box = qobject_cast<QMessageBox*>(w)) return box->findChild<QLabel*>("qt_msgbox_label");
  return w->findChild<QLabel*>();
}

// Closes a message box with its first button, an input box with Cancel.
void Close(QWidget* w) {
  if (auto* box = qobject_cast<QMessageBox*>(w))
    box->done(QMessageBox::Ok);
  else
    static_cast<QDialog*>(w)->reject();
}

} // namespace

TEST(QtPrompt, EveryPromptShowsMarkupAsItStandsAndLoadsNothing) {
  // A picture that rich text would load and a link it would offer: each prompt must show the
  // characters themselves, and nobody may open the picture's file.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = dir.filePath("picture.png");
  QImage(4, 4, QImage::Format_RGB32).save(picture);
  const std::string text = "Nome <img src=\"file://" + picture.toStdString() +
                           "\"> e <a href=\"https://example.invalid/\">sito</a> &amp; <b>fine</b>";
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, picture.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);

  QtPrompt prompt;
  const struct {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"message box", [&] { prompt.MessageBox(text, "Titolo", PromptButtons::Ok, PromptIcon::Warning); }},
      {"message", [&] { prompt.ShowMessage(text); }},
      {"message with details", [&] { prompt.ShowDetailedMessage(text, text); }},
      {"timed message", [&] { prompt.TimedMessage(text, "Titolo", 60000); }},
      {"input box", [&] {
         std::string value;
         prompt.InputBox("Titolo", text, value);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    WhenModal([&](QWidget* w) {
      if (QLabel* label = TextLabel(w)) {
        format = label->textFormat();
        shown = label->text();
      }
      w->grab(); // lays out and paints the box as the screen would
      Close(w);
    });
    c.show();
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), text);
  }
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the picture was opened";
  ::close(watch);
}

TEST(QtPrompt, AMessageWithALongDocumentKeepsItInDetailsAndFitsTheScreen) {
  QtPrompt prompt;
  const std::string reason = "ERRORE CARICO XML: conf.zvu, line 1, column 10001: Premature end of document.";
  const std::string document = "<att_attrib>" + std::string(10000, 'x');
  bool fitted = false, fittedOpen = false;
  QString label, details;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    const QRect screen = box->screen()->availableGeometry();
    label = TextLabel(box)->text();
    fitted = screen.contains(box->frameGeometry());
    // The details open on request and the box still fits.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
      if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
    QApplication::processEvents();
    if (auto* edit = box->findChild<QTextEdit*>()) {
      details = edit->toPlainText();
      fittedOpen = edit->isVisible() && screen.contains(box->frameGeometry());
    }
    box->done(QMessageBox::Ok);
  });
  prompt.ShowDetailedMessage(reason, document);
  EXPECT_EQ(label.toStdString(), reason);
  EXPECT_EQ(details.toStdString(), document);
  EXPECT_TRUE(fitted);
  EXPECT_TRUE(fittedOpen);
}

TEST(QtPrompt, ALongTextShowsItsStartFitsTheScreenAndOpensWhole) {
  // Inputs of the message-text fuzz target: 40 lines of a rule's message (here 100 times
  // over), and a path of 4 KB without a space (with a caption and details). The box showed
  // every line, screens high, and a text of 256 KB took seconds to lay out; the path made the
  // input box 4,500 pixels wide.
  const auto read = [](const char* name) {
    QFile file(QStringLiteral(FENDREL_SOURCE_DIR "/tests/fuzz/corpus/message_text/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
  };
  std::string lines;
  const std::string forty = read("long_text");
  for (int i = 0; i < 100; ++i)
    lines += forty + "\n";
  const std::string path = read("long_word").substr(0, read("long_word").find('\0'));
  ASSERT_GT(lines.size(), 200000u);
  ASSERT_GT(path.size(), 4000u);

  QtPrompt prompt;
  for (const std::string& text : {lines, path}) {
    const struct {
      const char* what;
      std::function<void()> show;
    } cases[] = {
        {"message box", [&] { prompt.MessageBox(text, "Titolo", PromptButtons::YesNo, PromptIcon::Question); }},
        {"message", [&] { prompt.ShowMessage(text); }},
        {"message with details", [&] { prompt.ShowDetailedMessage(text, "dettagli"); }},
        {"timed message", [&] { prompt.TimedMessage(text, "Titolo", 60000); }},
        {"input box", [&] {
           std::string value;
           prompt.InputBox("Titolo", text, value);
         }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (text == path ? ", path" : ", lines"));
      QString shown, details;
      bool fitted = false;
      qint64 shownAfter = -1;
      QElapsedTimer clock;
      WhenModal([&](QWidget* w) {
        shownAfter = clock.elapsed(); // the box showed
        shown = TextLabel(w)->text();
        // Qt gives a message box's text the whole width of a screen at most 1024 wide (as
        // the offscreen one), the box's margins on top.
        QRect screen = w->screen()->availableGeometry();
        if (qobject_cast<QMessageBox*>(w) && w->layout() && screen.width() <= 1024)
          screen.adjust(-w->layout()->contentsMargins().left(), 0, w->layout()->contentsMargins().right(), 0);
        fitted = screen.contains(w->frameGeometry());
        if (auto* box = qobject_cast<QMessageBox*>(w)) details = box->detailedText();
        Close(w);
      });
      clock.start();
      c.show();
      EXPECT_TRUE(fitted);
      EXPECT_GE(shownAfter, 0);
      // The start of the text as it stands and an ellipsis.
      ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_LT(shown.size(), 700);
      EXPECT_EQ(text.rfind(shown.chopped(1).toStdString(), 0), 0u);
      if (std::string(c.what) == "input box") continue;
      // The details: the whole text, then the message's own details; the first 65,536
      // characters of them and a mark when there are more.
      const std::string all = std::string(c.what) == "message with details" ? text + "\n\ndettagli" : text;
      EXPECT_EQ(details.toStdString(), all.size() > 65536 ? all.substr(0, 65536) + "\n\u2026" : all);
    }
  }
}

TEST(QtPrompt, ATextCutByAsManyBytesAsTheEllipsisStillOpensWhole) {
  // Sixteen lines of forty characters are shown; three more are cut and the ellipsis (three
  // bytes in UTF-8) takes their place, so the start shown is as long as the whole text.
  const std::string text(16 * 40 + 3, 'x');
  QtPrompt prompt;
  QString shown, details;
  WhenModal([&](QWidget* w) {
    shown = TextLabel(w)->text();
    if (auto* box = qobject_cast<QMessageBox*>(w)) details = box->detailedText();
    Close(w);
  });
  prompt.ShowDetailedMessage(text, "d");
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_EQ(details.toStdString(), text + "\n\nd");
}

TEST(QtPrompt, EveryLineBreakQtHonoursCountsAndTheBoxFitsTheScreen) {
  // A finding of the message-text fuzz target: "A", 300 CRs and "B" made a box 4,270 pixels
  // high on an 800-pixel screen (the prompt counted only LF). Every break of Qt's plain text,
  // and the tab, which Qt wraps at its own width.
  const struct {
    const char *what;
    std::string unit;
  } cases[] = {
      {"CR", "\r"},           {"LF", "\n"},         {"CR LF", "\r\n"},
      {"vertical tab", "\v"}, {"U+2028", "\u2028"}, {"U+2029", "\u2029"},
      {"U+FDD0", "\uFDD0"},   {"U+FDD1", "\uFDD1"}, {"tab", "\t"},
  };
  QtPrompt prompt;
  for (const auto &c : cases) {
    std::string text = "A";
    for (int i = 0; i < 300; ++i)
      text += c.unit;
    text += "B";
    for (const bool inputBox : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (inputBox ? ", input box" : ", message box"));
      QString shown;
      bool fitted = false;
      WhenModal([&](QWidget *w) {
        shown = TextLabel(w)->text();
        // Qt gives a message box's text the whole width of a screen at most 1024 wide (as the
        // offscreen one), the box's margins on top.
        QRect screen = w->screen()->availableGeometry();
        if (qobject_cast<QMessageBox *>(w) && w->layout() && screen.width() <= 1024)
          screen.adjust(-w->layout()->contentsMargins().left(), 0, w->layout()->contentsMargins().right(), 0);
        fitted = screen.contains(w->frameGeometry());
        Close(w);
      });
      if (inputBox) {
        std::string value;
        prompt.InputBox("Titolo", text, value);
      } else {
        prompt.ShowDetailedMessage(text, std::string());
      }
      EXPECT_TRUE(fitted);
      // The start of the text, the breaks that end it dropped, and an ellipsis.
      EXPECT_TRUE(shown.startsWith(QLatin1Char('A'))) << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_EQ(text.rfind(shown.chopped(1).toStdString(), 0), 0u);
    }
  }
}

TEST(QtPrompt, EachFileDialogKindReopensWhereItsLastOneWasAcceptedAlsoInANewPrompt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray savedRegistry = qgetenv("FENDREL_REGISTRY_USER");
  qputenv("FENDREL_REGISTRY_USER", dir.filePath("registry-user.ini").toLocal8Bit());
  const QString configurations = dir.filePath("configurations"), reports = dir.filePath("reports"),
                sheets = dir.filePath("sheets");
  for (const QString& folder : {configurations, reports, sheets})
    ASSERT_TRUE(QDir().mkpath(folder));
  QFile(configurations + "/conf.zvu").open(QIODevice::WriteOnly);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString firstTime = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  const char* kConfigurations = "Configuration (*.zvu *.zvl)|*.zvu;*.zvl";
  const std::string key = "Software\\Test\\FileDialogs";

  // Runs one dialog: where it opened, then accepts the path given (or cancels for an empty one).
  const auto run = [](const std::function<void()>& show, const QString& accept) {
    QString opened;
    WhenModal([&opened, accept](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      opened = dialog->directory().absolutePath();
      if (accept.isEmpty()) {
        static_cast<QDialog*>(dialog)->reject();
        return;
      }
      dialog->selectFile(accept);
      static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept, through QDialog's
    });
    show();
    return opened;
  };

  {
    QtPrompt prompt;
    prompt.SetDialogFolderKey(key);
    std::optional<std::string> chosen;
    EXPECT_EQ(run([&] { chosen = prompt.SaveFileName(kConfigurations, ".zvu", ""); },
                  configurations + "/conf.zvu"),
              firstTime);
    EXPECT_EQ(chosen, (configurations + "/conf.zvu").toStdString());
    // Another kind starts in the documents too; a cancelled dialog changes nothing.
    EXPECT_EQ(run([&] { prompt.SaveFileName("(*.pdf)|*.pdf", "pdf", "Scheda.pdf"); }, ""), firstTime);
    EXPECT_EQ(run([&] { prompt.SaveFileName("(*.pdf)|*.pdf", "pdf", "Scheda.pdf"); }, reports + "/r.pdf"),
              firstTime);
    // The open dialog of the same kind starts where the save dialog was accepted.
    EXPECT_EQ(run([&] { prompt.OpenFileName(kConfigurations, ".zvu"); }, ""), configurations);
    EXPECT_EQ(run([&] { prompt.FolderName("Select a directory"); }, sheets), firstTime);
  }
  {
    QtPrompt prompt;
    prompt.SetDialogFolderKey(key);
    EXPECT_EQ(run([&] { prompt.OpenFileName(kConfigurations, ".zvu"); }, ""), configurations);
    EXPECT_EQ(run([&] { prompt.SaveFileName("(*.pdf)|*.pdf", ".pdf", ""); }, ""), reports);
    EXPECT_EQ(run([&] { prompt.FolderName("Select a directory"); }, ""), sheets);
    // A folder removed since: the documents again.
    ASSERT_TRUE(QDir(reports).removeRecursively());
    EXPECT_EQ(run([&] { prompt.SaveFileName("(*.pdf)|*.pdf", ".pdf", ""); }, ""), firstTime);
  }
  if (savedRegistry.isNull())
    qunsetenv("FENDREL_REGISTRY_USER");
  else
    qputenv("FENDREL_REGISTRY_USER", savedRegistry);
}

// Qt's own parts of a box speak the program's language: a German box's Cancel button reads
// "Abbrechen" (Debian's qt6-translations-l10n, which scripts/setup installs), and English
// comes back when the language changes again.
TEST(QtPrompt, QtsOwnButtonsSpeakTheProgramsLanguage) {
  ASSERT_TRUE(InstallQtTranslations(2))
      << "qtbase_de.qm is missing in " << QtTranslationsFolder().toStdString()
      << " (install qt6-translations-l10n)";
  QtPrompt prompt;
  QString cancel;
  WhenModal([&cancel](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QMessageBox::Cancel), nullptr);
    cancel = box->button(QMessageBox::Cancel)->text();
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(prompt.MessageBox("Speichern?", "", PromptButtons::OkCancel, PromptIcon::Question),
            PromptResult::Cancel);
  EXPECT_EQ(cancel, "Abbrechen");

  ASSERT_TRUE(InstallQtTranslations(1));
  WhenModal([&cancel](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    cancel = box->button(QMessageBox::Cancel)->text();
    box->button(QMessageBox::Cancel)->click();
  });
  prompt.MessageBox("Save?", "", PromptButtons::OkCancel, PromptIcon::Question);
  EXPECT_EQ(cancel, "Cancel");
  for (int language : {0, 3, 4})
    EXPECT_TRUE(InstallQtTranslations(language)) << language;
  EXPECT_TRUE(InstallQtTranslations(1));
}
