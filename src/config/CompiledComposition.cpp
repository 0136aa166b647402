/*
 * Decides whether a compiled composition file (.cd) beside a description file is current, reads it
 * from a private local copy or from the shared folder, and writes it after a compile. Whether a
 * file is current is judged from modification times. The shared .cd must lie within one second of
 * its .lds. A local copy must match the shared file in time and size and be no older than the
 * .lds. After a shared read, the local copy is refreshed and given the shared file's times.
 */
#include "config/CompiledComposition.h"

#include "config/AggregateTables.h"
#include "config/FormulaVariables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <chrono>
#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace fendrel::config {

namespace fs = std::filesystem;

namespace {

bool StatOf(const fs::path &path, struct stat &st) { return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode); }

std::time_t SecondsOf(const struct stat &st) { return st.st_mtim.tv_sec; }

bool SamePath(const fs::path &a, const fs::path &b) {
  return platform::EqualsNoCase(platform::CanonicalOrSelf(a).string(), platform::CanonicalOrSelf(b).string());
}

} // namespace

// Compares the two times as year plus seconds into that year, in local time. For example, 10:00:01
// and 10:00:00 on the same day differ by 1 and count as current, while 10:00:02 against 10:00:00
// does not.
bool IsCurrentTime(std::time_t cd, std::time_t lds) {
  std::tm a{}, b{};
  ::localtime_r(&cd, &a);
  ::localtime_r(&lds, &b);
  if (a.tm_year != b.tm_year) return false;
  const long long secondsA = a.tm_yday * 86400LL + a.tm_hour * 3600LL + a.tm_min * 60LL + a.tm_sec;
  const long long secondsB = b.tm_yday * 86400LL + b.tm_hour * 3600LL + b.tm_min * 60LL + b.tm_sec;
  return secondsA - secondsB <= 1 && secondsB - secondsA <= 1;
}

bool IsCurrentFile(const fs::path &cd, const fs::path &lds) {
  struct stat a {}, b{};
  return StatOf(cd, a) && StatOf(lds, b) && IsCurrentTime(SecondsOf(a), SecondsOf(b));
}

bool IsNotOlderFile(const fs::path &first, const fs::path &second) {
  struct stat a {}, b{};
  if (!StatOf(first, a) || !StatOf(second, b)) return false;
  return a.st_mtim.tv_sec > b.st_mtim.tv_sec ||
         (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec);
}

bool AreIdenticalFiles(const fs::path &first, const fs::path &second) {
  struct stat a {}, b{};
  return StatOf(first, a) && StatOf(second, b) && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_size == b.st_size;
}

// Resolves TempDir against the program folder, strips trailing separators and takes an Lds folder
// beside it: /x/app/Temp/ gives /x/app/Lds. The result is empty when TempDir is unset or the
// folder cannot be made.
fs::path LocalCompositionFolder() {
  const std::string &temp = core::ProgramSettings().TempDir;
  if (temp.empty()) return {};
  fs::path folder = platform::ResolveWinPath(temp, core::ProgramFolder());
  while (!folder.empty() && folder.filename().empty())
    folder = folder.parent_path();
  fs::path local = folder.parent_path() / "Lds";
  std::error_code ec;
  // Owner-only permissions are set only when the folder is newly created.
  if (fs::create_directories(local, ec)) fs::permissions(local, fs::perms::owner_all, ec);
  if (!fs::is_directory(local, ec)) return {};
  return local;
}

// The local copy gets the shared file's access and modification times, so AreIdenticalFiles
// matches them on the next read.
bool CopyFileTime(const fs::path &from, const fs::path &to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

bool ReadCompiledComposition(const fs::path &descriptionPath) {
  fs::path lds = descriptionPath, shared = descriptionPath;
  lds.replace_extension(".lds");
  shared.replace_extension(".cd");
  const fs::path localFolder = LocalCompositionFolder();
  fs::path local;
  if (!localFolder.empty()) local = localFolder / shared.filename();
  // The local copy is read on its size and time alone: it counts only in a folder no other
  // account can write (TempDir may sit in the shared system temporary folder).
  if (!local.empty() && !SamePath(local, shared) && !platform::IsPrivateFolder(localFolder)) {
    core::LogLine("Cartella locale dei file compilati non privata, non usata: " + localFolder.string());
    local.clear();
  }

  std::error_code ec;
  fs::path chosen;
  bool copyWanted = false;
  if (!local.empty() && !SamePath(local, shared)) {
    if (fs::exists(local, ec) && AreIdenticalFiles(local, shared) &&
        (!fs::exists(lds, ec) || IsNotOlderFile(local, lds)))
      chosen = local;
    else
      copyWanted = true;
  }
  if (chosen.empty()) {
    // With no .lds the shared .cd is taken as it is; with one, only when their times agree.
    if (fs::exists(shared, ec) && (!fs::exists(lds, ec) || IsCurrentFile(shared, lds)))
      chosen = shared;
    else
      return false;
  }

  std::string bytes;
  if (!platform::ReadWholeFile(chosen, bytes)) return false;
  if (!DecodeCompiledComposition(bytes)) return false;
  InitCompositionRules();
  // Reached only after a successful decode, so no copy is made of bytes that failed to load.
  if (copyWanted && chosen == shared) {
    // Copy errors are ignored: the shared file stays the one read.
    if (platform::WriteOwnFileAtomically(local, bytes)) CopyFileTime(shared, local);
  }
  return true;
}

bool WriteCompiledComposition(const fs::path &descriptionPath) {
  fs::path cd = descriptionPath;
  cd.replace_extension(".cd");
  core::LogLine("Sto compilando l'lds: " + cd.string());
  const TAggregateTables &t = Aggregate();
  const AggregateCounts &n = t.counts;
  // Counts run one past the last record, so count - 1 records are logged; a count of 1 or less
  // logs 0 bytes.
  const auto size = [](long long count, long long record) { return std::max(0LL, count) * record; };
  core::LogLine(fmt::format("Dimensioni {}  {}  {}  {}  {}  {}  {}  {}  {}  {}", kHeaderBytes,
                            size(n.sourceCount - 1, kSourceBytes), size(n.hookCount - 1, kHookBytes),
                            size(n.photometryCount - 1, kPhotometryBytes),
                            size(n.attributeCount - 1, kAttributeBytes), size(n.valueCount - 1, kAttributeValueBytes),
                            kConstraintBlockBytes, size(n.elementCount - 1, kElementBytes),
                            size(n.conditionCount - 1, kConditionBytes), size(n.angleCount - 1, kAngleBytes)));
  return platform::WriteOwnFileAtomically(cd, EncodeCompiledComposition());
}

} // namespace fendrel::config
