// The debug pause that the rule language's trace asks of the application's event loop: the
// interpreter calls it, the Qt host implements it (platform/qt/DebugPauseHost.h).
#pragma once

#include <functional>

namespace fendrel::platform {

class IBvDebugPauseHost {
public:
  virtual ~IBvDebugPauseHost() = default;
  // Queues `call` to run when the event loop next dispatches.
  virtual void Post(std::function<void()> call) = 0;
  // Blocks, serving the application's events (no busy loop), until Resume is called or the
  // application quits.
  virtual void Wait() = 0;
  // Ends the current Wait.
  virtual void Resume() = 0;
};

} // namespace fendrel::platform
