// The reading side shared by the five descriptor parsers of the aggregate compiler: the
// description's lines (read once, walked once per pass with a line counter of its own), the
// current line, the compile log "ldslog" with its two error forms, the language keys of the
// compile and the dates of DATE lines. AggregateCompiler.cpp sets up one TLdsReader per
// compile and hands it to the parsers of LdsDescriptors.h.
//
// Lines are decoded by the shared text decoder (UTF-8, else Windows-1252); CR/LF and LF end a
// line alike. A blank is U+0020 only: a line that starts with a tab is not an indented line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::config {

// The lines of one aggregate description.
class TLdsSource {
public:
  // Reads the whole file; false when it cannot be read.
  bool Load(const std::filesystem::path &path);
  void LoadText(std::string_view bytes);

  // A new pass: back to the first line, line counter 0.
  void Rewind();
  // The next line into line, counting it; false at the end of the file.
  bool ReadLine(std::string &line);
  bool AtEnd() const { return next_ >= lines_.size(); }
  int LineNumber() const { return lineNumber_; }

private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  int lineNumber_ = 0;
};

// The compile log "ldslog": UTF-8 lines, each error followed by a flush.
class TLdsCompileLog {
public:
  TLdsCompileLog() = default;
  ~TLdsCompileLog();
  TLdsCompileLog(const TLdsCompileLog &) = delete;
  TLdsCompileLog &operator=(const TLdsCompileLog &) = delete;

  bool Create(const std::filesystem::path &path);
  bool IsOpen() const { return file_ != nullptr; }
  void WriteLine(std::string_view text);
  void Flush();
  void Close();

private:
  std::FILE *file_ = nullptr;
};

// How a specifier word stands to the language keys of the compile.
enum class TLdsTextKey {
  None,        // not a text specifier
  Description, // DESCRIPTION, or the DESCR_ key of the compile's language
  Query,       // QUERY, or the QUERY_ key of the compile's language
  Skipped,     // a language key of another language: read and ignored
};

// The language key names for key index 0 ITA, 1 TED, 2 ING, 3 FRA, 4 SPA; empty keys for any
// other index.
void LdsLanguageKeys(int keyIndex, std::string &descrKey, std::string &queryKey);
bool IsLdsLanguageKey(std::string_view word);

// The state of one compile as the descriptor parsers see it.
class TLdsReader {
public:
  TLdsSource source;
  TLdsCompileLog log;
  std::string currentLine;
  std::string descrKey, queryKey;
  // The current year, for the century of two-digit years in DATE.
  int currentYear = 2000;

  // Reads the next line of the source into currentLine; false at the end of the file.
  bool NextLine();

  // "Errore durante la lettura di <keyword>. Riga nø <n>", "Errore: <message>".
  void DescriptorError(std::string_view keyword, std::string_view message);
  // "Errore nel file di descrizione. Riga nø <n>", "Errore: <message>".
  void FileError(std::string_view message);
  // The first error of the compile, where and what on one line, for the message that tells
  // the user why the aggregate could not be loaded; empty while there was none.
  std::string firstError;

  TLdsTextKey TextKey(std::string_view specifier) const;

private:
  void Error(const std::string &where, std::string_view message);
};

// True when the line is skipped at the top level: empty, or its first character a blank or
// "/".
bool IsTopLevelSkip(std::string_view line);
// The top-level check of a line with more than one word: its first word (in capitals) must
// be a keyword of the language. A line with one word, or whose rest is just "/", passes.
bool PassesTopLevelCheck(std::string_view line);
// The descriptor word of a line: the first word among its first ten characters, in capitals.
std::string DescriptorWord(std::string_view line);

// A DATE text read day, month, year, separated by the regional date separator or "/"; a
// two-digit year falls in the hundred years that begin fifty years before currentYear. The
// result is days since 30 December 1899. False for anything that is not a calendar date.
bool ParseLdsDate(std::string_view text, std::string_view separator, int currentYear, double &date);
// The calendar date of a time as days since 30 December 1899 (local time, time of day zero).
double LdsDateOf(std::time_t time);
// The local calendar year of a time.
int LocalYearOf(std::time_t time);

} // namespace fendrel::config
