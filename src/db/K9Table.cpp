// TK9Table: properties, the open and close hooks, and the hooks that fetch rows on demand.
// The structure read at open is in K9TableStructure.cpp, the loader in K9TableLoading.cpp,
// the cache files in K9TableCache.cpp.
#include "db/K9Table.h"

#include "core/Log.h"
#include "db/CmdbTableInfo.h"
#include "db/DbConnections.h"
#include "db/KeyValues.h"
#include "db/OdbcCatalog.h"
#include "db/RecordLock.h"
#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace fendrel::db {

namespace {

// Each constructed TK9Table adds itself here and its destructor removes it, so the list holds
// every live table, open or closed.
std::vector<TK9Table *> &TableList() {
  static std::vector<TK9Table *> tables;
  return tables;
}

// The names are indexed by TOpenPolicy value, and OpenPolicyByName casts the index back, so this
// order must match the enum.
constexpr std::string_view kPolicyNames[] = {"toco_memory",
                                             "toco_memory_down_time",
                                             "toco_memory_refresh_time",
                                             "toco_query_on_demand",
                                             "toco_query_on_demand_no_elapsed",
                                             "toco_memory_memory",
                                             "toco_memory_local_cached",
                                             "toco_memory_local_cached_once"};

// At most 21 master fields take part in a detail query.
constexpr std::size_t kMaxMasterFields = 21;

} // namespace

// A value outside the eight names falls back to the name of toco_query_on_demand.
std::string_view OpenPolicyName(TOpenPolicy policy) {
  auto i = static_cast<std::size_t>(policy);
  return i < std::size(kPolicyNames) ? kPolicyNames[i] : kPolicyNames[toco_query_on_demand];
}

// Compares after lower-casing, so "TOCO_MEMORY" finds toco_memory. An unknown name gives no value.
std::optional<TOpenPolicy> OpenPolicyByName(std::string_view name) {
  std::string lower = platform::Utf8Lower(name);
  for (std::size_t i = 0; i < std::size(kPolicyNames); ++i)
    if (lower == kPolicyNames[i]) return static_cast<TOpenPolicy>(i);
  return std::nullopt;
}

// A new table allows edits on the inner data set, uses a row set size of 100, and compares keys
// and filters without regard to letter case.
TK9Table::TK9Table(std::string name) : TMemTable(std::move(name)) {
  oeData_.SetEditable(true);
  oeData_.Settings().rowSetSize = 100;
  SetCaseInsensitiveKeys(true);
  SetFilterCaseInsensitive(true);
  TableList().push_back(this);
}

