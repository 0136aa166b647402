// The dialect layer: the system's statements as SQLite and PostgreSQL need them.
#include "db/SqlDialect.h"

#include <gtest/gtest.h>

namespace fendrel::db {
namespace {

// SQLite and PostgreSQL adapt alike: an outer TOP n moves to LIMIT n at the end, before a final
// ';', and a bracketed name becomes double-quoted with inner double quotes doubled. Brackets and
// TOP inside a string, a TOP in a subquery and a TOP without a number all stay as written.
TEST(SqlDialect, AdaptsTopAndBrackets) {
  struct Case {
    const char *in;
    const char *out;
  };
  const Case cases[] = {
      {"SELECT TOP 1 * FROM O7_TRAD", "SELECT * FROM O7_TRAD LIMIT 1"},
      {"select distinct top 5 a FROM T ORDER BY a;", "select distinct a FROM T ORDER BY a LIMIT 5;"},
      {"SELECT * FROM T where ([Codice curva] = 'a [b] TOP 3')",
       "SELECT * FROM T where (\"Codice curva\" = 'a [b] TOP 3')"},
      {"SELECT * FROM T WHERE X IN (SELECT TOP 1 Y FROM U)",
       "SELECT * FROM T WHERE X IN (SELECT TOP 1 Y FROM U)"},
      {"SELECT TOP x FROM T", "SELECT TOP x FROM T"},
      {"UPDATE T SET [a\"b] = 1", "UPDATE T SET \"a\"\"b\" = 1"},
  };
  // The dialect built without an engine passes every statement through unchanged.
  TSqlDialect sqlite(TSqlEngine::SQLite), pg(TSqlEngine::PostgreSQL), generic;
  for (const Case &c : cases) {
    EXPECT_EQ(sqlite.Adapt(c.in), c.out) << c.in;
    EXPECT_EQ(pg.Adapt(c.in), c.out) << c.in;
    EXPECT_EQ(generic.Adapt(c.in), c.in);
  }
}

// TOP is found by the same outer-level word scan as the query's row check: comments between
// the words neither hide it nor open a quote.
TEST(SqlDialect, CommentsDoNotHideTop) {
  struct Case {
    const char *in;
    const char *out;
  };
  // TOP is moved only when its count follows it directly: with a comment between TOP and 2 the
  // statement stays, and a TOP inside a trailing line comment is never seen.
  const Case cases[] = {
      {"SELECT /* first rows */ TOP 2 a FROM T", "SELECT /* first rows */ a FROM T LIMIT 2"},
      {"SELECT -- it's\nTOP 2 a FROM T", "SELECT -- it's\na FROM T LIMIT 2"},
      {"SELECT TOP /* n */ 2 a FROM T", "SELECT TOP /* n */ 2 a FROM T"},
      {"SELECT a FROM T -- TOP 2", "SELECT a FROM T -- TOP 2"},
  };
  TSqlDialect sqlite(TSqlEngine::SQLite);
  for (const Case &c : cases)
    EXPECT_EQ(sqlite.Adapt(c.in), c.out) << c.in;
}

// A name of letters, digits and underscores stays bare; a space, the mixed-case User, the word
// order or a leading digit each bring double quotes.
TEST(SqlDialect, QuotesOnlyWhatNeedsIt) {
  TSqlDialect d(TSqlEngine::PostgreSQL);
  EXPECT_EQ(d.QuoteName("O7_TRAD"), "O7_TRAD");
  EXPECT_EQ(d.QuoteName("Codice curva"), "\"Codice curva\"");
  EXPECT_EQ(d.QuoteName("User"), "\"User\"");
  EXPECT_EQ(d.QuoteName("order"), "\"order\"");
  EXPECT_EQ(d.QuoteName("9lives"), "\"9lives\"");
}

// A PostgreSQL column counts as identity by its serial type or a nextval default, a SQLite one by
// the COUNTER type. CleanDefault drops a trailing ::type cast but not a :: inside quotes, and
// turns a sequence default or NULL into no default at all.
TEST(SqlDialect, IdentityAndDefaults) {
  TSqlDialect pg(TSqlEngine::PostgreSQL), sqlite(TSqlEngine::SQLite);
  EXPECT_TRUE(pg.IsIdentityColumn("serial", ""));
  EXPECT_TRUE(pg.IsIdentityColumn("int4", "nextval('t_id_seq'::regclass)"));
  EXPECT_FALSE(pg.IsIdentityColumn("int4", "0"));
  EXPECT_TRUE(sqlite.IsIdentityColumn("COUNTER", ""));
  EXPECT_FALSE(sqlite.IsIdentityColumn("INTEGER", ""));
  EXPECT_EQ(pg.CleanDefault("'abc'::citext"), "'abc'");
  EXPECT_EQ(pg.CleanDefault("'a::b'::character varying"), "'a::b'");
  EXPECT_EQ(pg.CleanDefault("nextval('s'::regclass)"), "");
  EXPECT_EQ(sqlite.CleanDefault("NULL"), "");
  EXPECT_EQ(TSqlDialect::FromDbmsName("PostgreSQL").Engine(), TSqlEngine::PostgreSQL);
  EXPECT_EQ(TSqlDialect::FromDbmsName("SQLite").Engine(), TSqlEngine::SQLite);
}

} // namespace
} // namespace fendrel::db
