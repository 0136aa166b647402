// The ODBC wrapper against real SQLite files: wide text, parameters, the trace hook, the
// catalogue calls, data sources written to an ODBCINI file, and errors.
#include "TestDatabase.h"
#include "db/OdbcCatalog.h"
#include "db/OdbcDataSources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <future>
#include <langinfo.h>
#include <thread>

namespace fendrel::db {
namespace {

using test::CreateSqliteFile;
using test::SqliteConnectionString;
using test::TTraceRecorder;

// Fixture that gives each test a fresh SQLite file in its own folder and a connected `c`. `dir` is
// declared first, so it is built first and destroyed last, after `c` and `file`.
class OdbcTest : public ::testing::Test {
protected:
  // Builds the schema the tests rely on: a NOCASE text column with a default, a unique index with
  // one DESC column, an AUTOINCREMENT table with a spaced column name, a view, and one row whose
  // text has a character outside the Basic Multilingual Plane.
  void SetUp() override {
    file = dir / "t.sqlite";
    CreateSqliteFile(
        file, {"CREATE TABLE O7_TRAD (Id INTEGER NOT NULL PRIMARY KEY, Testi0 VARCHAR(100) COLLATE NOCASE "
               "DEFAULT 'abc', Testi1 TEXT, Qty REAL DEFAULT (0), D TIMESTAMP)",
               "CREATE UNIQUE INDEX IX_T0 ON O7_TRAD (Testi0 DESC, Id)",
               "CREATE TABLE AI (N INTEGER PRIMARY KEY AUTOINCREMENT, \"Codice curva\" VARCHAR(20))",
               "CREATE VIEW V1 AS SELECT Id, Testi0 FROM O7_TRAD",
               "INSERT INTO O7_TRAD VALUES (1, 'Perché', 'città €uro 𝄞', 1.5, '2024-01-02 10:00:00')"});
    // The file has to exist before `Connect` runs.
    c.ConnectionString = SqliteConnectionString(file);
    c.Connect();
  }

  fendrel::test::TempDir dir;
  std::filesystem::path file;
  // The name given here comes back in trace entries, as checked in the trace test.
  THdbc c{"BvHdbcNet"};
};

TEST_F(OdbcTest, AccentedTextSurvivesBothWays) {
  TOdbcStatement st(c);
  // Each of the three values goes in as a parameter with its own field type: integer, string and
  // memo.
  st.Execute("INSERT INTO O7_TRAD (Id, Testi0, Testi1) VALUES (?, ?, ?)",
             {{2, ftInteger}, {"Ærø ñandú", ftString}, {"Ωmega ž 𝄞", ftMemo}});
  st.Execute("SELECT Testi0, Testi1 FROM O7_TRAD WHERE Testi0 = ?", {{"ærø ÑANDÚ", ftString}});
  // NOCASE folds ASCII letters only, so the non-ASCII letters must match as written.
  EXPECT_FALSE(st.Fetch());
  st.Execute("SELECT Testi0, Testi1 FROM O7_TRAD WHERE Testi0 = ?", {{"Ærø ñANDú", ftString}});
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Get(0).ToText(), "Ærø ñandú");
  EXPECT_EQ(st.Get(1).ToText(), "Ωmega ž 𝄞");
  // 'PERCHé' matches the stored 'Perché' because only the ASCII letters differ in case and NOCASE
  // folds those, while é is identical.
  st.Execute("SELECT Testi1, Qty, D, Id FROM O7_TRAD WHERE Testi0 = 'PERCHé'");
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Get(0).ToText(), "città €uro 𝄞");
  EXPECT_DOUBLE_EQ(st.Get(1).Float(), 1.5);
  // The TIMESTAMP column is read as a float date-time value, which `DateTimeToText` formats back
  // into the stored text.
  EXPECT_EQ(DateTimeToText(st.Get(2).Float()), "2024-01-02 10:00:00");
  EXPECT_EQ(st.Get(3).Int(), 1);
  EXPECT_EQ(st.Column(2).fieldType, ftDateTime);
  // A TEXT column is reported as `ftMemo`, not `ftString`.
  EXPECT_EQ(st.Column(0).fieldType, ftMemo);
}

