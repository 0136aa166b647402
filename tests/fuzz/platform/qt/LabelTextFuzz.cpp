// Outside text on the forms' labels and in their tool tips: the input, decoded as the readers
// decode a file's or the catalogue's text, goes on a plain label (the caption labels, the
// group bars, the status bar panels and the information prompt are made so) and into a tool
// tip through PlainToolTip. The label must be plain text and hold the input literally; the
// tool tip, laid out as Qt lays out a tool tip (rich text when it looks like markup), must
// show the input's characters and nothing else: no picture, no link, no table, and the
// tool tip's own text must give the input back exactly.
#include "FuzzSupport.h"
#include "QtFuzzSupport.h"

#include "platform/TextCodec.h"
#include "platform/qt/PlainText.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>

#include <cstdio>
#include <memory>

using namespace fendrel;
using namespace fendrel::platform;

namespace {

QApplication &Application() {
  static char name[] = "fuzz_label_text";
  return fuzz::OffscreenApplication(name);
}

[[noreturn]] void Fail(const char *what, const QString &shown, const QString &expected) {
  std::fprintf(stderr, "label_text: %s\n  shown:    %s\n  expected: %s\n", what, shown.toUtf8().constData(),
               expected.toUtf8().constData());
  std::abort();
}

// The characters a reader sees, without the white space and line breaks, which a layout may
// turn into one another (a line break into a paragraph, a no-break space into a space).
QString Visible(const QString &text) {
  QString out;
  for (QChar c : text)
    if (!c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
        c.category() != QChar::Other_NotAssigned && c != QChar::ParagraphSeparator &&
        c != QChar::LineSeparator && c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1 && c.unicode() != 0xFDEF)
      out += c;
  return out;
}

// What the tool tip shows: Qt takes a text that looks like markup for rich text.
void CheckToolTip(const QString &text) {
  const QString tip = PlainToolTip(text);
  if (PlainToolTipText(tip) != text)
    Fail("the tool tip does not give its text back", PlainToolTipText(tip), text);
  if (!Qt::mightBeRichText(tip)) {
    if (tip != text) Fail("a plain tool tip is not the text itself", tip, text);
    return;
  }
  QTextDocument document;
  document.setHtml(tip);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat() || format.isAnchor())
        Fail("the tool tip holds a picture or a link", it.fragment().text(), text);
    }
  if (!document.rootFrame()->childFrames().isEmpty()) Fail("the tool tip holds a table", tip, text);
  if (Visible(document.toPlainText()) != Visible(text))
    Fail("the tool tip does not show the text literally", document.toPlainText(), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::FuzzFolder();
  Application();
  const std::string decoded = DecodeTextBytes(fuzz::Bytes(data, size));
  const QString text = QString::fromUtf8(decoded.data(), static_cast<qsizetype>(decoded.size()));

  const std::unique_ptr<QLabel> label(NewPlainLabel(nullptr));
  label->setText(text);
  if (label->textFormat() != Qt::PlainText) Fail("the label is not plain text", label->text(), text);
  if (label->text() != text) Fail("the label does not hold the text", label->text(), text);
  // Laid out as the window lays it out: a plain label loads nothing whatever its text.
  (void)label->sizeHint();
  CheckToolTip(text);
  return 0;
}
