/*
 * Holds or checks one server row between an edit's read and its write. Select drops any earlier
 * hold and reads at most two rows of the key select. On PostgreSQL, Select first opens a
 * transaction on a companion connection and uses the dialect's locking select. Write either uses
 * the held transaction, or opens one and re-reads the row, requiring exactly one row equal to what
 * Select read. It then requires the change to affect one row and commits. Any failure rolls back,
 * and Release, also run on destruction, hands the companion back.
 */
#include "db/RecordLock.h"

#include "platform/TextCodec.h"

namespace fendrel::db {

TRecordLock::TRecordLock(THdbc &connection) : connection_(connection) {}

TRecordLock::~TRecordLock() { Release(); }

int TRecordLock::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (platform::EqualsNoCase(columns_[i].name, name)) return static_cast<int>(i);
  return -1;
}

void TRecordLock::Begin() {
  if (RowLocks()) {
    // A companion still present is reused; otherwise one is acquired.
    if (!companion_) companion_ = connection_.AcquireCompanion();
    companion_->SetAutoCommit(false);
  } else {
    // Takes the write lock at once, so that the check and the change see the same row.
    ExecuteSql(connection_, "BEGIN IMMEDIATE");
  }
  inTransaction_ = true;
}

void TRecordLock::Rollback() noexcept {
  if (inTransaction_) {
    try {
      if (RowLocks()) {
        // Errors are swallowed so that this can be noexcept; a companion that cannot roll back is
        // disconnected.
        if (companion_) companion_->Rollback();
      } else {
        ExecuteSql(connection_, "ROLLBACK");
      }
    } catch (const std::exception &) {
      // Nothing was committed; a connection that cannot roll back is not used again.
      if (companion_) companion_->Disconnect();
    }
  }
  // Both flags are cleared even when the rollback failed, so a later Release finds nothing to
  // undo.
  inTransaction_ = false;
  holding_ = false;
}

int TRecordLock::ReadRows(const TSqlText &select, std::vector<TOdbcColumn> &columns, TValues &firstRow) {
  TOdbcStatement st(TransactionConnection());
  st.Execute(RowLocks() ? connection_.Dialect().LockingSelect(select.sql) : select.sql, select.params);
  columns.clear();
  for (int i = 0; i < st.ColumnCount(); ++i)
    columns.push_back(st.Column(i));
  firstRow.clear();
  int rows = 0;
  // Two rows are enough to tell a single match from several; reading stops there.
  while (rows < 2 && st.Fetch()) {
    if (rows == 0)
      for (int i = 0; i < st.ColumnCount(); ++i)
        firstRow.push_back(st.Get(i));
    ++rows;
  }
  return rows;
}

int TRecordLock::Select(const TSqlText &keySelect) {
  Release();
  keySelect_ = keySelect;
  rowCount_ = 0;
  try {
    if (RowLocks()) Begin();
    rowCount_ = ReadRows(keySelect_, columns_, row_);
    // On SQLite the read ran outside any transaction, so holding_ stays false and Write checks the
    // row again.
    holding_ = RowLocks();
  } catch (const std::exception &) {
    Release();
    throw;
  }
  return rowCount_;
}

void TRecordLock::Write(const TSqlText &statement) {
  try {
    if (!holding_) {
      Begin();
      std::vector<TOdbcColumn> columns;
      TValues now;
      // A missing row, a duplicate row or any value that differs from the row read fails the
      // write.
      if (ReadRows(keySelect_, columns, now) != 1 || now != row_) throw EDatabaseError(kRecordChangedText);
    }
    TOdbcStatement st(TransactionConnection());
    st.Execute(statement.sql, statement.params);
    SQLLEN changed = st.RowCount();
    // The statement is closed before the commit.
    st.Close();
    if (changed != 1) throw EDatabaseError(kRecordChangedText);
    if (RowLocks())
      companion_->Commit();
    else
      ExecuteSql(connection_, "COMMIT");
    // The flag is cleared so that the Release below has nothing to roll back.
    inTransaction_ = false;
  } catch (const std::exception &) {
    Rollback();
    throw;
  }
  Release();
}

void TRecordLock::Release() {
  Rollback();
  if (companion_) connection_.ReleaseCompanion(std::move(companion_));
}

} // namespace fendrel::db
