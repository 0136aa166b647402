/*
 * Wraps the ODBC C interface for the program's data sets. OdbcEnvironment creates one process-wide
 * environment, first giving the process a UTF-8 character type where it can. Each THdbc connects
 * through it and chooses its SQL dialect and text path (wide UTF-16 or narrow UTF-8 calls) from
 * the DBMS name. THdbc also runs transactions, catalog queries and a small pool of companion
 * connections. A TOdbcStatement binds each parameter to a buffer it owns, prepares, executes and
 * describes the result, then reads values column by column after each Fetch.
 */
#include "db/Odbc.h"

#include "core/Log.h"
#include "platform/TextCodec.h"

#include <sqlucode.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace fendrel::db {

namespace {

// The UTF-16 strings below reach the wide calls through reinterpret_cast, which needs SQLWCHAR to
// be the size of char16_t.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

std::u16string Wide(std::string_view utf8) { return platform::Utf8ToUtf16(utf8); }

// Points into the string's buffer, so it is valid only while that string lives unchanged; callers
// keep the string in a local for the whole call.
SQLWCHAR *WidePtr(std::u16string &s) { return reinterpret_cast<SQLWCHAR *>(s.data()); }

// The narrow calls take non-const texts they do not change.
SQLCHAR *Utf8Ptr(const std::string &s) { return reinterpret_cast<SQLCHAR *>(const_cast<char *>(s.c_str())); }
SQLCHAR *Utf8Ptr(const char *s) { return reinterpret_cast<SQLCHAR *>(const_cast<char *>(s)); }

// length counts UTF-16 code units, not bytes.
std::string Narrow(const SQLWCHAR *text, std::size_t length) {
  return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text), length));
}

// The exception message is the first diagnostic's text; context is used only when the driver gave
// none, and every record stays in the exception.
std::string FirstMessage(const std::string &context, const std::vector<TOdbcDiagnostic> &diagnostics) {
  if (diagnostics.empty()) return context.empty() ? "ODBC error" : context;
  return diagnostics.front().message;
}

// Connection-string values with separators go in braces.
std::string Attr(const std::string &key, const std::string &value) {
  // A value goes plain unless it holds ';', '{', '}' or '=', or starts with a space. Otherwise it
  // goes in braces with each '}' doubled: "a;b}" becomes PWD={a;b}}};. An empty value gives KEY=;.
  if (value.find_first_of(";{}=") == std::string::npos && (value.empty() || value.front() != ' '))
    return key + "=" + value + ";";
  std::string v;
  for (char c : value) {
    if (c == '}') v += '}';
    v += c;
  }
  return key + "={" + v + "};";
}

} // namespace

EOdbcError::EOdbcError(const std::string &context, std::vector<TOdbcDiagnostic> diagnostics)
    : EDatabaseError(FirstMessage(context, diagnostics)), diagnostics_(std::move(diagnostics)) {}

// Reads at most 20 records, numbered from 1, and stops at the first call that does not succeed,
// which marks the end of the records. A null handle gives none.
std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool wide) {
  std::vector<TOdbcDiagnostic> out;
  if (!handle) return out;
  for (SQLSMALLINT i = 1; i <= 20; ++i) {
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (wide) {
      SQLWCHAR state[6] = {};
      SQLWCHAR message[1024] = {};
      SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message,
                                    static_cast<SQLSMALLINT>(std::size(message)), &length);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
      // length is the full message length in characters and can exceed the buffer when the text
      // was cut. It is clamped to 1023, so the terminating zero is never counted.
      std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                            std::size(message) - 1);
      // The SQLSTATE is always five characters.
      out.push_back({Narrow(state, 5), static_cast<int>(native), Narrow(message, n)});
    } else {
      SQLCHAR state[6] = {};
      SQLCHAR message[2048] = {};
      SQLRETURN rc = SQLGetDiagRecA(handleType, handle, i, state, &native, message,
                                    static_cast<SQLSMALLINT>(sizeof message), &length);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
      // Drivers report in UTF-8; bytes that are not are read as the Windows code page.
      out.push_back({reinterpret_cast<char *>(state), static_cast<int>(native),
                     platform::DecodeTextBytes(reinterpret_cast<char *>(message))});
    }
  }
  return out;
}

