// How edits, inserts and deletes of a TK9Table reach the server, one row at a time. The
// drivers offer no positioned updates through keyset cursors, so a post writes a
// parameterised UPDATE or INSERT by the table's key and a delete a DELETE by key. The row of
// an edit is held from the before-edit hook to the post or cancel by a TRecordLock.
//
// A change that would reach memory only while the server kept the old row (the row gone or
// its key not unique) is refused with an error, so that memory never silently differs from
// the server.
#include "core/Log.h"
#include "db/AuditFields.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/K9Table.h"
#include "db/KeyValues.h"
#include "db/RecordLock.h"
#include "platform/TextCodec.h"

namespace fendrel::db {

namespace {

constexpr const char *kRecordLocked = "Record locked in another session";
constexpr const char *kNoPrimaryIndex = "No primary index";
constexpr const char *kRecordDeleted = "Record deleted in another session";
constexpr const char *kKeyNotUnique = "Record key is not unique";

// Controls disabled for a scope, enabled again on every way out.
class TControlsOff {
public:
  explicit TControlsOff(TMemTable &table) : table_(table) { table_.DisableControls(); }
  ~TControlsOff() { table_.EnableControls(); }
  TControlsOff(const TControlsOff &) = delete;
  TControlsOff &operator=(const TControlsOff &) = delete;

private:
  TMemTable &table_;
};

// A field name as the system writes it into a statement: in brackets when it has a blank.
std::string WrittenName(std::string_view name) {
  return name.find(' ') != std::string_view::npos ? "[" + std::string(name) + "]" : std::string(name);
}

// A value in the written form of a statement.
std::string Literal(const TValue &value, TFieldType type) {
  if (value.IsNull()) return "NULL";
  std::string text = FieldValueText(value, type);
  return Cmdb_IsNumericType(type) ? text : QuotedSql(text);
}

// A memory value as the server column takes it. Texts go as they are, numbers and dates into
// a text column as their texts; a value the column cannot take raises, so that nothing else
// (an empty text, say) is written in its place.
TValue ServerValue(const TValue &value, const TFieldDef &field, const TOdbcColumn &column) {
  if (value.IsNull()) return {};
  // An empty large object clears the column.
  if (IsLargeObjectType(field.dataType) && IsLargeObjectType(column.fieldType) && value.IsText() &&
      value.Text().empty())
    return {};
  if (StorageKindOf(column.fieldType) == TStorageKind::Text &&
      StorageKindOf(field.dataType) != TStorageKind::Text)
    return TValue(FieldValueText(value, field.dataType));
  TValue out;
  if (!ConvertToFieldType(value, column.fieldType, out))
    throw EDatabaseError("'" + FieldValueText(value, field.dataType) + "' is not a valid value for field '" +
                         field.name + "'");
  return out;
}

// The key: the primary index definition (the last one when several are primary), else the
// first unique one.
const TIndexDef *KeyIndex(const std::vector<TIndexDef> &defs) {
  const TIndexDef *primary = nullptr;
  const TIndexDef *unique = nullptr;
  for (const TIndexDef &def : defs) {
    if (def.options & ixPrimary) primary = &def;
    if (!unique && (def.options & ixUnique)) unique = &def;
  }
  return primary ? primary : unique;
}

void AppendSql(TSqlText &to, const TSqlText &piece) {
  to.text += piece.text;
  to.sql += piece.sql;
  to.params.insert(to.params.end(), piece.params.begin(), piece.params.end());
}

} // namespace

// ---- Key select -----------------------------------------------------------------------------

bool TK9Table::WritesToServer() const {
  // Cheapest first: the hooks run for every row a load copies.
  return activity_ != TTableActivity::Loading && tabPolicy_ != toco_memory_memory && !BaseTableName().empty();
}

std::string TK9Table::ServerColumnName(const std::string &field) const {
  for (const TOdbcColumn &c : serverColumns_)
    if (platform::EqualsNoCase(c.name, field)) return c.name;
  return field;
}

std::optional<TSqlText> TK9Table::KeyCondition() const {
  if (!tableInfo_) return std::nullopt;
  const TIndexDef *key = KeyIndex(IndexDefs());
  if (!key) throw EDatabaseError(kNoPrimaryIndex);
  const TSqlDialect &dialect = oeData_.Connection() ? oeData_.Connection()->Dialect() : TSqlDialect();
  TSqlText condition;
  bool first = true;
  for (const std::string &name : SplitFieldNames(key->fields)) {
    int f = FieldIndex(name);
    if (f < 0) throw EDatabaseError("Field '" + name + "' not found");
    const TFieldDef &def = FieldDefAt(f);
    const TValue &value = GetValue(f);
    std::string text = FieldValueText(value, def.dataType);
    condition.Add(first ? " where (" : " AND (");
    condition.AddName(WrittenName(name), dialect.QuoteName(ServerColumnName(def.name)));
    condition.Add(" = ");
    if (Cmdb_IsNumericType(def.dataType))
      condition.AddValue(text, {value, def.dataType});
    else
      condition.AddValue(QuotedSql(text), {TValue(text), def.dataType});
    condition.Add(")");
    first = false;
  }
  return condition;
}

TSqlText TK9Table::BuildKeySelect() const {
  std::optional<TSqlText> condition = KeyCondition();
  if (!condition) return {};
  TSqlText select = SelectFrom("SELECT TOP 2 * FROM ");
  AppendSql(select, *condition);
  return select;
}

void TK9Table::ReleaseEdit() noexcept {
  lock_.reset();
  keyCondition_ = {};
  inserting_ = false;
  oeData_.Close();
}

void TK9Table::ResetSameTableQueries() {
  TDbConnections &c = DbConnections();
  if (!NetAndLocalConnectionsExist()) return;
  THdbc *local = c.DefaultLocConnection ? c.DefaultLocConnection : &c.BvHdbcLoc;
  if (oeData_.Connection() == local) return;
  const std::string base = BaseTableName();
  for (TK9Table *other : OpenTables())
    if (other != this && other->Active() && other->BaseTableName() == base) other->ForgetLoadedQueries();
}

// ---- Edit -----------------------------------------------------------------------------------

void TK9Table::DoBeforeEdit() {
  if (!WritesToServer()) {
    TMemTable::DoBeforeEdit();
    return;
  }
  ReleaseEdit();
  std::optional<TSqlText> condition = KeyCondition();
  if (!condition) throw EDatabaseError(kRecordLocked);
  TSqlText keySelect = SelectFrom("SELECT TOP 2 * FROM ");
  AppendSql(keySelect, *condition);
  THdbc *connection = oeData_.Connection();
  if (!connection) throw EDatabaseError("No connection");
  auto lock = std::make_unique<TRecordLock>(*connection);
  int rows = 0;
  try {
    rows = lock->Select(keySelect);
  } catch (const std::exception &e) {
    throw EDatabaseError(e.what());
  }
  // Editing a row the server does not have once would change memory only.
  if (rows != 1) throw EDatabaseError(rows == 0 ? kRecordDeleted : kKeyNotUnique);
  oeData_.SetSql(keySelect);
  oeData_.Settings() = {ocValues, ocKeyset, 1, false};
  lock_ = std::move(lock);
  keyCondition_ = std::move(*condition);
  const TTableActivity saved = activity_;
  activity_ = TTableActivity::EditLocked;
  try {
    TMemTable::DoBeforeEdit();
  } catch (...) {
    activity_ = saved;
    ReleaseEdit();
    throw;
  }
}

void TK9Table::DoAfterEdit() {
  TMemTable::DoAfterEdit();
  if (activity_ == TTableActivity::EditLocked) activity_ = TTableActivity::Idle;
}

// ---- Insert ---------------------------------------------------------------------------------

void TK9Table::DoBeforeInsert() {
  if (WritesToServer() && activity_ != TTableActivity::MasterReload) {
    ReleaseEdit();
    try {
      // The server table's columns, as a new row will be written into them. The statement is
      // not kept open: on SQLite an open read would hold the file against other writers.
      oeData_.SetSql(SelectFrom("SELECT TOP 1 * FROM "));
      oeData_.Settings() = {ocValues, ocKeyset, 1, false};
      oeData_.Execute();
      serverColumns_.clear();
      for (int i = 0; i < oeData_.FieldCount(); ++i)
        serverColumns_.push_back(oeData_.Field(i));
      oeData_.Close();
      inserting_ = true;
    } catch (const std::exception &e) {
      oeData_.Close();
      std::string message = e.what();
      throw EDatabaseError(message.empty() ? kRecordLocked : message);
    }
  }
  TMemTable::DoBeforeInsert();
}

void TK9Table::DoAfterInsert() {
  if (!DbEnvironment().terminating) TMemTable::DoAfterInsert();
}

// ---- Post -----------------------------------------------------------------------------------

void TK9Table::SetNullKeyFieldsEmpty() {
  for (const std::string &name : CurrentIndexFields()) {
    int f = FieldIndex(name);
    if (f < 0 || !GetValue(f).IsNull()) continue;
    switch (FieldDefAt(f).dataType) {
    case ftString:
      LoadFieldValue(f, TValue(""));
      break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
      LoadFieldValue(f, TValue(0));
      break;
    case ftFloat:
      LoadFieldValue(f, TValue(0.0));
      break;
    default:
      break;
    }
  }
}

void TK9Table::CopyIdentityValues(const std::vector<std::string> &columns, const TValues &values) {
  for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
    int f = FieldIndex(columns[i]);
    if (f >= 0) LoadFieldValue(f, TValue(values[i]));
  }
}

