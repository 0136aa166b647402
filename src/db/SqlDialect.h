// The one place that adapts the system's SQL to the engine behind a connection. The system
// writes its statements for the engines it was born with ("SELECT TOP 1 * FROM X", names with
// blanks in brackets); SQLite and PostgreSQL need "LIMIT 1" and double quotes. Also: which
// names must be quoted, how the catalogue shows identity columns and column defaults.
// Used by the ODBC wrapper (every statement goes through Adapt), the catalogue reader and the
// table layer's statement builders.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::db {

enum class TSqlEngine { Generic, SQLite, PostgreSQL };

class TSqlDialect {
public:
  explicit TSqlDialect(TSqlEngine engine = TSqlEngine::Generic) : engine_(engine) {}
  // From the DBMS name the driver reports ("SQLite", "PostgreSQL").
  static TSqlDialect FromDbmsName(std::string_view dbmsName);

  TSqlEngine Engine() const { return engine_; }

  // "SELECT [DISTINCT] TOP n ..." becomes "SELECT [DISTINCT] ... LIMIT n" and "[a name]"
  // becomes "\"a name\"", outside string literals. The generic engine keeps the text.
  std::string Adapt(std::string_view sql) const;

  // A name as it goes into SQL: plain names (letters, digits, "_") that are not reserved words
  // stay bare, so that PostgreSQL folds them as it folded them at creation; any other name is
  // quoted.
  std::string QuoteName(std::string_view name) const;
  static bool IsPlainName(std::string_view name);
  static bool IsReservedWord(std::string_view word);

  // The catalogue's default text of a column with the engine's decorations removed
  // ("'abc'::character varying" -> "'abc'"); empty for identity defaults ("nextval(...)").
  std::string CleanDefault(std::string_view columnDef) const;
  // A column whose catalogue type name or default marks it as given by the database.
  bool IsIdentityColumn(std::string_view typeName, std::string_view columnDef) const;

  // A select that locks the rows it reads and fails at once when another session holds one:
  // on PostgreSQL the adapted text followed by FOR UPDATE NOWAIT; other engines lock no rows
  // and keep the adapted text.
  std::string LockingSelect(std::string_view sql) const;

  // SQLite keeps date-time values as ISO text, so date parameters go as that text.
  bool BindDatesAsText() const { return engine_ == TSqlEngine::SQLite; }

private:
  TSqlEngine engine_;
};

} // namespace fendrel::db
