// The interpreter's debug pause on the Qt event loop: Wait serves the application's events in
// a nested loop (no busy waiting) until Resume, and also ends when the application quits so
// a paused formula never blocks closing.
#pragma once

#include "platform/DebugPause.h"

#include <QEventLoop>
#include <QPointer>

namespace fendrel::platform {

class QtDebugPauseHost : public IBvDebugPauseHost {
public:
  void Post(std::function<void()> call) override;
  void Wait() override;
  void Resume() override;

private:
  QPointer<QEventLoop> loop_;
};

} // namespace fendrel::platform
