/*
 * Keeps registry-style keys and values in an ini file for each root. NormaliseKey maps a key path
 * to a section name. RegistryFile chooses the file from environment variables. Each call opens
 * that file with TIniFile.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"

#include <cstdlib>

namespace fendrel::platform {

namespace {

// "\SOFTWARE\X" and "Software\X\" name the same key.
std::string NormaliseKey(std::string_view key) {
  while (!key.empty() && (key.front() == '\\' || key.front() == '/')) key.remove_prefix(1);
  while (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.remove_suffix(1);
  // Example: "/Software/X/" becomes "Software\X". Case is kept as it is.
  std::string out(key);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

} // namespace

std::filesystem::path RegistryFile(RegistryRoot root) {
  if (root == RegistryRoot::CurrentUser) {
    // A non-empty FENDREL_REGISTRY_USER names the file outright.
    if (const char* p = std::getenv("FENDREL_REGISTRY_USER"); p && *p) return p;
    std::filesystem::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
      base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
      base = std::filesystem::path(h) / ".config";
    else
      base = "/tmp";
    return base / "zelvoro-fendrel" / "registry-user.ini";
  }
  if (const char* p = std::getenv("FENDREL_REGISTRY_MACHINE"); p && *p) return p;
  return "/etc/xdg/zelvoro-fendrel/registry-machine.ini";
}

bool RegistryKeyExists(RegistryRoot root, std::string_view key) {
  TIniFile ini(RegistryFile(root));
  return ini.SectionExists(NormaliseKey(key));
}

std::optional<std::string> RegistryRead(RegistryRoot root, std::string_view key, std::string_view name) {
  TIniFile ini(RegistryFile(root));
  return ini.ReadValue(NormaliseKey(key), name);
}

bool RegistryWrite(RegistryRoot root, std::string_view key, std::string_view name, std::string_view value) {
  auto file = RegistryFile(root);
  std::error_code ec;
  // A failure here is not reported on its own. The result of WriteString is what the caller sees.
  std::filesystem::create_directories(file.parent_path(), ec);
  TIniFile ini(file);
  return ini.WriteString(NormaliseKey(key), name, value);
}

} // namespace fendrel::platform
