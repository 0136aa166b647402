#include "platform/qt/PlainText.h"

#include <QLabel>

namespace fendrel::platform {

namespace {

// A paragraph that lays the text out as a plain tool tip does: every space and line break
// kept, no wrapping.
const QString kPlainStart = QStringLiteral("<p style=\"white-space:pre\">");
const QString kPlainEnd = QStringLiteral("</p>");

} // namespace

QLabel *NewPlainLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString PlainToolTip(const QString &text) {
  // The test is the one the tool tip makes: a text it takes for plain text stays as it is.
  if (!Qt::mightBeRichText(text)) return text;
  return kPlainStart + text.toHtmlEscaped() + kPlainEnd;
}

QString PlainToolTipText(const QString &toolTip) {
  if (!toolTip.startsWith(kPlainStart) || !toolTip.endsWith(kPlainEnd)) return toolTip;
  QString text = toolTip.mid(kPlainStart.size(), toolTip.size() - kPlainStart.size() - kPlainEnd.size());
  // The entities toHtmlEscaped writes, "&amp;" last: "&amp;lt;" stands for "&lt;".
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text;
}

} // namespace fendrel::platform
