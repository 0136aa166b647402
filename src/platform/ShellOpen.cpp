#include "platform/ShellOpen.h"

#include "platform/ProgramState.h"

#include <map>
#include <utility>

namespace fendrel::platform {

namespace {
TShellOpenHandler &Handler() {
  static TShellOpenHandler handler;
  return handler;
}

// What to call should the launcher of a target fail after its handler accepted it; the last
// request per target counts.
std::map<std::string, std::function<void()>> &PendingFailures() {
  static std::map<std::string, std::function<void()>> pending;
  return pending;
}

// Restores the state above for the next test (platform/ProgramState.h): no handler, so no test
// opens a browser through one another test installed, and no failure still waiting.
const TStateReset kShellOpenReset{TStateLayer::kPlatform, "platform.ShellOpen", [] {
                                    Handler() = {};
                                    PendingFailures().clear();
                                  }};

} // namespace

bool ShellOpen(const std::string &target) {
  const TShellOpenHandler &handler = Handler();
  return handler ? handler(target) : false;
}

bool ShellOpen(const std::string &target, std::function<void()> onFailedLater) {
  PendingFailures()[target] = std::move(onFailedLater);
  const bool accepted = ShellOpen(target);
  if (!accepted) PendingFailures().erase(target);
  return accepted;
}

void ShellOpenEnded(const std::string &target, bool opened) {
  auto &pending = PendingFailures();
  const auto found = pending.find(target);
  if (found == pending.end()) return;
  std::function<void()> onFailed = std::move(found->second);
  pending.erase(found);
  if (!opened && onFailed) onFailed();
}

void SetShellOpenHandler(TShellOpenHandler handler) { Handler() = std::move(handler); }

ScopedShellOpenRecorder::ScopedShellOpenRecorder() : previous_(Handler()) {
  Handler() = [this](const std::string &target) {
    opened.push_back(target);
    return true;
  };
}

ScopedShellOpenRecorder::~ScopedShellOpenRecorder() { Handler() = std::move(previous_); }

} // namespace fendrel::platform
