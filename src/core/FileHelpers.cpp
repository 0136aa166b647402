/*
 * These file helpers wrap std::filesystem and take errors as error codes, so nothing throws. Each
 * file or folder text is first resolved by ResolveSettingPath, against the program folder or,
 * while that is empty, the data home. MatchesMask picks the names that listing, deleting and
 * copying work on. EraseFile is the only helper that sets the shared I/O flag, which IOResultOk
 * reads and clears. WaitMilliseconds loops on a replaceable clock and message hook, and a
 * test-state reset puts these globals, and the saved decimal separator, back between tests.
 */
#include "core/FileHelpers.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/RegionalSettings.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <thread>

namespace fendrel::core {

namespace fs = std::filesystem;

namespace {

// Set only by a failing EraseFile, and left set until IOResultOk reads it, so a later success does
// not clear it.
bool g_ioError = false;
// Empty means nothing is saved: SetPointDecimalSeparator saves only into an empty value, so a
// repeated call keeps the first separator and not ".".
std::string g_savedDecimal;

// Local time of day in milliseconds, 0 to 86,399,999; time_t holds whole seconds, so the
// milliseconds come from the epoch count. For example 13:05:02.250 gives 13*3600000 + 5*60000 +
// 2*1000 + 250 = 47,102,250.
int SystemMillisecondsOfDay() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000 + ms;
}

// Removes one trailing back-slash or slash so that the path names the folder itself: "data\"
// becomes "data", while "a\\" keeps one separator.
std::string StripOneTrailingSeparator(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder.substr(0, folder.size() - 1);
  return folder;
}

// ListSubdirectories and DeleteFiles return at once for these empty, current-folder or root texts.
bool IsCurrentOrRoot(const std::string& folder) {
  return folder.empty() || folder == ".\\" || folder == "." || folder == "\\" || folder == "./" || folder == "/";
}

// Matches name n against mask m, comparing letters after toupper. On a mismatch after a '*', that
// star takes one more character of the name and matching starts again after it. For "a*c" against
// "abxc", the 'c' fails on b and on x, then matches the final c.
bool MatchAt(const char* n, const char* m) {
  // Iterative wildcard match with backtracking on the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*m == '*') {
      star = m++;
      resume = n;
    } else if (*m == '?' ||
               (*m && std::toupper(static_cast<unsigned char>(*m)) == std::toupper(static_cast<unsigned char>(*n)))) {
      ++m;
      ++n;
    } else if (star) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*m == '*') ++m;
  return *m == 0;
}

// Entries the platform's search finds with the archive attribute: regular files, not hidden.
std::vector<fs::path> FindFiles(const fs::path& folder, const std::string& mask) {
  std::vector<fs::path> out;
  std::error_code ec;
  // An unreadable folder, or a failing step, ends the walk with the entries found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code sec;
    // symlink_status is used and not status, so a link, even one to a file, is not listed.
    if (!fs::is_regular_file(it->symlink_status(sec))) continue;
    if (MatchesMask(name, mask)) out.push_back(it->path());
  }
  // Sorted, so deleting and copying go in a fixed name order.
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

namespace {
void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
} // namespace

// The default pump only sleeps, so WaitMilliseconds does not loop at full speed before the GUI
// installs its own pump.
std::function<void()> ProcessMessagesHook = SleepOneMillisecond;

std::function<int()> MillisecondsOfDayClock = SystemMillisecondsOfDay;

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kMillisecondsOfDayClockReset{
    platform::TStateLayer::kCore, "core.MillisecondsOfDayClock",
    [] { MillisecondsOfDayClock = SystemMillisecondsOfDay; }};
// The separator saved by SetPointDecimalSeparator belongs to the regional settings of the test
// that saved it, the I/O flag to the file operation that raised it, and the pump the graphic
// environment installs to a kernel state that the next test no longer has.
const platform::TStateReset kFileHelpersReset{platform::TStateLayer::kCore, "core.FileHelpers", [] {
                                                g_savedDecimal.clear();
                                                g_ioError = false;
                                                ProcessMessagesHook = SleepOneMillisecond;
                                              }};
} // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  // These two masks match every name at once, including names without a dot, which MatchAt would
  // refuse for "*.*".
  if (mask == "*.*" || mask == "*") return true;
  return MatchAt(name.c_str(), mask.c_str());
}

std::string ResolveSettingPath(const std::string& text) {
  // Relative texts are resolved against the program folder, or against the data home while no
  // program folder is set.
  fs::path base = ProgramFolder().empty() ? platform::DataHome() : fs::path(ProgramFolder());
  return platform::ResolveWinPath(text, base).string();
}

void RegisterCatalogueFileRoots() {
  const auto& s = ProgramSettings();
  for (const std::string* folder :
       {&s.DirDati, &s.DirPrivata, &s.DefaultComposizioni, &s.Symbols, &s.Drawings, &s.Furnitures, &s.Textures,
        &s.PhotoImages, &s.LayoutImages, &s.DrawImages, &s.PrintDir, &s.TempDir}) {
    // Empty settings are skipped, and of the rest only folders that exist as directories at this
    // call are registered.
    if (folder->empty()) continue;
    std::error_code ec;
    fs::path path = ResolveSettingPath(*folder);
    if (fs::is_directory(path, ec)) platform::AddAllowedFileRoot(path);
  }
}

