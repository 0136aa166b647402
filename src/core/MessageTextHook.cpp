#include "core/MessageTextHook.h"

#include "platform/ProgramState.h"

namespace fendrel::core {

std::function<void(const std::string &text)> MessageTextHook;

namespace {
// A hook installed by one test collects into that test's list only.
const platform::TStateReset kMessageTextHookReset{platform::TStateLayer::kCore, "core.MessageTextHook",
                                                  [] { MessageTextHook = nullptr; }};
} // namespace

} // namespace fendrel::core
