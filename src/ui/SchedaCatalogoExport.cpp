/*
 * Lets the DIALux export driver work with the catalogue window without knowing it. The constructor
 * registers the object globally as the export window, and the destructor withdraws that
 * registration. Through it the driver reads and writes the window's composition values (scene box,
 * codes, angles in use) and reads the attribute-tree path from the current node upwards. It also
 * fills the description list and keeps the export log panel: ClearLog hides the panel and
 * AppendLogLine shows it again.
 */
#include "ui/SchedaCatalogoExport.h"

#include "ui/AttributeTree.h"
#include "ui/SchedaCatalogo.h"

#include <QListWidget>
#include <QString>
#include <QTreeWidget>

namespace fendrel::ui {

// The registration is global and replaces any earlier one, so the driver always talks to the
// window built last.
TSchedaCatalogoExportWindow::TSchedaCatalogoExportWindow(TSchedaCatalogo &window, QWidget *logPanel,
                                                         QListWidget *logList)
    : window_(window), logPanel_(logPanel), logList_(logList) {
  dlx::SetExportWindow(this);
}

TSchedaCatalogoExportWindow::~TSchedaCatalogoExportWindow() {
  // A window made later may have registered itself meanwhile: only our own registration goes.
  if (dlx::ExportWindow() == this) dlx::SetExportWindow(nullptr);
}

std::array<double, 6> TSchedaCatalogoExportWindow::SceneBox() const { return window_.composition_.SceneBox; }

std::string TSchedaCatalogoExportWindow::BodyCode() const { return window_.composition_.BodyCode; }

void TSchedaCatalogoExportWindow::SetBodyCode(const std::string &code) {
  window_.composition_.BodyCode = code;
}

std::string TSchedaCatalogoExportWindow::LineValue() const { return window_.composition_.LineValue; }

void TSchedaCatalogoExportWindow::SetLineValue(const std::string &value) {
  window_.composition_.LineValue = value;
}

std::string TSchedaCatalogoExportWindow::BodyKindCode() const { return window_.composition_.BodyKindCode; }

// Angles are numbered from 1, so angle 1 reads slot 0; a number outside 1..size counts as not in
// use instead of indexing past the array.
bool TSchedaCatalogoExportWindow::AngleInUse(int a) const {
  if (a < 1 || a > static_cast<int>(window_.composition_.AngleInUse.size())) return false;
  return window_.composition_.AngleInUse[static_cast<std::size_t>(a - 1)] != 0;
}

int TSchedaCatalogoExportWindow::LanguageNumber() const { return window_.LanguageNumberCache(); }

// The first entry is the selected node and the last the topmost one with data. The walk stops at
// the first node without data, so ancestors above it are dropped.
std::vector<dlx::TExportTreeNode> TSchedaCatalogoExportWindow::SelectedNodePath() const {
  std::vector<dlx::TExportTreeNode> path;
  QTreeWidget *tree = window_.AttributeTreeView();
  if (!tree) return path;
  for (QTreeWidgetItem *node = tree->currentItem(); node; node = node->parent()) {
    const TAttribFamiglie *data = NodeData(node);
    if (!data) break;
    dlx::TExportTreeNode entry;
    int level = 0;
    // The level counts ancestors, so a top-level node has level 0.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
      ++level;
    entry.level = level;
    entry.aggregateCode = data->aggregateCode;
    entry.attribute = data->attribute;
    entry.caption = data->caption;
    if (QTreeWidgetItem *parent = node->parent()) {
      const TAttribFamiglie *parentData = NodeData(parent);
      // A parent without data still gives its visible caption.
      entry.parentCaption = parentData ? parentData->caption : parent->text(0).toStdString();
    }
    path.push_back(std::move(entry));
  }
  return path;
}

void TSchedaCatalogoExportWindow::ShowDescriptionLines(const std::vector<std::string> &lines) {
  QListWidget *list = window_.DescriptionListView();
  if (!list) return;
  list->clear();
  for (const std::string &line : lines)
    list->addItem(QString::fromStdString(line));
  FitListBoxHorizontalExtent(list);
}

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
  // Each new line shows the panel again, undoing ClearLog's hide.
  if (logPanel_) logPanel_->show();
}

void TSchedaCatalogoExportWindow::AdjustLogExtent() {
  if (logList_) logExtent_ = FitListBoxHorizontalExtent(logList_);
}

} // namespace fendrel::ui
