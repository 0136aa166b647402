/*
 * Fills the hook slots of the graphics environment and the database environment with Qt calls.
 * InstallWindowHooks sets these slots: the check mark size, the beep, list filling, status text
 * and the screen cursor.
 */
#include "ui/widgets/WindowHooks.h"

#include "db/DbEnvironment.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/painter/StatusMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QStyle>

namespace fendrel::ui {

// Lines are appended to the current items without clearing them; any control other than a list
// widget or a combo box returns false.
bool FillListWidget(QObject *control, const std::vector<std::string> &lines) {
  if (auto *list = qobject_cast<QListWidget *>(control)) {
    for (const auto &line : lines)
      list->addItem(QString::fromStdString(line));
    return true;
  }
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    for (const auto &line : lines)
      combo->addItem(QString::fromStdString(line));
    return true;
  }
  return false;
}

void ApplyScreenCursor(int cursor) {
  // Qt stacks override cursors, so the default cursor pops them all.
  if (cursor == db::crDefault) {
    while (QApplication::overrideCursor())
      QApplication::restoreOverrideCursor();
    return;
  }
  // A database wait shows the busy cursor; any other cursor value shows the wait cursor.
  QCursor shape(cursor == db::crSQLWait ? Qt::BusyCursor : Qt::WaitCursor);
  // Replacing the top cursor keeps the stack one deep across repeated changes.
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(shape);
  else
    QApplication::setOverrideCursor(shape);
}

void InstallWindowHooks() {
  auto &hooks = graphics::GrEnvironmentHooks();
  hooks.checkMarkSize = [] {
    QStyle *style = QApplication::style();
    if (!style) return QSize();
    return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth),
                 style->pixelMetric(QStyle::PM_IndicatorHeight));
  };
  hooks.beep = [] { QApplication::beep(); };
  hooks.fillList = &FillListWidget;
  auto &db = db::DbEnvironment();
  db.statusText = [](int panel, const std::string &text) {
    // Goes to the window that is active at the time; with no active window the text is dropped.
    if (QWidget *window = QApplication::activeWindow()) graphics::ShowStatus(window, panel, text);
  };
  db.screenCursorChanged = &ApplyScreenCursor;
}

} // namespace fendrel::ui
