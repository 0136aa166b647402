#include "platform/SafeFile.h"

#include "platform/Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::platform {

namespace {

bool WriteWithMode(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  static std::mt19937 rng{std::random_device{}()};
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rng() % 100000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// The writer's process id of a temporary name of ours ("<name>.tmp<pid>_<number>"), 0 when
// the name is not one.
pid_t WriterOfTemporary(std::string_view entry) {
  const std::size_t at = entry.rfind(".tmp");
  if (at == 0 || at == std::string_view::npos) return 0;
  const std::string_view rest = entry.substr(at + 4);
  const std::size_t sep = rest.find('_');
  if (sep == 0 || sep == std::string_view::npos || sep > 9 || sep + 1 == rest.size()) return 0;
  const auto digits = [](std::string_view t) {
    for (char c : t)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!digits(rest.substr(0, sep)) || !digits(rest.substr(sep + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, sep))));
}

} // namespace

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t pid = WriterOfTemporary(name);
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that still runs (or one we may not ask about) may still be writing.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  mode_t mode = newFileMode;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return WriteWithMode(path, bytes, mode);
}

bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool& widerBefore) {
  struct stat st {};
  widerBefore = ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
  return WriteWithMode(path, bytes, S_IRUSR | S_IWUSR);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::string reason;
  return ReadWholeFile(path, bytes, reason);
}

bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes, std::string &reason) {
  // A stream reports a failed read (EIO) as the end of the file: the calls themselves do not.
  struct TDescriptor {
    int fd;
    ~TDescriptor() {
      if (fd >= 0) ::close(fd);
    }
  } const file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  // The callers that raise the system's error read errno after a failure: it is kept.
  const auto fail = [&reason] {
    const int error = errno;
    reason = std::strerror(error);
    errno = error;
    return false;
  };
  if (file.fd < 0) return fail();
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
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

} // namespace fendrel::platform
