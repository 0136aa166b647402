// One scanner steps over quoted SQL runs for the dialect, the query's row check and the schema
// reader: quotes double inside their run, a bracket closes at its first ']'.
#include "db/SqlScan.h"

#include <gtest/gtest.h>

namespace fendrel::db {
namespace {

TEST(SqlScan, SkipsQuotedRunsByTheirOwnRules) {
  struct Case {
    const char *sql;
    std::size_t open, after;
  };
  const Case cases[] = {
      {"'abc' x", 0, 5},
      {"'it''s' x", 0, 7},
      {"''", 0, 2},
      {"'''' x", 0, 4},
      {"x \"a\"\"b\" y", 2, 8},
      {"`a``b` c", 0, 6},
      {"[a b] c", 0, 5},
      {"[a]]b]", 0, 3},
      {"['x'] y", 0, 5},
      {"'never closed", 0, 13},
      {"[open", 0, 5},
      {"\"a'b\" c", 0, 5},
      {"'a\"b' c", 0, 5},
      {"'", 0, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SkipSqlQuoted(c.sql, c.open), c.after) << c.sql;
}

TEST(SqlScan, WordCharacters) {
  for (char c : std::string_view("azAZ09_"))
    EXPECT_TRUE(IsSqlWordChar(c)) << c;
  for (char c : std::string_view(" .,;()'\"[]`-\xE8"))
    EXPECT_FALSE(IsSqlWordChar(c)) << c;
}

} // namespace
} // namespace fendrel::db
