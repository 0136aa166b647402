#include "platform/FileStamp.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace fendrel::platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(FileStamp, AFileTimeIsWithinTheClockGrainForTwoSecondsAndEverAfterNow) {
  const auto now = std::chrono::system_clock::now();
  const struct {
    std::chrono::system_clock::duration offset;
    bool within;
  } cases[] = {{-1h, false}, {-2s - 1ns, false}, {-2s, false}, {-2s + 1ns, true}, {0s, true}, {1h, true}};
  for (const auto &c : cases)
    EXPECT_EQ(WithinFileClockGrain(now + c.offset, now), c.within) << c.offset.count();
}

// Every memory asks a stamp the same question: the later of the last write and the last change
// within two seconds of the grain clock's now. A put-back write time does not hide a recent change.
TEST(FileStamp, AStampIsWithinTheGrainWhenItsLastWriteOrChangeIs) {
  const auto now = std::chrono::system_clock::now();
  FileGrainClock = [now] { return now; };
  const auto stampOf = [](bool exists, std::chrono::system_clock::time_point written,
                          std::chrono::system_clock::time_point changed) {
    TFileStamp stamp;
    stamp.exists = exists;
    const auto split = [](std::chrono::system_clock::time_point t, std::int64_t &s, std::int64_t &ns) {
      const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
      s = since.count() / 1'000'000'000;
      ns = since.count() % 1'000'000'000;
    };
    split(written, stamp.writtenSeconds, stamp.writtenNanoseconds);
    split(changed, stamp.changedSeconds, stamp.changedNanoseconds);
    return stamp;
  };
  const struct {
    const char *what;
    bool exists;
    std::chrono::system_clock::duration written, changed;
    bool within;
  } cases[] = {
      {"written and changed long ago", true, -1h, -1h, false},
      {"write time put back, changed a moment ago", true, -1h, -1s, true},
      {"written a moment ago", true, -1s, -1s, true},
      {"write time set ahead of the clock", true, 1h, -1h, true},
      {"changed just beyond the grain", true, -1h, -3s, false},
      {"nothing there", false, 0s, 0s, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(stampOf(c.exists, now + c.written, now + c.changed).WithinClockGrain(), c.within) << c.what;
}

TEST(FileStamp, TellsTheFileItsSizeAndItsTimes) {
  fendrel::test::TempDir dir;
  const fs::path file = dir / "a.cxf";
  EXPECT_FALSE(FileStampOf(file).exists);
  { std::ofstream(file) << "12345"; }
  const TFileStamp written = FileStampOf(file);
  EXPECT_TRUE(written.exists);
  EXPECT_EQ(written.size, 5u);
  EXPECT_EQ(FileStampOf(dir.Path()).size, 0u);
  EXPECT_TRUE(FileStampOf(dir.Path()).exists);

  // The write time put back: the change time still says when the file was last touched.
  const auto hourAgo = fs::file_time_type::clock::now() - 1h;
  fs::last_write_time(file, hourAgo);
  const TFileStamp putBack = FileStampOf(file);
  EXPECT_NE(putBack, written);
  EXPECT_LT(putBack.Written(), std::chrono::system_clock::now() - 59min);
  EXPECT_GT(putBack.Touched(), std::chrono::system_clock::now() - 59min);
  // A write time in the future lies after every change.
  fs::last_write_time(file, fs::file_time_type::clock::now() + 1h);
  EXPECT_EQ(FileStampOf(file).Touched(), FileStampOf(file).Written());

  // Another file renamed over it, of the same size and write time, is another file.
  fs::last_write_time(file, hourAgo);
  const TFileStamp before = FileStampOf(file);
  const fs::path other = dir / "b.cxf";
  { std::ofstream(other) << "54321"; }
  fs::last_write_time(other, hourAgo);
  fs::rename(other, file);
  const TFileStamp after = FileStampOf(file);
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.Written(), before.Written());
  EXPECT_NE(after.inode, before.inode);
  EXPECT_NE(after, before);
}

} // namespace
