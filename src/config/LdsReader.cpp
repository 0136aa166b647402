/*
 * Implements the reading side of the aggregate compiler: loading and splitting the description
 * into lines, walking them with a 1-based line counter, writing the compile log, resolving
 * language keys, checking top-level lines and parsing DATE texts. TLdsReader ties these together.
 * NextLine pulls from its source into currentLine, and its error methods tag each log entry with
 * the source's current line number and keep the first error. Dates are day counts from 30 December
 * 1899, built from DaysFromCivil and kDateBase.
 */
#include "config/LdsReader.h"

#include "core/TextHelpers.h"
#include "graphics/geometry/WordParsers.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fendrel::config {

namespace {

// The words that may begin a top-level line of more than one word.
constexpr std::array<std::string_view, 45> kTopLevelKeywords = {
    "SYMBOL",     "FOTOM",     "ATTRIB",    "ANGLE",     "INSERT",    "NAME",      "TDESCRIPTION",
    "DESCRIPTION", "DESCR_ITA", "DESCR_TED", "DESCR_SPA", "DESCR_FRA", "DESCR_ING", "DATE",
    "SOURCE",     "HOOK",      "CENTER",    "VISUALIZE", "VALUES",    "CONSTRAINTS", "ONLYIF",
    "COLOR",      "QUERY",     "QUERY_ITA", "QUERY_TED", "QUERY_SPA", "QUERY_FRA", "QUERY_ING",
    "DEFAULT",    "RANGE",     "ACTON",     "FILE",      "POSITION",  "SCALE",     "ROTATION",
    "TYPE",       "LISTINO",   "SORGENTE",  "COLORE",    "AZIMUT",    "ELEVAZIONE", "OR",
    "DRAWING",    "AND",       "END"};

// Every suffix is three letters, which the length test of 9 in IsLdsLanguageKey depends on.
constexpr std::array<std::string_view, 5> kLanguageSuffixes = {"ITA", "TED", "ING", "FRA", "SPA"};

// Splits the decoded text into lines: LF ends a line, a CR before it is dropped.
void SplitLines(const std::string &text, std::vector<std::string> &lines) {
  lines.clear();
  std::size_t start = 0;
  // A trailing LF adds no empty last line and empty text gives no lines, so "a\r\n\nb\n" gives
  // "a", "" and "b"; a lone CR inside a line is kept.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text, start, stop - start);
    if (last) break;
    start = end + 1;
  }
}

// Accepts one to four ASCII digits only, so signs, blanks and longer numbers fail; with at most
// four digits from_chars always fits the value in an int.
bool ParsePart(std::string_view text, int &value) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

// Days from 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // Counts years from March so that February's leap day comes last. For 1 January 1970, y becomes
  // 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// 30 December 1899 counted from 1 January 1970.
constexpr long long kDateBase = -25569;

} // namespace

// Returns false only when the file cannot be read; otherwise the bytes are decoded and split, and
// the walk restarts.
bool TLdsSource::Load(const std::filesystem::path &path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  LoadText(bytes);
  return true;
}

void TLdsSource::LoadText(std::string_view bytes) {
  // Replaces any earlier lines, then rewinds so that the next pass starts at the first line.
  SplitLines(platform::DecodeTextBytes(bytes), lines_);
  Rewind();
}

void TLdsSource::Rewind() {
  next_ = 0;
  lineNumber_ = 0;
}

// lineNumber_ counts the lines handed out, so after a read it is the 1-based number of
// currentLine, which the error messages report.
bool TLdsSource::ReadLine(std::string &line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  ++lineNumber_;
  return true;
}

TLdsCompileLog::~TLdsCompileLog() { Close(); }

