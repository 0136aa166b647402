#include "platform/Folders.h"

#include "platform/WinPath.h"

#include <cstdlib>
#include <unistd.h>

namespace fendrel::platform {

namespace {
fs::path g_dataHome;
fs::path g_tempFolder;
std::vector<fs::path> g_roots;
} // namespace

fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::string ExecutableBaseName() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "NoApp";
  return exe.stem().string();
}

fs::path DetectDataHome(const std::string& iniName) {
  if (const char* home = std::getenv("FENDREL_HOME"); home && *home) return fs::path(home);
  fs::path exeDir = ExecutableFolder();
  if (!iniName.empty() && FindNoCase(exeDir, iniName) && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".local" / "share";
  else
    base = "/tmp";
  return base / "zelvoro-fendrel";
}

fs::path DataHome() {
  if (g_dataHome.empty()) g_dataHome = DetectDataHome(ExecutableBaseName() + ".INI");
  return g_dataHome;
}

void SetDataHome(const fs::path& folder) { g_dataHome = folder; }

fs::path OwnTempFolder() {
  if (g_tempFolder.empty()) {
    fs::path sys;
    if (const char* t = std::getenv("TMPDIR"); t && *t)
      sys = t;
    else
      sys = "/tmp";
    g_tempFolder = sys / ("zelvoro-fendrel-" + std::to_string(::getuid()));
  }
  std::error_code ec;
  if (!fs::exists(g_tempFolder, ec)) {
    fs::create_directories(g_tempFolder, ec);
    fs::permissions(g_tempFolder, fs::perms::owner_all, ec);
  }
  return g_tempFolder;
}

void SetOwnTempFolder(const fs::path& folder) { g_tempFolder = folder; }

void AddAllowedFileRoot(const fs::path& folder) {
  if (folder.empty()) return;
  fs::path canon = CanonicalOrSelf(folder);
  for (const auto& r : g_roots)
    if (r == canon) return;
  g_roots.push_back(canon);
}

void ClearAllowedFileRoots() { g_roots.clear(); }

std::vector<fs::path> AllowedFileRoots() {
  std::vector<fs::path> roots{CanonicalOrSelf(DataHome()), CanonicalOrSelf(OwnTempFolder())};
  for (const auto& r : g_roots) roots.push_back(r);
  return roots;
}

bool IsInsideAllowedRoots(const fs::path& path) {
  for (const auto& root : AllowedFileRoots())
    if (IsPathInside(path, root, true)) return true;
  return false;
}

} // namespace fendrel::platform
