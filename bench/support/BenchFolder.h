// A benchmark's own folder under the system temp, named after the benchmark and the process,
// removed with everything in it when the benchmark ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fendrel::bench {

class TBenchFolder {
public:
  explicit TBenchFolder(const std::string &what) {
    path_ = std::filesystem::temp_directory_path() / ("fendrel-bench-" + what + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TBenchFolder(const TBenchFolder &) = delete;
  TBenchFolder &operator=(const TBenchFolder &) = delete;
  const std::filesystem::path &Path() const { return path_; }

private:
  std::filesystem::path path_;
};

} // namespace fendrel::bench
