/*
 * Keeps one Cmdb_TableInfo per TK9Table in a process-wide registry and fills it from that table's
 * row in DB_TABLES. Cmdb_PutTableInfo finds or appends the record by table pointer and hands it to
 * the table; Cmdb_RemoveTableInfo erases it and renumbers the rest. FindSettingsRow is the single
 * way to reach a settings row, and it moves DB_TABLES's index and cursor as a side effect.
 * Cmdb_ActivateTable reopens a table, picks its index and fills the record while keeping that
 * index as the record's key. Failures are logged or reported as false or null rather than thrown
 * to callers.
 */
#include "db/CmdbTableInfo.h"

#include "core/Log.h"
#include "db/DbConnections.h"
#include "db/IndexDefinitionText.h"
#include "db/Odbc.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace fendrel::db {

namespace {

// A function-local static, so it is built on first use; Storage in DatabaseStart.cpp calls this
// before creating the tables, so at exit the registry is destroyed after them.
std::vector<std::unique_ptr<Cmdb_TableInfo>> &Registry() {
  static std::vector<std::unique_ptr<Cmdb_TableInfo>> registry;
  return registry;
}

std::string Upper(std::string_view s) { return platform::Utf8Upper(s); }

// The probe says why it refused; a driver error past the probe (reading the rows) is the
// driver's words.
TTableOpenFailure TableOpenFailure(const std::exception &e) {
  // The probe's refusal already carries a complete failure, including tableMissing; any other
  // exception gives its text as the message, and driver words only when it is an ODBC error.
  if (const auto *refused = dynamic_cast<const ETableNotOpened *>(&e)) return refused->Failure();
  TTableOpenFailure failure{e.what(), {}, false};
  if (dynamic_cast<const EOdbcError *>(&e)) failure.driverWords = e.what();
  return failure;
}

bool IsDbTables(const TK9Table &table) { return table.BaseTableName() == "DB_TABLES"; }

std::string TextOf(TK9Table &table, std::string_view field) {
  TField f = table.FindField(field);
  return f ? f.AsString() : std::string();
}

int IntOf(TK9Table &table, std::string_view field) {
  TField f = table.FindField(field);
  return f ? static_cast<int>(f.AsInteger()) : 0;
}

// Finds the table's row in DB_TABLES; the DB_TABLES table, or null when it is not active or
// has no such row.
TK9Table *FindSettingsRow(TK9Table &table) {
  TK9Table *dbTables = DbConnections().Db_Tables;
  // DB_TABLES never looks itself up: doing so would re-index the very table being registered.
  if (!dbTables || !dbTables->Active() || dbTables == &table) return nullptr;
  // Switching to the TAB_Tabella index and running FindKey leaves DB_TABLES positioned on the
  // found row, so the caller can read its fields directly.
  if (!Cmdb_SetIndex(*dbTables, "TAB_Tabella")) return nullptr;
  if (!dbTables->FindKey({TValue(table.BaseTableName())})) return nullptr;
  return dbTables;
}

void FillFromRow(Cmdb_TableInfo &info, TK9Table &row, bool withPolicy) {
  info.keyFieldNames = Upper(TextOf(row, "TAB_Primary"));
  Cmdb_SplitKeyFields(info.keyFieldNames, info.keyList);
  // The primary key and the current key start out equal; Cmdb_ActivateTable later puts the table's
  // own index back as the key.
  info.primaryKey = info.keyFieldNames;
  info.baseTable = Upper(TextOf(row, "TAB_BaseTable"));
  info.identityField0 = Upper(TextOf(row, "TAB_IdentityField0"));
  info.identityField1 = Upper(TextOf(row, "TAB_IdentityField1"));
  info.findKeyMethod = IntOf(row, "TAB_FindKeyMethod");
  info.bufferCount = IntOf(row, "TAB_BufferCount");
  if (withPolicy) {
    if (row.FindField("TAB_Policy")) info.policyName = TextOf(row, "TAB_Policy");
    if (row.FindField("TAB_Performance")) info.performanceName = TextOf(row, "TAB_Performance");
  }
}

void SettleBufferCount(Cmdb_TableInfo &info, TK9Table &table) {
  // For example, 0 becomes 50, and an active table with 12 rows then lowers it to 12; an empty
  // active table gets 1, never 0.
  if (info.bufferCount == 0) info.bufferCount = 50;
  if (table.Active() && table.RecordCount() < info.bufferCount)
    info.bufferCount = std::max(1, table.RecordCount());
}

} // namespace

