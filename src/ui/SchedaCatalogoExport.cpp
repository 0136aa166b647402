#include "ui/SchedaCatalogoExport.h"

#include "ui/SchedaCatalogo.h"

#include <QListWidget>
#include <QString>

namespace fendrel::ui {

TSchedaCatalogoExportWindow::TSchedaCatalogoExportWindow(TSchedaCatalogo &window, QWidget *logPanel,
                                                         QListWidget *logList)
    : window_(window), logPanel_(logPanel), logList_(logList) {
  dlx::SetExportWindow(this);
}

TSchedaCatalogoExportWindow::~TSchedaCatalogoExportWindow() {
  // A window made later may have registered itself meanwhile: only our own registration goes.
  if (dlx::ExportWindow() == this) dlx::SetExportWindow(nullptr);
}

std::array<double, 6> TSchedaCatalogoExportWindow::SceneBox() const { return window_.SceneBox; }

std::string TSchedaCatalogoExportWindow::BodyCode() const { return window_.BodyCode; }

void TSchedaCatalogoExportWindow::ClearLog() {
  // The list's horizontal extent stays as it was: only the next line sets it again.
  if (logList_) logList_->clear();
  if (logPanel_) logPanel_->hide();
}

void TSchedaCatalogoExportWindow::AppendLogLine(const std::string &line) {
  if (logList_) {
    logList_->addItem(QString::fromStdString(line));
    logList_->setCurrentRow(logList_->count() - 1);
  }
  if (logPanel_) logPanel_->show();
}

void TSchedaCatalogoExportWindow::AdjustLogExtent() {
  if (logList_) logExtent_ = FitListBoxHorizontalExtent(logList_);
}

} // namespace fendrel::ui
