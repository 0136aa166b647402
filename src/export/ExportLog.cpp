/*
 * Passes each export-log operation to the registered main window and does nothing when none is
 * registered; appending a line also refits the list's horizontal extent.
 */
#include "export/ExportLog.h"

#include "export/ExportWindow.h"

namespace fendrel::dlx {

void ClearExportLog() {
  if (IExportWindow *window = ExportWindow()) window->ClearLog();
}

void AddExportLogLine(const std::string &text) {
  IExportWindow *window = ExportWindow();
  if (!window) return;
  window->AppendLogLine(text);
  AdjustLogHorizontalExtent();
}

void AdjustLogHorizontalExtent() {
  if (IExportWindow *window = ExportWindow()) window->AdjustLogExtent();
}

} // namespace fendrel::dlx
