// Reading and writing registry strings the way the whole program does it, and the small
// shared helpers of the log unit: the position of a text inside another and the command
// message to a registered window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fendrel::core {

// Writes a string value under HKEY_CURRENT_USER\key, creating the key; true when written.
bool WriteRegistryString(std::string_view key, std::string_view valueName, std::string_view value);

// Reads a string value first under HKEY_CURRENT_USER\key; when that reads empty, under
// HKEY_LOCAL_MACHINE\key. value holds the last value read (empty when absent).
bool ReadRegistryString(std::string_view key, std::string_view valueName, std::string& value);

// 1-based position of the first occurrence of part in text; 0 when absent or part is empty.
int PosStr(std::string_view part, std::string_view text);

// The registered command window: PostFormCommand posts message 1146 with the command to it.
// The main window clears the registration at start and nothing registers one, so the call
// normally posts nothing.
inline constexpr int kFormCommandMessage = 1146;
using TCommandWindow = std::function<void(int message, int command)>;
void RegisterCommandWindow(TCommandWindow window);
void PostFormCommand(int command);

} // namespace fendrel::core
