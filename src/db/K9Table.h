// TK9Table: the table class of every data module. An in-memory table whose rows come from a
// table of an ODBC data source, under one of eight open policies that say which rows are read
// at open and which are fetched later, on demand, when a key is searched, a range or filter
// set, or a master row changes. Memory is a growing cache of the server table; fully loaded
// tables may be kept in a cache file in the data home.
//
// The open builds the field and index definitions from the connection's catalogue and the
// table's settings row in DB_TABLES (through the Cmdb_ helpers); the loader (FetchRows)
// merges the rows of a query into memory by the table's key and remembers each query it
// loaded, so that no query runs twice. Values pasted into the generated statements are bound
// as parameters; the registry keeps each statement's literal text. Rows edited, inserted or
// deleted in memory are written back to the server one at a time (K9TableEditing.cpp).
#pragma once

#include "db/MemTable.h"
#include "db/OEDataSet.h"
#include "db/SqlText.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

struct Cmdb_TableInfo;
struct TTableDescription;
class TRecordLock;

enum TOpenPolicy : std::uint8_t {
  toco_memory,
  toco_memory_down_time,
  toco_memory_refresh_time,
  toco_query_on_demand,
  toco_query_on_demand_no_elapsed,
  toco_memory_memory,
  toco_memory_local_cached,
  toco_memory_local_cached_once,
};

std::string_view OpenPolicyName(TOpenPolicy policy);
// The policy whose name equals the text compared in lower case; nullopt for any other text.
std::optional<TOpenPolicy> OpenPolicyByName(std::string_view name);

enum class TTableActivity : std::uint8_t { Idle, Loading, EditLocked, Opened, MasterReload };

enum TTableType : std::uint8_t { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// One entry of the registry of loaded queries.
struct TLoadedQuery {
  TDateTime loadTime = 0;
  std::uint8_t flags = 0;
  TValues lowKeys;  // at most kMaxKeyValues
  TValues highKeys; // at most kMaxKeyValues
  int rowCount = 0; // -1: the rows came from the cache file
};

class TK9Table : public TMemTable {
public:
  // name is the component name; a table without TableName opens the table it names
  // (O7Sets opens O7_Sets).
  explicit TK9Table(std::string name = {});
  ~TK9Table() override;

