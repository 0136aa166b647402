// Text lookup over the catalogue's text tables: program texts (tbTrad, O7_TRAD) and user
// texts (tbTrau, O7_TRAU) by numeric id, one column per language ("Testi" + the language
// index), and the dictionary descriptions of O7_TABE / O7_DESN / O7_DESU. The database start
// sets the table references and installs TradText as the text provider of core::TradText;
// the rule functions BV_Trad, BV_TradL, BV_TradU and BV_TradUL wrap the four lookups.
#pragma once

#include <string>

namespace fendrel::db {

class TK9Table;

// The global references the lookups read (not owned; null when the table does not exist).
struct TTextTables {
  TK9Table *tbTrad = nullptr;
  TK9Table *tbTrau = nullptr;
  TK9Table *O7Tabe = nullptr;
  TK9Table *O7Desu = nullptr;
  TK9Table *O7Desn = nullptr;
};

TTextTables &TextTables();
void ResetTextTables();

// Makes core::TradText answer through TradText below.
void InstallTextProvider();

// The text of an id in the current language (ProgramSettings().Lingua). A missing id gives
// "x" + id; a missing or closed table, or a missing language column, the empty text. With
// the language index 5 an empty text falls back to the English column Testi1. While the
// application is terminating the search is skipped, so the answer is "x" + id.
std::string TradText(int id);
// The same with a 1-based language number (1 Italian: column Testi0). The column is read
// after the search: a missing column raises EDatabaseError when the id exists.
std::string TradTextLang(int languageNumber, int id);
// User texts of tbTrau, in the current language or by language number.
std::string TradUserText(int id);
std::string TradUserTextLang(int languageNumber, int id);

// The description and second description of the dictionary entry (type, key) in the
// language (then in language 1). False, with empty texts, when O7Tabe or O7Desn is missing
// or closed; true otherwise, with empty texts when nothing is found. Sets O7Tabe's index to
// "TAB_TipoTab;TAB_Chiave".
bool LookupDescription(int languageNumber, const std::string &type, const std::string &key,
                       std::string &description, std::string &description2);
// The long user description of the entry (type, key) from O7_DESU; empty when a table is
// missing or closed or nothing is found.
std::string LookupUserDescription(int languageNumber, const std::string &type, const std::string &key);

} // namespace fendrel::db
