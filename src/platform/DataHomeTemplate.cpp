#include "platform/DataHomeTemplate.h"

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fendrel::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxTemplateDepth = 32;

std::string Why(const fs::path &path, int error) { return path.string() + ": " + std::strerror(error); }
std::string Why(const fs::path &path, const std::error_code &ec) {
  return path.string() + ": " + ec.message();
}

bool WriteAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One regular file into a new file readable by its owner only, with the source's time: the
// program compares the times of descriptions and drawings with those of their compiled caches.
// Not synced here: a sync per file costs a journal commit each, seconds for the template's
// thousands of files; the whole staging folder is made durable at once before it is published.
bool CopyPrivateFile(const fs::path &from, const fs::path &to, std::string &error) {
  TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) return error = Why(from, errno), false;
  TFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.Get() < 0) return error = Why(to, errno), false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error = Why(from, errno), false;
    if (n == 0) break;
    if (!WriteAll(out.Get(), buffer, static_cast<std::size_t>(n))) return error = Why(to, errno), false;
  }
  struct stat st {};
  if (::fstat(in.Get(), &st) == 0) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.Get(), times);
  }
  // The mode asked for at creation is narrowed by the umask, never widened: set it exactly.
  if (::fchmod(out.Get(), 0600) != 0 || out.Close() != 0) return error = Why(to, errno), false;
  return true;
}

bool MakePrivateFolder(const fs::path &folder, std::string &error) {
  if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0)
    return error = Why(folder, errno), false;
  return true;
}

bool CopyTree(const fs::path &from, const fs::path &to, int depth, std::size_t &files, std::string &error) {
  if (depth > kMaxTemplateDepth) return error = from.string() + ": folders nested too deep", false;
  std::error_code ec;
  fs::directory_iterator it(from, ec);
  if (ec) return error = Why(from, ec), false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path source = it->path();
    const fs::path target = to / source.filename();
    const fs::file_status status = fs::status(source, ec);
    if (ec) return error = Why(source, ec), false;
    if (fs::is_directory(status)) {
      if (!MakePrivateFolder(target, error) || !CopyTree(source, target, depth + 1, files, error))
        return false;
    } else if (fs::is_regular_file(status)) {
      if (!CopyPrivateFile(source, target, error)) return false;
      ++files;
    } else {
      return error = source.string() + ": neither a file nor a folder", false;
    }
  }
  if (ec) return error = Why(from, ec), false;
  return true;
}

// Everything written into the staging folder (file contents, the folders' entries) reaches the
// disk in one flush of its file system, so the rename that publishes the home can never show a
// home whose files a crash would leave empty or missing. syncfs also reports a write that failed
// in the background since the copy began.
bool MakeDurable(const fs::path &staging, std::string &error) {
  TFd folder(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0 || ::syncfs(folder.Get()) != 0 || folder.Close() != 0)
    return error = Why(staging, errno), false;
  return true;
}

// The rename itself is made durable by syncing the folder that holds it; a crash before that
// leaves either no home or the whole one, so a failure here costs nothing and is not reported.
void SyncFolder(const fs::path &folder) {
  TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

TDataHomePreparation Failure(std::string error) {
  TDataHomePreparation result;
  result.state = DataHomeState::Failed;
  result.error = std::move(error);
  return result;
}

} // namespace

fs::path InstalledDataHomeTemplate() {
  const fs::path folder =
      (ExecutableFolder() / ".." / "share" / "zelvoro-fendrel" / "home").lexically_normal();
  std::error_code ec;
  return fs::is_directory(folder, ec) ? folder : fs::path();
}

bool DataHomeWantsTemplate(const fs::path &home) {
  std::error_code ec;
  if (!fs::exists(home, ec)) return !ec && !fs::exists(fs::symlink_status(home, ec));
  return fs::is_directory(home, ec) && fs::is_empty(home, ec) && !ec;
}

TDataHomePreparation PrepareDataHome(const fs::path &homeGiven, const fs::path &templ) {
  std::error_code ec;
  fs::path home = fs::absolute(homeGiven, ec).lexically_normal();
  if (ec) return Failure(Why(homeGiven, ec));
  if (!home.has_filename()) home = home.parent_path();
  const bool exists = fs::exists(fs::symlink_status(home, ec));
  if (exists) {
    // A link names the folder it points to: that one is replaced, never the link.
    const fs::path real = fs::canonical(home, ec);
    if (ec) return Failure(Why(home, ec));
    if (!fs::is_directory(real, ec)) return Failure(home.string() + ": not a folder");
    // A home that cannot even be listed is left for the start to report as it always has.
    if (!fs::is_empty(real, ec) || ec) return {};
    home = real;
  }
  if (!fs::is_directory(templ, ec)) return Failure(ec ? Why(templ, ec) : templ.string() + ": not a folder");

  const fs::path parent = home.parent_path();
  fs::create_directories(parent, ec);
  if (ec) return Failure(Why(parent, ec));
  std::string staging = (parent / ("." + home.filename().string() + ".new-XXXXXX")).string();
  if (::mkdtemp(staging.data()) == nullptr) return Failure(Why(parent, errno));

  TDataHomePreparation result;
  result.state = DataHomeState::Prepared;
  if (!CopyTree(templ, staging, 0, result.files, result.error) || !MakeDurable(staging, result.error)) {
    fs::remove_all(staging, ec);
    return Failure(std::move(result.error));
  }
  // Replaces an empty folder in one step; a home that filled meanwhile (another first start
  // at the same moment) is kept as it is.
  if (::rename(staging.c_str(), home.c_str()) != 0) {
    const int error = errno;
    fs::remove_all(staging, ec);
    if (error == ENOTEMPTY || error == EEXIST) return {};
    return Failure(Why(home, error));
  }
  SyncFolder(parent);
  return result;
}

} // namespace fendrel::platform
