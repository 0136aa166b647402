/*
 * Registry strings are written only under the current user and read with a fall-back to the local
 * machine. A single stored callback receives the form commands until a new registration replaces
 * it or the test reset clears it.
 */
#include "core/RegistryHelpers.h"

#include "platform/ProgramState.h"
#include "platform/Registry.h"

namespace fendrel::core {

using platform::RegistryRoot;

bool WriteRegistryString(std::string_view key, std::string_view valueName, std::string_view value) {
  return platform::RegistryWrite(RegistryRoot::CurrentUser, key, valueName, value);
}

bool ReadRegistryString(std::string_view key, std::string_view valueName, std::string& value) {
  value = platform::RegistryRead(RegistryRoot::CurrentUser, key, valueName).value_or("");
  // A value that is absent or empty under the current user is looked up under the local machine
  // instead. The function returns true either way, so only an empty value shows that nothing was
  // found.
  if (value.empty()) value = platform::RegistryRead(RegistryRoot::LocalMachine, key, valueName).value_or("");
  return true;
}

int PosStr(std::string_view part, std::string_view text) {
  if (part.empty()) return 0;
  auto at = text.find(part);
  // The position is 1-based, so PosStr("lo", "hello") is 4, and 0 means not found.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {
TCommandWindow g_commandWindow;
// A window registered by one test is gone by the next.
const platform::TStateReset kCommandWindowReset{platform::TStateLayer::kCore, "core.CommandWindow",
                                                [] { g_commandWindow = nullptr; }};
} // namespace

void RegisterCommandWindow(TCommandWindow window) { g_commandWindow = std::move(window); }

void PostFormCommand(int command) {
  // With no window registered, the command is dropped.
  if (g_commandWindow) g_commandWindow(kFormCommandMessage, command);
}

} // namespace fendrel::core
