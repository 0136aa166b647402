// The registry stand-in: one ini-style file per hive. A key path ("Software\Marvikon\...")
// is a section, a value name is a key. HKEY_CURRENT_USER lives in
// $XDG_CONFIG_HOME/zelvoro-fendrel/registry-user.ini, HKEY_LOCAL_MACHINE is read from
// /etc/xdg/zelvoro-fendrel/registry-machine.ini; FENDREL_REGISTRY_USER and
// FENDREL_REGISTRY_MACHINE override both paths (tests use them). Files are created 0600.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel::platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

std::filesystem::path RegistryFile(RegistryRoot root);

// Opens a key read-only: false when the key does not exist.
bool RegistryKeyExists(RegistryRoot root, std::string_view key);
// Reads a string value; nullopt when the key or the value is absent.
std::optional<std::string> RegistryRead(RegistryRoot root, std::string_view key, std::string_view name);
// Writes a string value, creating the key; false when the store cannot be written.
bool RegistryWrite(RegistryRoot root, std::string_view key, std::string_view name, std::string_view value);

} // namespace fendrel::platform
