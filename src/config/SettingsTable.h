// Lookups in the configurator's settings table O7_Sets (its five keys STS_Utente,
// STS_Tiposet, STS_Chiave1..3 with the setting, description and numbered parameters) and the
// line-break helpers applied to what it holds. The formula bridge (FormulaVariables.h) and the
// formula host functions read formula names, texts and lists through these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::config {

// Setting types and events as the table spells them.
inline constexpr const char *kFormulaSetting = "BV_FORMULA";
inline constexpr const char *kInitFormulasSetting = "BV_FORMULA_INIT_COMPO";
inline constexpr const char *kAnyUser = "*";

// Looks the five keys up in table. False when the table is not open or no record matches;
// the outputs are then left as they were. On success setting is STS_SETTING without its
// trailing line break, description STS_DESCRIZIONE, and parameters[0..parameterCount]
// receive STS_PAR0001 upwards, stopping at the first parameter field the table does not have
// (parameters is grown to parameterCount + 1 entries when shorter).
bool LookupSettingIn(db::TK9Table *table, std::string_view user, std::string_view settingType,
                     std::string_view key1, std::string_view key2, std::string_view key3, int parameterCount,
                     std::vector<std::string> &parameters, std::string &description, std::string &setting);
// The same on the configurator's O7Sets.
bool LookupSetting(std::string_view user, std::string_view settingType, std::string_view key1,
                   std::string_view key2, std::string_view key3, int parameterCount,
                   std::vector<std::string> &parameters, std::string &description, std::string &setting);

// Removes one trailing line feed, then one trailing carriage return.
void StripTrailingLineBreak(std::string &text);
// Removes every carriage return and line feed.
void StripLineBreaks(std::string &text);

} // namespace fendrel::config
