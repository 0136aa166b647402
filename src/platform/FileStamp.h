// What one status of a file says of it, for the memories that keep what they read from a file
// until the file changes: the product pictures (photometry/painting/ProductPictures), the
// compiled drawings of the 3-D scene (scene3d/model/CompiledDrawingCache) and the pictures of
// the value combos, which take theirs from the product pictures' memory.
//
// A stamp says whether the file is there, which file it is (device and inode: a file renamed
// over it is another), its size, its last write and its last change. A replacement that keeps
// the size and the write time (cp -p, rsync -t, an unpacked update, a drawing compiled again
// and given its source's time) still moves the change time, which no program can set back.
// A file's clock moves by a grain (a few milliseconds here, two seconds on FAT): a stamp taken
// within the grain of the file's last write or change may stay the same through a further
// change, which is why a memory trusts such a stamp less (WithinFileClockGrain).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

struct stat;

namespace fendrel::platform {

struct TFileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool regular = false;    // a regular file, not a folder, a device or a pipe
  std::uintmax_t size = 0; // 0 for anything but a regular file
  std::int64_t writtenSeconds = 0, writtenNanoseconds = 0;
  std::int64_t changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const TFileStamp &) const = default;

  std::chrono::system_clock::time_point Written() const;
  // The later of the last change and the last write: a write time set into the future lies
  // after the change that set it.
  std::chrono::system_clock::time_point Touched() const;
};

// The path's stamp, links followed; a stamp of nothing there when the path cannot be read.
TFileStamp FileStampOf(const std::filesystem::path &path);
// The stamp of a status already read.
TFileStamp FileStampOf(const struct stat &status);

// Whether a file time lies less than two seconds before now, or after it: a file written or
// changed then may change again without its stamp moving.
bool WithinFileClockGrain(std::chrono::system_clock::time_point time,
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace fendrel::platform