namespace {

// Only the exact names "UTF-8" and "utf8" count; any other spelling is treated as not UTF-8.
bool IsUtf8Codeset(const char *codeset) {
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The program keeps all text as UTF-8. The PostgreSQL driver converts the text of the narrow
// calls by the character type of this process (statements) and by the one the environment's
// locale names, which it looks up there itself (bound values); under a locale that is not
// UTF-8 ("C", "POSIX", or none set at all, as for a service or a bare session) a letter outside
// ASCII fails the statement or is lost on its way. Both then get the UTF-8 character type of
// the C locale, as later Qt versions do for the whole program; a UTF-8 locale stays as it is.
bool EnvironmentNamesUtf8() {
  bool named = false;
  // newlocale with "" builds the character type that the environment variables name, without
  // changing the process's own locale. A failure counts as not UTF-8.
  if (locale_t environment = ::newlocale(LC_CTYPE_MASK, "", nullptr)) {
    named = IsUtf8Codeset(::nl_langinfo_l(CODESET, environment));
    ::freelocale(environment);
  }
  return named;
}

// Both must hold: the process's current character type and the one the environment names.
bool CharacterTypeIsUtf8() { return IsUtf8Codeset(::nl_langinfo(CODESET)) && EnvironmentNamesUtf8(); }

void UseUtf8CharacterTypeForOdbc() {
  // The process locale changes first, then the environment. LC_ALL overrides LC_CTYPE, so when
  // LC_ALL is set and non-empty, it is the one changed.
  if (!IsUtf8Codeset(::nl_langinfo(CODESET))) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (EnvironmentNamesUtf8()) return;
  const char *all = std::getenv("LC_ALL");
  ::setenv(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
}

// Threads of this process, counted on its task list; 0 when the list cannot be read.
int ThreadCount() {
  // Each entry of /proc/self/task is one thread. A read error gives 0, which is not 1, so the
  // caller treats it as other threads running.
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
    ++count;
  return ec ? 0 : count;
}

// Shared by both preparers, so only the first of them to run does anything.
std::once_flag g_characterTypePrepared;

} // namespace

// Changes the character type without counting threads; once either preparer has run, later calls
// do nothing.
void PrepareOdbcCharacterType() { std::call_once(g_characterTypePrepared, UseUtf8CharacterTypeForOdbc); }

namespace {

// setlocale and setenv race with every other thread that reads the locale or the environment
// (glibc): once a second thread runs, a character type that is not UTF-8 is left as it is,
// with a log line.
void PrepareOdbcCharacterTypeWhileAlone() {
  std::call_once(g_characterTypePrepared, [] {
    // A process already in UTF-8 is left untouched, whatever its thread count.
    if (CharacterTypeIsUtf8()) return;
    if (ThreadCount() == 1)
      UseUtf8CharacterTypeForOdbc();
    else
      core::LogLine("ODBC: the character type is not UTF-8 and other threads run already: left as it is");
  });
}

} // namespace

SQLHENV OdbcEnvironment() {
  // Created once on first use, by a static local that C++ initialises exactly once even under
  // concurrent calls; the character type is prepared before the handle exists. A failed allocation
  // is remembered as null, and every call then raises.
  static SQLHENV env = []() -> SQLHENV {
    PrepareOdbcCharacterTypeWhileAlone();
    SQLHENV h = SQL_NULL_HENV;
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h) != SQL_SUCCESS) return SQL_NULL_HENV;
    // ODBC requires the version attribute on the environment before any connection handle is
    // allocated from it.
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  if (!env) throw EOdbcError("Cannot allocate the ODBC environment", {});
  return env;
}

// NUMERIC and DECIMAL read as floating point, and any type not listed reads as a string.
TFieldType FieldTypeOfSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
  // Wide column types are a matter of the driver's transport (the Unicode PostgreSQL driver
  // reports every text so); the program keeps all text as UTF-8, so they read as the plain
  // text types and behave alike on both engines.
  case SQL_CHAR:
  case SQL_VARCHAR:
  case SQL_WCHAR:
  case SQL_WVARCHAR:
    return ftString;
  case SQL_LONGVARCHAR:
  case SQL_WLONGVARCHAR:
    return ftMemo;
  case SQL_SMALLINT:
  case SQL_TINYINT:
    return ftSmallint;
  case SQL_INTEGER:
    return ftInteger;
  case SQL_BIGINT:
    return ftLargeint;
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_NUMERIC:
  case SQL_DECIMAL:
    return ftFloat;
  case SQL_BIT:
    return ftBoolean;
  case SQL_TYPE_DATE:
  case SQL_DATE:
    return ftDate;
  case SQL_TYPE_TIME:
  case SQL_TIME:
    return ftTime;
  case SQL_TYPE_TIMESTAMP:
  case SQL_TIMESTAMP:
    return ftDateTime;
  case SQL_BINARY:
    return ftBytes;
  case SQL_VARBINARY:
    return ftVarBytes;
  case SQL_LONGVARBINARY:
    return ftBlob;
  case SQL_GUID:
    return ftGuid;
  default:
    return ftString;
  }
}

// ---- THdbc ----------------------------------------------------------------------------------

THdbc::THdbc(std::string name) : name_(std::move(name)) {}