  // ---- Properties ----
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool on) { cachedUpdates_ = on; }
  const std::string &DatabaseName() const { return databaseName_; }
  // On an open table: closes it, stores the alias and opens it again.
  void SetDatabaseName(const std::string &alias);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool on); // the table must be closed
  const std::string &TableName() const { return tableName_; }
  void SetTableName(const std::string &name); // the table must be closed
  TTableType TableType() const { return tableType_; }
  void SetTableType(TTableType type); // the table must be closed
  const std::string &SessionName() const { return sessionName_; }
  void SetSessionName(std::string name) { sessionName_ = std::move(name); }
  // When set, the text loaded at open instead of the policy's query (run as written).
  const std::string &SQL() const { return sql_; }
  void SetSQL(std::string sql) { sql_ = std::move(sql); }
  TOEDataSet &OEData() { return oeData_; }
  const TOEDataSet &OEData() const { return oeData_; }
  TOpenPolicy TabPolicy() const { return tabPolicy_; }
  void SetTabPolicy(TOpenPolicy policy) { tabPolicy_ = policy; }
  // 0: the policy named in DB_TABLES replaces TabPolicy at open; else TabPolicy is kept.
  int AutoPolicy() const { return autoPolicy_; }
  void SetAutoPolicy(int value) { autoPolicy_ = value; }
  // Time limit in milliseconds of one load under toco_query_on_demand (0: none).
  int MaxQueryDelay() const { return maxQueryDelay_; }
  void SetMaxQueryDelay(int ms) { maxQueryDelay_ = ms; }

  // Field definitions of the table's own (kept across opens); when there are any, the open
  // keeps them instead of copying the server's columns.
  std::vector<TFieldDef> &OwnFieldDefs() { return ownFieldDefs_; }

  // ---- Derived data ----
  // TableName cut before its first ".", trimmed, upper-cased: the key of the DB_TABLES row.
  std::string BaseTableName() const;
  // The name every generated statement uses.
  std::string SqlTableName() const { return BaseTableName(); }
  Cmdb_TableInfo *TableInfo() const { return tableInfo_; }
  void SetTableInfo(Cmdb_TableInfo *info) { tableInfo_ = info; }
  bool HasBlobFields() const { return hasBlobFields_; }
  bool HasAutoIncFields() const { return hasAutoIncFields_; }
  TTableActivity Activity() const { return activity_; }
  // The connection in use when the table last opened.
  THdbc *LastConnection() const { return lastConnection_; }
  // Fields of the primary index definition (the last one when several are primary), else of
  // the first unique one; empty on connections whose driver is "DBF".
  std::string MergeKeyFields() const;

  // ---- Row loading ----
  // Loads the rows of a statement into memory, merged by the merge key (appended when the
  // table is empty). With replace, the registry is cleared and the table emptied first.
  // Never raises; false when the load failed (then the statement is not registered).
  bool FetchRows(const TSqlText &query, bool replace);
  bool FetchRows(const std::string &query, bool replace) {
    return FetchRows(TSqlText::Plain(query), replace);
  }
  // Replaces the rows by those of a statement (run as written) and goes to the first row.
  // False when the table is closed or the load failed; the failure is logged.
  bool ReloadQuery(const std::string &query) { return ReloadQuery(TSqlText::Plain(query)); }
  bool ReloadQuery(const TSqlText &query);
  // "SELECT * FROM " and the table: the statement that loads the whole table.
  TSqlText FullTableText() const { return SelectFrom("SELECT * FROM "); }
  bool IsQueryLoaded(const std::string &text) const;
  const TLoadedQuery *FindLoadedQuery(const std::string &text) const;
  const std::map<std::string, TLoadedQuery> &LoadedQueries() const { return loaded_; }
  void ForgetLoadedQueries() { loaded_.clear(); }

  // Key search, nearest key and ranges fetch the rows they need from the server first
  // (policies toco_query_on_demand, toco_query_on_demand_no_elapsed,
  // toco_memory_local_cached_once).
  bool FindKey(const TValues &keys) override;
  bool FindNearest(const TValues &keys) override;
  void SetRange(const TValues &start, const TValues &end) override;
  void SetRangeExact(const TValues &keys);
  // Under every policy but toco_memory and toco_memory_memory, a filter text first loads
  // "SELECT * FROM <table> WHERE <text>".
  void SetFilterText(const std::string &text) override;
  void SetIndexFieldNames(const std::string &names) override;
  void EmptyTable() override;

  // ---- Editing (K9TableEditing.cpp) ----
  // Edits, inserts and deletes reach the server row by row when they are posted: the server
  // row is selected by the table's key before an edit or delete and held until the post or
  // cancel (TRecordLock), the audit fields are stamped, identity values come back into the
  // new row, the change stamp in DB_TABLES is renewed, and the other open tables on the same
  // server table forget their loaded queries. Under toco_memory_memory, while rows load, and
  // on tables without a server table, editing stays in memory.
  //
  // "SELECT TOP 2 * FROM <table> where (<key field> = <value>) AND ...": the current row on
  // the server by the table's key (the primary index definition, the last one when several
  // are primary, else the first unique one), values bound. Empty without table information;
  // raises "No primary index" when the table has no such index definition.
  TSqlText BuildKeySelect() const;
  // The other active tables on the same server table forget their loaded queries, so their
  // next search asks the server (not on the local database's connection).
  void ResetSameTableQueries();
  // The server row held by the edit in progress (null when none).
  const TRecordLock *RecordLock() const { return lock_.get(); }

  // ---- Cache file ----
  // <data home>/<SQL table name>.mec; empty when the name is not a plain file name.
  std::filesystem::path CacheFileName() const;
  // The file's last-write time in local time, when it can be read and holds 100 bytes or more.
  bool CacheFileTime(TDateTime &time) const;
  // TAB_LastModified of the table's DB_TABLES row; an empty one is filled with the current
  // time and gives false.
  bool ReadServerChangeStamp(TDateTime &stamp);
  // Valid while the server's stamp is not later than the file time plus three seconds; with
  // load, the file is loaded (a damaged file gives a log line and false).
  bool IsCacheValid(bool load);
  // Saves all rows to the cache file (written atomically; a failure is logged).
  void WriteCacheFile();
  // Records the time of a change in the table's DB_TABLES row on the table's own
  // connection (network catalogue connections only). Errors are ignored.
  void WriteServerChangeStamp(TDateTime time);

  // Every existing TK9Table.
  static const std::vector<TK9Table *> &OpenTables();

