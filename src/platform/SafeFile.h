// Writing files so that no truncated file is ever left behind: the content goes to a
// temporary name beside the target and is renamed over it when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace fendrel::platform {

// Writes bytes to path atomically. A new file gets newFileMode less the process's umask, as
// any file the user's programs create; an existing file keeps its mode. Returns false (and
// leaves the old file) on any failure. When path is a symbolic link, the file it leads to is
// written (its temporary beside it) and the link stays: for the files the user names and the
// user's settings files.
bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         mode_t newFileMode = 0666);
// The same, and why not when it fails: the system's words ("No space left on device"), after
// the name of the link's target when the write went through a link. After a failure of either
// form errno holds that error, for callers that raise the system's error.
bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes, std::string &reason,
                         mode_t newFileMode = 0666);

// Writes bytes atomically into a file of the program's own folders (caches, compiled files,
// work files, what the rule language writes): as WriteFileAtomically, except that a symbolic
// link in the file's place is neither followed nor replaced: the write answers false.
bool WriteOwnFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                            mode_t newFileMode = 0666);

// The file a write of path replaces: path itself, or, when path is a symbolic link, the end of
// its chain of links (a relative link taken against its own folder), in its folder's real
// name. Empty, and reason set, when the chain cannot be read or does not end.
std::filesystem::path WrittenFileOf(const std::filesystem::path &path, std::string &reason);

// The call that writes the bytes of the files above, as ::write does (bytes written, or -1 with
// errno set): ::write unless a test puts a failing one in its place (a full disk). The program
// state's reset puts ::write back.
using TFileWriteCall = std::function<ssize_t(int fd, const void *data, std::size_t size)>;
TFileWriteCall &FileWriteCall();

// Writes bytes atomically into a file only its owner can read and write (0600), whatever mode
// an existing file had: for files that hold a password. widerBefore tells whether the old
// file gave the group or others any access. A link is written through as above.
bool WritePrivateFileAtomically(const std::filesystem::path &path, std::string_view bytes, bool &widerBefore);
// The same, and why not when it fails, worded as WriteFileAtomically words it.
bool WritePrivateFileAtomically(const std::filesystem::path &path, std::string_view bytes, bool &widerBefore,
                                std::string &reason);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes);
// The same, and why not when it cannot be read (the system's words: "Permission denied").
bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes, std::string &reason);

// How ReadRegularFileUpTo ended.
enum class TBoundedRead { kRead, kUnreadable, kNotRegularFile, kTooLarge, kInterrupted };

// Whether a bounded read gives up once an interruption is requested.
enum class TReadInterruption { Stops, Ignored };

// Reads a regular file of at most limit bytes, and never more than limit + 1 bytes of it,
// also when it grew or was replaced after a size check. A fifo or device in its place is
// refused without being waited on. Stops between blocks once an interruption is requested
// (platform/Interruption.h), unless told to ignore it: the settings files, small by their
// bound, are still read and written by the close that the interruption asks for. bytes is set
// only when the whole file was read; reason holds the system's words when the file cannot be
// read.
TBoundedRead ReadRegularFileUpTo(const std::filesystem::path &path, std::uintmax_t limit, std::string &bytes,
                                 std::string &reason,
                                 TReadInterruption interruption = TReadInterruption::Stops);

} // namespace fendrel::platform
