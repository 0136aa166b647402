// The inner ODBC data set of a TK9Table: every row a table reads from its server passes
// through it. It holds the SQL text (with its bound values), the connection, the statement
// settings the table chooses before each use, and the current row of the open result.
// Editing through it (selected row, insert, post) comes with the table's editing hooks.
#pragma once

#include "db/Odbc.h"
#include "db/SqlText.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::db {

enum TOEConcurrency { ocReadOnly, ocLock, ocValues, ocRowVersion };
enum TOECursorType { ocForwardOnly, ocStatic, ocKeyset, ocDynamic };

// How the statement is used. Reading goes forward through the result whatever the cursor
// type; the settings are kept for the editing hooks, which select one row to change.
struct TOEStatementSettings {
  TOEConcurrency concurrency = ocReadOnly;
  TOECursorType cursorType = ocForwardOnly;
  int rowSetSize = 1;
  bool cached = false;
};

class TOEDataSet {
public:
  TOEDataSet() = default;
  ~TOEDataSet() { Close(); }
  TOEDataSet(const TOEDataSet &) = delete;
  TOEDataSet &operator=(const TOEDataSet &) = delete;

  THdbc *Connection() const { return connection_; }
  void SetConnection(THdbc *connection);
  const std::string &TableName() const { return tableName_; }
  void SetTableName(std::string name) { tableName_ = std::move(name); }
  bool Editable() const { return editable_; }
  void SetEditable(bool on) { editable_ = on; }
  TOEStatementSettings &Settings() { return settings_; }

  const TSqlText &Sql() const { return sql_; }
  void SetSql(TSqlText sql) { sql_ = std::move(sql); }

  // Runs the SQL text and moves to the first row. Raises EDatabaseError.
  void Open() {
    Execute();
    First();
  }
  // Runs the SQL text without reading a row, so that read types can be set from the result's
  // columns before First.
  void Execute();
  void First();
  // Never raises (the static buffer goes too).
  void Close();
  bool Active() const { return statement_ != nullptr; }

  int FieldCount() const;
  const TOdbcColumn &Field(int index) const;
  int FieldIndex(std::string_view name) const;
  // The type each column is read as (ftUnknown: its own type), for the rows read after it.
  void SetReadTypes(std::vector<TFieldType> types) { readTypes_ = std::move(types); }

  bool Eof() const { return eof_; }
  // Moves to the next row. A value that cannot be read leaves that value null and makes
  // RowError() true for the row.
  void Next();
  const TValue &Value(int field) const { return row_[static_cast<std::size_t>(field)]; }
  TValue &Value(int field) { return row_[static_cast<std::size_t>(field)]; }
  bool RowError() const { return rowError_; }
  const std::string &RowErrorText() const { return rowErrorText_; }

  // --- static mode (OEDataSetStatic.cpp) ---
  // The drivers offer no scrollable updatable cursor, so a data set that formulas walk both
  // ways and edit reads its whole result at open into a buffer. Moves never fail at either
  // end: First sets Bof, Last sets Eof, as the platform's data sets keep them. Edits are
  // written to the result's one base table by its key (TAB_Primary, else the database's
  // primary key) with bound values; a result without one base table or key cannot be edited.
  enum TStaticState { ssBrowse, ssEdit, ssInsert };
  // Runs the SQL text and reads every row. Raises EDatabaseError.
  void OpenStatic();
  bool StaticMode() const { return static_; }
  bool Bof() const { return bof_; }
  int RecordCount() const { return static_cast<int>(buffer_.size()); }
  void StaticFirst();
  void StaticLast();
  void StaticNext();
  void StaticPrior();
  // Fields ";"-separated; a row matches when each field's text begins with its value, letter
  // case ignored. False (current row unchanged) when none does.
  bool Locate(const std::string &fields, const std::vector<std::string> &values);
  TStaticState State() const { return state_; }
  // The current row's value (the edit buffer while editing); null without a row.
  const TValue *CurrentValue(int field) const;
  // Sets a value of the edit buffer; only while editing or inserting.
  void SetCurrentValue(int field, const TValue &value);
  // Raise EDatabaseError when there is no row, no base table or no key.
  void Edit();
  void Append();
  void Delete();
  // Writes the pending change; an UPDATE or DELETE that touches other than one row fails.
  void Post();
  void Cancel();
  const std::string &BaseTable() const { return baseTable_; }

private:
  void ResolveBaseTable();
  std::vector<std::string> KeyFields() const;
  void CheckEditable() const;
  TSqlParams KeyParams(const TValues &row, const std::vector<std::string> &keys,
                       std::string &condition) const;
  void SyncRow();

  bool static_ = false;
  bool bof_ = true;
  std::vector<TValues> buffer_;
  std::size_t pos_ = 0;
  TStaticState state_ = ssBrowse;
  TValues editRow_;
  std::vector<std::string> columnBaseTables_;
  std::string baseTable_;

private:
  void ReadRow();

  THdbc *connection_ = nullptr;
  std::string tableName_;
  bool editable_ = false;
  TOEStatementSettings settings_;
  TSqlText sql_;
  std::unique_ptr<TOdbcStatement> statement_;
  std::vector<TFieldType> readTypes_;
  TValues row_;
  bool eof_ = true;
  bool rowError_ = false;
  std::string rowErrorText_;
};

} // namespace fendrel::db
