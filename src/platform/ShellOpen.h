// Opening a document or a web address with the program the desktop associates with it (the
// stand-in for the shell's "open"). Callers call ShellOpen; the GUI installs the desktop's
// handler at start, and tests install a ScopedShellOpenRecorder instead, so no test ever
// starts a browser. Without a handler nothing is opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fendrel::platform {

using TShellOpenHandler = std::function<bool(const std::string &target)>;

// Opens the target; false when no handler is installed or the handler failed.
bool ShellOpen(const std::string &target);
// The same; and when the handler accepted the target but its launcher later finds no program
// to take it (a launcher present, nothing behind it), onFailedLater is called then, on the
// thread that runs the handlers' event loop. Not called after a false result.
bool ShellOpen(const std::string &target, std::function<void()> onFailedLater);
// Called by a handler when the launcher it started for the target has ended: opened or not.
void ShellOpenEnded(const std::string &target, bool opened);
// Installs the handler; an empty one removes it.
void SetShellOpenHandler(TShellOpenHandler handler);

// Test double: records every target instead of opening it, for the lifetime of the guard.
class ScopedShellOpenRecorder {
public:
  ScopedShellOpenRecorder();
  ~ScopedShellOpenRecorder();
  ScopedShellOpenRecorder(const ScopedShellOpenRecorder &) = delete;
  ScopedShellOpenRecorder &operator=(const ScopedShellOpenRecorder &) = delete;

  std::vector<std::string> opened;

private:
  TShellOpenHandler previous_;
};

} // namespace fendrel::platform
