// An open file descriptor of the system's calls, closed when it goes out of scope. Close()
// closes it earlier, for a writer that must see a failing close (a delayed write error).
#pragma once

#include <unistd.h>
#include <utility>

namespace fendrel::platform {

class TFd {
public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return fd_; }
  // Closes now; the result of close.
  int Close() { return ::close(std::exchange(fd_, -1)); }

private:
  int fd_;
};

} // namespace fendrel::platform
