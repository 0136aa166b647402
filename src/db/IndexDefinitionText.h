// The index definition text kept in DB_TABLES.TAB_Indexes: ini lines with a [General]
// section (IndexesCount) and one [Index<i>] section per index (IndexName, ColumnsCount,
// Column<j>Name with " ASC" or " DES", Unique, Primary, Descending, IndexFieldNames). Tables
// write the indexes their catalogue shows; views read theirs from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fendrel::db {

struct TIndexTextEntry {
  std::string name;
  std::vector<std::string> columns; // as written, with " ASC" or " DES"
  bool unique = false;
  bool primary = false;
  bool descending = false;
  std::string indexFieldNames; // columns joined by ";"
};

std::string BuildIndexText(const std::vector<TIndexTextEntry> &indexes);
// Reads a text as the ini form; sections and keys without regard to case, missing values
// empty or 0.
std::vector<TIndexTextEntry> ParseIndexText(std::string_view text);

// The fixed text of DB_TABLES itself: one index PK_Db_tables on "TAB_Tabella ASC".
const std::string &DbTablesIndexText();

// A column name without its " ASC" or " DES" ending (compared upper-cased), trimmed;
// descending tells whether it ended in " DES".
std::string CutColumnDirection(std::string_view column, bool &descending);

} // namespace fendrel::db
