/*
 * Runs a query's SQL text once at open and, when the text returns rows, copies its whole result
 * into the memory table. DoBeforeOpen executes the text on the inner ODBC data set, decides
 * whether rows come back and builds field definitions from the result's columns. The memory table
 * then opens, and DoAfterOpen walks the inner result into memory rows and closes the inner
 * statement. The connection is resolved on each run: the inner data set's own connection first,
 * then the alias's, then the default network connection. OpenOdbcQuery is a separate path that
 * leaves the rows on the inner data set.
 */
#include "db/K9Query.h"

#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/SqlScan.h"
#include "platform/TextCodec.h"

#include <cctype>

namespace fendrel::db {

namespace {

// The hourglass waits this long before it shows.
constexpr std::int64_t kSqlWaitCursorMs = 400;

// Joins the lines with '\n' and adds no trailing break, so SQLText() and the comparison in SetSQL
// use the same form.
std::string JoinLines(const std::vector<std::string> &lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

} // namespace

bool IsRowReturningSql(std::string_view sql) {
  std::size_t i = SkipSqlBlanksAndComments(sql, 0);
  while (i < sql.size() && sql[i] == '(')
    i = SkipSqlBlanksAndComments(sql, i + 1);
  std::size_t end = i;
  while (end < sql.size() && IsSqlWordChar(sql[end]))
    ++end;
  std::string_view first = sql.substr(i, end - i);
  if (platform::EqualsNoCase(first, "SELECT")) return true;
  if (!platform::EqualsNoCase(first, "WITH")) return false;
  // The statement after the common table expressions: the first outer-level keyword that
  // starts one.
  for (const TSqlWord &w : OuterSqlWords(sql, end)) {
    const std::string_view word = sql.substr(w.begin, w.end - w.begin);
    if (platform::EqualsNoCase(word, "SELECT")) return true;
    for (std::string_view other : {"INSERT", "UPDATE", "DELETE", "MERGE"})
      if (platform::EqualsNoCase(word, other)) return false;
  }
  return false;
}

TK9Query::TK9Query(std::string name) : TMemTable(std::move(name)) {}

TK9Query::~TK9Query() { oeQuery_.Close(); }

// A closed query only stores the alias. An open one is closed first and reopened afterwards, so
// the text runs again. An alias with no connection leaves the inner data set's connection as it
// was.
void TK9Query::SetDatabaseName(const std::string &alias) {
  const bool wasActive = Active();
  if (wasActive) Close();
  databaseName_ = alias;
  if (THdbc *connection = Cmdb_HdbcByAlias(alias)) oeQuery_.SetConnection(connection);
  if (wasActive) Open();
}

void TK9Query::SetSQL(const std::vector<std::string> &lines) {
  // The comparison uses the joined text, so lines ["a","b"] and ["a\nb"] count as the same text
  // and the stored lines stay unchanged.
  if (JoinLines(lines) == SQLText()) return;
  sql_ = lines;
}

std::string TK9Query::SQLText() const { return JoinLines(sql_); }

// Splits at CRLF, CR or LF, each counting as one break. A final break adds no empty last line:
// "a\r\nb\r\n" gives ["a","b"], while an empty text gives [""].
void TK9Query::SetSQLText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    if (start == text.size()) break;
  }
  SetSQL(lines);
}

THdbc *TK9Query::QueryConnection() const {
  // Once the inner data set holds a connection, neither the alias nor the default is consulted.
  if (oeQuery_.Connection()) return oeQuery_.Connection();
  if (THdbc *connection = Cmdb_HdbcByAlias(databaseName_)) return connection;
  return DbConnections().DefaultNetConnection;
}

void TK9Query::OpenOdbcQuery() {
  oeQuery_.Close();
  THdbc *connection = QueryConnection();
  if (!connection) throw EDatabaseError("No connection");
  oeQuery_.SetConnection(connection);
  oeQuery_.SetSql(TSqlText::Plain(SQLText()));
  oeQuery_.Open();
}

