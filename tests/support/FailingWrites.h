// A save that really fails for a known reason: the house's write call (platform/SafeFile.h)
// fails with one error for the temporary files of the targets named, while every other file the
// program writes meanwhile (the export's work files, a log) is written as usual. The program
// state's reset puts the real call back after the test.
#pragma once

#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fendrel::test {

inline void FailWritesOf(const std::vector<std::filesystem::path> &targets, int error) {
  // The temporary lies beside the target and starts with its name: "<target>.tmp<pid>_<n>".
  std::vector<std::string> prefixes;
  for (const std::filesystem::path &target : targets)
    prefixes.push_back(std::filesystem::weakly_canonical(target).string() + ".tmp");
  platform::FileWriteCall() = [prefixes, error](int fd, const void *data, std::size_t size) -> ssize_t {
    char written[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), written, sizeof written);
    const std::string_view name(written, n > 0 ? static_cast<std::size_t>(n) : 0);
    for (const std::string &prefix : prefixes)
      if (name.substr(0, prefix.size()) == prefix) {
        errno = error;
        return -1;
      }
    return ::write(fd, data, size);
  };
}

inline void FailWritesOf(const std::filesystem::path &target, int error) {
  FailWritesOf(std::vector<std::filesystem::path>{target}, error);
}

// How many of the lines name the file: a failure is logged once.
inline long LinesNaming(const std::vector<std::string> &lines, const std::string &file) {
  return std::count_if(lines.begin(), lines.end(),
                       [&file](const std::string &line) { return line.find(file) != std::string::npos; });
}

} // namespace fendrel::test
