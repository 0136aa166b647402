// What the table layer asks of a connection's catalogue about one table: its kind, its
// columns with type names, identity marks and defaults, and its indexes with their columns,
// uniqueness and direction. The dialect fills in what a driver leaves out (the SQLite driver
// reports neither AUTOINCREMENT columns nor descending index columns).
#pragma once

#include "db/Odbc.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

struct TColumnDescription {
  std::string name;
  SQLSMALLINT dataType = 0;
  // Upper-cased catalogue type name; an identity column reads "INT IDENTITY".
  std::string typeName;
  SQLLEN size = 0;
  bool nullable = true;
  bool identity = false;
  bool hasDefault = false;
  std::string defaultText; // the server's default as text, engine decorations removed
};

struct TIndexColumnDescription {
  std::string name;
  bool descending = false;
};

struct TIndexDescription {
  std::string name;
  bool unique = false;
  std::vector<TIndexColumnDescription> columns;
};

struct TTableDescription {
  std::string name; // as the catalogue spells it
  std::string type; // "TABLE", "VIEW", "SYSTEM TABLE", ...
  std::vector<TColumnDescription> columns;
  std::vector<TIndexDescription> indexes;
};

// The catalogue's entry of a table, its name compared without regard to case.
std::optional<TCatalogTable> FindCatalogTable(const THdbc &connection, std::string_view table);

// nullopt when the catalogue does not list the table; raises EOdbcError when the catalogue
// cannot be read.
std::optional<TTableDescription> ReadTableDescription(const THdbc &connection, std::string_view table);

// Why the catalogue may have listed nothing: some drivers (SQLite's) answer a damaged file's
// catalogue with no rows and no error. Reads the engine's own table list with a fixed
// statement and gives the driver's first diagnostic when that fails; empty when it reads.
std::string CatalogueFailureReason(const THdbc &connection);

} // namespace fendrel::db
