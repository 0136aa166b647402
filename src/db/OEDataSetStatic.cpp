// The static mode of TOEDataSet: the whole result in a buffer, moves both ways, locate, and
// edits written back to the result's base table by key with bound values.
#include "db/CmdbTableInfo.h"
#include "db/DbConnections.h"
#include "db/DbError.h"
#include "db/K9Table.h"
#include "db/OEDataSet.h"
#include "db/SqlDialect.h"
#include "platform/TextCodec.h"

#include <cctype>

namespace fendrel::db {

namespace {

// Folds letter case so that table names and located texts compare regardless of case.
std::string Upper(std::string_view text) { return platform::Utf8Upper(text); }

// The one table after FROM of a plain SELECT ("SELECT ... FROM name [alias] [WHERE|ORDER|GROUP
// ...]"); empty for a join, a list of tables or a sub-select.
std::string SingleFromTable(std::string_view sql) {
  // Keywords are searched in an upper-case copy, while the name itself is cut from sql, so its
  // letter case is kept. A second " FROM " (a sub-select or a union) yields no table.
  const std::string upper = platform::AsciiUpper(sql);
  const std::size_t from = upper.find(" FROM ");
  if (from == std::string::npos || upper.find(" FROM ", from + 1) != std::string::npos) return {};
  // The six characters skip " FROM ".
  std::size_t i = from + 6;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
    ++i;
  std::string name;
  // A name in double quotes or brackets is taken without them, spaces included; an unclosed one
  // yields no table.
  if (i < sql.size() && (sql[i] == '"' || sql[i] == '[')) {
    const char close = sql[i] == '"' ? '"' : ']';
    const std::size_t end = sql.find(close, i + 1);
    if (end == std::string_view::npos) return {};
    name = std::string(sql.substr(i + 1, end - i - 1));
    i = end + 1;
  } else {
    // A bare name takes letters, digits, '_' and '.', so a schema prefix stays part of it. For
    // "SELECT * FROM Orders o WHERE id = 1", name is Orders and rest is " O WHERE ID = 1".
    while (i < sql.size() &&
           (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '.'))
      name += sql[i++];
  }
  const std::string rest = upper.substr(std::min(i, upper.size()));
  // A comma before WHERE marks a list of tables, and so does any comma when there is no WHERE:
  // "FROM a, b" yields no table.
  if (rest.find(',') != std::string::npos && rest.find(',') < rest.find(" WHERE ")) return {};
  // A JOIN after the name, or a '(' right after FROM, yields no table.
  if (rest.find(" JOIN ") != std::string::npos || rest.find('(') == 0) return {};
  return name;
}

} // namespace

// Rows are read through Next, so a value that cannot be read is buffered as null, and RowError
// keeps only the state of the last row read. The base table is resolved while the statement is
// still open, because that asks the driver about the result's columns.
void TOEDataSet::OpenStatic() {
  Execute();
  static_ = true;
  buffer_.clear();
  for (;;) {
    Next();
    if (eof_) break;
    buffer_.push_back(row_);
  }
  ResolveBaseTable();
  pos_ = 0;
  StaticFirst();
}

void TOEDataSet::ResolveBaseTable() {
  baseTable_.clear();
  columnBaseTables_.clear();
  if (statement_) {
    // Driver column numbers are 1-based. A column whose base table the driver cannot give gets an
    // empty entry, so positions stay aligned with the result.
    for (int i = 0; i < statement_->ColumnCount(); ++i) {
      SQLCHAR name[256] = {0};
      SQLSMALLINT length = 0;
      if (SQL_SUCCEEDED(SQLColAttribute(statement_->Handle(), static_cast<SQLUSMALLINT>(i + 1),
                                        SQL_DESC_BASE_TABLE_NAME, name, sizeof name, &length, nullptr)))
        columnBaseTables_.emplace_back(reinterpret_cast<const char *>(name));
      else
        columnBaseTables_.emplace_back();
    }
  }
  std::string table;
  // There is one base table only when every column names the same table, ignoring case: Orders and
  // ORDERS give Orders. A column with an empty name, or a second table, falls back to parsing the
  // SQL text.
  bool one = !columnBaseTables_.empty();
  for (const std::string &t : columnBaseTables_) {
    if (t.empty()) {
      one = false;
      break;
    }
    if (table.empty())
      table = t;
    else if (Upper(t) != Upper(table))
      one = false;
  }
  baseTable_ = one ? table : SingleFromTable(sql_.sql);
}

// Keys come first from TAB_Primary in the catalogue row found by FindKey on the TAB_Tabella index
// with the upper-cased table name, then from the driver's primary key. A key missing from the
// result gives none, which blocks editing. The lookup runs again on every call.
std::vector<std::string> TOEDataSet::KeyFields() const {
  std::vector<std::string> keys;
  if (baseTable_.empty() || !connection_) return keys;
  if (TK9Table *dbTables = DbConnections().Db_Tables; dbTables && dbTables->Active() &&
                                                      Cmdb_SetIndex(*dbTables, "TAB_Tabella") &&
                                                      dbTables->FindKey({TValue(Upper(baseTable_))})) {
    if (TField primary = dbTables->FindField("TAB_Primary")) Cmdb_SplitKeyFields(primary.AsString(), keys);
  }
  if (keys.empty()) keys = connection_->PrimaryKeys(baseTable_);
  for (const std::string &key : keys)
    if (FieldIndex(key) < 0) return {}; // a key the result does not carry
  return keys;
}

// The checks run in this order, so the message names the first missing requirement; only a data
// set opened by OpenStatic can be edited.
void TOEDataSet::CheckEditable() const {
  if (!static_ || !statement_) throw EDatabaseError("Dataset not open");
  if (baseTable_.empty()) throw EDatabaseError("No single base table");
  if (KeyFields().empty()) throw EDatabaseError("No primary index");
}

// Copies the current buffered row into row_, so Value and CurrentValue read the static position.
// pos_ must lie inside the buffer whenever the buffer is not empty.
void TOEDataSet::SyncRow() {
  if (buffer_.empty()) {
    row_.clear();
    return;
  }
  row_ = buffer_[pos_];
}

void TOEDataSet::StaticFirst() {
  pos_ = 0;
  bof_ = true;
  eof_ = buffer_.empty();
  SyncRow();
}

// Last sits on a row yet sets Eof, just as First sets Bof; Bof is false after Last only when there
// is a row.
void TOEDataSet::StaticLast() {
  pos_ = buffer_.empty() ? 0 : buffer_.size() - 1;
  eof_ = true;
  bof_ = buffer_.empty();
  SyncRow();
}

// At the last row, Next does not move and only sets Eof; Prior likewise only sets Bof at the first
// row. Each clears the other flag only when it actually moves.
void TOEDataSet::StaticNext() {
  if (pos_ + 1 < buffer_.size()) {
    ++pos_;
    bof_ = false;
  } else {
    eof_ = true;
  }
  SyncRow();
}

void TOEDataSet::StaticPrior() {
  if (pos_ > 0 && !buffer_.empty()) {
    --pos_;
    eof_ = false;
  } else {
    bof_ = true;
  }
  SyncRow();
}

// Field names are upper-cased and split, and an unknown field raises before any row is compared. A
// field with no value matches every row, since its empty prefix always compares equal. Fields
// "NAME;CITY" with values {"ro"} match the first row whose NAME begins with RO, whatever its CITY.
// The search always starts at the first buffered row.
bool TOEDataSet::Locate(const std::string &fields, const std::vector<std::string> &values) {
  std::vector<std::string> names;
  Cmdb_SplitKeyFields(Upper(fields), names);
  std::vector<int> indexes;
  for (const std::string &name : names) {
    const int index = FieldIndex(name);
    if (index < 0) throw EDatabaseError("Field '" + name + "' not found");
    indexes.push_back(index);
  }
  for (std::size_t r = 0; r < buffer_.size(); ++r) {
    bool match = true;
    for (std::size_t k = 0; k < indexes.size() && match; ++k) {
      const std::string value = k < values.size() ? Upper(values[k]) : std::string();
      const std::string text = Upper(buffer_[r][static_cast<std::size_t>(indexes[k])].ToText());
      match = text.compare(0, value.size(), value) == 0;
    }
    if (!match) continue;
    pos_ = r;
    bof_ = eof_ = false;
    SyncRow();
    return true;
  }
  return false;
}

const TValue *TOEDataSet::CurrentValue(int field) const {
  // Browsing reads the fetched row, while editing and inserting read the edit buffer, so callers
  // see unposted changes.
  const TValues &row = state_ == ssBrowse ? row_ : editRow_;
  if (field < 0 || static_cast<std::size_t>(field) >= row.size()) return nullptr;
  return &row[static_cast<std::size_t>(field)];
}

void TOEDataSet::SetCurrentValue(int field, const TValue &value) {
  if (state_ == ssBrowse) throw EDatabaseError("Dataset not in edit or insert mode");
  if (field < 0 || static_cast<std::size_t>(field) >= editRow_.size())
    throw EDatabaseError("Field not found");
  editRow_[static_cast<std::size_t>(field)] = value;
}

void TOEDataSet::Edit() {
  CheckEditable();
  if (buffer_.empty()) throw EDatabaseError("No current record");
  // A copy, which Post compares with the buffered row to find the changed columns.
  editRow_ = buffer_[pos_];
  state_ = ssEdit;
}

void TOEDataSet::Append() {
  CheckEditable();
  // An insert starts with every column null, and Post leaves null columns out of the INSERT.
  editRow_.assign(static_cast<std::size_t>(FieldCount()), TValue());
  state_ = ssInsert;
}

// Appends " WHERE k1 = ? AND k2 = ?" to condition and returns the matching values from row in the
// same order. Relies on KeyFields having checked that each key is a result column.
TSqlParams TOEDataSet::KeyParams(const TValues &row, const std::vector<std::string> &keys,
                                 std::string &condition) const {
  const TSqlDialect &dialect = connection_->Dialect();
  TSqlParams params;
  for (const std::string &key : keys) {
    const int f = FieldIndex(key);
    condition += condition.empty() ? " WHERE " : " AND ";
    condition += dialect.QuoteName(Field(f).name) + " = ?";
    params.push_back({row[static_cast<std::size_t>(f)], Field(f).fieldType});
  }
  return params;
}

void TOEDataSet::Delete() {
  CheckEditable();
  if (buffer_.empty()) throw EDatabaseError("No current record");
  std::string condition;
  // The key values come from the buffered row, as read or as last posted.
  const TSqlParams params = KeyParams(buffer_[pos_], KeyFields(), condition);
  const std::string sql = "DELETE FROM " + connection_->Dialect().QuoteName(baseTable_) + condition;
  // Exactly one deleted row is required; zero or several raise, and the buffer is left unchanged.
  if (ExecuteSql(*connection_, sql, params) != 1)
    throw EDatabaseError("Record not found or changed by another user");
  buffer_.erase(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
  // Deleting the last row steps back: with 3 rows and pos_ 2, 2 rows remain and pos_ becomes 1.
  // pos_ stays 0 when the buffer empties.
  if (pos_ >= buffer_.size() && pos_ > 0) --pos_;
  eof_ = buffer_.empty();
  SyncRow();
}

void TOEDataSet::Post() {
  if (state_ == ssBrowse) return;
  CheckEditable();
  const TSqlDialect &dialect = connection_->Dialect();
  const std::string table = dialect.QuoteName(baseTable_);
  TSqlParams params;
  // Only columns whose value differs from the buffered row go into the SET list. Their values come
  // first in params, then the key values, following the order of the ? marks.
  if (state_ == ssEdit) {
    std::string sets;
    const TValues &old = buffer_[pos_];
    for (int f = 0; f < FieldCount(); ++f) {
      if (editRow_[static_cast<std::size_t>(f)] == old[static_cast<std::size_t>(f)]) continue;
      sets += sets.empty() ? " SET " : ", ";
      sets += dialect.QuoteName(Field(f).name) + " = ?";
      params.push_back({editRow_[static_cast<std::size_t>(f)], Field(f).fieldType});
    }
    // When no column changed, no statement runs, yet the buffer still takes the edit row below.
    if (!sets.empty()) {
      std::string condition;
      // The WHERE uses the old row's key values, so a row whose key column was edited is still
      // found.
      const TSqlParams keys = KeyParams(old, KeyFields(), condition);
      params.insert(params.end(), keys.begin(), keys.end());
      if (ExecuteSql(*connection_, "UPDATE " + table + sets + condition, params) != 1)
        throw EDatabaseError("Record not found or changed by another user");
    }
    buffer_[pos_] = editRow_;
  } else {
    std::string names, marks;
    for (int f = 0; f < FieldCount(); ++f) {
      if (editRow_[static_cast<std::size_t>(f)].IsNull()) continue;
      names += (names.empty() ? "" : ", ") + dialect.QuoteName(Field(f).name);
      marks += marks.empty() ? "?" : ", ?";
      params.push_back({editRow_[static_cast<std::size_t>(f)], Field(f).fieldType});
    }
    // The inserted row goes to the end of the buffer rather than into the result's order, and it
    // becomes current.
    ExecuteSql(*connection_, "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", params);
    buffer_.push_back(editRow_);
    pos_ = buffer_.size() - 1;
    bof_ = eof_ = false;
  }
  // This line is reached only when the statement succeeded. An exception leaves the state and the
  // edit buffer as they were, so the caller can correct them and Post again, or Cancel.
  state_ = ssBrowse;
  editRow_.clear();
  SyncRow();
}

// Discards the edit buffer and shows the buffered row again; this also holds after Append, which
// never moved pos_.
void TOEDataSet::Cancel() {
  state_ = ssBrowse;
  editRow_.clear();
  SyncRow();
}

} // namespace fendrel::db
