/*
 * Reads an ODBC result forward, one row at a time, into row_. Execute closes any previous result
 * and runs the SQL text with its bound values on a new statement. First reads the first row, and
 * Next fetches each following one; ReadRow converts every column into a TValue by its read type.
 * Close resets both the forward reading and the static buffer state.
 */
#include "db/OEDataSet.h"

namespace fendrel::db {

void TOEDataSet::SetConnection(THdbc *connection) {
  // Setting the same connection keeps the open result; a different one closes it first, since the
  // statement was made on the old connection.
  if (connection == connection_) return;
  Close();
  connection_ = connection;
}

void TOEDataSet::Execute() {
  Close();
  if (!connection_) throw EDatabaseError("No connection");
  auto statement = std::make_unique<TOdbcStatement>(*connection_);
  statement->Execute(sql_.sql, sql_.params);
  // statement_ is set only once the statement has run without raising, so a failing statement
  // leaves the data set closed by the Close above.
  statement_ = std::move(statement);
  // Read types from an earlier result are dropped, so SetReadTypes has to come between Execute and
  // First to apply to the first row.
  readTypes_.clear();
  eof_ = false;
}

void TOEDataSet::First() {
  if (!statement_ || !row_.empty()) return;
  Next();
}

void TOEDataSet::Close() {
  statement_.reset();
  static_ = false;
  buffer_.clear();
  pos_ = 0;
  bof_ = true;
  state_ = ssBrowse;
  editRow_.clear();
  row_.clear();
  eof_ = true;
  rowError_ = false;
}

int TOEDataSet::FieldCount() const { return statement_ ? statement_->ColumnCount() : 0; }

const TOdbcColumn &TOEDataSet::Field(int index) const { return statement_->Column(index); }

int TOEDataSet::FieldIndex(std::string_view name) const {
  return statement_ ? statement_->ColumnIndex(name) : -1;
}

void TOEDataSet::Next() {
  if (!statement_ || eof_) return;
  if (!statement_->Fetch()) {
    eof_ = true;
    row_.clear();
    return;
  }
  ReadRow();
}

void TOEDataSet::ReadRow() {
  const int count = statement_->ColumnCount();
  row_.resize(static_cast<std::size_t>(count));
  rowError_ = false;
  for (int i = 0; i < count; ++i) {
    TFieldType type = static_cast<std::size_t>(i) < readTypes_.size() &&
                              readTypes_[static_cast<std::size_t>(i)] != ftUnknown
                          ? readTypes_[static_cast<std::size_t>(i)]
                          : statement_->Column(i).fieldType;
    try {
      row_[static_cast<std::size_t>(i)] = statement_->Get(i, type);
    } catch (const std::exception &e) {
      row_[static_cast<std::size_t>(i)] = TValue();
      // Only the first failing column's message is kept for the row.
      if (!rowError_) rowErrorText_ = e.what();
      rowError_ = true;
    }
  }
}

} // namespace fendrel::db
