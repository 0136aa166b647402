// Connects the lower layers' display hooks to the running windows: the table layer's status
// text goes to the active window's status bars and its screen cursor to the application's
// override cursor; the graphics kernel gets the style's check-mark size, the error beep and
// the list filler for list and combo boxes. The program calls InstallWindowHooks once at start.
#pragma once

#include <string>
#include <vector>

class QObject;

namespace fendrel::ui {

void InstallWindowHooks();
// Appends lines to a QListWidget or, failing that, a QComboBox; false for any other control.
bool FillListWidget(QObject *control, const std::vector<std::string> &lines);
// The table layer's cursor numbers on the override cursor (the default one restores it).
void ApplyScreenCursor(int cursor);

} // namespace fendrel::ui
