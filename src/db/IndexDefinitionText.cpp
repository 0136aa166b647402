/*
 * Writes and reads the index definition text as a small ini dialect. BuildIndexText emits a
 * [General] count and one [Index<i>] section per entry, ending every line with CRLF.
 * ParseIndexText loads the text through ReadIni into maps whose section and key names are
 * upper-cased. It then walks the indexes by number, so a text this writer produced reads back with
 * the same order and fields. DbTablesIndexText builds its fixed text once with the same writer,
 * and CutColumnDirection splits a written column back into its name and direction.
 */
#include "db/IndexDefinitionText.h"

#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <map>

namespace fendrel::db {

namespace {

constexpr const char *kEol = "\r\n";

using TSections = std::map<std::string, std::map<std::string, std::string>>;

// Splits only at '\n' and trims each line before any test. Blank lines and lines starting with ';'
// are skipped, and lines with no '=' are dropped. Keys that come before any header go into the
// section named by the empty string. emplace keeps the first value of a duplicate key.
TSections ReadIni(std::string_view text) {
  TSections sections;
  std::string current;
  std::size_t start = 0;
  // The <= lets the last line be read even when the text has no final line break.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = platform::TrimLineView(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = platform::AsciiUpper(platform::TrimLineView(line.substr(1, line.size() - 2)));
      // Touching the map creates the section even when no keys follow, so an empty [Index<i>]
      // still counts as present.
      sections[current];
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = platform::AsciiUpper(platform::TrimLineView(line.substr(0, eq)));
    sections[current].emplace(key, std::string(platform::TrimLineView(line.substr(eq + 1))));
  }
  return sections;
}

std::string Get(const TSections &s, const std::string &section, const std::string &key) {
  auto it = s.find(platform::AsciiUpper(section));
  if (it == s.end()) return {};
  auto k = it->second.find(platform::AsciiUpper(key));
  return k == it->second.end() ? std::string() : k->second;
}

int GetInt(const TSections &s, const std::string &section, const std::string &key) {
  // A missing or unparsable value reads as 0.
  return platform::ParseInt(Get(s, section, key)).value_or(0);
}

} // namespace

// Columns are written exactly as given, so the caller supplies their " ASC" or " DES" endings.
// Each section ends with a blank line.
std::string BuildIndexText(const std::vector<TIndexTextEntry> &indexes) {
  std::string t =
      std::string("[General]") + kEol + "IndexesCount=" + std::to_string(indexes.size()) + kEol + kEol;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const TIndexTextEntry &e = indexes[i];
    t += "[Index" + std::to_string(i) + "]" + kEol;
    t += "IndexName=" + e.name + kEol;
    t += "ColumnsCount=" + std::to_string(e.columns.size()) + kEol;
    for (std::size_t j = 0; j < e.columns.size(); ++j)
      t += "Column" + std::to_string(j) + "Name=" + e.columns[j] + kEol;
    t += std::string("Unique=") + (e.unique ? "1" : "0") + kEol;
    t += std::string("Primary=") + (e.primary ? "1" : "0") + kEol;
    t += std::string("Descending=") + (e.descending ? "1" : "0") + kEol;
    t += "IndexFieldNames=" + e.indexFieldNames + kEol + kEol;
  }
  return t;
}

std::vector<TIndexTextEntry> ParseIndexText(std::string_view text) {
  TSections s = ReadIni(text);
  std::vector<TIndexTextEntry> out;
  int count = GetInt(s, "General", "IndexesCount");
  // A damaged count cannot make us read sections that are not there.
  for (int i = 0; i < count && i < 1000; ++i) {
    std::string section = "Index" + std::to_string(i);
    // A number with no section is skipped rather than added empty, so the result can hold fewer
    // entries than IndexesCount.
    if (s.find(platform::AsciiUpper(section)) == s.end()) continue;
    TIndexTextEntry e;
    e.name = Get(s, section, "IndexName");
    int columns = GetInt(s, section, "ColumnsCount");
    for (int j = 0; j < columns && j < 1000; ++j)
      e.columns.push_back(Get(s, section, "Column" + std::to_string(j) + "Name"));
    // Only the exact text "1" sets a flag; any other value, or none, reads as false.
    e.unique = Get(s, section, "Unique") == "1";
    e.primary = Get(s, section, "Primary") == "1";
    e.descending = Get(s, section, "Descending") == "1";
    e.indexFieldNames = Get(s, section, "IndexFieldNames");
    out.push_back(std::move(e));
  }
  return out;
}

const std::string &DbTablesIndexText() {
  // The values follow the field order of TIndexTextEntry: unique and primary are true and
  // descending is false. The text is built on the first call and kept for the rest of the process.
  static const std::string text =
      BuildIndexText({{"PK_Db_tables", {"TAB_Tabella ASC"}, true, true, false, "TAB_Tabella"}});
  return text;
}

// For example, "TAB_Tabella ASC" gives "TAB_Tabella" with descending false, and "Code des" gives
// "Code" with descending true. A column shorter than four characters is only trimmed.
std::string CutColumnDirection(std::string_view column, bool &descending) {
  descending = false;
  if (column.size() >= 4) {
    std::string tail = platform::AsciiUpper(column.substr(column.size() - 4));
    if (tail == " ASC" || tail == " DES") {
      descending = tail == " DES";
      column.remove_suffix(4);
    }
  }
  return std::string(platform::TrimLineView(column));
}

} // namespace fendrel::db
