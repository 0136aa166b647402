// The network catalogue of a benchmark: a SQLite file connected as the network connection,
// its tables registered and the table-settings table open with its index, as the program's
// start leaves them. Shared by the benchmarks that run on the demo catalogue.
#pragma once

#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/K9Table.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace fendrel::bench {

// Builds the demo's network catalogue into `file` with the demo's own generator; throws when
// that fails (a benchmark without its catalogue measures nothing).
inline void BuildDemoNetworkDatabase(const std::string &file) {
  const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
  const std::string command = "rm -f " + file + " && python3 " + demo + "/sqlgen.py --dialect sqlite " +
                              demo + "/schema/network.sql " + demo + "/rows/network/*.sql | sqlite3 -bail " +
                              file + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("building the demo catalogue failed");
}

// Builds the demo's optional user database into `file` the same way.
inline void BuildDemoUserDatabase(const std::string &file) {
  const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
  const std::string command = "rm -f " + file + " && python3 " + demo + "/sqlgen.py --dialect sqlite " +
                              demo + "/schema/user.sql " + demo + "/rows/user/*.sql | sqlite3 -bail " + file +
                              " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("building the demo user database failed");
}

// Connects the user database `file` as the program does when it finds one: the user tables
// are read from it.
inline void ConnectBenchUserDatabase(const std::string &file) {
  db::TDbConnections &g = db::DbConnections();
  g.BvHdbcUsr.ConnectionString = "DRIVER=SQLite3;Database=" + file + ";NoCreat=1";
  g.BvHdbcUsr.Connect();
  g.ActiveUserHdbc = &g.BvHdbcUsr;
  db::RegisterConnectionTables(g.BvHdbcUsr, db::kCatalogNetwork);
}

// Connects `file` and returns the open table-settings table, which the caller keeps alive as
// long as the connections use it. With `userTablesOnNetwork` the user tables are read from the
// same connection (no user database).
inline std::unique_ptr<db::TK9Table> ConnectBenchCatalogue(const std::string &file,
                                                           bool userTablesOnNetwork) {
  db::TDbConnections &g = db::DbConnections();
  g.BvHdbcNet.ConnectionString = "DRIVER=SQLite3;Database=" + file + ";NoCreat=1";
  g.BvHdbcNet.Connect();
  g.DefaultNetConnection = &g.BvHdbcNet;
  if (userTablesOnNetwork) g.ActiveUserHdbc = &g.BvHdbcNet;
  db::RegisterConnectionTables(g.BvHdbcNet, db::kCatalogNetwork);
  auto tables = std::make_unique<db::TK9Table>("Db_Tables");
  tables->SetTableName("db_Tables");
  tables->SetSQL("Select * from db_Tables");
  tables->Open();
  db::Cmdb_SetIndex(*tables, "TAB_Tabella");
  g.Db_Tables = tables.get();
  return tables;
}

} // namespace fendrel::bench
