#include "config/CatalogueDescriptions.h"

#include "config/CatalogueHooks.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

namespace fendrel::config {

namespace {

constexpr const char *kItalian = "Descrizione italiano";
constexpr const char *kEnglish = "Descrizione inglese";
constexpr const char *kGerman = "Descrizione tedesco";
constexpr const char *kFrench = "Descrizione francese";
constexpr const char *kSpanish = "Descrizione spagnolo";
constexpr const char *kAmerican = "Descrizione americano";
constexpr const char *kRussian = "Descrizione russo";

// Column per language number 1..7; null where the table has none.
using TColumns = std::array<const char *, 7>;
constexpr TColumns kUserColumns = {kItalian, kEnglish, kGerman, kFrench, kSpanish, kEnglish, nullptr};
constexpr TColumns kBodyColumns = {kItalian, kEnglish, kGerman, kFrench, kSpanish, kAmerican, kRussian};
constexpr TColumns kLampColumns = {kItalian, kEnglish, kGerman, kFrench, kSpanish, kEnglish, nullptr};
constexpr TColumns kColorColumns = {kItalian, kEnglish, kGerman, kFrench, kSpanish, kEnglish, kRussian};

bool IsOpen(const db::TK9Table *table) { return table && table->Active(); }

// Positions the table on the code; false for an empty code, a closed table or a missing code.
bool Find(db::TK9Table *table, const char *keyField, const std::string &code) {
  if (code.empty() || !IsOpen(table)) return false;
  try {
    db::Cmdb_SetIndex(*table, keyField);
    return db::Cmdb_FindKey(*table, {db::TValue(code)});
  } catch (const std::exception &) {
    return false;
  }
}

// A column the table lacks reads as empty.
std::string Column(db::TK9Table &table, const char *column) {
  if (!column) return {};
  db::TField field = table.FindField(column);
  return field && !field.IsNull() ? field.AsString() : std::string();
}

std::string ColumnOf(db::TK9Table &table, const TColumns &columns, int language) {
  if (language < 1 || language > 7) return {};
  return Column(table, columns[static_cast<std::size_t>(language - 1)]);
}

// The user table's column, else the first non-empty of 1..6.
std::string UserDescription(db::TK9Table *table, const char *keyField, const std::string &code,
                            int language) {
  if (language < 1 || language > 6 || !Find(table, keyField, code)) return {};
  std::string text = ColumnOf(*table, kUserColumns, language);
  for (int n = 1; text.empty() && n <= 6; ++n)
    text = ColumnOf(*table, kUserColumns, n);
  return text;
}

bool FeetMode() { return core::ProgramSettings().UnitaMisura == 1; }

// A body code of a line, a length in digits and a source ("FN24.2450.840", or "FN24.2450"
// without a source) has, when no row of its own, its line's row for every length: the code with
// "*" in place of the length ("FN24.*.840"). A side takes any whole number of millimetres, too
// many for a row each. Answers that key and the length in millimetres.
bool EveryLengthKey(const std::string &code, std::string &key, int &length) {
  const std::size_t first = code.find('.');
  if (first == std::string::npos || first == 0) return false;
  const std::size_t second = code.find('.', first + 1);
  const std::string digits =
      code.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return false;
  key = code.substr(0, first) + ".*" + (second == std::string::npos ? "" : code.substr(second));
  length = std::stoi(digits);
  return true;
}

// Positions the body table on the code's row, else on its row for every length; length is then
// the code's length in millimetres, 0 for a row of its own.
bool FindBody(const std::string &code, int &length) {
  length = 0;
  db::TK9Table *table = DescriptionTables().dbCorp;
  if (Find(table, "Corpo", code)) return true;
  std::string key;
  int mm = 0;
  if (!EveryLengthKey(code, key, mm) || !Find(table, "Corpo", key)) return false;
  length = mm;
  return true;
}

// The texts of a row for every length name the length as {mm} and, in the American column,
// as {ft} (feet with two decimals).
std::string WithLength(std::string text, int length) {
  if (length <= 0) return text;
  const auto replace = [&text](std::string_view mark, const std::string &by) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
      text.replace(at, mark.size(), by);
  };
  replace("{mm}", std::to_string(length));
  replace("{ft}", fmt::format("{:.2f}", length / 304.8));
  return text;
}

// The body table's description, the table left on the code's row (false when not found).
bool TableBodyDescription(const std::string &code, int language, std::string &text) {
  text.clear();
  if (language < 1 || language > 7) return false;
  int length = 0;
  if (!FindBody(code, length)) return false;
  db::TK9Table *table = DescriptionTables().dbCorp;
  if (FeetMode()) text = ColumnOf(*table, kBodyColumns, 6);
  if (text.empty()) text = ColumnOf(*table, kBodyColumns, language);
  text = WithLength(StripLineBreaksToBlanks(std::move(text)), length);
  return true;
}

std::string CombinedWithData(const std::string &description, const std::string &data) {
  if (data.empty() || description.find("W ") != std::string::npos ||
      description.find("lm ") != std::string::npos || description.find(" CRI") != std::string::npos)
    return description;
  return description + " - " + data;
}

std::string ColourKey(const std::string &code) { return code.size() == 3 ? code.substr(1) : code; }

bool SixTexts(db::TK9Table *table, const char *keyField, const std::string &code, const TColumns &columns,
              TSixTexts &texts) {
  texts = {};
  if (!Find(table, keyField, code)) return false;
  const int numbers[6] = {1, 2, 3, 4, 5, 7};
  for (std::size_t k = 0; k < 6; ++k)
    texts[k] = k == 5 ? Column(*table, kRussian) : ColumnOf(*table, columns, numbers[k]);
  return true;
}

} // namespace

