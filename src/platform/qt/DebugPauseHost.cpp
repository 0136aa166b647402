/*
 * Posted calls run on the application's event queue. Wait runs a nested loop that Resume or the
 * application's quit ends; loop_ points at that loop only while Wait runs.
 */
#include "platform/qt/DebugPauseHost.h"

#include <QCoreApplication>
#include <QTimer>

namespace fendrel::platform {

void QtDebugPauseHost::Post(std::function<void()> call) {
  // A delay of 0 runs the call on a later turn of the event loop.
  QTimer::singleShot(0, QCoreApplication::instance(), [call = std::move(call)] {
    if (call) call();
  });
}

void QtDebugPauseHost::Wait() {
  auto* app = QCoreApplication::instance();
  // Without an application, or while it closes, no loop could run.
  if (!app || QCoreApplication::closingDown()) return;
  QEventLoop loop;
  loop_ = &loop;
  QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  loop.exec();
  loop_ = nullptr;
}

void QtDebugPauseHost::Resume() {
  if (loop_) loop_->quit();
}

} // namespace fendrel::platform