THdbc::~THdbc() { Disconnect(); }

// An explicit ConnectionString is used as it is. Otherwise DSN always comes first, UID and PWD
// only when set, then each Attributes entry split at its first '='. Entries without '=' are
// skipped, and "Database=a=b" gives Database={a=b};.
std::string THdbc::BuildConnectionString() const {
  if (!ConnectionString.empty()) return ConnectionString;
  std::string s = Attr("DSN", DataSource);
  if (!UserName.empty()) s += Attr("UID", UserName);
  if (!Password.empty()) s += Attr("PWD", Password);
  for (const std::string &a : Attributes) {
    auto eq = a.find('=');
    if (eq == std::string::npos) continue;
    s += Attr(a.substr(0, eq), a.substr(eq + 1));
  }
  return s;
}

// Does nothing when already connected, and a handle allocated earlier is reused. On failure, the
// diagnostics are read before the handle is freed, since they live on it. The handle is then
// reset, so the next Connect allocates anew.
void THdbc::Connect() {
  if (connected_) return;
  SQLHENV env = OdbcEnvironment();
  if (!dbc_ && SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc_) != SQL_SUCCESS) {
    dbc_ = SQL_NULL_HDBC;
    throw EOdbcError("Cannot allocate an ODBC connection", ReadDiagnostics(SQL_HANDLE_ENV, env, false));
  }
  // Connection texts (file paths, names) go as UTF-8: the drivers that take wide texts take
  // these too, and the file-database driver reads them byte for byte.
  std::string text = BuildConnectionString();
  SQLRETURN rc =
      SQLDriverConnectA(dbc_, nullptr, reinterpret_cast<SQLCHAR *>(text.data()),
                        static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    auto diagnostics = ReadDiagnostics(SQL_HANDLE_DBC, dbc_, false);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    throw EOdbcError("Cannot connect " + name_, std::move(diagnostics));
  }
  connected_ = true;
  // When the DBMS name cannot be read, dbmsName_ keeps its earlier value and the dialect is chosen
  // from that.
  SQLCHAR dbms[128] = {};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetInfoA(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, &length)))
    dbmsName_ = reinterpret_cast<char *>(dbms);
  dialect_ = TSqlDialect::FromDbmsName(dbmsName_);
  // The SQLite driver has no wide entry points and the driver manager narrows wide texts
  // byte by byte, so it gets UTF-8 through the narrow ones; other drivers get wide texts.
  wideText_ = dialect_.Engine() != TSqlEngine::SQLite;
}

// Spares are released first, and each one's destructor disconnects it. autoCommit_ returns to
// true, the ODBC default of a new connection. The handle is freed whether or not it ever
// connected.
void THdbc::Disconnect() {
  spares_.clear();
  autoCommit_ = true;
  if (!dbc_) return;
  if (connected_) SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  dbc_ = SQL_NULL_HDBC;
  connected_ = false;
}

void THdbc::SetAutoCommit(bool on) {
  if (!connected_) throw EDatabaseError("The connection " + name_ + " is not connected");
  // autoCommit_ mirrors the driver's setting, so a repeated request makes no call; it changes only
  // after the driver accepts the new value.
  if (on == autoCommit_) return;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): ODBC passes integer attributes as pointers.
  const auto value = reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
  SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, value, 0);
  if (!SQL_SUCCEEDED(rc))
    throw EOdbcError("Set auto-commit", ReadDiagnostics(SQL_HANDLE_DBC, dbc_, WideDiagnostics()));
  autoCommit_ = on;
}

void THdbc::Commit() {
  if (!connected_) throw EDatabaseError("The connection " + name_ + " is not connected");
  // Traced before the call, so a failing commit still appears in the trace.
  Trace(TSqlTraceKind::Statement, "COMMIT");
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
  if (!SQL_SUCCEEDED(rc))
    throw EOdbcError("Commit", ReadDiagnostics(SQL_HANDLE_DBC, dbc_, WideDiagnostics()));
}

void THdbc::Rollback() {
  // Unlike Commit, a rollback on a connection that is not connected returns without error.
  if (!connected_) return;
  Trace(TSqlTraceKind::Statement, "ROLLBACK");
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  if (!SQL_SUCCEEDED(rc))
    throw EOdbcError("Rollback", ReadDiagnostics(SQL_HANDLE_DBC, dbc_, WideDiagnostics()));
}

// Hands out a separate connection to the same source: a pooled spare if there is one, otherwise a
// new one with copies of these settings. A new one connects at once and raises if connecting
// fails. Either way it traces to this connection's sink.
std::unique_ptr<THdbc> THdbc::AcquireCompanion() {
  std::unique_ptr<THdbc> companion;
  if (!spares_.empty()) {
    companion = std::move(spares_.back());
    spares_.pop_back();
  } else {
    companion = std::make_unique<THdbc>(name_);
    companion->ConnectionString = ConnectionString;
    companion->DataSource = DataSource;
    companion->UserName = UserName;
    companion->Password = Password;
    companion->Attributes = Attributes;
    companion->Driver = Driver;
    companion->Connect();
  }
  companion->trace_ = trace_;
  return companion;
}

