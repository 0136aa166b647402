// One scanner steps over quoted SQL runs for the dialect, the query's row check and the schema
// reader: quotes double inside their run, a bracket closes at its first ']'.
#include "db/SqlScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel::db {
namespace {

// SkipSqlQuoted returns the position just past the run opening at open: 'it''s' ends at 7 because
// the doubled quote stays inside, [a]]b] ends at 3 at the first ']', and an unclosed run ends at
// the string's length, 13 for 'never closed. Quotes of another kind inside a run are plain
// characters.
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

// Only words at nesting depth zero come back, from the offset on: with from 4 the WITH query is
// scanned after WITH and (SELECT 1) is skipped whole, and an unclosed block comment hides
// everything after it.
TEST(SqlScan, OuterWordsSkipNestingQuotesAndComments) {
  struct Case {
    const char *sql;
    std::size_t from;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"SELECT a, b FROM t", 0, {"SELECT", "a", "b", "FROM", "t"}},
      {"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x",
       4,
       {"x", "AS", "INSERT", "INTO", "t", "SELECT", "FROM", "x"}},
      {"a 'b c' \"d\" [e f] g", 0, {"a", "g"}},
      {"a -- b c\nd /* e */ f", 0, {"a", "d", "f"}},
      {"a /* never closed", 0, {"a"}},
      {"a (b (c) ')') d", 0, {"a", "d"}},
      {"", 0, {}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words;
    const std::string_view sql(c.sql);
    for (const TSqlWord &w : OuterSqlWords(sql, c.from))
      words.emplace_back(sql.substr(w.begin, w.end - w.begin));
    EXPECT_EQ(words, c.words) << c.sql;
  }
}

TEST(SqlScan, WordCharacters) {
  for (char c : std::string_view("azAZ09_"))
    EXPECT_TRUE(IsSqlWordChar(c)) << c;
  // A byte above 127 is not a word character, nor is any punctuation or quote sign.
  for (char c : std::string_view(" .,;()'\"[]`-\xE8"))
    EXPECT_FALSE(IsSqlWordChar(c)) << c;
}

} // namespace
} // namespace fendrel::db