TEST_F(OdbcTest, AccentedNamesSurvive) {
  ExecuteSql(c, "CREATE TABLE \"Città\" (\"Perché\" VARCHAR(10))");
  TOdbcStatement st(c);
  st.Execute("SELECT * FROM [Città]");
  EXPECT_EQ(st.Column(0).name, "Perché");
  // The lookup with "CITTà" finds the table, and the description gives back the name as stored.
  auto t = ReadTableDescription(c, "CITTà");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name, "Città");
  EXPECT_EQ(t->columns.at(0).name, "Perché");
  try {
    st.Execute("SELECT * FROM Nessunà");
    FAIL();
  } catch (const EOdbcError &e) {
    // The driver's message must keep the non-ASCII table name intact.
    EXPECT_NE(std::string(e.what()).find("Nessunà"), std::string::npos) << e.what();
  }
}

TEST_F(OdbcTest, LongTextIsReadWhole) {
  std::string longText;
  // Each piece is "è" (2 bytes in UTF-8) plus the number. Over 3000 pieces that is 6000 + 10890
  // digit bytes = 16890 bytes, so any read truncated below that size fails the comparison.
  for (int i = 0; i < 3000; ++i)
    longText += "è" + std::to_string(i);
  ExecuteSql(c, "UPDATE O7_TRAD SET Testi1 = ? WHERE Id = 1", {{longText, ftMemo}});
  TOdbcStatement st(c);
  st.Execute("SELECT Testi1 FROM O7_TRAD");
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Get(0).ToText(), longText);
}

TEST_F(OdbcTest, TraceShowsAdaptedTextAndParameters) {
  TTraceRecorder trace(c);
  TOdbcStatement st(c);
  // Written in bracket and TOP style; the trace must hold the text after it was adapted to SQLite.
  st.Execute("SELECT TOP 1 [Codice curva] FROM AI WHERE N = ?", {{7, ftInteger}});
  ASSERT_EQ(trace.Statements().size(), 1u);
  EXPECT_EQ(trace.Statements()[0], "SELECT \"Codice curva\" FROM AI WHERE N = ? LIMIT 1");
  // Parameters are recorded as text, one vector per statement.
  EXPECT_EQ(trace.Params()[0], std::vector<std::string>{"7"});
  EXPECT_EQ(trace.entries[0].connection, "BvHdbcNet");
  // Catalogue calls are traced too, under their own kind.
  c.Tables();
  EXPECT_EQ(trace.entries.back().kind, TSqlTraceKind::Catalog);
}

TEST_F(OdbcTest, CatalogueDescribesTablesViewsAndIndexes) {
  // A lowercase name resolves to the table's stored spelling.
  auto t = ReadTableDescription(c, "o7_trad");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name, "O7_TRAD");
  EXPECT_EQ(t->type, "TABLE");
  ASSERT_EQ(t->columns.size(), 5u);
  EXPECT_EQ(t->columns[1].name, "Testi0");
  EXPECT_EQ(t->columns[1].defaultText, "abc");
  EXPECT_TRUE(t->columns[1].hasDefault);
  // Written as `DEFAULT (0)`, but reported without the parentheses.
  EXPECT_EQ(t->columns[3].defaultText, "0");
  EXPECT_FALSE(t->columns[0].identity);
  ASSERT_EQ(t->indexes.size(), 2u);
  // The index is looked up by name because the test makes no assumption about the order of the
  // indexes.
  const TIndexDescription *ix = nullptr;
  for (const auto &i : t->indexes)
    if (i.name == "IX_T0") ix = &i;
  ASSERT_TRUE(ix);
  EXPECT_TRUE(ix->unique);
  ASSERT_EQ(ix->columns.size(), 2u);
  EXPECT_TRUE(ix->columns[0].descending); // the driver reports "A"; the schema text says DESC
  EXPECT_FALSE(ix->columns[1].descending);

  auto ai = ReadTableDescription(c, "AI");
  ASSERT_TRUE(ai);
  // Only the AUTOINCREMENT column counts as identity; O7_TRAD's plain INTEGER PRIMARY KEY does not
  // (checked above).
  EXPECT_TRUE(ai->columns[0].identity);
  EXPECT_EQ(ai->columns[0].typeName, "INT IDENTITY");
  EXPECT_EQ(ai->columns[1].name, "Codice curva");

  auto view = ReadTableDescription(c, "V1");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->type, "VIEW");
  EXPECT_TRUE(view->indexes.empty());
  // An unknown table yields an empty result, not an exception.
  EXPECT_FALSE(ReadTableDescription(c, "NOPE"));
  EXPECT_EQ(c.PrimaryKeys("O7_TRAD"), std::vector<std::string>{"Id"});
}

