// Writing files so that no truncated file is ever left behind: the content goes to a
// temporary name beside the target and is renamed over it when complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace fendrel::platform {

// Writes bytes to path atomically. A new file gets newFileMode less the process's umask, as
// any file the user's programs create; an existing file keeps its mode. Returns false (and
// leaves the old file) on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t newFileMode = 0666);

// Writes bytes atomically into a file only its owner can read and write (0600), whatever mode
// an existing file had: for files that hold a password. widerBefore tells whether the old
// file gave the group or others any access.
bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool& widerBefore);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// The same, and why not when it cannot be read (the system's words: "Permission denied").
bool ReadWholeFile(const std::filesystem::path &path, std::string &bytes, std::string &reason);

} // namespace fendrel::platform
