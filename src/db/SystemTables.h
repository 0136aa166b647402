// The system tables of the network catalogue: the table settings DB_TABLES, which the table
// layer reads for every other table it opens, and the index, query and set tables beside it.
// The database start opens them; test fixtures and benchmarks open DB_TABLES the same way.
#pragma once

#include <memory>
#include <string>

namespace fendrel::db {

class TK9Table;

// DB_TABLES as the global data module declares it: component "Db_Tables" on the network alias.
std::unique_ptr<TK9Table> NewTableSettings();

// Opens a system table on the network connection with the statement given and sets its index.
// False when the index could not be set; a failing open throws.
bool OpenSystemTable(TK9Table &table, const std::string &sql, const std::string &index);

// Opens table as DB_TABLES and makes it DbConnections().Db_Tables, which stays null while it
// opens and when the open throws. False when its index could not be set.
bool OpenTableSettings(TK9Table &table);

} // namespace fendrel::db
