/*
 * Holds the global text-table references and answers text lookups from them. Program-text lookups
 * search a table by numeric id and read the column named Testi plus a language index, with an
 * English fallback for index 5. Dictionary lookups first find an entry id in O7Tabe by type and
 * key, then a description row in O7Desn or O7Desu by language and entry id, falling back to
 * language 1. Every lookup reads the shared g_tables, which the database start fills and
 * ResetTextTables clears.
 */
#include "db/TextTables.h"

#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "platform/ProgramState.h"

#include <string_view>

namespace fendrel::db {

namespace {

TTextTables g_tables;

bool IsOpen(const TK9Table *table) { return table && table->Active(); }

// Example: index 2 gives Testi2.
std::string LanguageColumn(int languageIndex) { return "Testi" + std::to_string(languageIndex); }

// Example: id 42 gives x42.
std::string MissingText(int id) { return "x" + std::to_string(id); }

// The current language index 5 reads a column that is often left empty: English stands in.
std::string WithEnglishFallback(TK9Table &table, std::string text) {
  if (text.empty() && core::ProgramSettings().Lingua == 5) {
    TField english = table.FindField("Testi1");
    if (english) text = english.AsString();
  }
  return text;
}

// Search first, then read the column (a missing column raises).
std::string LookupInColumn(TK9Table *table, int languageIndex, int id) {
  if (!IsOpen(table)) return {};
  // The key search moves the table's current row, and the language column is then read from that
  // row.
  if (!Cmdb_FindKey(*table, {TValue(id)})) return MissingText(id);
  std::string text = table->FieldByName(LanguageColumn(languageIndex)).AsString();
  return WithEnglishFallback(*table, std::move(text));
}

// O7Tabe's entry id of (type, key), or false.
bool FindEntryId(const std::string &type, const std::string &key, TValue &entryId) {
  // Both callers check that O7Tabe is open first, so the pointer is not null here.
  TK9Table &tabe = *g_tables.O7Tabe;
  // Set on every call because the shared table may have been left on another index.
  Cmdb_SetIndex(tabe, "TAB_TipoTab;TAB_Chiave");
  if (!Cmdb_FindKey(tabe, {TValue(type), TValue(key)})) return false;
  TField id = tabe.FindField("TAB_Id");
  if (!id) return false;
  entryId = id.Value();
  return true;
}

// A description column the table lacks reads as empty.
std::string ColumnText(TK9Table &table, std::string_view column) {
  TField field = table.FindField(column);
  return field ? field.AsString() : std::string();
}

// The description row of the entry in the language, else in language 1.
bool FindDescriptionRow(TK9Table &table, int languageNumber, const TValue &entryId) {
  // The key is (language number, entry id); the search in language 1 runs only when the first one
  // misses.
  return Cmdb_FindKey(table, {TValue(languageNumber), entryId}) || Cmdb_FindKey(table, {TValue(1), entryId});
}

} // namespace

TTextTables &TextTables() { return g_tables; }

// Assigning a fresh value sets all five references back to null.
void ResetTextTables() { g_tables = TTextTables{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kTextTablesReset{platform::TStateLayer::kDb, "db.TextTables",
                                             [] { ResetTextTables(); }};
} // namespace

void InstallTextProvider() {
  core::SetTextProvider([](int id) { return TradText(id); });
}

std::string TradText(int id) {
  TK9Table *table = g_tables.tbTrad;
  if (!IsOpen(table)) return {};
  // Unlike LookupInColumn, the column is found before the search, so a missing column gives the
  // empty text instead of raising.
  TField column = table->FindField(LanguageColumn(core::ProgramSettings().Lingua));
  if (!column) return {};
  if (!Cmdb_FindKey(*table, {TValue(id)})) return MissingText(id);
  return WithEnglishFallback(*table, column.AsString());
}

std::string TradTextLang(int languageNumber, int id) {
  // Language numbers start at 1 and columns at 0: number 2 reads Testi1.
  return LookupInColumn(g_tables.tbTrad, languageNumber - 1, id);
}

std::string TradUserText(int id) {
  // The current language is used directly as the column index, as in TradText.
  return LookupInColumn(g_tables.tbTrau, core::ProgramSettings().Lingua, id);
}

std::string TradUserTextLang(int languageNumber, int id) {
  return LookupInColumn(g_tables.tbTrau, languageNumber - 1, id);
}

bool LookupDescription(int languageNumber, const std::string &type, const std::string &key,
                       std::string &description, std::string &description2) {
  description.clear();
  description2.clear();
  if (!IsOpen(g_tables.O7Tabe) || !IsOpen(g_tables.O7Desn)) return false;
  TValue entryId;
  // An unknown entry still returns true, with both texts empty.
  if (!FindEntryId(type, key, entryId)) return true;
  TK9Table &desn = *g_tables.O7Desn;
  // A row missing in both languages leaves both texts empty.
  if (FindDescriptionRow(desn, languageNumber, entryId)) {
    description = ColumnText(desn, "DD_Descrizione");
    description2 = ColumnText(desn, "DD_Desc2");
  }
  return true;
}

std::string LookupUserDescription(int languageNumber, const std::string &type, const std::string &key) {
  if (!IsOpen(g_tables.O7Tabe) || !IsOpen(g_tables.O7Desu)) return {};
  TValue entryId;
  if (!FindEntryId(type, key, entryId)) return {};
  TK9Table &desu = *g_tables.O7Desu;
  if (!FindDescriptionRow(desu, languageNumber, entryId)) return {};
  return ColumnText(desu, "DU_Descrizione");
}

} // namespace fendrel::db
