// The hourglass while a long operation of a window runs: the application's override cursor
// for the guard's lifetime, restored on every path (return or exception).
#pragma once

#include <QApplication>
#include <QCursor>

namespace fendrel::ui {

class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace fendrel::ui
