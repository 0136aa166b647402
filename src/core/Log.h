// The application log: one hook, LogProc, through which every module sends its information
// and error lines, and the log file it writes to. Callers call LogProc (or LogLine), never
// WriteLogLines, so that the sink can be replaced in one place; tests replace it with
// ScopedLogCapture.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::core {

using TLogLines = std::vector<std::string>;
using TLogProc = std::function<void(const TLogLines&)>;

// The log hook; starts as WriteLogLines.
extern TLogProc LogProc;

// The sink: writes each line and a line end to LogFile; the first failing write drops the
// rest of the call; nothing is ever raised.
void WriteLogLines(const TLogLines& lines);

// Sends one line through the hook.
void LogLine(std::string_view line);

// The application log text file (UTF-8, one line per entry). Each line is flushed, so the
// log is complete even when the process halts.
class TLogFile {
public:
  TLogFile() = default;
  ~TLogFile();
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Creates the file empty, replacing an existing one; false when it cannot be created.
  bool Create(const std::filesystem::path& name);
  bool IsOpen() const { return file_ != nullptr; }
  const std::filesystem::path& Name() const { return name_; }
  // Writes text and a line end; false on an I/O error.
  bool WriteLine(std::string_view text);
  void Flush();
  void Close();

private:
  std::FILE* file_ = nullptr;
  std::filesystem::path name_;
};

TLogFile& LogFile();

// Test helper: routes LogProc into lines for its lifetime.
class ScopedLogCapture {
public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

private:
  TLogProc previous_;
  std::vector<std::string> lines_;
};

} // namespace fendrel::core
