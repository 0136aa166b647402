/*
 * Creates and opens the network catalogue's system tables: OpenSystemTable reopens a table on the
 * network connection with a statement and index, and OpenTableSettings uses it for DB_TABLES.
 */
#include "db/SystemTables.h"

#include "db/CmdbTableInfo.h"
#include "db/DbConnections.h"
#include "db/K9Table.h"

namespace fendrel::db {

std::unique_ptr<TK9Table> NewTableSettings() {
  auto table = std::make_unique<TK9Table>("Db_Tables");
  table->SetTableName("db_Tables");
  table->SetDatabaseName("NELONET");
  return table;
}

bool OpenSystemTable(TK9Table &table, const std::string &sql, const std::string &index) {
  table.Close();
  table.OEData().SetConnection(&DbConnections().BvHdbcNet);
  table.SetSQL(sql);
  table.Open();
  return Cmdb_SetIndex(table, index);
}

bool OpenTableSettings(TK9Table &table) {
  TDbConnections &c = DbConnections();
  c.Db_Tables = nullptr;
  const bool indexed = OpenSystemTable(table, "Select * from db_Tables", "TAB_Tabella");
  // Published even when the index could not be set; the caller learns that only from the returned
  // flag.
  c.Db_Tables = &table;
  return indexed;
}

} // namespace fendrel::db