bool FileExistsNoDir(const std::string& name) {
  if (name.empty()) return false;
  std::error_code ec;
  auto st = fs::status(ResolveSettingPath(name), ec);
  // status follows links; any error, a missing file included, gives false, and so does a
  // directory.
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

long long FileSizeByName(const std::string& name) {
  std::error_code ec;
  auto size = fs::file_size(ResolveSettingPath(name), ec);
  if (ec) return -1;
  return static_cast<long long>(size);
}

bool DirExists(const std::string& folder) {
  std::error_code ec;
  // True for a file as well as a folder, since only existence is checked after one trailing
  // separator is stripped.
  return fs::exists(ResolveSettingPath(StripOneTrailingSeparator(folder)), ec);
}

bool EraseFile(const std::string& name) {
  if (name.empty()) return false;
  std::error_code ec;
  fs::path p = ResolveSettingPath(name);
  // A directory, a missing file (remove returns false) and an error all set the I/O flag and give
  // false.
  if (fs::is_directory(p, ec) || !fs::remove(p, ec) || ec) {
    g_ioError = true;
    return false;
  }
  return true;
}

void MakeDir(const std::string& folder) {
  std::error_code ec;
  // Creates only the last level; a missing parent or an existing folder leaves no trace, because
  // the error is dropped.
  fs::create_directory(ResolveSettingPath(StripOneTrailingSeparator(folder)), ec);
}

void ListSubdirectories(const std::string& folder, const std::string& mask, std::vector<std::string>& list,
                        bool clear) {
  if (clear) list.clear();
  if (IsCurrentOrRoot(folder)) return;
  // Each entry is the folder text as given, with a separator, plus the name, not the resolved
  // path. Entries already in list are not added again, so calls with clear false merge their
  // results.
  std::string base = WithTrailingSeparator(folder);
  fs::path dir = ResolveSettingPath(base);
  std::error_code ec;
  std::vector<std::string> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code sec;
    if (name == "." || name == ".." || !it->is_directory(sec)) continue;
    if (MatchesMask(name, mask)) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  for (const auto& name : found) {
    std::string entry = base + name;
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
  }
}

void DeleteFiles(const std::string& folder, const std::string& mask) {
  if (IsCurrentOrRoot(folder)) return;
  fs::path dir = ResolveSettingPath(WithTrailingSeparator(folder));
  fs::path home = platform::DataHome();
  bool inHome = platform::IsPathInside(dir, home, false);
  bool inTemp = platform::IsPathInside(dir, platform::OwnTempFolder(), true);
  // A folder outside both the data home and the program's temporary folder is refused with one log
  // line, and nothing is deleted.
  if (!inHome && !inTemp) {
    LogLine(fmt::format("DeleteFiles: {} lies outside the program's folders; nothing deleted", dir.string()));
    return;
  }
  for (const auto& file : FindFiles(dir, mask)) {
    std::error_code ec;
    // Files that cannot be removed are skipped, and the I/O flag is not set.
    fs::remove(file, ec);
  }
}

bool CopyFilesByMask(const std::string& source, const std::string& target, const std::string& mask) {
  fs::path from = ResolveSettingPath(WithTrailingSeparator(source));
  fs::path to = ResolveSettingPath(WithTrailingSeparator(target));
  bool ok = true;
  for (const auto& file : FindFiles(from, mask)) {
    // After the first failed copy the remaining files are skipped and the result is false; files
    // already copied stay.
    if (!ok) continue;
    std::error_code ec;
    // Replaces target files of the same name; no target folder is created, so a missing one fails
    // the first copy.
    fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) ok = false;
  }
  return ok;
}

int MillisecondsOfDay() { return MillisecondsOfDayClock(); }

void WaitMilliseconds(int n) {
  int start = MillisecondsOfDay();
  for (;;) {
    if (ProcessMessagesHook) ProcessMessagesHook();
    int now = MillisecondsOfDay();
    // The wait ends once more than n ms have passed, so n=10 needs a difference of 11. now < start
    // means the clock passed midnight, which ends the wait early. The hook always runs at least
    // once.
    if (now - start > n || now < start) break;
  }
}

bool IOResultOk() {
  // Reading clears the flag, so after one failure two calls in a row give false and then true.
  bool ok = !g_ioError;
  g_ioError = false;
  return ok;
}

void SetPointDecimalSeparator() {
  auto rs = platform::CurrentRegionalSettings();
  // Saves the current separator only on the first call, then forces "." so that numbers are
  // written with a point.
  if (g_savedDecimal.empty()) g_savedDecimal = rs.decimalSeparator;
  rs.decimalSeparator = ".";
  platform::SetCurrentRegionalSettings(rs);
}

void RestoreDecimalSeparator() {
  // Without an earlier SetPointDecimalSeparator this does nothing. Clearing the saved value
  // afterwards lets the next Set save the separator anew.
  if (g_savedDecimal.empty()) return;
  auto rs = platform::CurrentRegionalSettings();
  rs.decimalSeparator = g_savedDecimal;
  platform::SetCurrentRegionalSettings(rs);
  g_savedDecimal.clear();
}

} // namespace fendrel::core
