#include "core/ProgramFrame.h"

#include "platform/ProgramState.h"

#include <cstdlib>

namespace fendrel::core {

std::function<void(int)> HaltProcess = [](int code) { std::exit(code); };

TStartupServices& StartupServices() {
  static TStartupServices services;
  return services;
}

namespace {
// A test's start services and its halt (which throws in place of ending the process) must not
// reach the next test's start.
const platform::TStateReset kProgramFrameReset{platform::TStateLayer::kCore, "core.ProgramFrame", [] {
                                                 StartupServices() = {};
                                                 HaltProcess = [](int code) { std::exit(code); };
                                               }};
} // namespace

} // namespace fendrel::core