// Before pooling, an open transaction is rolled back and auto-commit restored, so the next user
// starts with no pending work; the trace sink is dropped. The companion is pooled only while both
// connections are connected and fewer than four spares are held. Otherwise, or when resetting
// raises, the unique_ptr destroys it and its destructor disconnects.
void THdbc::ReleaseCompanion(std::unique_ptr<THdbc> companion) {
  if (!companion) return;
  // A few spares serve the edits of one user; more are closed.
  constexpr std::size_t kMaxSpares = 4;
  try {
    if (!companion->autoCommit_) {
      companion->Rollback();
      companion->SetAutoCommit(true);
    }
    companion->trace_ = nullptr;
    if (connected_ && companion->Connected() && spares_.size() < kMaxSpares)
      spares_.push_back(std::move(companion));
  } catch (const std::exception &) {
    // A companion that cannot be reset is closed; the next one connects anew.
  }
}

// With no sink set, tracing costs only this test.
void THdbc::Trace(TSqlTraceKind kind, std::string text, std::vector<std::string> params) const {
  if (trace_) trace_(TSqlTraceEntry{kind, name_, std::move(text), std::move(params)});
}

std::vector<TCatalogTable> THdbc::Tables() const {
  TOdbcStatement st(*this);
  st.ExecuteCatalog(
      [&](SQLHSTMT h) {
        // "%" matches every table name, and catalog and schema are not restricted.
        if (!wideText_) return SQLTablesA(h, nullptr, 0, nullptr, 0, Utf8Ptr("%"), SQL_NTS, nullptr, 0);
        std::u16string all = u"%";
        return SQLTablesW(h, nullptr, 0, nullptr, 0, WidePtr(all), SQL_NTS, nullptr, 0);
      },
      "SQLTables");
  std::vector<TCatalogTable> out;
  while (st.Fetch()) {
    // Catalog and schema are read and dropped, so each row's columns are read in ascending order,
    // as SQLGetData may require.
    st.Get(0, ftString);
    st.Get(1, ftString);
    std::string name = st.Get(2, ftString).ToText();
    std::string type = st.Get(3, ftString).ToText();
    out.push_back({name, type});
  }
  return out;
}

