/*
 * Keeps one process-wide starting folder. The first successful RememberStartingFolder fixes it,
 * FromStartingFolder resolves relative names against it, and the test reset clears it.
 */
#include "core/StartingFolder.h"

#include "platform/ProgramState.h"

namespace fendrel::core {

namespace fs = std::filesystem;

fs::path &StartingFolder() {
  static fs::path folder;
  return folder;
}

namespace {
// The folder a test's start remembered is that test's: the next one remembers its own.
const platform::TStateReset kStartingFolderReset{platform::TStateLayer::kCore, "core.StartingFolder",
                                                 [] { StartingFolder().clear(); }};
} // namespace

void RememberStartingFolder() {
  // The first remembered folder wins, so later calls made after the current folder has changed
  // cannot overwrite it.
  if (!StartingFolder().empty()) return;
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  // If the current folder cannot be read, the folder stays empty and a later call tries again.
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
  // For example, "a.txt" with the starting folder "/home/u" gives "/home/u/a.txt".
  return (base / path).string();
}

} // namespace fendrel::core