// Any earlier log is closed first. Mode "wb" writes the bytes as given, so each line ends with a
// bare LF.
bool TLdsCompileLog::Create(const std::filesystem::path &path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

// Does nothing while no file is open; otherwise it writes the text followed by LF.
void TLdsCompileLog::WriteLine(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
}

void TLdsCompileLog::Flush() {
  if (file_) std::fflush(file_);
}

// Once file_ is null, calling it again, as the destructor does, has no effect.
void TLdsCompileLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// Both keys are cleared first, so an out-of-range index leaves them empty and TextKey then matches
// only DESCRIPTION and QUERY.
void LdsLanguageKeys(int keyIndex, std::string &descrKey, std::string &queryKey) {
  descrKey.clear();
  queryKey.clear();
  if (keyIndex < 0 || keyIndex >= static_cast<int>(kLanguageSuffixes.size())) return;
  descrKey = "DESCR_" + std::string(kLanguageSuffixes[keyIndex]);
  queryKey = "QUERY_" + std::string(kLanguageSuffixes[keyIndex]);
}

bool IsLdsLanguageKey(std::string_view word) {
  // A key is exactly DESCR_ or QUERY_ followed by a three-letter suffix from the list, nine
  // characters in all.
  if (word.size() != 9 || (word.substr(0, 6) != "DESCR_" && word.substr(0, 6) != "QUERY_")) return false;
  return std::find(kLanguageSuffixes.begin(), kLanguageSuffixes.end(), word.substr(6)) != kLanguageSuffixes.end();
}

bool TLdsReader::NextLine() { return source.ReadLine(currentLine); }

void TLdsReader::DescriptorError(std::string_view keyword, std::string_view message) {
  Error("Errore durante la lettura di " + std::string(keyword) + ". Riga nø " +
            std::to_string(source.LineNumber()),
        message);
}

void TLdsReader::FileError(std::string_view message) {
  Error("Errore nel file di descrizione. Riga nø " + std::to_string(source.LineNumber()), message);
}

// Each error writes a blank line, the where line and the message, then flushes, so the log holds
// the error even if the compile stops; only the first error is kept in firstError.
void TLdsReader::Error(const std::string &where, std::string_view message) {
  log.WriteLine("");
  log.WriteLine(where);
  log.WriteLine("Errore: " + std::string(message));
  log.Flush();
  if (firstError.empty()) firstError = where + ": " + std::string(message);
}

// Description is tested before Query. The non-empty guards keep an empty specifier from matching
// keys that LdsLanguageKeys left empty. A key of any other language comes back as Skipped rather
// than None.
TLdsTextKey TLdsReader::TextKey(std::string_view specifier) const {
  if (specifier == "DESCRIPTION" || (!descrKey.empty() && specifier == descrKey)) return TLdsTextKey::Description;
  if (specifier == "QUERY" || (!queryKey.empty() && specifier == queryKey)) return TLdsTextKey::Query;
  if (IsLdsLanguageKey(specifier)) return TLdsTextKey::Skipped;
  return TLdsTextKey::None;
}

// Only a space counts as a blank, so a line that starts with a tab is checked like any other line.
bool IsTopLevelSkip(std::string_view line) { return line.empty() || line.front() == ' ' || line.front() == '/'; }

bool PassesTopLevelCheck(std::string_view line) {
  std::string rest(line), word;
  // The first word is taken in capitals, and the rest is trimmed before the one-word test.
  geometry::TakeWord(word, rest, true);
  rest = core::TrimText(rest);
  if (rest.empty() || rest == "/") return true;
  return std::find(kTopLevelKeywords.begin(), kTopLevelKeywords.end(), word) != kTopLevelKeywords.end();
}

std::string DescriptorWord(std::string_view line) {
  // Only the first ten characters are searched, so a descriptor word that starts later is not
  // found.
  std::string head(platform::Utf8Left(line, 10)), word;
  geometry::TakeWord(word, head, true);
  return word;
}

bool ParseLdsDate(std::string_view text, std::string_view separator, int currentYear, double &date) {
  std::string t = core::TrimText(text);
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits on "/" or on the regional separator, which may be several characters long. After a
  // match, i moves to the separator's last character so the next part starts just past it. For
  // "5.3.24" with separator "." the parts are "5", "3" and "24".
  for (std::size_t i = 0; i <= t.size(); ++i) {
    const bool atSeparator =
        i < t.size() && (t[i] == '/' || (!separator.empty() && t.compare(i, separator.size(), separator) == 0));
    if (i == t.size() || atSeparator) {
      parts.push_back(t.substr(start, i - start));
      if (i < t.size()) i += (t[i] == '/' ? 1 : separator.size()) - 1;
      start = i + 1;
    }
  }
  // Empty parts fail in ParsePart, so "1//2024" is rejected, and "1/2" fails this count test.
  if (parts.size() != 3) return false;
  int day = 0, month = 0, year = 0;
  if (!ParsePart(parts[0], day) || !ParsePart(parts[1], month) || !ParsePart(parts[2], year)) return false;
  if (parts[0].size() > 2 || parts[1].size() > 2) return false;
  // A one- or two-digit year is placed in the hundred years from currentYear - 50. With
  // currentYear 2024 that window is 1974 to 2073, so 24 gives 2024 and 80 gives 1980. Three- and
  // four-digit years stand as written.
  if (parts[2].size() <= 2) {
    const int first = currentYear - 50;
    year = first + ((year - first % 100) % 100 + 100) % 100;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 29/2/1900 fails and 29/2/2000 passes.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int monthDays = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > monthDays) return false;
  // Subtracting the negative base adds 25569, so 1 January 1970 becomes 25569.
  date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kDateBase);
  return true;
}

// Uses the POSIX localtime_r and drops the time of day, so every moment of one local day gives the
// same count.
double LdsDateOf(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  return static_cast<double>(DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                           static_cast<unsigned>(local.tm_mday)) -
                             kDateBase);
}

int LocalYearOf(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  return local.tm_year + 1900;
}

} // namespace fendrel::config
