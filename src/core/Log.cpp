#include "core/Log.h"

namespace fendrel::core {

TLogProc LogProc = WriteLogLines;

TLogFile& LogFile() {
  static TLogFile file;
  return file;
}

void WriteLogLines(const TLogLines& lines) {
  TLogFile& file = LogFile();
  for (const auto& line : lines) {
    if (!file.WriteLine(line)) return;
  }
}

void LogLine(std::string_view line) {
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
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return false;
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
