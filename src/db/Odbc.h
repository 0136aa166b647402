// A thin RAII wrapper over the unixODBC C API: the process environment, connections
// (THdbc, named after the system's connection components), statements with bound
// parameters, diagnostics and the catalogue calls. Inside the program text is UTF-8; it
// crosses the API in wide form (UTF-16) for drivers with wide entry points and as UTF-8
// through the narrow ones for the SQLite driver (see THdbc::WideText), so accented text
// survives both.
//
// Every statement and catalogue call is reported to the connection's trace hook before it
// runs, so tests can see which queries a lookup sent.
#pragma once

#include "db/DbError.h"
#include "db/SqlDialect.h"
#include "db/Value.h"

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

struct TOdbcDiagnostic {
  std::string sqlState;
  int nativeError = 0;
  std::string message;
};

// An ODBC failure: the what() text is the driver's first message (with the context).
class EOdbcError : public EDatabaseError {
public:
  EOdbcError(const std::string &context, std::vector<TOdbcDiagnostic> diagnostics);
  const std::vector<TOdbcDiagnostic> &Diagnostics() const { return diagnostics_; }
  std::string SqlState() const {
    return diagnostics_.empty() ? std::string() : diagnostics_.front().sqlState;
  }

private:
  std::vector<TOdbcDiagnostic> diagnostics_;
};

std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool wide);

enum class TSqlTraceKind { Statement, Catalog };

struct TSqlTraceEntry {
  TSqlTraceKind kind = TSqlTraceKind::Statement;
  std::string connection; // the connection's name
  std::string text;       // the text sent to the driver (catalogue calls: "SQLColumns O7_TRAD")
  std::vector<std::string> params;
};
using TSqlTraceHook = std::function<void(const TSqlTraceEntry &)>;

// Gives the process and the environment's locale the UTF-8 character type of the C locale
// when they have another, as the PostgreSQL driver converts text by both. It sets the locale
// and an environment variable, which no other thread may read meanwhile: the entry point calls
// it before any thread starts. Once per process.
void PrepareOdbcCharacterType();

// The process's ODBC environment (ODBC 3 behaviour), created on first use. When nobody
// prepared the character type, this does while the process has one thread only.
SQLHENV OdbcEnvironment();

// A value pasted into SQL, bound as a parameter. type is the type of the field the value is
// compared with (ftUnknown: by the value's own kind).
struct TSqlParam {
  TValue value;
  TFieldType type = ftUnknown;
};
using TSqlParams = std::vector<TSqlParam>;

struct TCatalogTable {
  std::string name;
  std::string type; // "TABLE", "VIEW", "SYSTEM TABLE", ...
};

struct TCatalogColumn {
  std::string name;
  SQLSMALLINT dataType = 0;
  std::string typeName;
  SQLLEN size = 0;
  SQLSMALLINT decimals = 0;
  bool nullable = true;
  bool hasDefault = false;
  std::string columnDef;
};

struct TCatalogIndexColumn {
  std::string indexName;
  bool nonUnique = true;
  int ordinal = 0;
  std::string columnName;
  std::string ascOrDesc; // "A", "D" or empty
};

class THdbc {
public:
  explicit THdbc(std::string name = {});
  ~THdbc();
  THdbc(const THdbc &) = delete;
  THdbc &operator=(const THdbc &) = delete;

  // The component name (BvHdbcNet, ...); catalogue registrations use it.
  const std::string &Name() const { return name_; }

  // Connection settings: a full connection string, or a data source with credentials and
  // extra attributes ("KEY=value").
  std::string ConnectionString;
  std::string DataSource;
  std::string UserName;
  std::string Password;
  std::vector<std::string> Attributes;
  // The engine kind the data-source start names ("ACCESS", "SQL SERVER", "DBF", ...).
  std::string Driver;

  // Connects without any driver dialog; raises EOdbcError. Connecting a connected one does
  // nothing.
  void Connect();
  void Disconnect();
  bool Connected() const { return connected_; }
  SQLHDBC Handle() const { return dbc_; }

