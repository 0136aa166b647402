/*
 * Keeps the process-wide configuration engine and reads setting rows from its settings table.
 * ConfEngine returns one static engine, and a registered state reset replaces it with a
 * default-constructed one. LookupSettingIn finds a row by five key values and returns its setting,
 * description and numbered parameters. LookupSetting applies this to the engine's sets table.
 */
#include "config/SettingsTable.h"

#include "config/ConfEngine.h"
#include "db/Cmdb.h"
#include "db/K9Table.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <exception>

namespace fendrel::config {

TConfEngine &ConfEngine() {
  static TConfEngine engine;
  return engine;
}

namespace {
// The engine points into a data module; a module of one test must not be reached from the next.
const platform::TStateReset kConfEngineReset{platform::TStateLayer::kConfig, "config.ConfEngine",
                                             [] { ConfEngine() = {}; }, 1};
} // namespace

void StripTrailingLineBreak(std::string &text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  // Removes at most one "\n" and then one "\r", so "a\r\n" and "a\n" become "a", while "a\n\r"
  // becomes "a\n".
  if (!text.empty() && text.back() == '\r') text.pop_back();
}

void StripLineBreaks(std::string &text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

bool LookupSettingIn(db::TK9Table *table, std::string_view user, std::string_view settingType,
                     std::string_view key1, std::string_view key2, std::string_view key3, int parameterCount,
                     std::vector<std::string> &parameters, std::string &description, std::string &setting) {
  // A null or inactive table answers false without touching any output.
  if (!table || !table->Active()) return false;
  try {
    db::TValues keys{db::TValue(user), db::TValue(settingType), db::TValue(key1), db::TValue(key2),
                     db::TValue(key3)};
    if (!db::Cmdb_FindKey(*table, keys)) return false;
    std::string newSetting = table->FieldByName("STS_SETTING").AsString();
    std::string newDescription = table->FieldByName("STS_DESCRIZIONE").AsString();
    StripTrailingLineBreak(newSetting);
    // The vector only grows, to parameterCount + 1 entries; a negative count reads no parameters.
    if (parameterCount >= 0 && parameters.size() < static_cast<std::size_t>(parameterCount) + 1)
      parameters.resize(static_cast<std::size_t>(parameterCount) + 1);
    for (int i = 0; i <= parameterCount; ++i) {
      std::string number = std::to_string(i + 1);
      // Field names are numbered from 0001: a count of 2 reads STS_PAR0001..STS_PAR0003 into
      // entries 0..2.
      if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
      db::TField field = table->FindField("STS_PAR" + number);
      // Stops at the first missing field, leaving later entries as they were.
      if (!field) break;
      parameters[static_cast<std::size_t>(i)] = field.AsString();
    }
    // Setting and description are assigned only after every read succeeded, but parameters may
    // already be changed if a later read throws.
    setting = std::move(newSetting);
    description = std::move(newDescription);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool LookupSetting(std::string_view user, std::string_view settingType, std::string_view key1,
                   std::string_view key2, std::string_view key3, int parameterCount,
                   std::vector<std::string> &parameters, std::string &description, std::string &setting) {
  return LookupSettingIn(ConfEngine().sets, user, settingType, key1, key2, key3, parameterCount, parameters,
                         description, setting);
}

} // namespace fendrel::config
