#include "platform/ShellOpen.h"

namespace fendrel::platform {

namespace {
TShellOpenHandler &Handler() {
  static TShellOpenHandler handler;
  return handler;
}
} // namespace

bool ShellOpen(const std::string &target) {
  const TShellOpenHandler &handler = Handler();
  return handler ? handler(target) : false;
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