const std::vector<std::unique_ptr<Cmdb_TableInfo>> &Cmdb_TableInfoRegistry() { return Registry(); }

Cmdb_TableInfo *Cmdb_GetTableInfo(TK9Table &table, std::string &keyFieldNames) {
  // DB_TABLES's key is forced to TAB_Tabella on every call, whatever was registered.
  if (IsDbTables(table) && table.TableInfo()) table.TableInfo()->keyFieldNames = "TAB_Tabella";
  Cmdb_TableInfo *info = table.TableInfo();
  keyFieldNames = info ? info->keyFieldNames : std::string();
  return info;
}

Cmdb_TableInfo *Cmdb_PutTableInfo(TK9Table &table, const std::string &keyFieldNames) {
  try {
    auto &registry = Registry();
    Cmdb_TableInfo *info = nullptr;
    // There is no break, so if several records point to this table the last one is used.
    for (auto &r : registry)
      if (r->table == &table) info = r.get();
    if (!info) {
      registry.push_back(std::make_unique<Cmdb_TableInfo>());
      info = registry.back().get();
      // position is always the record's index in the registry; Cmdb_RemoveTableInfo keeps this
      // true.
      info->position = static_cast<int>(registry.size()) - 1;
    }
    info->table = &table;
    info->unused1 = info->unused2 = 0;
    // Each registration resets the range buffers to six empty values, even for an existing record.
    info->lowKeys.assign(6, TValue());
    info->highKeys.assign(6, TValue());
    info->keyFieldNames = keyFieldNames;
    Cmdb_SplitKeyFields(keyFieldNames, info->keyList);
    table.SetTableInfo(info);
    return info;
  } catch (const std::exception &e) {
    Cmdb_SetLastError(EKorvex9Error(e.what(), 1002, "Cmdb_PutTableInfo"));
    return nullptr;
  }
}

void Cmdb_RemoveTableInfo(TK9Table &table) {
  table.SetTableInfo(nullptr);
  auto &registry = Registry();
  registry.erase(
      std::remove_if(registry.begin(), registry.end(), [&](const auto &r) { return r->table == &table; }),
      registry.end());
  // Renumbers after erasing, so position still equals the index.
  for (std::size_t i = 0; i < registry.size(); ++i)
    registry[i]->position = static_cast<int>(i);
}

std::string Cmdb_GetPrimaryKey(TK9Table &table) {
  if (IsDbTables(table)) return "TAB_Tabella";
  if (table.TableInfo() && !table.TableInfo()->primaryKey.empty()) return table.TableInfo()->primaryKey;
  std::string alias = Upper(table.DatabaseName());
  if (alias == "K9LOC" || alias == "K9EXP" || alias == "NELOLOC") {
    std::string fields;
    for (const TIndexDef &def : table.IndexDefs())
      if (def.options & ixPrimary) fields = def.fields;
    return fields;
  }
  return {};
}

bool Cmdb_SetIndex(TK9Table &table, const std::string &fieldNames) {
  try {
    std::string names = Upper(fieldNames);
    // This comparison runs before an empty request is replaced by the primary key. An empty
    // request on a table whose index is already empty therefore returns true without registering
    // anything.
    if (names == Upper(table.IndexFieldNames())) return true;
    if (names.empty()) names = Cmdb_GetPrimaryKey(table);
    table.SetIndexFieldNames(names);
    return Cmdb_PutTableInfo(table, names) != nullptr;
  } catch (const std::exception &e) {
    core::LogLine(table.Name() + ": index " + fieldNames + " not set: " + e.what());
    return false;
  }
}

