// The hourglass while a long operation of a window runs: the application's override cursor
// for the guard's lifetime, restored on every path (return or exception). A question asked in
// the middle of such an operation is the user's to answer: it shows the arrow meanwhile.
#pragma once

#include <QApplication>
#include <QCursor>

namespace fendrel::ui {

class TOverrideCursor {
public:
  explicit TOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
  ~TOverrideCursor() { QApplication::restoreOverrideCursor(); }
  TOverrideCursor(const TOverrideCursor &) = delete;
  TOverrideCursor &operator=(const TOverrideCursor &) = delete;
};

class TWaitCursor : public TOverrideCursor {
public:
  TWaitCursor() : TOverrideCursor(Qt::WaitCursor) {}
};

} // namespace fendrel::ui