TEST_F(OdbcTest, ErrorsCarryTheDriversMessage) {
  TOdbcStatement st(c);
  try {
    st.Execute("SELECT * FROM MISSING_TABLE");
    FAIL();
  } catch (const EOdbcError &e) {
    EXPECT_NE(std::string(e.what()).find("MISSING_TABLE"), std::string::npos) << e.what();
    EXPECT_FALSE(e.SqlState().empty());
  }
  // A failed `Execute` leaves the statement closed.
  EXPECT_FALSE(st.IsOpen());
  THdbc missing("BvHdbcLoc");
  missing.ConnectionString = SqliteConnectionString(dir / "nope.sqlite");
  // A file that does not exist makes `Connect` throw and leaves the connection unconnected.
  // Building a statement on it then throws `EDatabaseError`.
  EXPECT_THROW(missing.Connect(), EOdbcError);
  EXPECT_FALSE(missing.Connected());
  EXPECT_THROW(TOdbcStatement{missing}, EDatabaseError);
}

TEST_F(OdbcTest, ConnectsThroughUserDataSource) {
  // Points ODBCINI at a file in the temporary folder, so the user data source is written there;
  // `ScopedEnv` restores the variable afterwards.
  fendrel::test::ScopedEnv odbcIni("ODBCINI", (dir / "odbc.ini").string());
  std::string error;
  ASSERT_TRUE(
      WriteUserDataSource("BvOLoc", "SQLite3", {{"Database", file.string()}, {"NoCreat", "1"}}, error))
      << error;
  THdbc viaDsn("BvHdbcLoc");
  viaDsn.DataSource = "BvOLoc";
  viaDsn.Connect();
  // The DBMS name and the dialect both come from the driver reached through the data source.
  EXPECT_EQ(viaDsn.DbmsName(), "SQLite");
  EXPECT_EQ(viaDsn.Dialect().Engine(), TSqlEngine::SQLite);
  TOdbcStatement st(viaDsn);
  st.Execute("SELECT Testi0 FROM O7_TRAD");
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Get(0).ToText(), "Perché");
}

// The character type under a locale that is not UTF-8, as a fresh process (the test program
// run again) that makes its first ODBC call sees it. Exit code 0: as expected.
int CharacterTypeOfAFreshProcess(bool prepareFirst) {
  // True only when both the LC_CTYPE variable and the process's codeset say UTF-8.
  const auto utf8 = [] {
    const char *type = std::getenv("LC_CTYPE");
    return type && std::string(type) == "C.UTF-8" && std::string(::nl_langinfo(CODESET)) == "UTF-8";
  };
  if (prepareFirst) {
    // The entry point, before any thread starts: the environment and the process both change.
    PrepareOdbcCharacterType();
    // Exit codes 1 and 2 tell apart which of the two steps failed.
    if (!utf8()) return 1;
    OdbcEnvironment();
    return utf8() ? 0 : 2;
  }
  // Another thread runs (it could be reading the environment): neither is touched.
  std::promise<void> release;
  // The thread blocks until `release` is set, so it is alive while `OdbcEnvironment` runs.
  std::thread other([ended = release.get_future()]() mutable { ended.wait(); });
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  OdbcEnvironment();
  const char *type = std::getenv("LC_CTYPE");
  // The test set LC_CTYPE to "", so "untouched" means it is still empty and the process locale is
  // unchanged.
  const bool untouched = type && std::string(type).empty() && before == std::setlocale(LC_CTYPE, nullptr);
  // Released before `join`; otherwise `join` would wait forever.
  release.set_value();
  other.join();
  return untouched ? 0 : 3;
}

TEST(OdbcCharacterType, IsSetBeforeAnyThreadStartsAndNeverBesideOne) {
  // With the threadsafe style each EXPECT_EXIT re-runs the test program, so the child makes its
  // first ODBC call in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With LC_ALL and LC_CTYPE empty and LANG=C, the locale is not UTF-8.
  fendrel::test::ScopedEnv all("LC_ALL", ""), type("LC_CTYPE", ""), lang("LANG", "C");
  // `_Exit` returns the code directly, without running destructors or atexit handlers.
  EXPECT_EXIT(std::_Exit(CharacterTypeOfAFreshProcess(true)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(CharacterTypeOfAFreshProcess(false)), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace fendrel::db