void Cmdb_SplitKeyFields(const std::string &text, std::vector<std::string> &list) {
  list.clear();
  std::size_t start = 0;
  // Using <= lets the final segment after the last ";" be read; blank segments are skipped. For
  // example, "A; B;;C " gives A, B, C.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    auto b = part.find_first_not_of(" \t");
    auto e = part.find_last_not_of(" \t");
    if (b != std::string::npos) list.push_back(part.substr(b, e - b + 1));
    start = end + 1;
  }
}

bool Cmdb_ReadTableSettings(TK9Table &table) {
  try {
    Cmdb_TableInfo *info = Cmdb_PutTableInfo(table, "");
    if (!info) return false;
    TDbConnections &c = DbConnections();
    // This runs even when the table's own row is not found.
    if (c.Db_Tables) c.ChangeStampSource = c.Db_Tables;
    bool found = false;
    if (TK9Table *row = FindSettingsRow(table)) {
      FillFromRow(*info, *row, true);
      found = true;
    }
    SettleBufferCount(*info, table);
    return found;
  } catch (const std::exception &) {
    return false;
  }
}

bool Cmdb_ActivateTable(TK9Table &table, TTableOpenFailure *failure) {
  // Controls are re-enabled only if this call disabled them, so a caller's outer DisableControls
  // stays in effect.
  bool wasDisabled = table.ControlsDisabled();
  if (!wasDisabled) table.DisableControls();
  try {
    table.Close();
    table.OEData().Settings().rowSetSize = 1;
    table.Open();
  } catch (const std::exception &e) {
    core::LogLine(e.what());
    // A failed open does not return early: the table was closed first, so the Active() test below
    // skips the setup and false is returned.
    if (failure) *failure = TableOpenFailure(e);
  }
  if (table.Active()) {
    try {
      std::string primary = Cmdb_GetPrimaryKey(table);
      if (table.IndexFieldNames().empty() && !primary.empty()) table.SetIndexFieldNames(primary);
      Cmdb_TableInfo *info = Cmdb_PutTableInfo(table, table.IndexFieldNames());
      if (info) {
        if (TK9Table *row = FindSettingsRow(table)) {
          // FillFromRow overwrites the key with TAB_Primary; the index names registered just above
          // are saved here and restored after it.
          std::string keys = info->keyFieldNames;
          std::vector<std::string> list = info->keyList;
          FillFromRow(*info, *row, false);
          // The table's index stays its key.
          info->keyFieldNames = keys;
          info->keyList = list;
        }
        SettleBufferCount(*info, table);
      }
      table.First();
    } catch (const std::exception &e) {
      core::LogLine(table.Name() + ": " + e.what());
    }
  }
  if (!wasDisabled) table.EnableControls();
  return table.Active();
}

bool Cmdb_WriteTableIndexes(TK9Table &table, const std::string &text) {
  try {
    TK9Table *row = FindSettingsRow(table);
    if (!row) return false;
    TField field = row->FindField("TAB_Indexes");
    if (!field) return false;
    // If the stored text is identical, the row is left alone, so no Edit or Post reaches the
    // server.
    if (field.AsString() == text) return true;
    // The post writes the row back to the server; a refused one leaves DB_TABLES as it was.
    row->Edit();
    try {
      field.SetAsString(text);
      row->Post();
    } catch (...) {
      // Cancel leaves the row out of edit mode; the rethrow sends the error to the outer handler,
      // which logs it and returns false.
      row->Cancel();
      throw;
    }
    return true;
  } catch (const std::exception &e) {
    core::LogLine(table.SqlTableName() + ": index definitions not stored: " + e.what());
    return false;
  }
}

bool Cmdb_ReadTableIndexes(TK9Table &table, std::string &text) {
  if (IsDbTables(table)) {
    // DB_TABLES holds no row for itself, so its definitions are fixed text.
    text = DbTablesIndexText();
    return true;
  }
  try {
    TK9Table *row = FindSettingsRow(table);
    if (!row) return false;
    TField field = row->FindField("TAB_Indexes");
    if (!field) return false;
    text = field.AsString();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace fendrel::db
