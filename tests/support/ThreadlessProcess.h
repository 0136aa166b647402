// A child process that cannot make another thread: its address space is limited to what it
// maps already and a little more, far less than a thread's stack. The tests of the work the
// start hands to a thread of its own run that start in it. Under AddressSanitizer, which maps
// memory of its own for every thread and allocation, the limit cannot be set this way.
//
// The C library keeps the stacks of ended threads for reuse, and a forked child inherits them,
// with the stacks of every other thread of the parent: a new thread of the default size would
// take one of them without mapping anything, and would be made after all whenever the parent
// had run a thread before (an earlier test, a thread still ending on a loaded machine). A
// stack limit smaller than the slack would do the same. So the child asks for thread stacks
// far larger than any kept one and than the slack: none of them fits, and the stack must be
// mapped anew, which the limit refuses.
#pragma once

#include <cstdio>
#include <functional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fendrel::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Exit codes of the set-up, beside what the steps return.
inline constexpr int kNoRoomNotMade = 101; // the limit could not be set or given back
inline constexpr int kThreadWasMade = 102; // a thread could still be made: the test proves nothing
inline constexpr int kStepThrew = 103;     // a step let an exception out (the start would end)

// The default stack of a thread made in the starved child: more than any stack a thread of the
// parent can have left (the default is the stack limit, 8 MiB, or 32 MiB when unlimited).
inline constexpr size_t kStarvedThreadStack = size_t{1} << 30;

// Runs starved in a child that cannot make a thread, then after with the limit taken off; the
// child's exit code is the first non-zero result (or 0), kStepThrew when a step threw, -1 when
// the child did not exit (a crash).
inline int RunWithoutRoomForAThread(const std::function<int()> &starved, const std::function<int()> &after) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    long pages = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    pthread_attr_t usual{};
    pthread_attr_t huge{};
    if (::pthread_getattr_default_np(&usual) != 0 || ::pthread_getattr_default_np(&huge) != 0 ||
        ::pthread_attr_setstacksize(&huge, kStarvedThreadStack) != 0 ||
        ::pthread_setattr_default_np(&huge) != 0)
      ::_exit(kNoRoomNotMade);
    rlimit own{};
    if (pages <= 0 || ::getrlimit(RLIMIT_AS, &own) != 0) ::_exit(kNoRoomNotMade);
    const rlimit unlimited = own;
    own.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (512u << 10);
    if (::setrlimit(RLIMIT_AS, &own) != 0) ::_exit(kNoRoomNotMade);
    try {
      std::thread probe([] {});
      probe.join();
      ::_exit(kThreadWasMade);
    } catch (const std::system_error &) {
    }
    try {
      if (const int result = starved(); result != 0) ::_exit(result);
      if (::setrlimit(RLIMIT_AS, &unlimited) != 0 || ::pthread_setattr_default_np(&usual) != 0)
        ::_exit(kNoRoomNotMade);
      ::_exit(after());
    } catch (...) {
      ::_exit(kStepThrew);
    }
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

} // namespace fendrel::test
