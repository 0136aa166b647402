// How rows come from the server into a TK9Table's memory: the loader (FetchRows), the
// registry of loaded queries, and the on-demand queries behind key search, nearest key and
// ranges.
#include "core/Log.h"
#include "db/CmdbTableInfo.h"
#include "db/DbEnvironment.h"
#include "db/K9Table.h"
#include "db/KeyValues.h"
#include "platform/TextCodec.h"

namespace fendrel::db {

namespace {

// Puts a table's event handlers back on every way out of a copy.
class THandlersOff {
public:
  explicit THandlersOff(TMemTableEvents &events) : events_(events), saved_(std::move(events)) {
    events_ = {};
  }
  ~THandlersOff() { events_ = std::move(saved_); }
  THandlersOff(const THandlersOff &) = delete;
  THandlersOff &operator=(const THandlersOff &) = delete;

private:
  TMemTableEvents &events_;
  TMemTableEvents saved_;
};

// Position, filter, range and index of a table, saved around a load and restored after it.
struct TSavedView {
  TBookmark bookmark;
  std::string filter;
  bool filtered = false;
  bool rangeActive = false;
  TValues rangeStart, rangeEnd;
  std::string indexFieldNames;
};

} // namespace

// ---- Registry -------------------------------------------------------------------------------

std::string TK9Table::RegistryText(const std::string &text) const {
  // When the policy is toco_memory_local_cached, every query text is registered under
  // FullTableQuery(), so once any load has been recorded, every later query counts as loaded;
  // under the other policies each query text has its own entry.
  return tabPolicy_ == toco_memory_local_cached ? FullTableQuery() : text;
}

bool TK9Table::IsQueryLoaded(const std::string &text) const { return loaded_.count(RegistryText(text)) != 0; }

const TLoadedQuery *TK9Table::FindLoadedQuery(const std::string &text) const {
  auto it = loaded_.find(RegistryText(text));
  return it == loaded_.end() ? nullptr : &it->second;
}

// ---- The loader -----------------------------------------------------------------------------

bool TK9Table::FetchRows(const TSqlText &query, bool replace) {
  // Returns false at once if a load is already running (activity_ is Loading) or the table is
  // closed, so a nested call cannot start a second load.
  if (activity_ == TTableActivity::Loading || !Active()) return false;
  CheckBrowseMode();
  bool controlsWereDisabled = ControlsDisabled();
  if (!controlsWereDisabled) DisableControls();
  TTableActivity saved = activity_;
  // CopyRowsFromServer reads this flag: a load started during a master reload skips the time limit
  // and the wait cursor.
  loadInMasterReload_ = saved == TTableActivity::MasterReload;
  activity_ = TTableActivity::Loading;

  // The view is saved because CopyRowsFromServer turns off the filter and cancels the range before
  // it merges rows.
  TSavedView view;
  view.bookmark = GetBookmark();
  view.filter = Filter();
  view.filtered = Filtered();
  view.rangeActive = RangeActive();
  view.rangeStart = RangeStart();
  view.rangeEnd = RangeEnd();
  view.indexFieldNames = IndexFieldNames();

  bool ok = false;
  bool fromCache = false;
  bool cutOff = false;
  int rows = -1;
  try {
    bool cacheable = tabPolicy_ == toco_memory_local_cached ||
                     (tabPolicy_ == toco_memory_local_cached_once && query.text == FullTableQuery());
    // A valid cache means nothing is read from the server; the entry is still registered, with
    // rowCount -1.
    if (cacheable && IsCacheValid(true)) {
      fromCache = true;
      ok = true;
    } else {
      rows = CopyRowsFromServer(query, replace, cutOff);
      ok = rows >= 0;
    }
    if (ok && cutOff) {
      // A load stopped by the time limit holds only part of the rows: it is not registered,
      // so the next request asks the server again.
      core::LogLine(SqlTableName() + ": query stopped by the time limit after " + std::to_string(rows) +
                   " rows and not recorded as loaded: " + query.text);
    } else if (ok) {
      // A repeated load of the same text overwrites its entry; under toco_memory_local_cached
      // every load shares one entry (see RegistryText).
      TLoadedQuery &entry = loaded_[RegistryText(query.text)];
      entry.loadTime = DbEnvironment().Clock().Now();
      entry.flags = 0;
      TValues low, high;
      // The registry's key values are the query's parameter values, in order, copied up to
      // kMaxKeyValues.
      for (const TSqlParam &p : query.params)
        low.push_back(p.value);
      Cmdb_CopyKeyValues(low, entry.lowKeys, kMaxKeyValues);
      high = entry.lowKeys;
      entry.highKeys = high;
      entry.rowCount = fromCache ? -1 : rows;
      // The cache file is written only after rows really came from the server, not when they came
      // from the cache.
      if (tabPolicy_ == toco_memory_local_cached && !fromCache) WriteCacheFile();
    }
  } catch (const std::exception &e) {
    // A failed load is logged and reported as false, but the view is still restored below.
    core::LogLine(SqlTableName() + ": load failed: " + e.what());
    ok = false;
  }

  // Back to the position, filter, range and index the table had.
  try {
    // Each setting is reset only when it differs, so an unchanged filter or index is not
    // reapplied.
    if (IndexFieldNames() != view.indexFieldNames) TMemTable::SetIndexFieldNames(view.indexFieldNames);
    if (Filter() != view.filter) TMemTable::SetFilterText(view.filter);
    if (Filtered() != view.filtered) SetFiltered(view.filtered);
    // A range is put back only if it was active and has at least one bound; otherwise any range is
    // cancelled.
    if (view.rangeActive && (!view.rangeStart.empty() || !view.rangeEnd.empty()))
      TMemTable::SetRange(view.rangeStart, view.rangeEnd);
    else
      CancelRange();
    // If there was no position, or its row no longer exists, the table moves to the first row.
    if (view.bookmark.IsEmpty() || !GotoBookmark(view.bookmark)) First();
  } catch (const std::exception &) {
  }
  // Errors while restoring are ignored, so activity_, the master-reload flag and the controls are
  // always put back.
  activity_ = saved;
  loadInMasterReload_ = false;
  if (!controlsWereDisabled) EnableControls();
  return ok;
}

// Builds two index maps between result columns and memory fields, with -1 where there is no match.
// Example: server columns A,B,C and memory fields B,A give innerToMemory_ [1,0,-1] and
// memoryToInner_ [1,0].
void TK9Table::BuildFieldMaps() {
  innerToMemory_.assign(static_cast<std::size_t>(oeData_.FieldCount()), -1);
  memoryToInner_.assign(static_cast<std::size_t>(FieldCount()), -1);
  for (int i = 0; i < oeData_.FieldCount(); ++i) {
    int m = FieldIndex(oeData_.Field(i).name);
    if (m < 0) continue;
    innerToMemory_[static_cast<std::size_t>(i)] = m;
    memoryToInner_[static_cast<std::size_t>(m)] = i;
  }
  for (const auto &[column, text] : columnDefaults_) {
    int m = FieldIndex(column);
    // Server defaults are applied only to memory fields that are also filled from a server column.
    if (m >= 0 && memoryToInner_[static_cast<std::size_t>(m)] >= 0) SetFieldDefault(m, text);
  }
  // The maps are built once; CopyRowsFromServer builds them after the first Execute, when the
  // result's columns are known.
  fieldMapsBuilt_ = true;
}

int TK9Table::CopyRowsFromServer(const TSqlText &query, bool replace, bool &cutOff) {
  // A copy already running makes this return -1, the same value as a failure.
  if (copying_) return -1;
  copying_ = true;
  // The table's event handlers are cleared for the whole copy; the guard's destructor restores
  // them on return and on exceptions.
  THandlersOff handlersOff(Events());
  TDbEnvironment &env = DbEnvironment();
  const int savedCursor = env.screenCursor;
  bool cursorChanged = false;
  int rows = -1;
  try {
    // Replace mode drops every registered query and every row before reading.
    if (replace) {
      loaded_.clear();
      TMemTable::EmptyTable();
    }
    TOEStatementSettings &settings = oeData_.Settings();
    settings.concurrency = ocReadOnly;
    // Tables with large-object fields are read one row at a time with a keyset cursor; the others
    // use a static cursor and 100, and keep the cached setting they had.
    if (hasBlobFields_)
      settings = {ocReadOnly, ocKeyset, 1, false};
    else
      settings = {ocReadOnly, ocStatic, 100, settings.cached};
    oeData_.SetSql(query);
    oeData_.Execute();
    if (!fieldMapsBuilt_) BuildFieldMaps();
    bool anyMapped = false;
    std::vector<TFieldType> readTypes(innerToMemory_.size(), ftUnknown);
    for (std::size_t i = 0; i < innerToMemory_.size(); ++i)
      if (innerToMemory_[i] >= 0) {
        // A text column is read as text into a field of another kind, so that a value that is
        // not a number or date shows as an error of its own instead of the driver's zero.
        const TFieldType memory = FieldDefAt(innerToMemory_[i]).dataType;
        const TStorageKind kind = StorageKindOf(memory);
        const bool textColumn =
            StorageKindOf(oeData_.Field(static_cast<int>(i)).fieldType) == TStorageKind::Text;
        if (!textColumn || kind == TStorageKind::Text || kind == TStorageKind::Bytes) readTypes[i] = memory;
        anyMapped = true;
      }
    oeData_.SetReadTypes(std::move(readTypes));
    oeData_.First();
    rows = 0;
    // An empty result, or one with no mapped column, returns 0 rows and leaves the table
    // untouched.
    if (anyMapped && !oeData_.Eof()) {
      // Filter and range are turned off so that LocateKey and Append work on every row; FetchRows
      // restores them.
      TMemTable::SetFiltered(false);
      TMemTable::CancelRange();
      // An empty table takes the rows by bulk append with no key search; otherwise each row is
      // matched on MergeKeyFields and overwritten if found.
      const bool appendMode = TotalRecordCount() == 0;
      const std::string mergeKey = appendMode ? std::string() : MergeKeyFields();
      std::vector<int> mergeInner;
      std::vector<TFieldType> mergeTypes;
      // Each merge key field maps to its server column, or -1 when it has none; a -1 key is
      // searched as a null value.
      for (const std::string &name : SplitFieldNames(mergeKey)) {
        int m = FieldIndex(name);
        mergeInner.push_back(m >= 0 ? memoryToInner_[static_cast<std::size_t>(m)] : -1);
        mergeTypes.push_back(m >= 0 ? FieldDefAt(m).dataType : ftUnknown);
      }
      if (appendMode) BeginBulkAppend();
      IDbClock &clock = env.Clock();
      const std::int64_t start = clock.MillisecondsOfDay();
      // The time limit applies only under toco_query_on_demand with a nonzero maxQueryDelay_ and
      // outside a master reload.
      const bool timeLimited =
          !loadInMasterReload_ && tabPolicy_ == toco_query_on_demand && maxQueryDelay_ != 0;
      TValues keys;
      while (!oeData_.Eof()) {
        const std::int64_t now = clock.MillisecondsOfDay();
        // A reading lower than the start also counts as elapsed. The rows already posted stay, and
        // cutOff tells FetchRows not to register the query.
        if (timeLimited && (now - start > maxQueryDelay_ || now < start)) {
          cutOff = true;
          if (env.statusText) env.statusText(4, "Query timer elapsed");
          break;
        }
        if (!loadInMasterReload_ && !cursorChanged && now - start > 400) {
          env.SetScreenCursor(crSQLWait);
          cursorChanged = true;
        }
        try {
          // One value that cannot be read leaves its field empty; the row is kept.
          if (oeData_.RowError())
            core::LogLine(SqlTableName() + ": " + oeData_.RowErrorText() + "; the value is left empty");
          bool found = false;
          if (!mergeInner.empty()) {
            keys.clear();
            for (std::size_t k = 0; k < mergeInner.size(); ++k) {
              TValue v = mergeInner[k] >= 0 ? oeData_.Value(mergeInner[k]) : TValue();
              // A null key in a numeric field is searched as 0. For example, a row whose numeric
              // key is null merges with a stored row whose key is 0.
              if (v.IsNull() && Cmdb_IsNumericType(mergeTypes[k])) v = TValue(0);
              keys.push_back(std::move(v));
            }
            found = LocateKey(mergeKey, keys);
          }
          // A matching row is edited in place, so loading the same key twice leaves one row.
          if (found)
            Edit();
          else
            Append();
          for (std::size_t i = 0; i < innerToMemory_.size(); ++i) {
            if (innerToMemory_[i] < 0) continue;
            try {
              LoadFieldValue(innerToMemory_[i], std::move(oeData_.Value(static_cast<int>(i))));
            } catch (const std::exception &e) {
              core::LogLine(SqlTableName() + ": " + e.what() + "; the value is left empty");
              LoadFieldValue(innerToMemory_[i], TValue());
            }
          }
          Post();
          // Only posted rows are counted; dropped rows do not add to the result.
          ++rows;
        } catch (const std::exception &) {
          // One row that cannot be merged is dropped; the load goes on.
          Cancel();
        }
        oeData_.Next();
      }
      if (appendMode) EndBulkAppend();
    }
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": " + e.what());
    rows = -1;
    if (InBulkAppend()) EndBulkAppend();
    if (State() == dsEdit || State() == dsInsert) Cancel();
  }
  // The result set is closed, the cursor restored and copying_ reset on both the success and the
  // failure path.
  oeData_.Close();
  if (cursorChanged) env.SetScreenCursor(savedCursor);
  copying_ = false;
  return rows;
}