std::vector<TCatalogColumn> THdbc::Columns(const std::string &table) const {
  TOdbcStatement st(*this);
  st.ExecuteCatalog(
      [&](SQLHSTMT h) {
        if (!wideText_)
          return SQLColumnsA(h, nullptr, 0, nullptr, 0, Utf8Ptr(table), SQL_NTS, Utf8Ptr("%"), SQL_NTS);
        std::u16string t = Wide(table);
        std::u16string all = u"%";
        return SQLColumnsW(h, nullptr, 0, nullptr, 0, WidePtr(t), SQL_NTS, WidePtr(all), SQL_NTS);
      },
      "SQLColumns " + table);
  std::vector<TCatalogColumn> out;
  while (st.Fetch()) {
    TCatalogColumn c;
    // SQLColumns result columns, counted from 0: 3 name, 4 SQL type, 5 type name, 6 size, 8
    // decimals and 10 nullable. The ones in between are read and dropped to keep the order.
    for (int i = 0; i < 3; ++i)
      st.Get(i, ftString);
    c.name = st.Get(3, ftString).ToText();
    c.dataType = static_cast<SQLSMALLINT>(st.Get(4, ftInteger).ToInt());
    c.typeName = st.Get(5, ftString).ToText();
    c.size = static_cast<SQLLEN>(st.Get(6, ftInteger).ToInt());
    st.Get(7, ftInteger);
    c.decimals = static_cast<SQLSMALLINT>(st.Get(8, ftInteger).ToInt());
    st.Get(9, ftInteger);
    c.nullable = st.Get(10, ftInteger).ToInt() != SQL_NO_NULLS;
    st.Get(11, ftString);
    // The default is read only when the driver returns a 13th column. A null default leaves
    // hasDefault false, while an empty default text sets it.
    if (st.ColumnCount() > 12) {
      TValue def = st.Get(12, ftString);
      c.hasDefault = !def.IsNull();
      c.columnDef = def.ToText();
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<TCatalogIndexColumn> THdbc::Statistics(const std::string &table) const {
  TOdbcStatement st(*this);
  st.ExecuteCatalog(
      [&](SQLHSTMT h) {
        if (!wideText_)
          return SQLStatisticsA(h, nullptr, 0, nullptr, 0, Utf8Ptr(table), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
        std::u16string t = Wide(table);
        return SQLStatisticsW(h, nullptr, 0, nullptr, 0, WidePtr(t), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
      },
      "SQLStatistics " + table);
  std::vector<TCatalogIndexColumn> out;
  while (st.Fetch()) {
    TCatalogIndexColumn c;
    for (int i = 0; i < 3; ++i)
      st.Get(i, ftString);
    TValue nonUnique = st.Get(3, ftInteger);
    st.Get(4, ftString);
    c.indexName = st.Get(5, ftString).ToText();
    SQLSMALLINT type = static_cast<SQLSMALLINT>(st.Get(6, ftInteger).ToInt());
    c.ordinal = static_cast<int>(st.Get(7, ftInteger).ToInt());
    c.columnName = st.Get(8, ftString).ToText();
    c.ascOrDesc = st.Get(9, ftString).ToText();
    // A SQL_TABLE_STAT row describes the table rather than an index column and is skipped, as is a
    // row with no column name; both are still read in full first.
    if (type == SQL_TABLE_STAT || c.columnName.empty()) continue;
    c.nonUnique = nonUnique.ToInt() != 0;
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<std::string> THdbc::PrimaryKeys(const std::string &table) const {
  TOdbcStatement st(*this);
  st.ExecuteCatalog(
      [&](SQLHSTMT h) {
        if (!wideText_) return SQLPrimaryKeysA(h, nullptr, 0, nullptr, 0, Utf8Ptr(table), SQL_NTS);
        std::u16string t = Wide(table);
        return SQLPrimaryKeysW(h, nullptr, 0, nullptr, 0, WidePtr(t), SQL_NTS);
      },
      "SQLPrimaryKeys " + table);
  std::vector<std::pair<int, std::string>> keys;
  while (st.Fetch()) {
    for (int i = 0; i < 3; ++i)
      st.Get(i, ftString);
    std::string name = st.Get(3, ftString).ToText();
    int seq = static_cast<int>(st.Get(4, ftInteger).ToInt());
    keys.emplace_back(seq, name);
  }
  // Sorting by key sequence keeps a composite key's column order: (2, B), (1, A) give A, B.
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> out;
  out.reserve(keys.size());
  for (auto &k : keys)
    out.push_back(std::move(k.second));
  return out;
}

// ---- TOdbcStatement -------------------------------------------------------------------------

struct TOdbcStatement::TBound {
  // One TBound per parameter holds the buffer SQLBindParameter points at and the indicator it
  // reads. bound_ keeps them until the next Close, so the driver can still read them at
  // SQLExecute.
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT decimals = 0;
  SQLLEN indicator = 0;
  SQLBIGINT integer = 0;
  double real = 0;
  unsigned char bit = 0;
  SQL_TIMESTAMP_STRUCT timestamp{};
  std::u16string text;
  std::string bytes;
  std::string traceText;
};

// Raises unless the connection is connected; the statement uses that connection throughout for its
// dialect, its text path and its trace.
TOdbcStatement::TOdbcStatement(const THdbc &connection) : connection_(connection) {
  if (!connection.Connected())
    throw EDatabaseError("The connection " + connection.Name() + " is not connected");
  if (SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &stmt_) != SQL_SUCCESS) {
    stmt_ = SQL_NULL_HSTMT;
    throw EOdbcError("Cannot allocate a statement",
                     ReadDiagnostics(SQL_HANDLE_DBC, connection.Handle(), connection.WideDiagnostics()));
  }
}

TOdbcStatement::~TOdbcStatement() {
  if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

void TOdbcStatement::Check(SQLRETURN rc, const std::string &context, bool closeOnError) {
  // SQL_NO_DATA counts as success, since an UPDATE or DELETE matching no rows returns it.
  // Diagnostics are read before Close, because a further call on the handle clears them.
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  auto diagnostics = ReadDiagnostics(SQL_HANDLE_STMT, stmt_, connection_.WideDiagnostics());
  if (closeOnError) Close();
  throw EOdbcError(context, std::move(diagnostics));
}

void TOdbcStatement::Close() {
  if (!stmt_) return;
  // Closes the cursor and drops the parameter bindings, but keeps the handle for the next Execute.
  SQLFreeStmt(stmt_, SQL_CLOSE);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
  open_ = false;
  columns_.clear();
  bound_.clear();
}

void TOdbcStatement::Execute(std::string_view sql, const TSqlParams &params, TSqlTraceKind traceKind) {
  Close();
  const TSqlDialect &dialect = connection_.Dialect();
  // The dialect rewrites the SQL text before it is prepared and traced.
  std::string text = dialect.Adapt(sql);
  // Close emptied bound_, so each entry starts from its defaults. It is not resized again before
  // binding, so the addresses taken below stay valid.
  bound_.resize(params.size());
  std::vector<std::string> traced;
  for (std::size_t i = 0; i < params.size(); ++i) {
    TBound &b = bound_[i];
    const TValue &v = params[i].value;
    TFieldType type = params[i].type;
    traced.push_back(v.IsNull() ? "NULL" : FieldValueText(v, type));
    // A null is bound with SQL_NULL_DATA as its indicator and the default character types, and its
    // buffer is never read.
    if (v.IsNull()) {
      b.indicator = SQL_NULL_DATA;
      continue;
    }
    TStorageKind kind = type == ftUnknown ? TStorageKind::Text : StorageKindOf(type);
    // A date-time goes as a timestamp unless the dialect binds dates as text or the value fails to
    // convert; then it falls through to text. The fraction is in nanoseconds, so 250 ms gives
    // 250000000. Size 23 with 3 decimals fits yyyy-mm-dd hh:mm:ss.fff.
    if (IsDateTimeType(type) && !dialect.BindDatesAsText()) {
      TValue d;
      if (ConvertToFieldType(v, ftDateTime, d)) {
        TDateTimeParts p = DecodeDateTime(d.Float());
        b.timestamp = {static_cast<SQLSMALLINT>(p.year),
                       static_cast<SQLUSMALLINT>(p.month),
                       static_cast<SQLUSMALLINT>(p.day),
                       static_cast<SQLUSMALLINT>(p.hour),
                       static_cast<SQLUSMALLINT>(p.minute),
                       static_cast<SQLUSMALLINT>(p.second),
                       static_cast<SQLUINTEGER>(p.millisecond) * 1000000u};
        b.cType = SQL_C_TYPE_TIMESTAMP;
        b.sqlType = SQL_TYPE_TIMESTAMP;
        b.columnSize = 23;
        b.decimals = 3;
        b.indicator = sizeof b.timestamp;
        continue;
      }
    }
    // Without a field type, the value's own kind decides: an integer binds as BIGINT, a float as
    // DOUBLE, a boolean as BIT, anything else as text.
    if (type == ftUnknown) {
      switch (v.GetKind()) {
      case TValue::Kind::Integer:
        kind = TStorageKind::Integer;
        break;
      case TValue::Kind::Float:
        kind = TStorageKind::Float;
        break;
      case TValue::Kind::Boolean:
        kind = TStorageKind::Boolean;
        break;
      default:
        kind = TStorageKind::Text;
      }
    }
    TValue converted;
    // A numeric or boolean value that does not convert to its field's type is not bound as a
    // number; it falls through to the text path.
    if (kind != TStorageKind::Text && kind != TStorageKind::Bytes && !IsDateTimeType(type) &&
        ConvertToFieldType(v,
                           type == ftUnknown ? (kind == TStorageKind::Integer ? ftLargeint
                                                : kind == TStorageKind::Float ? ftFloat
                                                                              : ftBoolean)
                                             : type,
                           converted)) {
      if (kind == TStorageKind::Integer) {
        b.integer = converted.Int();
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_BIGINT;
        b.columnSize = 19;
        b.indicator = 0;
        continue;
      }
      if (kind == TStorageKind::Float) {
        b.real = converted.Float();
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.columnSize = 15;
        b.indicator = 0;
        continue;
      }
      if (kind == TStorageKind::Boolean) {
        b.bit = converted.Bool() ? 1 : 0;
        b.cType = SQL_C_BIT;
        b.sqlType = SQL_BIT;
        b.columnSize = 1;
        b.indicator = 0;
        continue;
      }
    }
    // Bytes bind as binary of their own length, with a size of at least 1, so an empty value still
    // binds.
    if (kind == TStorageKind::Bytes) {
      b.bytes = v.ToText();
      b.cType = SQL_C_BINARY;
      b.sqlType = SQL_LONGVARBINARY;
      b.columnSize = std::max<SQLULEN>(1, b.bytes.size());
      b.indicator = static_cast<SQLLEN>(b.bytes.size());
      continue;
    }
    // Text, and any value that does not convert to its field's type, goes as text.
    if (connection_.WideText()) {
      // A wide connection takes UTF-16, with the size in code units and the indicator in bytes:
      // "é" has size 1 and indicator 2. On both paths, more than 4000 units or bytes selects the
      // long text type.
      b.text = Wide(FieldValueText(v, type));
      b.cType = SQL_C_WCHAR;
      b.sqlType = b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
      b.columnSize = std::max<SQLULEN>(1, b.text.size());
      b.indicator = static_cast<SQLLEN>(b.text.size() * sizeof(char16_t));
    } else {
      b.bytes = FieldValueText(v, type);
      b.cType = SQL_C_CHAR;
      b.sqlType = b.bytes.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
      b.columnSize = std::max<SQLULEN>(1, b.bytes.size());
      b.indicator = static_cast<SQLLEN>(b.bytes.size());
    }
  }
  // Traced before preparing, with the values as text, so a statement that fails still appears.
  connection_.Trace(traceKind, text, std::move(traced));
  if (connection_.WideText()) {
    std::u16string wide = Wide(text);
    Check(SQLPrepareW(stmt_, WidePtr(wide), static_cast<SQLINTEGER>(wide.size())), "Prepare");
  } else {
    Check(SQLPrepareA(stmt_, Utf8Ptr(text), static_cast<SQLINTEGER>(text.size())), "Prepare");
  }
  // Parameters are numbered from 1, and the fixed-size types pass a buffer length of 0.
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    TBound &b = bound_[i];
    SQLPOINTER data = nullptr;
    SQLLEN length = 0;
    switch (b.cType) {
    case SQL_C_SBIGINT:
      data = &b.integer;
      break;
    case SQL_C_DOUBLE:
      data = &b.real;
      break;
    case SQL_C_BIT:
      data = &b.bit;
      break;
    case SQL_C_TYPE_TIMESTAMP:
      data = &b.timestamp;
      length = sizeof b.timestamp;
      break;
    case SQL_C_WCHAR:
      data = b.text.data();
      length = static_cast<SQLLEN>(b.text.size() * sizeof(char16_t));
      break;
    case SQL_C_CHAR:
    case SQL_C_BINARY:
      data = b.bytes.data();
      length = static_cast<SQLLEN>(b.bytes.size());
      break;
    default:
      data = nullptr;
    }
    Check(SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                           b.columnSize, b.decimals, data, length, &b.indicator),
          "Bind parameter");
  }
  // The result is described right after executing; a statement without a result gets no columns.
  Check(SQLExecute(stmt_), "Execute");
  open_ = true;
  DescribeColumns();
}

// call receives the statement handle and returns the catalog function's result, which Check judges
// like any other. what names the call in the trace and in errors.
void TOdbcStatement::ExecuteCatalog(const std::function<SQLRETURN(SQLHSTMT)> &call, const std::string &what) {
  Close();
  connection_.Trace(TSqlTraceKind::Catalog, what);
  Check(call(stmt_), what);
  open_ = true;
  DescribeColumns();
}

// Column names longer than the buffer are cut, and the wide length is clamped so the terminating
// zero is never counted.
void TOdbcStatement::DescribeColumns() {
  columns_.clear();
  SQLSMALLINT count = 0;
  Check(SQLNumResultCols(stmt_, &count), "Describe");
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    TOdbcColumn c;
    if (connection_.WideText()) {
      SQLWCHAR name[256] = {};
      Check(SQLDescribeColW(stmt_, static_cast<SQLUSMALLINT>(i), name,
                            static_cast<SQLSMALLINT>(std::size(name)), &nameLength, &type, &size, &decimals,
                            &nullable),
            "Describe");
      c.name =
          Narrow(name, std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)),
                                             std::size(name) - 1));
    } else {
      SQLCHAR name[512] = {};
      Check(SQLDescribeColA(stmt_, static_cast<SQLUSMALLINT>(i), name, static_cast<SQLSMALLINT>(sizeof name),
                            &nameLength, &type, &size, &decimals, &nullable),
            "Describe");
      c.name = reinterpret_cast<char *>(name);
    }
    c.sqlType = type;
    c.size = size;
    c.decimals = decimals;
    c.nullable = nullable != SQL_NO_NULLS;
    c.fieldType = FieldTypeOfSqlType(type);
    columns_.push_back(std::move(c));
  }
}

// Returns the first column whose name matches, ignoring letter case, or -1.
int TOdbcStatement::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (platform::EqualsNoCase(columns_[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool TOdbcStatement::Fetch() {
  // A statement with no open result has no rows. SQL_NO_DATA ends the rows, and any other failure
  // raises through Check.
  if (!open_) return false;
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) return false;
  Check(rc, "Fetch");
  return true;
}

SQLLEN TOdbcStatement::RowCount() const {
  // Gives -1 when the driver cannot count, because the result of SQLRowCount is not checked and n
  // keeps its start value.
  SQLLEN n = -1;
  SQLRowCount(stmt_, &n);
  return n;
}

// Reads a column in chunks. When the text does not fit, SQLGetData returns SQL_SUCCESS_WITH_INFO
// with the total bytes left or SQL_NO_TOTAL, and the buffer holds 1023 units plus a zero. A
// 3000-unit text arrives as 1023, 1023 and 954 units, the last with SQL_SUCCESS. The indicator
// counts bytes, hence the divisions by two.
std::u16string TOdbcStatement::GetWide(int column, bool &isNull) {
  std::u16string out;
  SQLWCHAR buffer[1024];
  isNull = false;
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column + 1), SQL_C_WCHAR, buffer,
                              sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) break;
    Check(rc, "Read column " + columns_[static_cast<std::size_t>(column)].name, false);
    if (indicator == SQL_NULL_DATA) {
      isNull = true;
      return {};
    }
    std::size_t units;
    const std::size_t capacity = std::size(buffer) - 1;
    if (rc == SQL_SUCCESS_WITH_INFO &&
        (indicator == SQL_NO_TOTAL || indicator / 2 > static_cast<SQLLEN>(capacity)))
      units = capacity;
    else
      units = static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
    out.append(reinterpret_cast<const char16_t *>(buffer), units);
    if (rc == SQL_SUCCESS) break;
  }
  return out;
}

