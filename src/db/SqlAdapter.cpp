/*
 * Implements the TOvcDbSqlHelper calls over the program's ODBC connections and TK9Table data sets.
 * Alias calls look connections up with Cmdb_HdbcByAlias, and data-set calls cast the TMemTable to
 * TK9Table and forward to it. Calls that must act on the table throw EInvalidCast for any other
 * data set, while the queries answer empty, zero or false and the setters do nothing. BvDataHelper
 * hands out one shared helper.
 */
#include "db/SqlAdapter.h"

#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/K9Table.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace fendrel::db {

namespace {

TK9Table &AsTable(TMemTable &dataSet) {
  auto *table = dynamic_cast<TK9Table *>(&dataSet);
  if (!table) throw EInvalidCast();
  return *table;
}

TK9Table *TableOrNull(TMemTable &dataSet) { return dynamic_cast<TK9Table *>(&dataSet); }

// The value of a key in "KEY=value;..." settings (a value may stand in braces).
std::string SettingValue(std::string_view settings, std::string_view key) {
  // Example: "DSN=x; Database={/a;b/c.db};UID=u" with key Database gives "/a;b/c.db", because
  // braces let a ';' appear inside a value. Leading spaces of names are dropped and names are
  // compared without regard to case. The first match wins, and no match gives an empty string.
  std::size_t i = 0;
  while (i < settings.size()) {
    std::size_t eq = settings.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string_view name = settings.substr(i, eq - i);
    while (!name.empty() && name.front() == ' ')
      name.remove_prefix(1);
    std::size_t valueStart = eq + 1;
    std::size_t end;
    std::string value;
    if (valueStart < settings.size() && settings[valueStart] == '{') {
      end = settings.find('}', valueStart);
      // An unclosed brace takes the rest of the text as the value.
      if (end == std::string_view::npos) end = settings.size();
      value = settings.substr(valueStart + 1, end - valueStart - 1);
      // Anything between the closing brace and the next ';' is skipped.
      end = settings.find(';', end);
    } else {
      end = settings.find(';', valueStart);
      value = settings.substr(valueStart, end == std::string_view::npos ? end : end - valueStart);
    }
    if (platform::EqualsNoCase(name, key)) return value;
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return {};
}

} // namespace

void TOvcDbSqlHelper::GetAliasNames(std::vector<std::string> &names) {
  names.clear();
  // Only these four fixed aliases are listed, each only when a connection exists for it.
  for (const char *alias : {"NELONET", "NELOLOC", "NELOUSR", "K9EXP"})
    if (Cmdb_HdbcByAlias(alias)) names.emplace_back(alias);
}

std::string TOvcDbSqlHelper::GetAliasPath(const std::string &alias) {
  THdbc *connection = Cmdb_HdbcByAlias(alias);
  if (!connection) return {};
  std::string database = SettingValue(connection->ConnectionString, "Database");
  // The connection string is searched first, then the attributes in order, and the first Database
  // value found is kept.
  for (const std::string &attribute : connection->Attributes)
    if (database.empty()) database = SettingValue(attribute, "Database");
  std::error_code ec;
  // The error code keeps the file check from throwing; a missing path or anything that is not a
  // regular file gives an empty path.
  if (database.empty() || !std::filesystem::is_regular_file(database, ec)) return {};
  return std::filesystem::path(database).parent_path().string();
}

// The driver name is left as the caller passed it.
void TOvcDbSqlHelper::GetAliasDriverName(const std::string &, std::string &) {}

void TOvcDbSqlHelper::GetTableNames(const std::string &alias, std::vector<std::string> &names) {
  names.clear();
  THdbc *connection = Cmdb_HdbcByAlias(alias);
  // A connection that is not connected gives an empty list without querying the catalogue.
  if (!connection || !connection->Connected()) return;
  try {
    for (const TCatalogTable &table : connection->Tables()) {
      std::string type = platform::AsciiUpper(table.type);
      // Only TABLE and VIEW entries are listed, compared after upper-casing.
      if (type == "TABLE" || type == "VIEW") names.push_back(table.name);
    }
  } catch (const std::exception &e) {
    core::LogLine("Tables of " + alias + " not listed: " + e.what());
    // On a catalogue error the failure is logged and any names gathered so far are discarded.
    names.clear();
  }
}

void TOvcDbSqlHelper::FindNearestKey(TMemTable &dataSet, const TValues &keyValues) {
  AsTable(dataSet).FindNearest(keyValues);
}

void TOvcDbSqlHelper::GetIndexDefs(TMemTable &dataSet, std::vector<TIndexDef> &indexDefs) {
  TK9Table *table = TableOrNull(dataSet);
  indexDefs = table ? table->IndexDefs() : std::vector<TIndexDef>();
}

TField TOvcDbSqlHelper::GetIndexField(TMemTable &dataSet, int position) {
  TK9Table &table = AsTable(dataSet);
  std::vector<std::string> fields = table.CurrentIndexFields();
  // The position must fall within the fields of the current index.
  if (position < 0 || position >= static_cast<int>(fields.size()))
    throw EDatabaseError("Index field " + std::to_string(position) + " out of range");
  return table.FieldByName(fields[static_cast<std::size_t>(position)]);
}

int TOvcDbSqlHelper::GetIndexFieldCount(TMemTable &dataSet) {
  TK9Table *table = TableOrNull(dataSet);
  return table ? static_cast<int>(table->CurrentIndexFields().size()) : 0;
}

std::string TOvcDbSqlHelper::GetIndexFieldNames(TMemTable &dataSet) {
  return AsTable(dataSet).IndexFieldNames();
}

std::string TOvcDbSqlHelper::GetIndexName(TMemTable &dataSet) {
  TK9Table *table = TableOrNull(dataSet);
  return table ? table->IndexName() : std::string();
}

bool TOvcDbSqlHelper::IsChildDataSet(TMemTable &dataSet) {
  TK9Table *table = TableOrNull(dataSet);
  // A table counts as a child when it has a master source.
  return table && table->MasterSource() != nullptr;
}

void TOvcDbSqlHelper::SetIndexFieldNames(TMemTable &dataSet, const std::string &names) {
  if (TK9Table *table = TableOrNull(dataSet)) table->SetIndexFieldNames(names);
}

void TOvcDbSqlHelper::SetIndexName(TMemTable &dataSet, const std::string &name) {
  if (TK9Table *table = TableOrNull(dataSet)) table->SetIndexName(name);
}

TOvcDbSqlHelper &BvDataHelper() {
  static TOvcDbSqlHelper helper;
  return helper;
}

} // namespace fendrel::db
