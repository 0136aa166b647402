#include "core/StartingFolder.h"

namespace fendrel::core {

namespace fs = std::filesystem;

fs::path &StartingFolder() {
  static fs::path folder;
  return folder;
}

void RememberStartingFolder() {
  if (!StartingFolder().empty()) return;
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  if (!ec) StartingFolder() = std::move(current);
}

std::string FromStartingFolder(const std::string &name) {
  const fs::path path(name);
  if (name.empty() || path.is_absolute()) return name;
  fs::path base = StartingFolder();
  if (base.empty()) {
    std::error_code ec;
    base = fs::current_path(ec);
    if (ec) return name;
  }
  return (base / path).string();
}

} // namespace fendrel::core
