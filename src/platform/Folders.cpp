#include "platform/Folders.h"

#include "platform/Leftovers.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"
#include "platform/WinPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::platform {

namespace {
fs::path g_dataHome;
fs::path g_tempFolder;
bool g_tempFolderSet = false;        // given by SetOwnTempFolder, used as it is
std::vector<fs::path> g_madeFolders; // fresh private folders made by this process (mkdtemp)
std::vector<fs::path> g_roots;

// Why an existing folder cannot be our private one; empty when it can.
std::string WhyNotPrivate(const fs::path &folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::getuid()) return "it belongs to another account (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return "other accounts have access to it";
  return {};
}

// The per-user folder under the system temp, or a fresh private one beside it when that
// name is taken by something we cannot trust.
fs::path ChoosePrivateTempFolder() {
  const fs::path parent = SystemTempFolder();
  const std::string name = "zelvoro-fendrel-" + std::to_string(::getuid());
  fs::path folder = parent / name;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    ::mkdir(folder.c_str(), 0700);
  }
  std::string why = WhyNotPrivate(folder);
  if (why.empty()) return folder;

  std::string pattern = (parent / (name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    // Never the refused folder: work files there could be read or replaced by others.
    Notice("The temporary folder " + folder.string() + " cannot be used (" + why +
           ") and no private folder could be made beside it: " + std::strerror(errno));
    return {};
  }
  Notice("The temporary folder " + folder.string() + " cannot be used (" + why + "); using " + pattern);
  g_madeFolders.emplace_back(pattern);
  return pattern;
}

} // namespace

fs::path SystemTempFolder() {
  if (const char *t = std::getenv("TMPDIR"); t && *t) return t;
  return "/tmp";
}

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

fs::path DetectDataHome(const std::string &iniName) {
  // The program later enters its data home: a relative name means the folder it was started
  // in, so it is taken against that folder now.
  if (const char *home = std::getenv("FENDREL_HOME"); home && *home) {
    std::error_code ec;
    fs::path absolute = fs::absolute(home, ec);
    return ec ? fs::path(home) : absolute;
  }
  fs::path exeDir = ExecutableFolder();
  if (!iniName.empty() && FindNoCase(exeDir, iniName) && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;
  fs::path base;
  // The base-directory rules ask a relative path there to be ignored.
  if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
    base = x;
  else if (const char *h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".local" / "share";
  else
    base = "/tmp";
  return base / "zelvoro-fendrel";
}

fs::path DataHome() {
  if (g_dataHome.empty()) g_dataHome = DetectDataHome(ExecutableBaseName() + ".INI");
  return g_dataHome;
}

void SetDataHome(const fs::path &folder) { g_dataHome = folder; }

fs::path OwnTempFolder() {
  if (g_tempFolderSet) {
    std::error_code ec;
    if (!fs::exists(g_tempFolder, ec)) fs::create_directories(g_tempFolder, ec);
    return g_tempFolder;
  }
  // Checked again at every use: a folder removed behind our back may have been replaced.
  if (g_tempFolder.empty() || !IsPrivateFolder(g_tempFolder)) g_tempFolder = ChoosePrivateTempFolder();
  return g_tempFolder;
}

void SetOwnTempFolder(const fs::path &folder) {
  g_tempFolder = folder;
  g_tempFolderSet = !folder.empty();
}

bool IsPrivateFolder(const fs::path &folder) { return WhyNotPrivate(folder).empty(); }

void RemoveMadeTempFolders() {
  for (const fs::path &folder : g_madeFolders) {
    // A folder replaced behind our back is not ours any more: nothing in it is touched.
    if (!IsPrivateFolder(folder)) {
      Notice("The temporary folder " + folder.string() + " is no longer private; not removed");
      continue;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      if (!fs::is_regular_file(fs::symlink_status(it->path(), kind))) continue;
      std::error_code removed;
      fs::remove(it->path(), removed);
    }
    if (::rmdir(folder.c_str()) != 0)
      Notice("The temporary folder " + folder.string() + " was not removed: " + std::strerror(errno));
  }
  g_madeFolders.clear();
  if (!g_tempFolderSet) g_tempFolder.clear();
}

void AddAllowedFileRoot(const fs::path &folder) {
  if (folder.empty()) return;
  fs::path canon = CanonicalOrSelf(folder);
  for (const auto &r : g_roots)
    if (r == canon) return;
  g_roots.push_back(canon);
}

void ClearAllowedFileRoots() { g_roots.clear(); }

namespace {
// Restores the folders for the next test (platform/ProgramState.h): the data home is found
// again at its next use, a temporary folder that was given is forgotten, and the roots added
// for a catalogue go. The private folder this process chose and the folders it made stay: they
// are the process's own until its end, when RemoveMadeTempFolders removes them.
const TStateReset kFoldersReset{TStateLayer::kPlatform, "platform.Folders", [] {
                                  g_dataHome.clear();
                                  if (g_tempFolderSet) SetOwnTempFolder({});
                                  ClearAllowedFileRoots();
                                }};
} // namespace

std::vector<fs::path> AllowedFileRoots() {
  std::vector<fs::path> roots{CanonicalOrSelf(DataHome())};
  // No temporary folder, no root for it (an empty path would stand for the current folder).
  if (const fs::path temp = OwnTempFolder(); !temp.empty()) roots.push_back(CanonicalOrSelf(temp));
  for (const auto &r : g_roots)
    roots.push_back(r);
  return roots;
}

bool IsInsideAllowedRoots(const fs::path &path) {
  for (const auto &root : AllowedFileRoots())
    if (IsPathInside(path, root, true)) return true;
  return false;
}

} // namespace fendrel::platform
