// TK9Query: the result of a free SQL text held in memory. The catalogue's database functions
// and the data modules create queries on a database alias (Cmdb_CreateQuery) and run the
// texts their formulas give, as written. At open the text runs once: a SELECT gives the
// field structure of its result, read before any row is fetched, and then every row is
// copied into memory; any other statement (INSERT, UPDATE, DELETE, even with a sub-select)
// is run once and makes neither fields nor rows. No open policy, no key merging and no
// writing back.
#pragma once

#include "db/MemTable.h"
#include "db/OEDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

// The fixed text of a query whose text the server refuses.
inline constexpr const char *kInvalidQueryText = "Invalid query";

// Whether a statement returns rows, by its first keyword in any letter case (comments and
// opening parentheses skipped): SELECT does; WITH does when the statement after its common
// table expressions is a SELECT; anything else does not.
bool IsRowReturningSql(std::string_view sql);

class TK9Query : public TMemTable {
public:
  explicit TK9Query(std::string name = {});
  ~TK9Query() override;

  // The database alias (NELONET, NELOLOC, ...). On an open query: closes it, stores the
  // alias (and its connection for the inner query) and opens it again.
  const std::string &DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string &alias);

  // The query text as lines; assigning the same text changes nothing.
  const std::vector<std::string> &SQL() const { return sql_; }
  void SetSQL(const std::vector<std::string> &lines);
  // The text as one string (lines joined by line breaks), and its assignment split at them.
  std::string SQLText() const;
  void SetSQLText(std::string_view text);

  // The inner ODBC query: every server row passes through it.
  TOEDataSet &OEQueryData() { return oeQuery_; }
  const TOEDataSet &OEQueryData() const { return oeQuery_; }

  // Set at open: the result has large-object columns; the text returns rows.
  bool HasLargeObjects() const { return hasLargeObjects_; }
  bool ReturnsRows() const { return returnsRows_; }

  // Runs the text on the inner query and moves it to its first row, without field
  // definitions or rows in memory: callers read the inner query directly. Raises the
  // server's error.
  void OpenOdbcQuery();

protected:
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  void DoAfterClose() override;

private:
  // The inner query's connection, else the alias's, else the network catalogue's.
  THdbc *QueryConnection() const;
  void CopyRows();

  std::string databaseName_;
  std::vector<std::string> sql_;
  TOEDataSet oeQuery_;
  bool hasLargeObjects_ = false;
  bool returnsRows_ = false;
};

} // namespace fendrel::db
