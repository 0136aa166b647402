/*
 * Keeps one process-wide TDbConnections behind a function-local unique_ptr, together with the
 * catalogue registry stored inside it. Registration upper-cases the connection's name and every
 * table name, and each lookup upper-cases its input the same way, so matching ignores letter case.
 * RegisterConnectionTables lists a connection's tables and hands them to RegisterCatalog.
 * CatalogHasTable and IsCatalogKind find the record by the same upper-cased name.
 * ResetDbConnections destroys the old object and puts a fresh one in its place, so references
 * taken from DbConnections() before a reset refer to the destroyed object.
 */
#include "db/DbConnections.h"

#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace fendrel::db {

namespace {

// The object is created on first use, and the unique_ptr lets a reset replace the whole state in
// one assignment.
std::unique_ptr<TDbConnections> &Storage() {
  static std::unique_ptr<TDbConnections> connections = std::make_unique<TDbConnections>();
  return connections;
}

std::string Upper(std::string_view s) { return platform::Utf8Upper(s); }

// Searches the records in order and returns a pointer into the catalogs vector; the pointer holds
// only until the vector next grows or the state is reset.
const TCatalogRecord *FindRecord(const THdbc &connection) {
  std::string key = Upper(connection.Name());
  for (const TCatalogRecord &r : DbConnections().catalogs)
    if (r.connectionName == key) return &r;
  return nullptr;
}

} // namespace

TDbConnections &DbConnections() { return *Storage(); }

void ResetDbConnections() { Storage() = std::make_unique<TDbConnections>(); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kDbConnectionsReset{platform::TStateLayer::kDb, "db.DbConnections",
                                                [] { ResetDbConnections(); }};
} // namespace

// Finds the record by upper-cased name or appends a new one, and sets the kind in both cases. A
// null tables keeps the existing list (empty for a new record); a given list replaces it entirely.
// For example, registering "bvhdbcnet" after "BvHdbcNet" updates the same record.
void RegisterCatalog(const THdbc &connection, std::uint8_t kind, const std::vector<std::string> *tables) {
  std::string key = Upper(connection.Name());
  auto &catalogs = DbConnections().catalogs;
  auto it = std::find_if(catalogs.begin(), catalogs.end(),
                         [&](const TCatalogRecord &r) { return r.connectionName == key; });
  if (it == catalogs.end()) {
    catalogs.push_back({key, kind, {}});
    // The iterator equalled end() before push_back, which may also have moved the storage, so it
    // must be pointed at the new last record.
    it = catalogs.end() - 1;
  }
  it->kind = kind;
  if (tables) {
    it->tables.clear();
    for (const std::string &t : *tables)
      it->tables.push_back(Upper(t));
  }
}

// Any std::exception thrown while listing becomes false, and this call then registers nothing.
bool RegisterConnectionTables(const THdbc &connection, std::uint8_t kind) {
  try {
    std::vector<std::string> names;
    for (const TCatalogTable &t : connection.Tables())
      names.push_back(t.name);
    RegisterCatalog(connection, kind, &names);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool CatalogHasTable(const THdbc &connection, std::string_view table) {
  const TCatalogRecord *record = FindRecord(connection);
  if (!record) return false;
  // Only the part before the first dot counts: "orders.dbf" becomes "ORDERS" and matches a listed
  // "ORDERS" or "DBO.ORDERS". With no dot, find gives npos and substr keeps the whole name.
  std::string name = Upper(table.substr(0, table.find('.')));
  std::string dbo = "DBO." + name;
  return std::any_of(record->tables.begin(), record->tables.end(),
                     [&](const std::string &t) { return t == name || t == dbo; });
}

bool IsCatalogKind(const THdbc &connection, std::uint8_t kind) {
  const TCatalogRecord *record = FindRecord(connection);
  return record && record->kind == kind;
}

bool NetAndLocalConnectionsExist() {
  const TDbConnections &c = DbConnections();
  return c.BvHdbcNet.Connected() && c.BvHdbcLoc.Connected();
}

} // namespace fendrel::db
