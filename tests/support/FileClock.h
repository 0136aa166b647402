// Waiting for a file's clock to move on, for the tests of the memories that go by file stamps
// (platform/FileStamp.h): a file changed within the same tick as an earlier change (the clock
// moves by ticks of a few milliseconds) may get the same change time, which no stamp can tell.
#pragma once

#include <gtest/gtest.h>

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

} // namespace fendrel::test
