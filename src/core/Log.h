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

// A text as the log writes it: each control character (a byte below 0x20, and 0x7F) written as
// a visible escape, \n, \r or \xNN, so that a name or a value read from a file, the catalogue
// or a server cannot end its entry and forge a line of its own. Every other byte is kept: a
// text without control characters is written as it stands.
std::string LogLineText(std::string_view text);

// The application log text file (UTF-8, one line per entry: every line written through
// WriteLine, whoever writes it, is one line of the file). Each line is flushed, so the log is
// complete even when the process halts.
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
  // Writes text as LogLineText gives it and a line end; false on an I/O error.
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
