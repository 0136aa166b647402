#include "platform/SafeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/Interruption.h"
#include "platform/Leftovers.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fendrel::platform {

namespace {

TFileWriteCall g_fileWrite;

// Restores the state above for the next test (platform/ProgramState.h).
const TStateReset kFileWriteCallReset{TStateLayer::kPlatform, "platform.FileWriteCall",
                                      [] { g_fileWrite = nullptr; }};

ssize_t WriteSome(int fd, const void *data, std::size_t size) {
  return g_fileWrite ? g_fileWrite(fd, data, size) : ::write(fd, data, size);
}

// exact: the file gets mode whatever the umask (a kept mode, a private file); otherwise the
// umask applies, as it does to every file the user's programs create. reason: the system's
// words for the first call that failed.
bool WriteWithMode(const std::filesystem::path &path, std::string_view bytes, mode_t mode, bool exact,
                   std::string &reason) {
  static std::mt19937 rng{std::random_device{}()};
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rng() % 100000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (exact) ::fchmod(fd, mode);
  const char *p = bytes.data();
  std::size_t left = bytes.size();
  int error = 0;
  while (left > 0) {
    ssize_t n = WriteSome(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing would never end: the device has no room.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    reason = std::strerror(error);
    ::unlink(tmp.c_str());
    errno = error;
    return false;
  }
  // What a killed save of this file left beside it goes with the next save, also in the user's
  // own folders, which no start sweeps. Other files there are not ours to judge, whatever their
  // names look like.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (const std::string &name : RemoveStaleTemporariesOf(path))
    Notice("Removed " + (folder / name).string() + ", left by an interrupted write");
  return true;
}

// The most links a write follows from the name it was given: the system's own limit, beyond
// which a path is a loop (ELOOP).
constexpr int kMaxLinkHops = 40;

// Names what a write through a link failed at: its target, with the system's words.
std::string AtTarget(const std::filesystem::path &path, const std::filesystem::path &target,
                     const std::string &reason) {
  return target == path ? reason : target.string() + ": " + reason;
}

bool Digits(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// The writer's process id of a temporary name of ours ("<target>.tmp<pid>_<number>") and the
// name of the file it was written for; 0 when the name is not one.
pid_t WriterOfTemporary(std::string_view entry, std::string_view &target) {
  const std::size_t at = entry.rfind(".tmp");
  if (at == 0 || at == std::string_view::npos) return 0;
  const std::string_view rest = entry.substr(at + 4);
  const std::size_t sep = rest.find('_');
  if (sep == 0 || sep == std::string_view::npos || sep > 9 || sep + 1 == rest.size()) return 0;
  if (!Digits(rest.substr(0, sep)) || !Digits(rest.substr(sep + 1))) return 0;
  target = entry.substr(0, at);
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, sep))));
}

// The process id of a work folder "<prefix><pid>" or "<prefix><pid>-<number>", 0 when the
// name is not one.
pid_t OwnerOfWorkFolder(std::string_view entry, std::string_view prefix) {
  if (prefix.empty() || entry.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = entry.substr(prefix.size());
  const std::size_t dash = rest.find('-');
  if (dash != std::string_view::npos) {
    if (dash + 1 == rest.size() || !Digits(rest.substr(dash + 1))) return 0;
    rest = rest.substr(0, dash);
  }
  if (rest.empty() || rest.size() > 9 || !Digits(rest)) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest)));
}

} // namespace

bool ProcessGone(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path &folder,
                                                const std::function<bool(std::string_view)> &written) {
  return RemoveFilesOfEndedWriters(folder, [&written](std::string_view entry) -> pid_t {
    std::string_view target;
    const pid_t writer = WriterOfTemporary(entry, target);
    return writer != 0 && written(target) ? writer : 0;
  });
}

std::vector<std::string> RemoveStaleTemporariesOf(const std::filesystem::path &target) {
  const std::string name = target.filename().string();
  if (name.empty()) return {};
  return RemoveStaleTemporaries(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."),
                                [&name](std::string_view written) { return written == name; });
}

std::vector<std::string> RemoveFilesOfEndedWriters(const std::filesystem::path &folder,
                                                   const std::function<pid_t(std::string_view)> &writerOf) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A process that still runs (or one we may not ask about) may still be writing.
    if (!ProcessGone(writerOf(name))) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

