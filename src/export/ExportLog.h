// The export log: every problem of a lighting-design export becomes one line of the log list on
// the main window, reached through the window interface of ExportWindow.h. The export driver
// clears it at the start of every export; the component wrappers and the tree steps append
// their lines. Without a registered window the lines are dropped.
#pragma once

#include <string>

namespace fendrel::dlx {

// Empties the log list and hides its panel.
void ClearExportLog();
// Appends the line, selects it, shows the panel and fits the horizontal extent.
void AddExportLogLine(const std::string &text);
// The list's horizontal extent := its widest line + 20 pixels.
void AdjustLogHorizontalExtent();

} // namespace fendrel::dlx