void TK9Table::PostEdit() {
  if (Modified()) StampAuditFields(*this, false, DbEnvironment().Clock().Now());
  SetNullKeyFieldsEmpty();
  const TSqlDialect &dialect = oeData_.Connection()->Dialect();
  TSqlText update = SelectFrom("UPDATE ");
  bool any = false;
  const std::vector<TOdbcColumn> &columns = lock_->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TOdbcColumn &column = columns[i];
    int f = FieldIndex(column.name);
    if (f < 0) continue;
    const TFieldDef &def = FieldDefAt(f);
    if (def.dataType == ftAutoInc) continue;
    TValue value = ServerValue(GetValue(f), def, column);
    // Only what differs from the row as read is written.
    if (i < lock_->Row().size() && value == lock_->Row()[i]) continue;
    update.Add(any ? ", " : " SET ");
    update.AddName(WrittenName(column.name), dialect.QuoteName(column.name));
    update.Add(" = ").AddValue(Literal(value, column.fieldType), {value, column.fieldType});
    any = true;
  }
  if (any) {
    AppendSql(update, keyCondition_);
    lock_->Write(update);
  }
  ReleaseEdit();
  ResetSameTableQueries();
}

void TK9Table::PostInsert() {
  StampAuditFields(*this, true, DbEnvironment().Clock().Now());
  SetNullKeyFieldsEmpty();
  THdbc &connection = *oeData_.Connection();
  const TSqlDialect &dialect = connection.Dialect();
  auto isIdentity = [&](const std::string &name) {
    for (const std::string &id : identityColumns_)
      if (platform::EqualsNoCase(id, name)) return true;
    return false;
  };
  TSqlText names, values;
  std::vector<std::string> generated; // identity columns whose values come back
  for (const TOdbcColumn &column : serverColumns_) {
    int f = FieldIndex(column.name);
    if (f < 0) continue;
    const TFieldDef &def = FieldDefAt(f);
    const bool identity = isIdentity(column.name);
    if (identity && hasAutoIncFields_) generated.push_back(column.name);
    if (def.dataType == ftAutoInc || (identity && GetValue(f).IsNull())) continue;
    TValue value = ServerValue(GetValue(f), def, column);
    const char *separator = names.text.empty() ? "" : ", ";
    names.Add(separator).AddName(WrittenName(column.name), dialect.QuoteName(column.name));
    values.Add(separator).AddValue(Literal(value, column.fieldType), {value, column.fieldType});
  }
  TSqlText insert = SelectFrom("INSERT INTO ");
  if (names.text.empty()) {
    insert.Add(" DEFAULT VALUES");
  } else {
    AppendSql(insert.Add(" ("), names);
    AppendSql(insert.Add(") VALUES ("), values);
    insert.Add(")");
  }
  const bool returning = !generated.empty() && dialect.Engine() == TSqlEngine::PostgreSQL;
  if (returning) {
    insert.Add(" RETURNING ");
    for (std::size_t i = 0; i < generated.size(); ++i)
      insert.Add(i ? ", " : "").AddName(WrittenName(generated[i]), dialect.QuoteName(generated[i]));
  }
  TValues identities;
  {
    TOdbcStatement st(connection);
    st.Execute(insert.sql, insert.params);
    if (returning && st.Fetch())
      for (int i = 0; i < st.ColumnCount(); ++i)
        identities.push_back(st.Get(i));
  }
  if (!generated.empty() && dialect.Engine() == TSqlEngine::SQLite) {
    // The one identity column SQLite knows is the row id.
    TOdbcStatement st(connection);
    st.Execute("SELECT last_insert_rowid()");
    if (st.Fetch()) identities.push_back(st.Get(0, ftInteger));
    generated.resize(1);
  }
  CopyIdentityValues(generated, identities);
  inserting_ = false;
  ResetSameTableQueries();
}

