// Outside text (the catalogue's texts, names of files and folders, a server's words) on the
// widgets that would otherwise guess its format: a label or a tool tip takes a text that
// looks like markup for rich text, renders it and loads what it names (a picture of
// /dev/zero stalls the window). The forms make their text labels and tool tips here; the
// message boxes are plain text on their own (QtPrompt).
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace fendrel::platform {

// A label that shows its text as it stands, whatever the text looks like.
QLabel *NewPlainLabel(QWidget *parent);

// The tool tip that shows text as it stands: the text itself when Qt takes it for plain text,
// otherwise escaped, in a paragraph that keeps its spaces and line breaks.
QString PlainToolTip(const QString &text);
// The text that a tool tip made by PlainToolTip shows (the inverse); any other tool tip
// unchanged.
QString PlainToolTipText(const QString &toolTip);

} // namespace fendrel::platform