// Releases the edit and forgets the loaded queries before closing the inner data set. Table info
// is removed only when one is attached.
TK9Table::~TK9Table() {
  ReleaseEdit();
  loaded_.clear();
  oeData_.Close();
  if (tableInfo_) Cmdb_RemoveTableInfo(*this);
  auto &list = TableList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TK9Table *> &TK9Table::OpenTables() { return TableList(); }

// Guards the setters that may change a value only while the table is closed.
void TK9Table::CheckInactive() const {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
}

void TK9Table::SetDatabaseName(const std::string &alias) {
  if (!Active()) {
    databaseName_ = alias;
    return;
  }
  Close();
  databaseName_ = alias;
  Open();
}

void TK9Table::SetExclusive(bool on) {
  CheckInactive();
  exclusive_ = on;
}

void TK9Table::SetTableType(TTableType type) {
  CheckInactive();
  tableType_ = type;
}

// The inner data set takes the base name only when no SQL text is set and it has no table name
// yet, so a later rename leaves it unchanged.
void TK9Table::SetTableName(const std::string &name) {
  CheckInactive();
  tableName_ = name;
  if (sql_.empty() && oeData_.TableName().empty()) oeData_.SetTableName(BaseTableName());
}

// For example, " orders.dbf" gives "ORDERS": the part before the first dot, trimmed and
// upper-cased.
std::string TK9Table::BaseTableName() const {
  std::string_view name = tableName_;
  name = platform::TrimView(name.substr(0, name.find('.')), platform::kBlanks);
  return platform::Utf8Upper(name);
}

TSqlText TK9Table::SelectFrom(std::string_view prefix) const {
  TSqlText text;
  text.Add(prefix);
  std::string name = SqlTableName();
  // A plain, non-reserved name is added bare. Any other name goes to AddName with a quoted form,
  // using the server's spelling from the probe when there is one and the default dialect when
  // there is no connection.
  if (TSqlDialect::IsPlainName(name) && !TSqlDialect::IsReservedWord(name)) return text.Add(name);
  const TSqlDialect &dialect = oeData_.Connection() ? oeData_.Connection()->Dialect() : TSqlDialect();
  return text.AddName(name, dialect.QuoteName(serverTableName_.empty() ? name : serverTableName_));
}

// A DBF connection yields no merge key. Otherwise the primary index's fields are used, else the
// first unique index's. If several indexes are flagged primary, the last one wins.
std::string TK9Table::MergeKeyFields() const {
  if (oeData_.Connection() && platform::EqualsNoCase(oeData_.Connection()->Driver, "DBF")) return {};
  const TIndexDef *primary = nullptr;
  const TIndexDef *unique = nullptr;
  for (const TIndexDef &def : IndexDefs()) {
    if (def.options & ixPrimary) primary = &def;
    if (!unique && (def.options & ixUnique)) unique = &def;
  }
  if (primary) return primary->fields;
  return unique ? unique->fields : std::string();
}

// ---- Open and close -------------------------------------------------------------------------

void TK9Table::DoBeforeOpen() {
  // With no table name set, one is derived from the component name: the part before the dot, with
  // "_" inserted after its first two characters, so "ARclienti" becomes "AR_clienti".
  if (tableName_.empty()) {
    std::string_view n = Name();
    n = platform::TrimView(n.substr(0, n.find('.')), platform::kBlanks);
    if (!n.empty())
      tableName_ = std::string(n.substr(0, 2)) + "_" + std::string(n.size() > 2 ? n.substr(2) : "");
  }
  if (!oeData_.Connection()) oeData_.SetConnection(DbConnections().DefaultNetConnection);
  // With no base name there is nothing to probe, so the table opens purely in memory on the field
  // definitions it carries.
  if (BaseTableName().empty()) {
    if (!ownFieldDefs_.empty()) FieldDefs() = ownFieldDefs_;
    TMemTable::DoBeforeOpen();
    return;
  }
  hasBlobFields_ = false;
  hasAutoIncFields_ = false;
  Cmdb_ReadTableSettings(*this);
  // The stored policy name applies only when autoPolicy_ is 0 and the table has no master fields.
  // The resulting policy is then written back as its name.
  if (tableInfo_ && !tableInfo_->policyName.empty() && autoPolicy_ == 0 && MasterFields().empty())
    if (auto policy = OpenPolicyByName(tableInfo_->policyName)) tabPolicy_ = *policy;
  if (tableInfo_) tableInfo_->policyName = std::string(OpenPolicyName(tabPolicy_));
  // toco_memory_memory tables never query the server; they open like a table with no base name.
  if (tabPolicy_ == toco_memory_memory) {
    if (!ownFieldDefs_.empty()) FieldDefs() = ownFieldDefs_;
    TMemTable::DoBeforeOpen();
    return;
  }
  // The probe selects at most one row so the structure can be read. The inner data set is closed
  // again once the field and index definitions are built.
  oeData_.SetSql(SelectFrom("SELECT TOP 1 * FROM "));
  oeData_.Settings() = {ocValues, ocKeyset, 1, false};
  SetPerformance(mtpfFast);
  // A performance name other than BALANCED or COMPRESSED, in any letter case, leaves mtpfFast in
  // force.
  if (tableInfo_) {
    std::string performance = platform::AsciiUpper(tableInfo_->performanceName);
    if (performance == "BALANCED") SetPerformance(mtpfBalanced);
    if (performance == "COMPRESSED") SetPerformance(mtpfSmall);
  }
  std::optional<TTableDescription> description;
  OpenProbe(description);
  lastConnection_ = oeData_.Connection();
  serverTableName_ = description ? description->name : std::string();
  BuildFieldDefs(description ? &*description : nullptr);
  BuildIndexDefs(description ? &*description : nullptr);
  oeData_.Close();
  fieldMapsBuilt_ = false;
  TMemTable::DoBeforeOpen();
}

void TK9Table::DoAfterOpen() {
  if (!BaseTableName().empty() && tabPolicy_ != toco_memory_memory) {
    // The table's own SQL text, when set, is the open query. Otherwise on-demand policies load one
    // row with TOP 1 and all other policies load the whole table. A query already recorded as
    // loaded is not fetched again.
    TSqlText openQuery = TSqlText::Plain(sql_);
    if (sql_.empty()) {
      bool onDemand = tabPolicy_ == toco_query_on_demand || tabPolicy_ == toco_query_on_demand_no_elapsed;
      openQuery = SelectFrom(onDemand ? "SELECT TOP 1 * FROM " : "SELECT * FROM ");
    }
    if (!IsQueryLoaded(openQuery.text)) FetchRows(openQuery, false);
  }
  activity_ = TTableActivity::Opened;
  TMemTable::DoAfterOpen();
  // Settings are read a second time after the open when no primary key is known yet.
  if (!BaseTableName().empty() && (!tableInfo_ || tableInfo_->primaryKey.empty()))
    Cmdb_ReadTableSettings(*this);
}

void TK9Table::DoAfterClose() {
  ReleaseEdit();
  TMemTable::DoAfterClose();
  Cmdb_RemoveTableInfo(*this);
  FieldDefs().clear();
  // Closing forgets the loaded queries and the SQL text, so the next open fetches afresh.
  loaded_.clear();
  sql_.clear();
  fieldMapsBuilt_ = false;
  innerToMemory_.clear();
  memoryToInner_.clear();
  oeData_.Close();
}

// ---- Hooks that fetch on demand -------------------------------------------------------------

bool TK9Table::FindKey(const TValues &keys) {
  // Looks in memory first. On a miss outside a load, it fetches the key from the server and looks
  // again; an exception from the second search counts as not found.
  CancelRange();
  if (TMemTable::FindKey(keys)) return true;
  if (activity_ == TTableActivity::Loading) return false;
  CancelRange();
  QueryOnDemand(TQueryMode::Key, keys, keys);
  try {
    return TMemTable::FindKey(keys);
  } catch (const std::exception &) {
    return false;
  }
}

bool TK9Table::FindNearest(const TValues &keys) {
  // Queries the server first unless a load is running, then searches memory for the nearest key.
  if (activity_ != TTableActivity::Loading) QueryOnDemand(TQueryMode::Nearest, keys, keys);
  return TMemTable::FindNearest(keys);
}

void TK9Table::SetRange(const TValues &start, const TValues &end) {
  // With index fields set and no load running, the range is fetched from the server before it is
  // applied. The cursor is then moved to the last row and back to the first.
  if (!IndexFieldNames().empty() && activity_ != TTableActivity::Loading) {
    QueryOnDemand(TQueryMode::Range, start, end);
    TMemTable::SetRange(start, end);
    Last();
    First();
    return;
  }
  TMemTable::SetRange(start, end);
}

void TK9Table::SetRangeExact(const TValues &keys) {
  // Without index fields this does nothing, not even set a memory range.
  if (IndexFieldNames().empty()) return;
  if (activity_ != TTableActivity::Loading) {
    QueryOnDemand(TQueryMode::Exact, keys, keys);
    TMemTable::SetRange(keys, keys);
    Last();
    First();
    return;
  }
  TMemTable::SetRange(keys, keys);
}

void TK9Table::SetFilterText(const std::string &text) {
  // For policies other than toco_memory and toco_memory_memory, a non-empty filter first fetches
  // the matching rows using the text as a WHERE clause. The filter text must therefore also be
  // valid on the server.
  if (Active() && tabPolicy_ != toco_memory && tabPolicy_ != toco_memory_memory &&
      activity_ != TTableActivity::Loading && !text.empty()) {
    TSqlText query = SelectFrom("SELECT * FROM ").Add(" WHERE " + text);
    if (!IsQueryLoaded(query.text)) FetchRows(query, false);
  }
  TMemTable::SetFilterText(text);
}

// Keeps the table info's key names and key list in step with the index fields.
void TK9Table::SetIndexFieldNames(const std::string &names) {
  TMemTable::SetIndexFieldNames(names);
  if (tableInfo_) {
    tableInfo_->keyFieldNames = names;
    Cmdb_SplitKeyFields(names, tableInfo_->keyList);
  }
}

void TK9Table::EmptyTable() {
  // Emptying outside a load also forgets which queries were loaded, so they are fetched again
  // later. toco_memory_memory tables keep that record.
  if (tabPolicy_ != toco_memory_memory && activity_ != TTableActivity::Loading) loaded_.clear();
  TMemTable::EmptyTable();
}

void TK9Table::DataEvent(TDataEvent event) {
  // During a load, field-change and state events are swallowed unless the load is part of a master
  // reload.
  if (activity_ == TTableActivity::Loading && !loadInMasterReload_ &&
      (event == TDataEvent::FieldChange || event == TDataEvent::UpdateState))
    return;
  TMemTable::DataEvent(event);
}

void TK9Table::MasterChanged() {
  TTableActivity saved = activity_;
  // Only the outermost call switches to MasterReload and disables controls. A call made during a
  // load or reload leaves both alone; the outermost call restores the saved activity at the end.
  bool entered = activity_ != TTableActivity::Loading && activity_ != TTableActivity::MasterReload;
  if (entered) {
    activity_ = TTableActivity::MasterReload;
    DisableControls();
  }
  TMemTable *master = MasterSource();
  if (!IndexFieldNames().empty() && master && master->Active()) {
    std::vector<std::string> masterNames = SplitFieldNames(MasterFields());
    std::vector<std::string> indexNames = SplitFieldNames(IndexFieldNames());
    // Master and index fields pair up by position. Pairs beyond the shorter list, or beyond 21
    // master fields, are dropped.
    if (masterNames.size() > kMaxMasterFields) {
      core::LogLine(Name() + ": more than " + std::to_string(kMaxMasterFields) +
                   " master fields; the rest are not used");
      masterNames.resize(kMaxMasterFields);
    }
    const TSqlDialect &dialect = oeData_.Connection() ? oeData_.Connection()->Dialect() : TSqlDialect();
    TSqlText query = SelectFrom("SELECT * FROM ");
    bool any = false;
    for (std::size_t i = 0; i < masterNames.size() && i < indexNames.size(); ++i) {
      int mf = master->FieldIndex(masterNames[i]);
      // A missing master field or a null master value drops that condition. For example, masters
      // A;B with B null give only "where (X = a)".
      if (mf < 0 || master->GetValue(mf).IsNull()) continue;
      TField detailField = FindField(indexNames[i]);
      TFieldType type = detailField ? detailField.DataType() : ftUnknown;
      TValue key;
      // The master value is converted to the detail field's type. Numeric types go into the text
      // bare and all others quoted.
      Cmdb_KeyValueByFieldType(master->GetValue(mf), type, key);
      std::string text = Cmdb_KeyValueToText(key);
      query.Add(any ? " AND (" : " where (");
      const std::string &name = indexNames[i];
      // A name containing a blank is bracketed in the text; the second form is quoted through the
      // dialect.
      query.AddName(name.find(' ') != std::string::npos ? "[" + name + "]" : name,
                    dialect.QuoteName(detailField ? detailField.FieldName() : name));
      query.Add(" = ");
      query.AddValue(Cmdb_IsNumericType(type) ? text : QuotedSql(text), {key, type});
      query.Add(")");
      any = true;
    }
    // Without a master value there is nothing to select.
    if (any) {
      // If this exact query loaded rows before, the memory rows are first run through the
      // inherited master handling. Only when their count differs from the stored count is the
      // table emptied and fetched again. A query never loaded, or loaded with no rows, is fetched.
      const TLoadedQuery *entry = FindLoadedQuery(query.text);
      if (entry && entry->rowCount >= 1) {
        int stored = entry->rowCount;
        try {
          TMemTable::MasterChanged();
        } catch (const std::exception &) {
        }
        if (RecordCount() != stored) {
          loaded_.clear();
          TMemTable::EmptyTable();
          FetchRows(query, false);
        }
      } else {
        FetchRows(query, false);
      }
    }
  }
  // Errors from the memory table's own master handling are ignored here, as they are above.
  try {
    TMemTable::MasterChanged();
  } catch (const std::exception &) {
  }
  if (entered) {
    EnableControls();
    activity_ = saved;
  }
}

} // namespace fendrel::db