std::vector<std::string> RemoveStaleWorkFolders(const std::filesystem::path &folder,
                                                std::string_view prefix) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!ProcessGone(OwnerOfWorkFolder(name, prefix))) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    std::error_code inner;
    for (std::filesystem::directory_iterator file(it->path(), inner), last; !inner && file != last;
         file.increment(inner)) {
      struct stat fst {};
      if (::lstat(file->path().c_str(), &fst) == 0 && S_ISREG(fst.st_mode) && fst.st_uid == ::getuid())
        ::unlink(file->path().c_str());
    }
    if (::rmdir(it->path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

TFileWriteCall &FileWriteCall() { return g_fileWrite; }

bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes, mode_t newFileMode) {
  std::string reason;
  return WriteFileAtomically(path, bytes, reason, newFileMode);
}

std::filesystem::path WrittenFileOf(const std::filesystem::path &path, std::string &reason) {
  std::filesystem::path at = path;
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    struct stat st {};
    // A name that is no link (or none yet) is where the write lands; a folder on the way that
    // cannot be searched is the write's own failure to report.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      if (hops == 0) return at;
      // The target by its folder's real name: the name a failure gives and the sweep uses.
      std::error_code ec;
      const std::filesystem::path folder =
          std::filesystem::canonical(at.has_parent_path() ? at.parent_path() : ".", ec);
      return ec ? at : folder / at.filename();
    }
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) {
      reason = AtTarget(path, at, ec.message());
      errno = ec.value();
      return {};
    }
    at = to.is_absolute() ? to : (at.has_parent_path() ? at.parent_path() : ".") / to;
  }
  reason = path.string() + ": " + std::strerror(ELOOP);
  errno = ELOOP;
  return {};
}

bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes, std::string &reason,
                         mode_t newFileMode) {
  // A link the user made stays: the file it leads to is the one replaced, its temporary beside
  // it, so the rename stays within one folder.
  const std::filesystem::path target = WrittenFileOf(path, reason);
  if (target.empty()) return false;
  struct stat st {};
  const bool written = ::stat(target.c_str(), &st) == 0
                           ? WriteWithMode(target, bytes, st.st_mode & 07777, true, reason)
                           : WriteWithMode(target, bytes, newFileMode, false, reason);
  if (!written) {
    const int error = errno;
    reason = AtTarget(path, target, reason);
    errno = error;
  }
  return written;
}

bool WriteOwnFileAtomically(const std::filesystem::path &path, std::string_view bytes, mode_t newFileMode) {
  struct stat st {};
  // The rename below would replace a link, never follow it; a link in the program's folders
  // leads where its writes are not confined, and is left as it is.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  std::string reason;
  if (::stat(path.c_str(), &st) == 0) return WriteWithMode(path, bytes, st.st_mode & 07777, true, reason);
  return WriteWithMode(path, bytes, newFileMode, false, reason);
}

bool WritePrivateFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                                bool &widerBefore) {
  std::string reason;
  return WritePrivateFileAtomically(path, bytes, widerBefore, reason);
}

bool WritePrivateFileAtomically(const std::filesystem::path &path, std::string_view bytes, bool &widerBefore,
                                std::string &reason) {
  const std::filesystem::path target = WrittenFileOf(path, reason);
  if (target.empty()) return false;
  struct stat st {};
  widerBefore = ::stat(target.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
  if (WriteWithMode(target, bytes, S_IRUSR | S_IWUSR, true, reason)) return true;
  const int error = errno;
  reason = AtTarget(path, target, reason);
  errno = error;
  return false;
}

bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes) {
  std::string reason;
  return ReadWholeFile(path, bytes, reason);
}

bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes, std::string &reason) {
  // A stream reports a failed read (EIO) as the end of the file: the calls themselves do not.
  const TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // The callers that raise the system's error read errno after a failure: it is kept.
  const auto fail = [&reason] {
    const int error = errno;
    reason = std::strerror(error);
    errno = error;
    return false;
  };
  if (file.Get() < 0) return fail();
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return fail();
    }
  }
  bytes = std::move(data);
  return true;
}

TBoundedRead ReadRegularFileUpTo(const std::filesystem::path &path, std::uintmax_t limit, std::string &bytes,
                                 std::string &reason, TReadInterruption interruption) {
  // Without O_NONBLOCK a fifo put in the file's place would hold the open until a writer came.
  const TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) {
    reason = std::strerror(errno);
    return TBoundedRead::kUnreadable;
  }
  if (!S_ISREG(st.st_mode)) return TBoundedRead::kNotRegularFile;
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return TBoundedRead::kTooLarge;
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    if (interruption == TReadInterruption::Stops && InterruptionRequested())
      return TBoundedRead::kInterrupted;
    // One byte beyond the limit tells a file that grew since the check.
    const std::uintmax_t room = limit + 1 - data.size();
    const ssize_t n = ::read(file.Get(), buffer.data(),
                             static_cast<std::size_t>(std::min<std::uintmax_t>(room, buffer.size())));
    if (n > 0) {
      data.append(buffer.data(), static_cast<std::size_t>(n));
      if (data.size() > limit) return TBoundedRead::kTooLarge;
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      reason = std::strerror(errno);
      return TBoundedRead::kUnreadable;
    }
  }
  bytes = std::move(data);
  return TBoundedRead::kRead;
}

} // namespace fendrel::platform
