// The server row of one edit or delete of a TK9Table, held from the before-edit (or
// before-delete) hook until the post, cancel or delete, as the engine allows:
//
// - PostgreSQL locks rows: the key select runs with FOR UPDATE NOWAIT in a transaction of a
//   connection of its own (a companion of the table's connection), so the shared connection
//   keeps serving loads and change stamps, and a statement failing there cannot abort the
//   edit's transaction. A row another session holds makes the select fail with the server's
//   message. The change is written in the same transaction and committed.
// - SQLite locks whole files, so nothing is held during the edit: the row is remembered as
//   read, and the write first checks, inside an immediate transaction, that the row still
//   holds those values (another writer's change fails the post).
//
// Whenever the hold was lost (a failed write rolled the transaction back), the next write
// checks the row the same way before changing it. Used by the editing hooks of TK9Table.
#pragma once

#include "db/Odbc.h"
#include "db/SqlText.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::db {

// The error of a write that finds the row changed (or gone) since it was read.
inline constexpr const char *kRecordChangedText = "Record changed in another session";

class TRecordLock {
public:
  explicit TRecordLock(THdbc &connection);
  ~TRecordLock();
  TRecordLock(const TRecordLock &) = delete;
  TRecordLock &operator=(const TRecordLock &) = delete;

  // Runs the key select ("SELECT TOP 2 ...") and reads at most two rows; on PostgreSQL the
  // row is locked. The number of rows read (0, 1 or 2). Raises the server's error, holding
  // nothing then.
  int Select(const TSqlText &keySelect);
  const TSqlText &KeySelect() const { return keySelect_; }
  int RowCount() const { return rowCount_; }
  // The columns of the key select and the first row's values as read.
  const std::vector<TOdbcColumn> &Columns() const { return columns_; }
  const TValues &Row() const { return row_; }
  int ColumnIndex(std::string_view name) const;
  // Whether the engine holds the row now (PostgreSQL, until a write or release).
  bool Holds() const { return holding_; }

  // Runs a change of the held row (UPDATE or DELETE by key) and commits it; the row must come
  // out changed exactly once. Where the row is not held, it is first checked to still hold
  // the values read ("Record changed in another session" when not). Raises the server's
  // error; the change is then rolled back.
  void Write(const TSqlText &statement);
  // Lets the row go; what was not written is rolled back. Never raises.
  void Release();

private:
  THdbc &TransactionConnection() { return companion_ ? *companion_ : connection_; }
  void Begin();
  void Rollback() noexcept;
  int ReadRows(const TSqlText &select, std::vector<TOdbcColumn> &columns, TValues &firstRow);
  bool RowLocks() const { return connection_.Dialect().Engine() == TSqlEngine::PostgreSQL; }

  THdbc &connection_;
  std::unique_ptr<THdbc> companion_;
  bool inTransaction_ = false;
  bool holding_ = false;
  TSqlText keySelect_;
  int rowCount_ = 0;
  std::vector<TOdbcColumn> columns_;
  TValues row_;
};

} // namespace fendrel::db
