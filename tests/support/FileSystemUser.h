// Runs a stretch of a test with the file-system rights of an unprivileged user id, for checks
// that root would pass for the wrong reason (root opens a read-only file for writing). The
// folder given is handed to that id for the stretch; only the calling thread is affected.
#pragma once

#include <filesystem>
#include <pwd.h>
#include <sys/types.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace fendrel::test {

// Gives a folder and everything in it to a user and group (links themselves, not their targets).
inline bool ChownTree(const std::filesystem::path& folder, uid_t uid, gid_t gid) {
  bool ok = ::lchown(folder.c_str(), uid, gid) == 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    ok = ::lchown(it->path().c_str(), uid, gid) == 0 && ok;
  return ok && !ec;
}

class ScopedFileSystemUser {
public:
  explicit ScopedFileSystemUser(const std::filesystem::path& folder) : folder_(folder) {
    // An id no account uses, so nothing the test creates belongs to a real user.
    for (uid_t id = 64999; id > 60000; --id)
      if (!::getpwuid(id)) {
        uid_ = id;
        break;
      }
    if (uid_ == 0 || !ChownTree(folder_, uid_, uid_)) return;
    ::setfsgid(uid_);
    ::setfsuid(uid_);
    active_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == uid_;
  }
  ~ScopedFileSystemUser() {
    ::setfsuid(0);
    ::setfsgid(0);
    if (uid_ != 0) ChownTree(folder_, 0, 0);
  }
  ScopedFileSystemUser(const ScopedFileSystemUser&) = delete;
  ScopedFileSystemUser& operator=(const ScopedFileSystemUser&) = delete;

  bool Active() const { return active_; }

private:
  std::filesystem::path folder_;
  uid_t uid_ = 0;
  bool active_ = false;
};

} // namespace fendrel::test
