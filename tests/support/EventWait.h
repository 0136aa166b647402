// Waiting in a test for what the code under test does on the event loop: a state it reaches, an
// event it sends, a timer of its own that fires. A test waits for that thing itself, never for a
// time; the one limit here only ends a wait for something that never comes, and is long enough
// for a machine loaded many times over, so no verdict depends on how busy the machine is.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace fendrel::test {

// How long a test waits for anything at most (Qt's own waits give up after five seconds).
inline constexpr int kEventWaitLimitMs = 60000;

// Serves the event loop until condition() holds; false when the limit passed first. The loop
// sleeps while nothing happens; a tick wakes it to look at a condition no event announces.
template <class Condition> bool WaitUntil(Condition condition, int limitMs = kEventWaitLimitMs) {
  if (condition()) return true;
  QDeadlineTimer deadline(limitMs);
  QTimer tick;
  tick.start(20);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What deleteLater gave up, as the application's own loop would delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (condition()) return true;
  }
  return condition();
}

// Serves every event posted so far and every one they post in turn (a chain of posted messages,
// the deferred calls of QTimer::singleShot(0)): returns once a marker posted behind them at the
// lowest priority arrives. Timers with a time and the window system's events are not waited for.
inline bool ServePostedEvents() {
  static const auto kMarker = static_cast<QEvent::Type>(QEvent::registerEventType());
  class TMarker : public QObject {
  public:
    bool arrived = false;

  protected:
    bool event(QEvent *e) override {
      if (e->type() != kMarker) return QObject::event(e);
      arrived = true;
      return true;
    }
  };
  TMarker marker;
  QCoreApplication::postEvent(&marker, new QEvent(kMarker), Qt::LowEventPriority);
  return WaitUntil([&] { return marker.arrived; });
}

} // namespace fendrel::test
