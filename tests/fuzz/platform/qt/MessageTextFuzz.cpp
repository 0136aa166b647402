// Outside text in the messages the program shows: the input, decoded as the readers decode a
// file's text (a damaged configuration file's name and content, a catalogue text, a server's
// answer) and cut at its first two NUL characters into the text, the caption and the details,
// goes through one of QtPrompt's prompts: the message box, the message with details, the
// self-closing message or the input box. The box is built (offscreen platform, one
// QApplication per process) but never run: no event loop, no exec(). Its text must be plain
// text and show the input literally (a long one its start, the whole text then in the
// details), its details and the input box's value the same within their limits, and the box
// must fit the screen: no markup from a file is rendered, nothing it names is loaded, and no
// text pushes the buttons off the screen.
#include "FuzzSupport.h"
#include "QtFuzzSupport.h"

#include "platform/TextCodec.h"
#include "platform/qt/QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdio>

using namespace fendrel;
using namespace fendrel::platform;

namespace {

QApplication &Application() {
  static char name[] = "fuzz_message_text";
  return fuzz::OffscreenApplication(name);
}

[[noreturn]] void Fail(const char *what, const QString &shown, const std::string &expected) {
  std::fprintf(stderr, "message_text: %s\n  shown:    %s\n  expected: %s\n", what, shown.toUtf8().constData(),
               expected.c_str());
  std::abort();
}

// The text as Qt holds it: its UTF-8 conversion drops a byte-order mark at the start (an
// invisible character), and keeps everything else.
QString AsQtHoldsIt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text this short always shows whole (the prompt cuts only a text of more than 16 lines of
// the box, a line counted for every 40 characters, a tab as 8, and for every line break Qt
// honours: here each CR, LF, vertical tab, U+2028, U+2029, U+FDD0 and U+FDD1 counts as one).
bool Short(const std::string &text) {
  std::size_t breaks = 0;
  for (const char *mark : {"\r", "\n", "\v", "\u2028", "\u2029", "\uFDD0", "\uFDD1"})
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
      ++breaks;
  const auto tabs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
  return Utf8Length(text) + 7 * tabs <= 200 && breaks <= 5;
}

// The text of a message box, or the prompt of the input box: plain text, the input literally,
// or, for a long input, its start literally and an ellipsis. True when it was cut.
bool CheckLabel(QDialog &dialog, const std::string &expected) {
  QLabel *label = nullptr;
  if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
    if (box->textFormat() != Qt::PlainText) Fail("the box's text format is not plain text", box->text(), expected);
    label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  } else {
    label = dialog.findChild<QLabel *>();
  }
  if (label == nullptr) Fail("no label", QString(), expected);
  if (label->textFormat() != Qt::PlainText) Fail("the label's text format is not plain text", label->text(), expected);
  const QString whole = AsQtHoldsIt(expected), shown = label->text();
  if (shown == whole) return false;
  const QString ellipsis(QChar(0x2026));
  if (Short(expected) || !shown.endsWith(ellipsis) || !whole.startsWith(shown.chopped(1)))
    Fail("the label does not show the text literally", shown, expected);
  return true;
}

// A dialog of a long text is shown (offscreen, nothing painted), where a message box takes its
// size, and must fit the screen with its buttons (on a screen at most 1024 wide, as the
// offscreen one, Qt gives a message box's text the screen's whole width, and the box's margins
// come on top). A short text fits any box, and showing every box would cost most of the
// target's time; its plain text format already means that nothing in it is rendered.
void ShowAndCheckItFits(QDialog &dialog, const std::string &text) {
  if (Short(text)) return;
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.show();
  const QRect screen = dialog.screen()->availableGeometry();
  const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
  if (dialog.frameGeometry().height() > screen.height() ||
      dialog.frameGeometry().width() > screen.width() + margins.left() + margins.right())
    Fail("the box does not fit the screen",
         QStringLiteral("%1x%2 on %3x%4")
             .arg(dialog.frameGeometry().width())
             .arg(dialog.frameGeometry().height())
             .arg(screen.width())
             .arg(screen.height()),
         text);
  dialog.hide();
}

// The details of a message box: the whole text when the label shows only its start, then the
// details, cut at the prompt's limit with a mark; as a plain text document holds them (it
// shows no-break spaces as spaces and drops NUL characters).
void CheckDetails(QMessageBox &box, const std::string &text, const std::string &details, bool cut) {
  std::string all = details;
  if (cut) all = details.empty() ? text : text + "\n\n" + details;
  std::string expected = Utf8Left(all, 65536);
  if (expected.size() < all.size()) expected += "\n\u2026";
  QTextDocument plain;
  if (!expected.empty()) plain.setPlainText(QString::fromStdString(expected));
  if (box.detailedText() != plain.toPlainText()) Fail("the details are not shown literally", box.detailedText(), expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::FuzzFolder();
  Application();
  const std::string decoded = DecodeTextBytes(fuzz::Bytes(data, size));
  std::array<std::string, 3> parts; // text, caption, details
  std::string_view rest = decoded;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t cut = i + 1 < parts.size() ? rest.find('\0') : std::string_view::npos;
    parts[i] = std::string(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  const std::string &text = parts[0], &caption = parts[1], &details = parts[2];

  // One prompt per input, the input's length picks which (building four boxes for every
  // input held the target to a few dozen inputs a second): the message box (its buttons and
  // icon picked the same way), the self-closing message, the message with details (it shows
  // the program's name, not the caption) and the input box.
  QtPrompt prompt;
  int runs = 0;
  const auto messageBox = [&](const std::string &withDetails, bool showsCaption) {
    return [&, withDetails, showsCaption](QDialog &dialog) {
      ++runs;
      auto *box = qobject_cast<QMessageBox *>(&dialog);
      if (box == nullptr) Fail("no message box", QString(), text);
      CheckDetails(*box, text, withDetails, CheckLabel(dialog, text));
      if (showsCaption && !caption.empty() && dialog.windowTitle() != AsQtHoldsIt(caption))
        Fail("the caption is not shown literally", dialog.windowTitle(), caption);
      ShowAndCheckItFits(dialog, text);
      return static_cast<int>(QMessageBox::Ok);
    };
  };
  switch (size % 4) {
  case 0: {
    prompt.SetDialogRunner(messageBox(std::string(), true));
    const auto buttons = static_cast<PromptButtons>(size / 4 % 7);
    const auto icon = static_cast<PromptIcon>(size / 28 % 5);
    if (prompt.MessageBox(text, caption, buttons, icon) == PromptResult::Cancel && buttons == PromptButtons::Ok)
      std::abort(); // the runner answered Ok
    break;
  }
  case 1:
    prompt.SetDialogRunner(messageBox(std::string(), true));
    prompt.TimedMessage(text, caption, 0);
    break;
  case 2:
    prompt.SetDialogRunner(messageBox(details, false));
    prompt.ShowDetailedMessage(text, details);
    break;
  default: {
    // The prompt as plain text, the value in an edit of at most 255 characters.
    prompt.SetDialogRunner([&](QDialog &dialog) {
      ++runs;
      (void)CheckLabel(dialog, text);
      auto *edit = dialog.findChild<QLineEdit *>();
      if (edit == nullptr || edit->text() != AsQtHoldsIt(details).left(255))
        Fail("the input box does not hold its value", edit ? edit->text() : QString(), details);
      ShowAndCheckItFits(dialog, text);
      return static_cast<int>(QDialog::Accepted);
    });
    std::string value = details;
    if (!prompt.InputBox(caption, text, value)) std::abort();
  }
  }
  if (runs != 1) std::abort(); // the prompt went through the runner, never run
  // What showing the boxes posted (their windows are gone) is handled before the next input.
  QCoreApplication::processEvents();
  return 0;
}