// The same chunk loop with a byte buffer: text chunks hold 4095 bytes and binary ones all 4096, so
// 10000 binary bytes arrive as 4096, 4096 and 1808.
std::string TOdbcStatement::GetBytes(int column, bool text, bool &isNull) {
  std::string out;
  char buffer[4096];
  isNull = false;
  const SQLSMALLINT cType = text ? SQL_C_CHAR : SQL_C_BINARY;
  // A text chunk ends with a terminating zero that is not part of the data.
  const std::size_t capacity = text ? sizeof buffer - 1 : sizeof buffer;
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc =
        SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column + 1), cType, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) break;
    Check(rc, "Read column " + columns_[static_cast<std::size_t>(column)].name, false);
    if (indicator == SQL_NULL_DATA) {
      isNull = true;
      return {};
    }
    std::size_t n;
    if (rc == SQL_SUCCESS_WITH_INFO &&
        (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(capacity)))
      n = capacity;
    else
      n = static_cast<std::size_t>(indicator);
    out.append(buffer, n);
    if (rc == SQL_SUCCESS) break;
  }
  return out;
}

std::string TOdbcStatement::GetText(int column, bool &isNull) {
  // A narrow connection reads the driver's bytes as they are, while a wide one converts from
  // UTF-16 to UTF-8.
  if (!connection_.WideText()) return GetBytes(column, true, isNull);
  return platform::Utf16ToUtf8(GetWide(column, isNull));
}

