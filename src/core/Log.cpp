/*
 * Lines go through the LogProc hook, which by default hands them to WriteLogLines and so to the
 * one static TLogFile. Each line is escaped by LogLineText, ended with a newline and flushed.
 * ScopedLogCapture swaps the hook for a collector and restores the previous one when destroyed, so
 * nested captures must end in reverse order.
 */
#include "core/Log.h"

namespace fendrel::core {

std::string LogLineText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are kept, so UTF-8 sequences pass unchanged. A 0x1B byte, by contrast,
    // becomes "\x1B".
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

TLogProc LogProc = WriteLogLines;

TLogFile& LogFile() {
  static TLogFile file;
  return file;
}

void WriteLogLines(const TLogLines& lines) {
  TLogFile& file = LogFile();
  for (const auto& line : lines) {
    // The loop stops at the first failure, which includes a file never created, so the remaining
    // lines are dropped.
    if (!file.WriteLine(line)) return;
  }
}

void LogLine(std::string_view line) {
  // An empty hook drops the line.
  if (LogProc) LogProc(TLogLines{std::string(line)});
}

TLogFile::~TLogFile() { Close(); }

bool TLogFile::Create(const std::filesystem::path& name) {
  Close();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  file_ = f;
  name_ = name;
  return true;
}

bool TLogFile::WriteLine(std::string_view text) {
  if (!file_) return false;
  const std::string line = LogLineText(text);
  if (!line.empty() && std::fwrite(line.data(), 1, line.size(), file_) != line.size()) return false;
  if (std::fputc('\n', file_) == EOF) return false;
  return std::fflush(file_) == 0;
}

void TLogFile::Flush() {
  if (file_) std::fflush(file_);
}

void TLogFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

ScopedLogCapture::ScopedLogCapture() : previous_(LogProc) {
  LogProc = [this](const TLogLines& lines) { lines_.insert(lines_.end(), lines.begin(), lines.end()); };
}

ScopedLogCapture::~ScopedLogCapture() { LogProc = previous_; }

bool ScopedLogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

} // namespace fendrel::core
