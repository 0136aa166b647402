// What one status of a file says of it, for the memories that keep what they read from a file
// until the file changes: the product pictures (photometry/painting/ProductPictures), the
// pictures of the value combos, which take theirs from the product pictures' memory
// (ui/ValueEntry), the compiled drawings of the 3-D scene (scene3d/model/CompiledDrawingCache),
// the settings files (platform/IniFile: the ini files and the registry store) and the path
// memory of a rebuild (platform/WinPath, PathMemo.h: the folders it lists and the paths it
// follows).
//
// A stamp says whether the file is there, which file it is (device and inode: a file renamed
// over it is another), its size, its last write and its last change. A replacement that keeps
// the size and the write time (cp -p, rsync -t, an unpacked update, a drawing compiled again
// and given its source's time) still moves the change time, which no program can set back.
// A file's clock moves by a grain (a few milliseconds here, two seconds on FAT): a stamp taken
// within the grain of the file's last write or change may stay the same through a further
// change, which is why a memory trusts such a stamp less. Every memory asks the same question
// of it, WithinClockGrain: the last write or change, whichever is later, less than two seconds
// ago.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

struct stat;

namespace fendrel::platform {

// The clock a stamp's grain is judged by: the system's. A test sets one of its own, since no
// test can set a file's change time back; the state reset gives back the system's.
extern std::function<std::chrono::system_clock::time_point()> FileGrainClock;

struct TFileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t type = 0;  // the kind of file, as the S_IFMT bits of its mode (a link only from lstat)
  bool regular = false;    // a regular file, not a folder, a device or a pipe
  std::uintmax_t size = 0; // 0 for anything but a regular file
  std::int64_t writtenSeconds = 0, writtenNanoseconds = 0;
  std::int64_t changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const TFileStamp &) const = default;

  std::chrono::system_clock::time_point Written() const;
  // The later of the last change and the last write: a write time set into the future lies
  // after the change that set it.
  std::chrono::system_clock::time_point Touched() const;
  // Whether the file was written or changed (Touched) within the grain of FileGrainClock's now:
  // it may change again without its stamp moving. Never for a stamp of nothing there, which has
  // no time to go by: its coming is a change of the stamp.
  bool WithinClockGrain() const;
};

// The path's stamp, links followed; a stamp of nothing there when the path cannot be read.
TFileStamp FileStampOf(const std::filesystem::path &path);
// The stamp of a status already read (by stat, or by lstat to see a link itself).
TFileStamp FileStampOf(const struct stat &status);

// Whether a file time lies less than two seconds before now, or after it: a file written or
// changed then may change again without its stamp moving.
bool WithinFileClockGrain(std::chrono::system_clock::time_point time,
                          std::chrono::system_clock::time_point now);

} // namespace fendrel::platform
