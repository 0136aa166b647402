// Takes away, for the calling thread, the capabilities that let root read any file, so that a
// file without read permission cannot be read by the test whoever runs it; gives them back at
// the end.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fendrel::test {

class TWithoutReadOverride {
public:
  TWithoutReadOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~TWithoutReadOverride() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  TWithoutReadOverride(const TWithoutReadOverride &) = delete;
  TWithoutReadOverride &operator=(const TWithoutReadOverride &) = delete;

private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

} // namespace fendrel::test