TValue TOdbcStatement::Get(int column, TFieldType type) {
  if (column < 0 || column >= ColumnCount()) throw EDatabaseError("Column index out of range");
  const auto col = static_cast<SQLUSMALLINT>(column + 1);
  SQLLEN indicator = 0;
  // Dates and times are read as text and then parsed; text that does not parse gives null rather
  // than an error.
  if (IsDateTimeType(type)) {
    bool isNull = false;
    std::string text = GetText(column, isNull);
    if (isNull) return {};
    auto d = TextToDateTime(text);
    return d ? TValue(*d) : TValue();
  }
  switch (StorageKindOf(type)) {
  case TStorageKind::Integer: {
    SQLBIGINT v = 0;
    // Fixed-size C types ignore the buffer length, so 0 is passed, and a null column shows only in
    // the indicator.
    SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_SBIGINT, &v, 0, &indicator);
    Check(rc, "Read column " + columns_[static_cast<std::size_t>(column)].name, false);
    if (indicator == SQL_NULL_DATA) return {};
    return TValue(static_cast<std::int64_t>(v));
  }
  case TStorageKind::Float: {
    double v = 0;
    SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_DOUBLE, &v, 0, &indicator);
    Check(rc, "Read column " + columns_[static_cast<std::size_t>(column)].name, false);
    if (indicator == SQL_NULL_DATA) return {};
    return TValue(v);
  }
  case TStorageKind::Boolean: {
    unsigned char v = 0;
    SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_BIT, &v, 0, &indicator);
    Check(rc, "Read column " + columns_[static_cast<std::size_t>(column)].name, false);
    if (indicator == SQL_NULL_DATA) return {};
    return TValue(v != 0);
  }
  case TStorageKind::Bytes: {
    bool isNull = false;
    std::string bytes = GetBytes(column, false, isNull);
    return isNull ? TValue() : TValue(std::move(bytes));
  }
  case TStorageKind::Text:
  default: {
    bool isNull = false;
    std::string text = GetText(column, isNull);
    return isNull ? TValue() : TValue(std::move(text));
  }
  }
}

// Uses a statement of its own, freed on return. The result is the driver's count of affected rows,
// or -1.
SQLLEN ExecuteSql(const THdbc &connection, std::string_view sql, const TSqlParams &params) {
  TOdbcStatement st(connection);
  st.Execute(sql, params);
  return st.RowCount();
}

} // namespace fendrel::db
