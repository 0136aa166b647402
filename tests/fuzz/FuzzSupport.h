// What every fuzz target shares: a private temporary folder per process (removed at exit) that
// stands in as data home and our own temporary folder, the log hook switched off, and a
// prompt that answers nobody. Each target defines LLVMFuzzerTestOneInput; libFuzzer calls it,
// and so does SeedDriver.cpp, the seed-corpus runner the test command builds with GCC. A target
// whose inputs change the program's state starts each input from FreshProgramState().
#pragma once

#include "core/Log.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fendrel::fuzz {

// Answers every question as a user who cancels, and shows nothing.
class TSilentPrompt : public platform::IPrompt {
public:
  platform::PromptResult MessageBox(const std::string &, const std::string &, platform::PromptButtons,
                                    platform::PromptIcon) override {
    return platform::PromptResult::Cancel;
  }
  void ShowMessage(const std::string &) override {}
  void ShowDetailedMessage(const std::string &, const std::string &) override {}
  bool InputBox(const std::string &, const std::string &, std::string &) override { return false; }
  void TimedMessage(const std::string &, const std::string &, int) override {}
  std::optional<std::string> SaveFileName(const std::string &, const std::string &,
                                          const std::string &) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFileName(const std::string &, const std::string &) override {
    return std::nullopt;
  }
  std::optional<std::string> FolderName(const std::string &) override { return std::nullopt; }
};

// The folder lives in memory (/dev/shm) where there is one: the targets rewrite their files for
// every input, and on a disk file system each truncating rewrite of a file waits for the disk
// (ext4 flushes a file truncated and written again when it is closed), which cut the file
// readers' targets to a few dozen inputs a second. Elsewhere the usual temporary folder. A
// run that ends in a crash or a time-out never removes its folder; its name holds the process
// id, and the next run removes the folders of processes that are gone.
class TFuzzFolder {
public:
  TFuzzFolder() {
    for (const std::filesystem::path &parent : {std::filesystem::path("/dev/shm"), TemporaryFolder()}) {
      if (parent.empty()) continue;
      RemoveFoldersOfEndedRuns(parent);
      std::string pattern = (parent / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
      if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        return;
      }
    }
    std::abort();
  }
  ~TFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TFuzzFolder(const TFuzzFolder &) = delete;
  TFuzzFolder &operator=(const TFuzzFolder &) = delete;
  const std::filesystem::path &Path() const { return path_; }

private:
  static constexpr const char *kPrefix = "fendrel-fuzz-";

  static void RemoveFoldersOfEndedRuns(const std::filesystem::path &parent) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(kPrefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + std::string_view(kPrefix).size(), nullptr, 10);
      struct stat st {};
      if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
    }
  }

  static std::filesystem::path TemporaryFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path() : folder;
  }

  std::filesystem::path path_;
};

// The process's prompt, folder and quiet log as the program's state holds them.
inline void ApplyFuzzEnvironment(const std::filesystem::path &folder) {
  static TSilentPrompt prompt;
  core::LogProc = [](const core::TLogLines &) {};
  platform::SetPrompt(&prompt);
  platform::SetDataHome(folder);
  platform::SetOwnTempFolder(folder);
  platform::ClearAllowedFileRoots();
  platform::AddAllowedFileRoot(folder);
}

// The process's folder, made once; the environment is applied with it.
inline const std::filesystem::path &FuzzFolder() {
  static TFuzzFolder folder;
  static const bool ready = [] {
    ApplyFuzzEnvironment(folder.Path());
    return true;
  }();
  (void)ready;
  return folder.Path();
}

// Every module's state as the process starts, then the process's environment: nothing an
// earlier input left behind reaches the next.
inline void FreshProgramState() {
  const std::filesystem::path &folder = FuzzFolder();
  platform::ResetProgramState();
  ApplyFuzzEnvironment(folder);
}

inline std::string_view Bytes(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

inline void WriteFile(const std::filesystem::path &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fendrel::fuzz