  std::string DbmsName() const { return dbmsName_; }
  // Whether texts cross the API in wide form (drivers with wide entry points) or as UTF-8
  // through the narrow entry points (the SQLite driver, which keeps UTF-8 itself).
  bool WideText() const { return wideText_; }
  // Whether diagnostics are read through the wide call. Not for PostgreSQL: the driver
  // manager keeps the driver's messages as its UTF-8 bytes and, for a connection made under a
  // locale that is not UTF-8, widens them byte by byte; the narrow call gives the bytes.
  bool WideDiagnostics() const { return wideText_ && dialect_.Engine() != TSqlEngine::PostgreSQL; }
  const TSqlDialect &Dialect() const { return dialect_; }

  // Transactions. A connection commits each statement by itself (the default); with auto-commit
  // off the driver keeps a transaction open until Commit or Rollback. Raise EOdbcError.
  void SetAutoCommit(bool on);
  bool AutoCommit() const { return autoCommit_; }
  void Commit();
  void Rollback();

  // A connection with the same settings and name, for work that needs a transaction of its own
  // (the row an edit holds), so this one keeps serving other statements. Taken from the spares
  // of this connection or connected anew (raises EOdbcError); it reports to this connection's
  // trace hook. ReleaseCompanion rolls back what it left open and keeps it as a spare.
  std::unique_ptr<THdbc> AcquireCompanion();
  void ReleaseCompanion(std::unique_ptr<THdbc> companion);

  void SetTraceHook(TSqlTraceHook hook) { trace_ = std::move(hook); }
  void Trace(TSqlTraceKind kind, std::string text, std::vector<std::string> params = {}) const;

  // Catalogue calls; raise EOdbcError.
  std::vector<TCatalogTable> Tables() const;
  std::vector<TCatalogColumn> Columns(const std::string &table) const;
  std::vector<TCatalogIndexColumn> Statistics(const std::string &table) const;
  std::vector<std::string> PrimaryKeys(const std::string &table) const;

private:
  std::string BuildConnectionString() const;

  std::string name_;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  bool autoCommit_ = true;
  std::vector<std::unique_ptr<THdbc>> spares_;
  bool wideText_ = true;
  std::string dbmsName_;
  TSqlDialect dialect_;
  TSqlTraceHook trace_;
};

struct TOdbcColumn {
  std::string name;
  SQLSMALLINT sqlType = 0;
  SQLULEN size = 0;
  SQLSMALLINT decimals = 0;
  bool nullable = true;
  TFieldType fieldType = ftUnknown;
};

// The field type for an ODBC column type.
TFieldType FieldTypeOfSqlType(SQLSMALLINT sqlType);

class TOdbcStatement {
public:
  explicit TOdbcStatement(const THdbc &connection);
  ~TOdbcStatement();
  TOdbcStatement(const TOdbcStatement &) = delete;
  TOdbcStatement &operator=(const TOdbcStatement &) = delete;

  // Adapts the text to the connection's dialect, binds the parameters ('?' markers in order),
  // traces and runs it. Raises EOdbcError; the statement is then closed.
  void Execute(std::string_view sql, const TSqlParams &params = {},
               TSqlTraceKind traceKind = TSqlTraceKind::Statement);
  // A catalogue call made on this statement (by THdbc).
  void ExecuteCatalog(const std::function<SQLRETURN(SQLHSTMT)> &call, const std::string &what);

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const TOdbcColumn &Column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  int ColumnIndex(std::string_view name) const; // letter case ignored; -1 when missing

  bool Fetch();
  // Column (0-based) of the current row as a value of the given type; columns are read in
  // increasing order. Null stays null; a date text that cannot be read gives null.
  TValue Get(int column, TFieldType type);
  TValue Get(int column) { return Get(column, Column(column).fieldType); }
  SQLLEN RowCount() const;
  bool IsOpen() const { return open_; }
  void Close();

  SQLHSTMT Handle() const { return stmt_; }

private:
  // A failed read of one value leaves the statement open, so the next row can be read.
  void Check(SQLRETURN rc, const std::string &context, bool closeOnError = true);
  void DescribeColumns();
  std::u16string GetWide(int column, bool &isNull);
  std::string GetBytes(int column, bool text, bool &isNull);
  std::string GetText(int column, bool &isNull);

  const THdbc &connection_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  bool open_ = false;
  std::vector<TOdbcColumn> columns_;
  struct TBound;
  std::vector<TBound> bound_;
};

// Runs a statement that returns no rows; the number of rows it changed.
SQLLEN ExecuteSql(const THdbc &connection, std::string_view sql, const TSqlParams &params = {});

} // namespace fendrel::db
