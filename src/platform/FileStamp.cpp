/*
 * Builds file stamps from a status read by stat and judges whether a stamp's latest time is too
 * recent to trust. FileStampOf(path) stats the path and passes the result to FileStampOf(status),
 * which copies the file's identity, kind, size and times. Touched takes the later of the write and
 * change times, and WithinClockGrain compares it with FileGrainClock through WithinFileClockGrain.
 */
#include "platform/FileStamp.h"

#include "platform/ProgramState.h"

#include <sys/stat.h>

#include <algorithm>

namespace fendrel::platform {

// Replaceable, so that a test can fix "now"; WithinClockGrain calls it afresh at each check.
std::function<std::chrono::system_clock::time_point()> FileGrainClock = [] {
  return std::chrono::system_clock::now();
};

namespace {

// Restores the clock above for the next test (platform/ProgramState.h).
const TStateReset kFileGrainClockReset{TStateLayer::kPlatform, "platform.FileGrainClock", [] {
                                         FileGrainClock = [] { return std::chrono::system_clock::now(); };
                                       }};

std::chrono::system_clock::time_point TimeOf(std::int64_t seconds, std::int64_t nanoseconds) {
  using namespace std::chrono;
  // Seconds and nanoseconds are summed as a nanosecond count, then cut to the clock's tick: 5 s
  // and 250000000 ns give 5.25 s.
  return system_clock::time_point(duration_cast<system_clock::duration>(seconds * 1s + nanoseconds * 1ns));
}

} // namespace

std::chrono::system_clock::time_point TFileStamp::Written() const {
  return TimeOf(writtenSeconds, writtenNanoseconds);
}

std::chrono::system_clock::time_point TFileStamp::Touched() const {
  return std::max(Written(), TimeOf(changedSeconds, changedNanoseconds));
}

bool TFileStamp::WithinClockGrain() const {
  return exists && WithinFileClockGrain(Touched(), FileGrainClock());
}

TFileStamp FileStampOf(const struct stat &status) {
  TFileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.inode = static_cast<std::uint64_t>(status.st_ino);
  stamp.type = static_cast<std::uint32_t>(status.st_mode & S_IFMT);
  stamp.regular = S_ISREG(status.st_mode);
  if (stamp.regular) stamp.size = static_cast<std::uintmax_t>(status.st_size);
  stamp.writtenSeconds = status.st_mtim.tv_sec;
  stamp.writtenNanoseconds = status.st_mtim.tv_nsec;
  stamp.changedSeconds = status.st_ctim.tv_sec;
  stamp.changedNanoseconds = status.st_ctim.tv_nsec;
  return stamp;
}

TFileStamp FileStampOf(const std::filesystem::path &path) {
  struct stat status {};
  // A failed stat yields the default stamp with exists false, so a file that vanished and one that
  // was never there compare equal.
  if (::stat(path.c_str(), &status) != 0) return {};
  return FileStampOf(status);
}

bool WithinFileClockGrain(std::chrono::system_clock::time_point time,
                          std::chrono::system_clock::time_point now) {
  // The time must be strictly after now less two seconds. With now at 100 s, a time of 98.5 s is
  // within the grain and 98 s is not; any time after now is within it.
  return time > now - std::chrono::seconds(2);
}

} // namespace fendrel::platform
