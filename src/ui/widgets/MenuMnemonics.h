// Keyboard access to menus whose captions come from the text tables, as KDE's automatic
// accelerator manager gives it: every title of a menu bar and every item of its menus gets a
// mnemonic ("&x") of its own within its menu, in whatever language the captions are, unless
// the caption carries one already. The main window assigns them once its menus have their
// captions; an assignment after the captions changed starts again from the new captions.
// The bar also opens from the keyboard alone: F10, or Alt pressed and released alone, opens
// its first menu.
#pragma once

#include <QChar>
#include <QStringList>

class QMenuBar;

namespace fendrel::ui {

// The character a caption's mnemonic names, case-folded; a null QChar when it has none.
QChar CaptionMnemonic(const QString &caption);
// The caption as a menu shows it: without its mnemonic's marker, each "&&" one "&".
QString ShownCaption(const QString &caption);
// A text as a caption that shows it as it stands (each "&" doubled), for the texts of the
// catalogue given to menus, buttons, group boxes and tabs, which take a lone "&" for a marker.
QString LiteralCaption(const QString &text);

// The captions, each with a mnemonic that no other of the list has. A caption keeps its own
// unless an earlier one took that character; the others get, of their characters that are
// still free, the first one, else the first of a word, else any letter or digit, else any
// character but a blank. A lone "&" (before a blank or at the end) stays a literal "&".
QStringList AssignMnemonics(const QStringList &captions);

// Assigns among the bar's titles and among the items of each of its menus and submenus.
void AssignMenuMnemonics(QMenuBar *bar);

// F10, and Alt pressed and released with no other key between, open the bar's first menu
// while its window is active.
void EnableMenuBarKeyboard(QMenuBar *bar);

} // namespace fendrel::ui
