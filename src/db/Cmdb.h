// The Cmdb_ helpers: the procedural front of the table layer that data modules and rule
// functions use. Database aliases to connections, opening and closing tables and queries,
// and the guarded table operations, which do nothing (or answer false) while the application
// is terminating. They report failures through their results and never raise.
// Table information and index choice: CmdbTableInfo.h; value conversions: KeyValues.h.
#pragma once

#include "db/CmdbTableInfo.h"
#include "db/K9Query.h"
#include "db/K9Table.h"
#include "db/KeyValues.h"

#include <memory>
#include <string>
#include <string_view>

namespace fendrel::db {

// NELONET, NELOLOC, NELOUSR (the active user connection) and K9EXP, compared upper-cased;
// null for any other alias (K9LOC among them).
THdbc *Cmdb_HdbcByAlias(std::string_view alias);

// Creates a closed table on the alias's connection, named by the text before the first "."
// of tableName, sets its index (Cmdb_SetIndex) and opens it (Cmdb_ActivateTable); with
// loadAll, loads all rows. False, with table empty, when the open fails; why it failed goes to
// failure when the caller asks for it.
bool Cmdb_OpenTable(std::unique_ptr<TK9Table> &table, const std::string &alias, const std::string &tableName,
                    const std::string &indexFieldNames, bool loadAll, TTableOpenFailure *failure = nullptr);
// Closes and frees the table and empties the variable; on an error the variable is kept.
void Cmdb_CloseTable(std::unique_ptr<TK9Table> &table);
// A closed query on the alias: DatabaseName set and its inner query on the alias's
// connection. False, with query empty, when creating it fails.
bool Cmdb_CreateQuery(std::unique_ptr<TK9Query> &query, const std::string &alias);
// Closes and frees the query and empties the variable; on an error the variable is kept.
void Cmdb_CloseQuery(std::unique_ptr<TK9Query> &query);
// Whether the alias's connection lists the table in the catalogue registry.
bool Cmdb_TableExists(const std::string &tableName, const std::string &alias);

bool Cmdb_FindKey(TK9Table &table, const TValues &keys); // also false on a closed table
bool Cmdb_FindNearest(TK9Table &table, const TValues &keys);
void Cmdb_SetRange(TK9Table &table, const TValues &start, const TValues &end);
void Cmdb_SetRangeExact(TK9Table &table, const TValues &keys);
void Cmdb_CancelRange(TK9Table &table);
// Replaces the table's rows by those of the statement (run as written). False when the
// table is closed or the load failed.
bool Cmdb_LoadQuery(TK9Table &table, const std::string &sql);
// Cmdb_LoadQuery with "SELECT * FROM " and the base table name.
bool Cmdb_LoadAll(TK9Table &table);

struct Cmdb_Bookmark {
  TBookmark bookmark;
  int value1 = 0;
  int value2 = 0;
  std::string sql; // the SQL text of the table's inner data set when it was taken
};
std::unique_ptr<Cmdb_Bookmark> Cmdb_GetBookmark(TK9Table &table);
// Goes to the bookmark's row; when that fails, to the last row and tries again; false when
// that fails too. True without a bookmark.
bool Cmdb_GotoBookmark(TK9Table &table, const Cmdb_Bookmark *bookmark);
void Cmdb_FreeBookmark(std::unique_ptr<Cmdb_Bookmark> &bookmark);

} // namespace fendrel::db