// Executes the statement before TMemTable::DoBeforeOpen runs, so the field definitions are already
// in place for it. Controls are disabled only if they were not disabled already, and re-enabled
// under the same condition, so an outer DisableControls stays in force.
void TK9Query::DoBeforeOpen() {
  const bool wasDisabled = ControlsDisabled();
  if (!wasDisabled) DisableControls();
  hasLargeObjects_ = false;
  returnsRows_ = false;
  FieldDefs().clear();
  const std::string text = SQLText();
  std::string failure;
  try {
    oeQuery_.Close();
    THdbc *connection = QueryConnection();
    if (!connection) throw EDatabaseError("No connection");
    oeQuery_.SetConnection(connection);
    // The text runs once, as written. A SELECT's structure is read from the executed
    // statement before any row is fetched; any other statement has done its work.
    returnsRows_ = IsRowReturningSql(text);
    oeQuery_.SetSql(TSqlText::Plain(text));
    oeQuery_.Execute();
    // A SELECT that gives no result (SELECT ... INTO) has nothing to read either.
    if (oeQuery_.FieldCount() == 0) returnsRows_ = false;
    if (returnsRows_) {
      for (int i = 0; i < oeQuery_.FieldCount(); ++i) {
        const TOdbcColumn &column = oeQuery_.Field(i);
        TFieldDef def;
        def.name = column.name;
        def.dataType = column.fieldType;
        // Column sizes are capped at 1<<30 (1073741824) so that the cast to int cannot overflow.
        def.size = static_cast<int>(std::min<SQLULEN>(column.size, 1u << 30));
        if (IsLargeObjectType(def.dataType)) hasLargeObjects_ = true;
        FieldDefs().push_back(std::move(def));
      }
      // Large-object results get a read-only keyset cursor with 1 as the third setting; all others
      // get a read-only static cursor with 100.
      oeQuery_.Settings() = hasLargeObjects_ ? TOEStatementSettings{ocReadOnly, ocKeyset, 1, false}
                                             : TOEStatementSettings{ocReadOnly, ocStatic, 100, false};
    } else {
      oeQuery_.Close();
    }
  } catch (const std::exception &e) {
    // Every failure, including a missing connection, leaves no fields and no open inner statement.
    // An empty what() is replaced so that the failure check below still fires.
    failure = e.what();
    if (failure.empty()) failure = "error";
    oeQuery_.Close();
    FieldDefs().clear();
    returnsRows_ = false;
  }
  if (!wasDisabled) EnableControls();
  // The server's words and the text go to the log, while callers see only kInvalidQueryText.
  // Controls have already been re-enabled by this point.
  if (!failure.empty()) {
    core::LogLine(Name() + ": " + failure + ": " + text);
    throw EDatabaseError(kInvalidQueryText);
  }
  // Also reached for statements that return no rows; the memory table then opens with no field
  // definitions.
  TMemTable::DoBeforeOpen();
}

// Appends one memory row per inner row. Status panel 4 is cleared at the start. The wait cursor
// appears once loading has run longer than 400 ms, and the saved cursor is restored only if it was
// changed.
void TK9Query::CopyRows() {
  TDbEnvironment &env = DbEnvironment();
  const int savedCursor = env.screenCursor;
  bool cursorChanged = false;
  DisableControls();
  IDbClock &clock = env.Clock();
  const std::int64_t start = clock.MillisecondsOfDay();
  if (env.statusText) env.statusText(4, "");
  try {
    // The fields were made from the inner columns in their order.
    const int columns = std::min(oeQuery_.FieldCount(), FieldCount());
    oeQuery_.First();
    while (!oeQuery_.Eof()) {
      if (!cursorChanged && clock.MillisecondsOfDay() - start > kSqlWaitCursorMs) {
        env.SetScreenCursor(crSQLWait);
        cursorChanged = true;
      }
      // A row with an error is logged but still appended; its values go through the same per-field
      // handling below.
      if (oeQuery_.RowError())
        core::LogLine(Name() + ": " + oeQuery_.RowErrorText() + "; the value is left empty");
      Append();
      for (int i = 0; i < columns; ++i) {
        // A value that cannot be loaded is logged and replaced by an empty TValue, so one bad
        // value does not stop the load.
        try {
          LoadFieldValue(i, std::move(oeQuery_.Value(i)));
        } catch (const std::exception &e) {
          core::LogLine(Name() + ": " + e.what() + "; the value is left empty");
          LoadFieldValue(i, TValue());
        }
      }
      Post();
      oeQuery_.Next();
    }
  } catch (...) {
    // Any other failure drops the half-built row, closes the inner statement, restores controls
    // and cursor, and then passes the exception on to the caller of the open.
    Cancel();
    oeQuery_.Close();
    EnableControls();
    if (cursorChanged) env.SetScreenCursor(savedCursor);
    throw;
  }
  // Every row is in memory; a statement left open would hold SQLite's file against writers.
  oeQuery_.Close();
  First();
  EnableControls();
  if (cursorChanged) env.SetScreenCursor(savedCursor);
}

void TK9Query::DoAfterOpen() {
  // Statements that return no rows already ran in DoBeforeOpen, so there is nothing to fetch.
  if (returnsRows_) CopyRows();
}

void TK9Query::DoAfterClose() {
  oeQuery_.Close();
  TMemTable::DoAfterClose();
}

} // namespace fendrel::db
