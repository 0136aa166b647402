// Waiting for a file's clock to move on, for the tests of the memories that go by file stamps
// (platform/FileStamp.h): a file changed within the same tick as an earlier change (the clock
// moves by ticks of a few milliseconds) may get the same change time, which no stamp can tell.
// And the clock those memories judge a stamp's grain by, set for a test.
#pragma once

#include "platform/FileStamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fendrel::test {

// Returns once a file written now gets a later change time than the file has: a change made
// after it gives the file another change time. probe names a scratch file to write.
inline void AfterTheFileClockPasses(const std::filesystem::path &file, const std::filesystem::path &probe) {
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0) << file;
  for (;;) {
    { std::ofstream(probe) << "x"; }
    struct stat now {};
    ASSERT_EQ(::stat(probe.c_str(), &now), 0) << probe;
    if (now.st_ctim.tv_sec > before.st_ctim.tv_sec ||
        (now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec > before.st_ctim.tv_nsec))
      break;
  }
  std::filesystem::remove(probe);
}

// From here to the test's end the memories judge a file's clock grain a minute ahead of the
// clock (platform::FileGrainClock): a file written or changed in the test counts as settled,
// however recent its last change, which no test can set back. A file that must count as recent
// is given a write time further ahead. The state reset gives back the system's clock.
inline void JudgeTheFileGrainAMinuteAhead() {
  platform::FileGrainClock = [] { return std::chrono::system_clock::now() + std::chrono::minutes(1); };
}

// From here to the test's end the memories' clock stands a second after the file's last write or
// change: the file is within its grain however long the test takes, whatever its write time.
inline void StopTheFileGrainClockJustAfter(const std::filesystem::path &file) {
  const platform::TFileStamp stamp = platform::FileStampOf(file);
  ASSERT_TRUE(stamp.exists) << file;
  const auto now = stamp.Touched() + std::chrono::seconds(1);
  platform::FileGrainClock = [now] { return now; };
}

} // namespace fendrel::test