void TK9Table::DoBeforePost() {
  TMemTable::DoBeforePost();
  if (!WritesToServer()) return;
  if (State() == dsInsert && inserting_)
    PostInsert();
  else if (State() == dsEdit && lock_ && lock_->RowCount() == 1)
    PostEdit();
}

void TK9Table::DoAfterPost() {
  if (activity_ == TTableActivity::Loading) return;
  if (WritesToServer()) WriteServerChangeStamp(DbEnvironment().Clock().Now());
  TMemTable::DoAfterPost();
}

// ---- Delete and cancel ----------------------------------------------------------------------

void TK9Table::DoBeforeDelete() {
  if (!WritesToServer()) {
    TMemTable::DoBeforeDelete();
    return;
  }
  TControlsOff controlsOff(*this);
  // Deleting during an edit gives the edit up; the row is found by its key as read.
  std::optional<TSqlText> condition;
  if (lock_)
    condition = keyCondition_;
  else
    condition = KeyCondition();
  ReleaseEdit();
  if (!condition) throw EDatabaseError(kRecordLocked);
  THdbc *connection = oeData_.Connection();
  if (!connection) throw EDatabaseError(kRecordLocked);
  TSqlText keySelect = SelectFrom("SELECT TOP 2 * FROM ");
  AppendSql(keySelect, *condition);
  TSqlText statement = SelectFrom("DELETE FROM ");
  AppendSql(statement, *condition);
  int rows = 0;
  try {
    TRecordLock lock(*connection);
    rows = lock.Select(keySelect);
    if (rows == 1) lock.Write(statement);
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": row not deleted: " + e.what());
    throw EDatabaseError(kRecordLocked);
  }
  // A row the server no longer has simply leaves memory; a key that is not unique would
  // leave the server's rows behind.
  if (rows == 2) throw EDatabaseError(kKeyNotUnique);
  TMemTable::DoBeforeDelete();
}

void TK9Table::DoAfterDelete() {
  if (!WritesToServer()) {
    TMemTable::DoAfterDelete();
    return;
  }
  ResetSameTableQueries();
  TMemTable::DoAfterDelete();
  WriteServerChangeStamp(DbEnvironment().Clock().Now());
}

void TK9Table::DoAfterCancel() {
  // A row the loader gives up is no edit of the server's, and its inner data set is still
  // reading.
  if (activity_ != TTableActivity::Loading) ReleaseEdit();
  TMemTable::DoAfterCancel();
}

} // namespace fendrel::db