protected:
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  void DoAfterClose() override;
  void DoBeforeEdit() override;
  void DoAfterEdit() override;
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoBeforePost() override;
  void DoAfterPost() override;
  void DoBeforeDelete() override;
  void DoAfterDelete() override;
  void DoAfterCancel() override;
  void MasterChanged() override;
  void DataEvent(TDataEvent event) override;

private:
  enum class TQueryMode { Key, Nearest, Range, Exact };

  void CheckInactive() const;
  void QueryOnDemand(TQueryMode mode, const TValues &start, const TValues &end);
  // Under toco_memory_local_cached every registry lookup stands for the full-table query.
  std::string RegistryText(const std::string &text) const;
  int CopyRowsFromServer(const TSqlText &query, bool replace, bool &cutOff);
  void BuildFieldMaps();
  void OpenProbe(std::optional<TTableDescription> &description);
  void BuildFieldDefs(const TTableDescription *description);
  void BuildIndexDefs(const TTableDescription *description);
  std::string FullTableQuery() const { return "SELECT * FROM " + SqlTableName(); }
  // Editing: whether changes go to the server at all; the statements of a post.
  bool WritesToServer() const;
  // " where (<key field> = <value>) AND ...": the current row's key; nullopt without table
  // information.
  std::optional<TSqlText> KeyCondition() const;
  std::string ServerColumnName(const std::string &field) const;
  void PostInsert();
  void PostEdit();
  void CopyIdentityValues(const std::vector<std::string> &columns, const TValues &values);
  void SetNullKeyFieldsEmpty();
  void ReleaseEdit() noexcept;
  // prefix and the table's name: as the system writes it, and as the engine needs it (quoted,
  // in the catalogue's spelling, only when it has blanks or is a reserved word).
  TSqlText SelectFrom(std::string_view prefix) const;

  bool cachedUpdates_ = false;
  std::string databaseName_;
  bool exclusive_ = false;
  std::string tableName_;
  TTableType tableType_ = ttDefault;
  std::string sessionName_;
  std::string sql_;
  TOEDataSet oeData_;
  TOpenPolicy tabPolicy_ = toco_query_on_demand;
  int autoPolicy_ = 0;
  int maxQueryDelay_ = 10000;
  std::vector<TFieldDef> ownFieldDefs_;

  Cmdb_TableInfo *tableInfo_ = nullptr;
  bool hasBlobFields_ = false;
  bool hasAutoIncFields_ = false;
  TTableActivity activity_ = TTableActivity::Idle;
  bool loadInMasterReload_ = false;
  bool copying_ = false;
  THdbc *lastConnection_ = nullptr;
  std::string serverTableName_; // the catalogue's spelling, from the last open

  std::map<std::string, TLoadedQuery> loaded_;
  // Field maps: memory field for each inner column, and the reverse; -1 when unmapped.
  bool fieldMapsBuilt_ = false;
  std::vector<int> innerToMemory_;
  std::vector<int> memoryToInner_;
  // Server defaults of the columns, by column name, applied at the first load.
  std::vector<std::pair<std::string, std::string>> columnDefaults_;
  // The server table's columns as the open probe (or the last insert's) saw them, and those
  // the database fills itself.
  std::vector<TOdbcColumn> serverColumns_;
  std::vector<std::string> identityColumns_;
  // Editing: the row held for the edit or delete in progress; an insert in progress.
  std::unique_ptr<TRecordLock> lock_;
  TSqlText keyCondition_; // of the row lock_ holds
  bool inserting_ = false;
};

} // namespace fendrel::db
