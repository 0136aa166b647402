#include "photometry/DescriptionTextTables.h"

#include "config/ModelOperations.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <array>

namespace fendrel::photometry {

namespace {

// Both the code and the cut key field are compared on at most this many UTF-8 characters.
constexpr std::size_t kKeyLength = 30;
// A found description is cut to this many UTF-8 characters.
constexpr std::size_t kDescriptionLength = 100;
// The body scan searches only this many leading bytes of a line for the key before it cuts the
// exact key column.
constexpr std::size_t kBodyKeyWindow = 25;

// A 1-based inclusive column range; {1, 11} covers bytes 0 to 10 of the line, 11 bytes in all.
struct TColumns {
  int first, last;
};

// Columns of lamp fields 1 to 13, indexed by field − 1; field 1 is the key that
// FindLampDescription compares.
constexpr std::array<TColumns, 13> kLampFields = {{{1, 11},
                                                   {13, 20},
                                                   {22, 30},
                                                   {32, 38},
                                                   {40, 46},
                                                   {48, 53},
                                                   {55, 62},
                                                   {64, 74},
                                                   {76, 79},
                                                   {81, 90},
                                                   {92, 101},
                                                   {103, 113},
                                                   {115, 123}}};
// By aggregate-language index: Italian, German, English, French, Spanish.
constexpr std::array<TColumns, 5> kLampDescriptions = {
    {{125, 223}, {325, 423}, {225, 323}, {525, 623}, {425, 523}}};
// The body key column; field 1 of a body line.
constexpr TColumns kBodyKey = {2, 9};
constexpr std::array<TColumns, 5> kBodyDescriptions = {
    {{11, 110}, {314, 413}, {112, 211}, {213, 312}, {415, 514}}};

// A line shorter than the first column gives the empty text, and a line that ends inside the range
// gives only the part it has. For example, a 15-byte line with columns {13, 20} gives last = 15
// and substr(12, 3), which is bytes 13 to 15. The piece is trimmed before it is decoded from
// Windows-1252.
std::string Cut(std::string_view line, TColumns c) {
  const auto first = static_cast<std::size_t>(c.first);
  if (line.size() < first) return {};
  const std::size_t last = std::min(line.size(), static_cast<std::size_t>(c.last));
  return platform::Cp1252ToUtf8(core::TrimText(line.substr(first - 1, last - first + 1)));
}

std::string DescriptionColumn(std::string_view line, const std::array<TColumns, 5> &columns,
                              int languageIndex) {
  // Indexes outside 0 to 4 give the empty text instead of reading past the five columns.
  if (languageIndex < 0 || languageIndex > 4) return {};
  return Cut(line, columns[static_cast<std::size_t>(languageIndex)]);
}

// rfind with position 0 tests only the start of the line. The test runs on the unscrambled text.
bool IsComment(std::string_view line) { return line.empty() || line.rfind("/*", 0) == 0; }

// Reads the next stored line, cut to the buffer's length (the rest of a longer line is
// skipped); false at the end of the stream or on a read error.
bool NextLine(std::istream &in, std::string &line) {
  // getline drops the '\n'.
  if (!std::getline(in, line)) return false;
  // The '\r' of a CRLF line comes off here. The file is opened in binary mode, so no newline
  // translation removes it. A '\r' is below 32, so the shift would leave it in place either way.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Bytes past kTextTableLineLength are dropped. Field columns beyond that length then cut as if
  // the line ended there.
  if (line.size() > kTextTableLineLength) line.resize(kTextTableLineLength);
  return true;
}

// Bytes outside 32 to 126 pass through unchanged, including Windows-1252 bytes above 126.
// Printable bytes rotate among 95 values, so '~' (126) shifted by 1 gives (94 + 1) % 95 = 0, a
// space.
char Shift(char c, int by) {
  const auto b = static_cast<unsigned char>(c);
  if (b < 32 || b > 126) return c;
  int v = (b - 32 + by) % 95;
  // In C++ the remainder keeps the sign of the dividend, so a negative shift can give a negative
  // v. Adding 95 brings it into 0 to 94; a space (32) shifted by −1 gives v = −1, then 94, which
  // is '~'.
  if (v < 0) v += 95;
  return static_cast<char>(32 + v);
}

// Works on a copy and keeps the length. The shift is reduced modulo 95 once before the per-byte
// loop.
std::string Shifted(std::string_view line, int by) {
  std::string out(line);
  by %= 95;
  for (char &c : out)
    c = Shift(c, by);
  return out;
}

// Any exception while resolving the folder or opening the file gives false. A name that SafeJoin
// refuses gives false without any attempt to open.
bool OpenTextFile(const char *name, std::ifstream &file) {
  try {
    const std::filesystem::path folder =
        core::ResolveSettingPath(core::ProgramSettings().DefaultComposizioni);
    const std::optional<std::filesystem::path> path = platform::SafeJoin(folder, name);
    if (!path) return false;
    file.open(*path, std::ios::binary);
    return file.is_open();
  } catch (const std::exception &) {
    return false;
  }
}

// Errors on closing are swallowed, so a close never throws to the lookup.
void CloseTextFile(std::ifstream &file) {
  try {
    file.close();
  } catch (const std::exception &) {
  }
}

} // namespace

std::string ScrambleTextTableLine(std::string_view line, int parameter, int lineNumber) {
  return Shifted(line, (parameter % 95) + (lineNumber % 95));
}

// This applies the negative of Scramble's shift, so unscrambling a scrambled line with the same
// parameter and line number gives the line back.
std::string UnscrambleTextTableLine(std::string_view line, int parameter, int lineNumber) {
  return Shifted(line, -((parameter % 95) + (lineNumber % 95)));
}

// The text is cleared first, so a field number outside 1 to 14 leaves it empty.
void LampTableField(int field, std::string_view line, int languageIndex, std::string &text) {
  text.clear();
  if (field >= 1 && field <= 13)
    text = Cut(line, kLampFields[static_cast<std::size_t>(field - 1)]);
  else if (field == 14)
    text = DescriptionColumn(line, kLampDescriptions, languageIndex);
}

// Only field 1 (the key) and field 2 (the description) exist; any other number leaves the text
// empty.
void BodyTableField(int field, std::string_view line, int languageIndex, std::string &text) {
  text.clear();
  if (field == 1)
    text = Cut(line, kBodyKey);
  else if (field == 2)
    text = DescriptionColumn(line, kBodyDescriptions, languageIndex);
}

// These overloads take the language index from config::LdsLanguageIndex().
void LampTableField(int field, std::string_view line, std::string &text) {
  LampTableField(field, line, config::LdsLanguageIndex(), text);
}

void BodyTableField(int field, std::string_view line, std::string &text) {
  BodyTableField(field, line, config::LdsLanguageIndex(), text);
}

void FindLampDescription(std::istream &in, const std::string &code, int languageIndex,
                         std::string &description) {
  // Cleared first, so a missing code or an empty stream leaves the description empty.
  description.clear();
  const std::string key = platform::Utf8Left(code, kKeyLength);
  std::string stored, field;
  // number counts every line read, comments included. The shift depends on the line's position in
  // the file, not on its position among data lines.
  for (int number = 1; NextLine(in, stored); ++number) {
    const std::string line = UnscrambleTextTableLine(stored, kLampTextTableParameter, number);
    if (IsComment(line)) continue;
    LampTableField(1, line, languageIndex, field);
    // The cut field is shortened to the same 30 characters as the key, so codes that agree on
    // their first 30 characters match.
    if (platform::Utf8Left(field, kKeyLength) != key) continue;
    LampTableField(14, line, languageIndex, field);
    description = platform::Utf8Left(field, kDescriptionLength);
    // The first matching line ends the scan; later duplicates of the key are never read.
    return;
  }
}

void FindBodyDescription(std::istream &in, const std::string &code, int languageIndex,
                         std::string &description) {
  description.clear();
  const std::string key = platform::Utf8Left(code, kKeyLength);
  // The raw line holds Windows-1252 bytes, so the key is converted to that encoding before the
  // byte search.
  const std::string keyBytes = platform::Utf8ToCp1252(key);
  std::string stored, field;
  for (int number = 1; NextLine(in, stored); ++number) {
    const std::string line = UnscrambleTextTableLine(stored, kBodyTextTableParameter, number);
    if (IsComment(line)) continue;
    // With an empty key every line is skipped, so nothing is found. The substring test is only a
    // filter: a key that also occurs inside a longer key passes it, and the exact comparison below
    // settles the match.
    if (keyBytes.empty() || line.substr(0, kBodyKeyWindow).find(keyBytes) == std::string::npos) continue;
    BodyTableField(1, line, languageIndex, field);
    if (platform::Utf8Left(field, kKeyLength) != key) continue;
    BodyTableField(2, line, languageIndex, field);
    description = platform::Utf8Left(field, kDescriptionLength);
    // Logs the matched line's length and the line itself between '#' marks, followed by the key
    // and the description between '%' marks.
    core::LogLine("Tupla " + std::to_string(line.size()) + " #" + platform::Cp1252ToUtf8(line) + "#");
    core::LogLine("Descrizione corpo: " + key + "%" + description + "%");
    return;
  }
}

void LookupLampDescription(const std::string &code, std::string &description) {
  description.clear();
  std::ifstream file;
  // When the file does not open, the description stays empty.
  if (!OpenLampTextFile(file)) return;
  FindLampDescription(file, code, config::LdsLanguageIndex(), description);
  CloseLampTextFile(file);
}

void LookupBodyDescription(const std::string &code, std::string &description) {
  description.clear();
  std::ifstream file;
  if (!OpenBodyTextFile(file)) return;
  FindBodyDescription(file, code, config::LdsLanguageIndex(), description);
  CloseBodyTextFile(file);
}

bool OpenLampTextFile(std::ifstream &file) { return OpenTextFile("LAMPADE", file); }
bool OpenBodyTextFile(std::ifstream &file) { return OpenTextFile("CORPI", file); }
void CloseLampTextFile(std::ifstream &file) { CloseTextFile(file); }
void CloseBodyTextFile(std::ifstream &file) { CloseTextFile(file); }

} // namespace fendrel::photometry
