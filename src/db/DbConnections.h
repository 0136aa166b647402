// The global connections of the system and what the table layer keeps about them: the four
// connection objects of the global data module (reached by alias through Cmdb_HdbcByAlias),
// the active user connection, the table layer's default network and local connections, the
// data module's DB_TABLES table and the catalogue registry of each connection's tables.
// The database start connects and registers them; tests set them up and reset them.
#pragma once

#include "db/Odbc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

class TK9Table;

// Catalogue kinds: 0 for the local and user file databases, 1 for the network catalogue and
// the active connection. Only tables on kind-1 connections write change stamps.
constexpr std::uint8_t kCatalogLocal = 0;
constexpr std::uint8_t kCatalogNetwork = 1;

struct TCatalogRecord {
  std::string connectionName; // upper-cased
  std::uint8_t kind = kCatalogLocal;
  std::vector<std::string> tables; // upper-cased
};

struct TDbConnections {
  THdbc BvHdbcNet{"BvHdbcNet"};
  THdbc BvHdbcLoc{"BvHdbcLoc"};
  THdbc BvHdbcUsr{"BvHdbcUsr"};
  THdbc BvHdbcExp{"BvHdbcExp"};
  // BvHdbcUsr when the user database is used, else BvHdbcNet (the database start decides).
  THdbc *ActiveUserHdbc = nullptr;
  // Tables without a connection of their own use the network one.
  THdbc *DefaultNetConnection = nullptr;
  THdbc *DefaultLocConnection = nullptr;
  // The global data module's DB_TABLES table (null until the data module opens it).
  TK9Table *Db_Tables = nullptr;
  // DB_TABLES as made known to the table layer by Cmdb_ReadTableSettings: the source of
  // change stamps.
  TK9Table *ChangeStampSource = nullptr;
  std::vector<TCatalogRecord> catalogs;
};

TDbConnections &DbConnections();
// Drops every connection (disconnected) and registration. Tables still open on the old
// connections must be closed first.
void ResetDbConnections();

// Registers a connection's catalogue under its name. A second registration of a name replaces
// the kind and, when tables is given, the table list.
void RegisterCatalog(const THdbc &connection, std::uint8_t kind,
                     const std::vector<std::string> *tables = nullptr);
// Lists the connection's tables through the catalogue and registers them; false on an error.
bool RegisterConnectionTables(const THdbc &connection, std::uint8_t kind);
// The table, cut before its first ".", is listed as it is or as "DBO." and the name.
bool CatalogHasTable(const THdbc &connection, std::string_view table);
bool IsCatalogKind(const THdbc &connection, std::uint8_t kind);

// The network and local connections both exist (are connected).
bool NetAndLocalConnectionsExist();

} // namespace fendrel::db
