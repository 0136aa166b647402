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
  // Never raises.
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
