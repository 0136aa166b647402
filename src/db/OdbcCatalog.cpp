/*
 * Builds a table's description from the connection's ODBC catalogue. ReadTableDescription finds
 * the table by name without regard to case and copies each catalogue column, letting the dialect
 * decide identity and clean defaults. It then groups the statistics rows into indexes, with each
 * index's columns sorted by ordinal. An engine pass adds what the driver leaves out: for SQLite it
 * scans the schema texts in sqlite_master, and for PostgreSQL it queries pg_attribute.
 * CatalogueFailureReason runs a fixed probe statement so that a driver error can be shown when the
 * catalogue came back empty.
 */
#include "db/OdbcCatalog.h"

#include "db/SqlScan.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <map>

namespace fendrel::db {

namespace {

using platform::AsciiUpper;
using platform::EqualsNoCase;

// The parts of the first parenthesised list after position from, split at commas of its own
// level.
std::vector<std::string> ParenthesisedParts(std::string_view sql, std::size_t from) {
  // Example: "CREATE TABLE t(a INT, b DECIMAL(5,2))" gives "a INT" and " b DECIMAL(5,2)". The
  // comma inside DECIMAL is at depth 2 and stays in its part, and leading blanks are kept for
  // FirstName to strip.
  std::vector<std::string> parts;
  std::size_t open = sql.find('(', from);
  if (open == std::string_view::npos) return parts;
  int depth = 0;
  std::string current;
  for (std::size_t i = open; i < sql.size(); ++i) {
    char c = sql[i];
    // A quoted run is copied whole, so commas and parentheses inside it never split or close the
    // list; i is set to end - 1 because the loop's ++i moves it to end.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const std::size_t end = SkipSqlQuoted(sql, i);
      current.append(sql.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (c == '(') {
      // The outer opening parenthesis is not kept in any part.
      if (depth++ == 0) continue;
    } else if (c == ')') {
      // The closing parenthesis of the outer list ends the scan and keeps the last part; without
      // it, that trailing part is never pushed.
      if (--depth == 0) {
        parts.push_back(current);
        break;
      }
    } else if (c == ',' && depth == 1) {
      parts.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  return parts;
}

// The first word of a column definition, a quoted name being one word.
std::string FirstName(std::string_view def) {
  while (!def.empty() && (def.front() == ' ' || def.front() == '\n' || def.front() == '\t'))
    def.remove_prefix(1);
  if (def.empty()) return {};
  char open = def.front();
  // A bracket closes with ']', while a double quote or backtick closes with the same character.
  char close = open == '[' ? ']' : open;
  if (open == '"' || open == '[' || open == '`') {
    std::size_t end = def.find(close, 1);
    // An unterminated quote yields the rest of the definition.
    return std::string(def.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  // An unquoted name ends at the first blank, so "id INTEGER PRIMARY KEY AUTOINCREMENT" gives
  // "id".
  std::size_t end = def.find_first_of(" \t\n");
  return std::string(def.substr(0, end));
}

// Strips trailing blanks and takes the text after the last blank: " name DESC" gives "DESC", and a
// part with no blank is returned whole.
std::string LastWord(std::string_view def) {
  while (!def.empty() && (def.back() == ' ' || def.back() == '\n' || def.back() == '\t'))
    def.remove_suffix(1);
  std::size_t start = def.find_last_of(" \t\n");
  return std::string(start == std::string_view::npos ? def : def.substr(start + 1));
}

// SQLite: the AUTOINCREMENT column and the descending index columns, from the schema texts.
void AddSqliteDetails(const THdbc &connection, TTableDescription &table) {
  TOdbcStatement st(connection);
  st.Execute("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE",
             {TSqlParam{TValue(table.name), ftString}}, TSqlTraceKind::Catalog);
  // Maps each upper-cased index name to one DESC flag per column position.
  std::map<std::string, std::vector<bool>> descending;
  while (st.Fetch()) {
    std::string type = st.Get(0, ftString).ToText();
    std::string name = st.Get(1, ftString).ToText();
    std::string sql = st.Get(2, ftString).ToText();
    // Rows without schema text are skipped, so their indexes keep the directions the driver
    // reported.
    if (sql.empty()) continue;
    std::string upper = AsciiUpper(sql);
    if (type == "table") {
      // Any column definition that contains AUTOINCREMENT anywhere marks the column named by its
      // first word.
      for (const std::string &def : ParenthesisedParts(sql, 0))
        if (AsciiUpper(def).find("AUTOINCREMENT") != std::string::npos) {
          std::string column = FirstName(def);
          for (auto &c : table.columns)
            if (EqualsNoCase(c.name, column)) c.identity = true;
        }
    } else if (type == "index") {
      // The column list is taken only after " ON ". The search runs on the upper-cased copy, and
      // its position is valid in sql because ASCII upper-casing keeps the length.
      std::size_t on = upper.find(" ON ");
      if (on == std::string::npos) continue;
      std::vector<bool> flags;
      for (const std::string &part : ParenthesisedParts(sql, on))
        flags.push_back(EqualsNoCase(LastWord(part), "DESC"));
      descending[AsciiUpper(name)] = flags;
    }
  }
  // Flags apply by position; when the counts differ, only the shorter run is applied.
  for (auto &index : table.indexes) {
    auto it = descending.find(AsciiUpper(index.name));
    if (it == descending.end()) continue;
    for (std::size_t i = 0; i < index.columns.size() && i < it->second.size(); ++i)
      index.columns[i].descending = it->second[i];
  }
}

// PostgreSQL: identity columns (GENERATED ... AS IDENTITY) carry neither a type name nor a
// default that tells, so they are read from the system catalogue, for the table the search
// path finds under the name.
void AddPostgresDetails(const THdbc &connection, TTableDescription &table) {
  TOdbcStatement st(connection);
  // quote_ident keeps the name's case, and to_regclass resolves it through the search path. An
  // unknown table gives NULL and so no rows. attnum > 0 leaves out system columns.
  st.Execute("SELECT a.attname FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
             "to_regclass(quote_ident(?)) AND a.attnum > 0 AND NOT a.attisdropped AND a.attidentity <> ''",
             {TSqlParam{TValue(table.name), ftString}}, TSqlTraceKind::Catalog);
  while (st.Fetch()) {
    std::string column = st.Get(0, ftString).ToText();
    // The names are compared exactly here, unlike the case-free match of the SQLite pass.
    for (auto &c : table.columns)
      if (c.name == column) c.identity = true;
  }
}

} // namespace

std::optional<TCatalogTable> FindCatalogTable(const THdbc &connection, std::string_view table) {
  // The first entry whose name matches without regard to case wins.
  for (TCatalogTable &t : connection.Tables())
    if (EqualsNoCase(t.name, table)) return t;
  return std::nullopt;
}

std::string CatalogueFailureReason(const THdbc &connection) {
  const char *probe = nullptr;
  // Only SQLite and PostgreSQL have a probe; any other engine gives an empty reason.
  switch (connection.Dialect().Engine()) {
  case TSqlEngine::SQLite:
    probe = "SELECT count(*) FROM sqlite_master";
    break;
  case TSqlEngine::PostgreSQL:
    probe = "SELECT count(*) FROM information_schema.tables";
    break;
  default:
    return {};
  }
  try {
    ExecuteSql(connection, probe);
  } catch (const std::exception &e) {
    // The exception's own message becomes the reason.
    return e.what();
  }
  return {};
}

std::optional<TTableDescription> ReadTableDescription(const THdbc &connection, std::string_view tableName) {
  std::optional<TCatalogTable> entry = FindCatalogTable(connection, tableName);
  if (!entry) return std::nullopt;
  const TSqlDialect &dialect = connection.Dialect();
  TTableDescription table;
  table.name = entry->name;
  table.type = AsciiUpper(entry->type);
  for (const TCatalogColumn &c : connection.Columns(table.name)) {
    TColumnDescription d;
    d.name = c.name;
    d.dataType = c.dataType;
    d.typeName = AsciiUpper(c.typeName);
    d.size = c.size;
    d.nullable = c.nullable;
    d.identity = dialect.IsIdentityColumn(c.typeName, c.columnDef);
    // The default text is empty when there is no default or when cleaning leaves nothing, and
    // hasDefault follows that text.
    d.defaultText = c.hasDefault ? dialect.CleanDefault(c.columnDef) : std::string();
    d.hasDefault = !d.defaultText.empty();
    table.columns.push_back(std::move(d));
  }
  // Rows come ordered by uniqueness and index name; columns are put in their own order.
  std::vector<std::vector<std::pair<int, TIndexColumnDescription>>> ordered;
  for (const TCatalogIndexColumn &s : connection.Statistics(table.name)) {
    auto it = std::find_if(table.indexes.begin(), table.indexes.end(),
                           [&](const TIndexDescription &i) { return i.name == s.indexName; });
    // The slot is taken before push_back. For a new index it equals the old size, which is the new
    // entry's position, so ordered stays parallel to table.indexes.
    std::size_t slot = static_cast<std::size_t>(it - table.indexes.begin());
    if (it == table.indexes.end()) {
      table.indexes.push_back({s.indexName, !s.nonUnique, {}});
      ordered.emplace_back();
    }
    ordered[slot].emplace_back(s.ordinal,
                               TIndexColumnDescription{s.columnName, EqualsNoCase(s.ascOrDesc, "D")});
  }
  for (std::size_t i = 0; i < table.indexes.size(); ++i) {
    // Sorting by ordinal puts rows with ordinals 2 and 1 in the order 1, 2; the stable sort keeps
    // rows with equal ordinals in the order they arrived.
    std::stable_sort(ordered[i].begin(), ordered[i].end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &column : ordered[i])
      table.indexes[i].columns.push_back(std::move(column.second));
  }
  // The engine passes run after the indexes are built because the SQLite pass overwrites their
  // directions.
  if (dialect.Engine() == TSqlEngine::SQLite) AddSqliteDetails(connection, table);
  if (dialect.Engine() == TSqlEngine::PostgreSQL) AddPostgresDetails(connection, table);
  for (auto &c : table.columns)
    if (c.identity) c.typeName = "INT IDENTITY";
  return table;
}

} // namespace fendrel::db
