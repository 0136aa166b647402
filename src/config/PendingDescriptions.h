// Stand-ins for the text and lamp lookups of the technical descriptions and the photometric
// module, which the attribute tree and its value list call: the text of an id or a default,
// the description of an attribute value, and the lamp record of a lamp code. They answer
// only from what the configuration arrays and the text table already hold; the lamp record
// is never found here.
#pragma once

#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace fendrel::config {

// The text of id in the language (1-based number), or the default when that text is empty.
inline void TextByIdOrDefault(const std::string &defaultText, int id, int languageNumber, std::string &text) {
  text.clear();
  if (id > 0) {
    try {
      text = db::TradTextLang(languageNumber, id);
    } catch (const std::exception &) {
      text.clear();
    }
    if (text == "x" + std::to_string(id)) text.clear();
  }
  if (text.empty()) text = defaultText;
}

// The current language's number (1 Italian ...).
inline int CurrentLanguageNumber() { return core::ProgramSettings().Lingua + 1; }

// The description of value v of attribute a: its stored description, else empty.
inline void AttributeValueDescription(int a, std::string_view v, std::string &text) {
  text.clear();
  if (v == "NONE") return;
  const int n = FindAttributeValueIndex(a, v);
  if (n > 0) GetAttributeValueDescription(a, n, text);
}

// The fields of a lamp record the value list shows.
struct LampRecord {
  std::int32_t Id = 0;
  std::string Lampada;
  double Potenza = 0;
  float Flusso = 0;
  double Efficienza = 0;
  std::int32_t TemperaturaColore = 0;
};

// The lamp record of a lamp code (id -1, selector 1: by code in the lamp table); false when
// the table is not available or the code is not found.
inline bool ReadLampRecord(int id, const std::string &lampCode, int tableSelector, LampRecord &record) {
  (void)id;
  (void)lampCode;
  (void)tableSelector;
  record = LampRecord{};
  return false;
}

} // namespace fendrel::config