// Reloads the whole table from one query: FetchRows runs in replace mode, and the range is
// cancelled before and after. It returns false, with a log line, when the table is closed or the
// load fails.
bool TK9Table::ReloadQuery(const TSqlText &query) {
  if (!Active()) {
    core::LogLine(Name() + ": cannot load a query on a closed table: " + query.text);
    return false;
  }
  bool ok = false;
  try {
    CancelRange();
    // The registry is cleared here too, because when FetchRows is served from the cache it never
    // reaches the clear in CopyRowsFromServer.
    loaded_.clear();
    ok = FetchRows(query, true);
    CancelRange();
    if (!IsEmpty()) First();
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": " + e.what());
    ok = false;
  }
  if (!ok) core::LogLine(SqlTableName() + ": query not loaded: " + query.text);
  return ok;
}

// ---- On-demand queries ----------------------------------------------------------------------

void TK9Table::QueryOnDemand(TQueryMode mode, const TValues &start, const TValues &end) {
  // Only the two on-demand policies and toco_memory_local_cached_once fetch anything here; every
  // other policy returns without a query.
  if (tabPolicy_ != toco_query_on_demand && tabPolicy_ != toco_query_on_demand_no_elapsed &&
      tabPolicy_ != toco_memory_local_cached_once)
    return;
  // For text keys the suffix is appended to the upper bound. In Range mode with start "Smi", the
  // bound becomes 'Smiz'; in Nearest mode it becomes 'Smizz'; in Key mode it adds nothing.
  const char *suffix = mode == TQueryMode::Nearest ? "zz" : (mode == TQueryMode::Range ? "z" : "");
  std::vector<std::string> keyFields = SplitFieldNames(IndexFieldNames());
  const TSqlDialect &dialect = oeData_.Connection() ? oeData_.Connection()->Dialect() : TSqlDialect();
  // Only as many key fields are used as there are start values, and at most kMaxKeyValues.
  std::size_t count = std::min(keyFields.size(), start.size());
  if (count > kMaxKeyValues) {
    core::LogLine(SqlTableName() + ": more than " + std::to_string(kMaxKeyValues) +
                 " key values; the rest are not used");
    count = kMaxKeyValues;
  }

  TSqlText conditions;
  std::vector<TSqlText> prefixes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string &name = keyFields[i];
    TField field = FindField(name);
    // The name as written is bracketed when it contains a space; the name sent to the server is
    // quoted by the connection's dialect.
    std::string written = name.find(' ') != std::string::npos ? "[" + name + "]" : name;
    std::string sent = dialect.QuoteName(field ? field.FieldName() : name);
    const TValue &lowKey = start[i];
    bool keyOrNearest = mode == TQueryMode::Key || mode == TQueryMode::Nearest;
    // In Key and Nearest modes, or when end has no value for this field, the upper bound equals
    // the lower bound.
    const TValue &highKey = keyOrNearest || i >= end.size() ? lowKey : end[i];
    std::string low = Cmdb_KeyValueToText(lowKey);
    std::string high = Cmdb_KeyValueToText(highKey);
    TFieldType type = field ? field.DataType() : ftUnknown;
    std::string lowLiteral, highLiteral;
    TValue highValue = highKey;
    if (Cmdb_IsNumericType(type)) {
      lowLiteral = low;
      highLiteral = high;
    } else {
      lowLiteral = QuotedSql(low);
      high += suffix;
      highLiteral = QuotedSql(high);
      highValue = TValue(high);
    }
    if (i > 0) conditions.Add(" AND ");
    // A BETWEEN-style pair is written only when the bounds differ. A numeric range with equal ends
    // becomes "=", as does a Key query, whose suffix is empty.
    bool between = (mode == TQueryMode::Range || mode == TQueryMode::Nearest) && lowLiteral != highLiteral;
    if (between) {
      conditions.Add("(").AddName(written, sent).Add(" >= ").AddValue(lowLiteral, {lowKey, type});
      conditions.Add(") AND (")
          .AddName(written, sent)
          .Add(" <= ")
          .AddValue(highLiteral, {highValue, type})
          .Add(")");
    } else {
      conditions.Add("(").AddName(written, sent).Add(" = ").AddValue(lowLiteral, {lowKey, type}).Add(")");
    }
    // After field i, the prefix holds the conditions on the first i+1 key fields; the last prefix
    // equals the full condition.
    prefixes.push_back(conditions);
  }
  // Builds "SELECT * FROM" plus the table, adding a where clause and its parameters only when
  // there are conditions.
  auto queryOf = [&](const TSqlText &cond) {
    TSqlText q = SelectFrom("SELECT * FROM ");
    if (!cond.text.empty()) {
      q.Add(" where ");
      q.text += cond.text;
      q.sql += cond.sql;
      q.params = cond.params;
    }
    return q;
  };
  // A broader query already loaded holds the rows this one would bring.
  if (keyFields.size() > 1)
    for (const TSqlText &prefix : prefixes)
      if (IsQueryLoaded(queryOf(prefix).text)) {
        CancelRange();
        return;
      }
  TSqlText full = queryOf(conditions);
  if (!IsQueryLoaded(full.text)) {
    // After a failed fetch the range is left as it was; otherwise it is cancelled.
    if (FetchRows(full, false)) CancelRange();
  } else {
    CancelRange();
  }
}

} // namespace fendrel::db