int LanguageNumber() { return core::ProgramSettings().Lingua + 1; }

std::string StripLineBreaksToBlanks(std::string text) {
  for (char &c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string UserBodyDescription(const std::string &code, int language) {
  return StripLineBreaksToBlanks(UserDescription(DescriptionTables().dbuCorp, "Corpo", code, language));
}

std::string BodyDescription(const std::string &code, int language) {
  if (std::string user = UserBodyDescription(code, language); !user.empty()) return user;
  std::string text;
  TableBodyDescription(code, language, text);
  return text;
}

std::string BodyDescriptionWithData(const std::string &code, int language) {
  if (std::string user = UserBodyDescription(code, language); !user.empty()) return user;
  std::string data, text;
  BodyDescriptionAndData(code, language, data, text);
  return text;
}

void BodyDescriptionAndData(const std::string &code, int language, std::string &data, std::string &text) {
  data.clear();
  std::string description;
  if (!TableBodyDescription(code, language, description)) {
    text.clear();
    return;
  }
  data = StripLineBreaksToBlanks(Column(*DescriptionTables().dbCorp, "DatiTecnici"));
  text = CombinedWithData(description, data);
}

std::string UserLampDescription(const std::string &code, int language) {
  return UserDescription(DescriptionTables().dbuLamp, "Lampada", code, language);
}

std::string LampDescription(const std::string &code, int language) {
  if (language < 1 || language > 6) return {};
  if (std::string user = UserLampDescription(code, language); !user.empty()) return user;
  db::TK9Table *table = DescriptionTables().dbLamp;
  return Find(table, "Lampada", code) ? ColumnOf(*table, kLampColumns, language) : std::string();
}

std::string ColorDescription(const std::string &code, int language) {
  if (language < 1 || language > 7) return {};
  db::TK9Table *table = DescriptionTables().dbColo;
  return Find(table, "Colore", ColourKey(code)) ? ColumnOf(*table, kColorColumns, language) : std::string();
}

bool ColorDescriptions(const std::string &code, TSixTexts &texts) {
  if (code.empty()) {
    texts = {};
    return false;
  }
  return SixTexts(DescriptionTables().dbColo, "Colore", ColourKey(code), kColorColumns, texts);
}

bool LampDescriptions(const std::string &code, TSixTexts &texts) {
  if (!SixTexts(DescriptionTables().dbLamp, "Lampada", code, kLampColumns, texts)) return false;
  const std::string base = !core::TrimText(texts[0]).empty() ? texts[0] : texts[1];
  if (core::TrimText(base).empty()) return true;
  for (std::string &text : texts)
    if (core::TrimText(text).empty()) text = base;
  return true;
}

bool BodyDescriptions(const std::string &code, TSixTexts &texts, std::string &data) {
  texts = {};
  data.clear();
  int length = 0;
  if (!FindBody(code, length)) return false;
  const int numbers[6] = {1, 2, 3, 4, 5, 7};
  for (std::size_t k = 0; k < 6; ++k)
    BodyDescriptionAndData(code, numbers[k], data, texts[k]);
  return true;
}

} // namespace fendrel::config
