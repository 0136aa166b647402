/*
 * Opens, closes, positions and reloads the K9 tables and queries through guarded calls. Each alias
 * maps to one of the connections in DbConnections. Every data call first checks the environment's
 * terminating flag and then turns exceptions into false or a logged line, so callers test results
 * instead of catching. Tables and queries are owned by the caller's unique_ptr: the open and
 * create calls fill it only on success, and the close calls reset it.
 */
#include "db/Cmdb.h"

#include "core/Log.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "platform/TextCodec.h"

namespace fendrel::db {

namespace {

bool Terminating() { return DbEnvironment().terminating; }

} // namespace

THdbc *Cmdb_HdbcByAlias(std::string_view alias) {
  // The alias is upper-cased first, so the match ignores case. NELOUSR gives the active user
  // connection, which may be null, and any other alias gives null.
  std::string a = platform::AsciiUpper(alias);
  TDbConnections &c = DbConnections();
  if (a == "NELONET") return &c.BvHdbcNet;
  if (a == "NELOLOC") return &c.BvHdbcLoc;
  if (a == "NELOUSR") return c.ActiveUserHdbc;
  if (a == "K9EXP") return &c.BvHdbcExp;
  return nullptr;
}

bool Cmdb_OpenTable(std::unique_ptr<TK9Table> &table, const std::string &alias, const std::string &tableName,
                    const std::string &indexFieldNames, bool loadAll, TTableOpenFailure *failure) {
  try {
    auto t = std::make_unique<TK9Table>();
    t->SetDatabaseName(alias);
    // Only the part before the first dot names the table. For example, "Articoli.db" becomes
    // "Articoli".
    std::string name = tableName.substr(0, tableName.find('.'));
    t->SetTableName(name);
    t->OEData().SetTableName(name);
    t->OEData().SetEditable(true);
    t->OEData().SetConnection(Cmdb_HdbcByAlias(alias));
    Cmdb_SetIndex(*t, indexFieldNames);
    // On failure the caller's pointer is reset, so it never holds a half-opened table.
    if (!Cmdb_ActivateTable(*t, failure)) {
      table.reset();
      return false;
    }
    table = std::move(t);
  } catch (const std::exception &e) {
    core::LogLine(tableName + ": " + e.what());
    // An exception is logged and its message is passed on as the failure's first field.
    if (failure) *failure = {e.what(), {}, false};
    table.reset();
    return false;
  }
  // Loading runs only after the table is handed over, and its own failure does not change the true
  // result.
  if (loadAll) Cmdb_LoadAll(*table);
  return true;
}

void Cmdb_CloseTable(std::unique_ptr<TK9Table> &table) {
  if (!table) return;
  try {
    table->Close();
    // The pointer is reset only after Close returns. If Close throws, the exception is swallowed
    // and the table stays held.
    table.reset();
  } catch (const std::exception &) {
  }
}

bool Cmdb_CreateQuery(std::unique_ptr<TK9Query> &query, const std::string &alias) {
  try {
    auto created = std::make_unique<TK9Query>();
    created->SetDatabaseName(alias);
    // An unknown alias leaves the query without a connection but still counts as created.
    if (THdbc *connection = Cmdb_HdbcByAlias(alias)) created->OEQueryData().SetConnection(connection);
    query = std::move(created);
    return true;
  } catch (const std::exception &e) {
    core::LogLine("Query on " + alias + " not created: " + e.what());
    query.reset();
    return false;
  }
}

void Cmdb_CloseQuery(std::unique_ptr<TK9Query> &query) {
  if (!query) return;
  try {
    query->Close();
    query.reset();
  } catch (const std::exception &) {
  }
}

bool Cmdb_TableExists(const std::string &tableName, const std::string &alias) {
  THdbc *connection = Cmdb_HdbcByAlias(alias);
  // An unknown alias, or a user alias with no active connection, reads as a missing table.
  return connection && CatalogHasTable(*connection, tableName);
}

bool Cmdb_FindKey(TK9Table &table, const TValues &keys) {
  // An inactive table answers false without searching.
  if (Terminating() || !table.Active()) return false;
  try {
    return table.FindKey(keys);
  } catch (const std::exception &) {
    return false;
  }
}

bool Cmdb_FindNearest(TK9Table &table, const TValues &keys) {
  if (Terminating()) return false;
  try {
    return table.FindNearest(keys);
  } catch (const std::exception &) {
    return false;
  }
}

void Cmdb_SetRange(TK9Table &table, const TValues &start, const TValues &end) {
  if (Terminating()) return;
  try {
    table.SetRange(start, end);
  } catch (const std::exception &e) {
    core::LogLine(table.Name() + ": range not set: " + e.what());
  }
}

void Cmdb_SetRangeExact(TK9Table &table, const TValues &keys) {
  if (Terminating()) return;
  try {
    table.SetRangeExact(keys);
  } catch (const std::exception &e) {
    core::LogLine(table.Name() + ": range not set: " + e.what());
  }
}

void Cmdb_CancelRange(TK9Table &table) {
  if (Terminating()) return;
  try {
    table.CancelRange();
  } catch (const std::exception &) {
  }
}

bool Cmdb_LoadQuery(TK9Table &table, const std::string &sql) {
  if (Terminating()) return false;
  try {
    return table.ReloadQuery(sql);
  } catch (const std::exception &) {
    return false;
  }
}

bool Cmdb_LoadAll(TK9Table &table) {
  if (Terminating()) return false;
  try {
    // Reloads the table with the query text the table gives for all of its rows.
    return table.ReloadQuery(table.FullTableText());
  } catch (const std::exception &) {
    return false;
  }
}

std::unique_ptr<Cmdb_Bookmark> Cmdb_GetBookmark(TK9Table &table) {
  if (Terminating()) return nullptr;
  auto bookmark = std::make_unique<Cmdb_Bookmark>();
  bookmark->bookmark = table.GetBookmark();
  // The current query text is kept next to the position.
  bookmark->sql = table.OEData().Sql().text;
  return bookmark;
}

bool Cmdb_GotoBookmark(TK9Table &table, const Cmdb_Bookmark *bookmark) {
  if (Terminating()) return false;
  // A null bookmark counts as success.
  if (!bookmark) return true;
  try {
    if (table.GotoBookmark(bookmark->bookmark)) return true;
    // When the bookmark is not reached, the table moves to its last row and tries the bookmark
    // once more.
    table.Last();
    return table.GotoBookmark(bookmark->bookmark);
  } catch (const std::exception &) {
    return false;
  }
}

void Cmdb_FreeBookmark(std::unique_ptr<Cmdb_Bookmark> &bookmark) {
  // While terminating, the bookmark is left as it is.
  if (Terminating()) return;
  bookmark.reset();
}

} // namespace fendrel::db
