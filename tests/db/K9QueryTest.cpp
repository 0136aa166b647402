// Query tables on both engines: a SELECT read once with its text as written (on one line or
// several, with TOP, with quoted values in their own letter case), statements that are not
// a SELECT run exactly once, refused texts, large objects, the inner query opened alone,
// the alias and the helpers that create and close queries.
#include "K9Fixture.h"

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

// Fixture run once per engine. It keeps every query it creates in queries, so the references that
// NewQuery hands out live until TearDown.
class K9QueryTest : public K9EngineFixture {
protected:
  // A closed query on the network catalogue.
  TK9Query &NewQuery(const std::vector<std::string> &lines) {
    std::unique_ptr<TK9Query> q;
    EXPECT_TRUE(Cmdb_CreateQuery(q, "NELONET"));
    q->SetSQL(lines);
    // The query lives on the heap, so the returned reference stays valid even when the vector
    // grows on a later NewQuery call.
    queries.push_back(std::move(q));
    // This clears what creating the query and setting its text sent, so each test sees only the
    // statements from its own Open.
    trace->Clear();
    return *queries.back();
  }

  void TearDown() override {
    // The queries are destroyed before the base fixture's teardown runs.
    queries.clear();
    K9EngineFixture::TearDown();
  }

  std::int64_t ServerCount(const std::string &table) {
    TOdbcStatement st(DbConnections().BvHdbcNet);
    st.Execute("SELECT COUNT(*) FROM " + table);
    // It returns -1 when no row comes back, so a failed count never matches an expected
    // non-negative count.
    return st.Fetch() ? st.Get(0, ftInteger).Int() : -1;
  }

  std::vector<std::unique_ptr<TK9Query>> queries;
};

// Reads the query's text back as separate lines while sending it to the server once, with the
// lines joined.
TEST_P(K9QueryTest, SelectIsReadOnceWithItsTextAsWritten) {
  // A quoted value keeps its letter case: DD_Descrizione compares case by case.
  TK9Query &q = NewQuery({"select DD_Lingua, DD_Descrizione", "from O7_DESN", "where DD_Descrizione = 'a'"});
  q.Open();
  EXPECT_TRUE(q.ReturnsRows());
  EXPECT_EQ(q.SQL(), (std::vector<std::string>{"select DD_Lingua, DD_Descrizione", "from O7_DESN",
                                               "where DD_Descrizione = 'a'"}));
  // The trace holds exactly one statement, the lines joined by "\n", so no extra statement goes
  // out before the real one.
  EXPECT_EQ(
      trace->Statements(),
      std::vector<std::string>{"select DD_Lingua, DD_Descrizione\nfrom O7_DESN\nwhere DD_Descrizione = 'a'"});
  ASSERT_EQ(q.FieldCount(), 2);
  EXPECT_EQ(q.FieldDefAt(0).dataType, ftInteger);
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("DD_Descrizione").AsString(), "a");
  EXPECT_FALSE(q.HasLargeObjects());
  EXPECT_FALSE(q.OEQueryData().Active()); // every row is in memory
}

TEST_P(K9QueryTest, TopAndTextsTheProbeWouldHaveBroken) {
  struct Case {
    const char *sql;
    int rows;
  } cases[] = {{"SELECT TOP 2 * FROM O7_TRAD ORDER BY Id", 2},
               {"SELECT DISTINCT TOP 3 IdFoto FROM FOTOSEZI ORDER BY IdFoto", 2},
               {"SELECT * FROM O7_TRAD ORDER BY Id LIMIT 3", 3},
               {"  SELECT Id FROM O7_TRAD WHERE Id < 3 UNION SELECT Id FROM O7_TRAD WHERE Id = 5", 3},
               {"WITH t AS (SELECT Id FROM O7_TRAD WHERE Id > 3) SELECT COUNT(*) AS n FROM t", 1}};
  // Each case gets a new query, and NewQuery cleared the trace, so a size of 1 counts only this
  // Open.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sql);
    TK9Query &q = NewQuery({c.sql});
    q.Open();
    EXPECT_EQ(q.RecordCount(), c.rows);
    EXPECT_EQ(trace->Statements().size(), 1u);
  }
}

// These texts contain SELECT as a subquery or after WITH, yet none of them returns rows. The cases
// share data and run in order. The first insert copies every FOTOMETR row with Id + 10, and its
// count of 4 means 2 rows to start with. The update marks those copies with Nome 'x', the WITH
// delete removes them, back to 2, and the created copy then has 2 rows.
TEST_P(K9QueryTest, StatementsThatAreNotASelectRunExactlyOnce) {
  struct Case {
    const char *sql;
    const char *table;
    std::int64_t countAfter;
  } cases[] = {
      {"insert into FOTOMETR (Id, Nome) select Id + 10, Nome from FOTOMETR", "FOTOMETR", 4},
      {"Insert Into FOTOSEZI (IdFoto, Sezione, Valore)\nSELECT 7, Sezione, Valore FROM FOTOSEZI WHERE IdFoto "
       "= 2",
       "FOTOSEZI", 8},
      {"update FOTOMETR set Nome = 'x' where Id in (select Id from FOTOMETR where Id > 10)", "FOTOMETR", 4},
      {"DELETE FROM FOTOSEZI WHERE IdFoto IN (SELECT Id FROM FOTOMETR WHERE Nome = 'x')", "FOTOSEZI", 8},
      {"with gone as (select Id from FOTOMETR where Nome = 'x') delete from FOTOMETR where Id in (select Id "
       "from gone)",
       "FOTOMETR", 2},
      {"CREATE TABLE COPIA AS SELECT * FROM FOTOMETR", "COPIA", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sql);
    TK9Query &q = NewQuery({c.sql});
    q.Open();
    EXPECT_FALSE(q.ReturnsRows());
    EXPECT_EQ(q.FieldCount(), 0);
    EXPECT_EQ(q.RecordCount(), 0);
    // The trace equals the text as given and nothing else, so the statement ran once with no probe
    // before it.
    EXPECT_EQ(trace->Statements(), std::vector<std::string>{c.sql});
    EXPECT_EQ(ServerCount(c.table), c.countAfter);
  }
}

TEST_P(K9QueryTest, RefusedTextIsAnInvalidQuery) {
  TK9Query &q = NewQuery({"SELECT * FROM NOWHERE"});
  // Capture starts before Open, so the one line checked below comes from the refused open.
  core::ScopedLogCapture log;
  try {
    q.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError &e) {
    EXPECT_STREQ(e.what(), "Invalid query");
  }
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.ControlsDisabled());
  // The refused text still reaches the server once.
  EXPECT_EQ(trace->Statements().size(), 1u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("SELECT * FROM NOWHERE"), std::string::npos);
  // A refused statement that is not a SELECT throws the same error type.
  EXPECT_THROW(NewQuery({"UPDATE NOWHERE SET x = 1"}).Open(), EDatabaseError);
}

// Here the wait cursor goes on and then back to default once each, and status panel 4 is cleared
// once. The inner dataset uses a keyset cursor with a row set of one row.
TEST_P(K9QueryTest, LargeObjectsAndTheWaitCursor) {
  TK9Query &q = NewQuery({"SELECT TAB_Tabella, TAB_Indexes FROM DB_TABLES"});
  std::vector<int> cursors;
  std::vector<std::pair<int, std::string>> status;
  DbEnvironment().screenCursorChanged = [&](int cursor) { cursors.push_back(cursor); };
  DbEnvironment().statusText = [&](int panel, const std::string &text) { status.emplace_back(panel, text); };
  clock.step = 300; // each reading of the clock is 300 ms later
  q.Open();
  EXPECT_TRUE(q.HasLargeObjects());
  EXPECT_EQ(q.OEQueryData().Settings().cursorType, ocKeyset);
  EXPECT_EQ(q.OEQueryData().Settings().rowSetSize, 1);
  EXPECT_EQ(q.RecordCount(), 12);
  EXPECT_EQ(cursors, (std::vector<int>{crSQLWait, crDefault}));
  EXPECT_EQ(status, (std::vector<std::pair<int, std::string>>{{4, ""}}));
  // After Open the query stands on its first row.
  EXPECT_EQ(q.RecNo(), 1);
}

TEST_P(K9QueryTest, InnerQueryOpenedAlone) {
  TK9Query &q = NewQuery({"SELECT Id, Testi1 FROM O7_TRAD", "ORDER BY Id"});
  // This opens only the inner dataset: the outer query stays inactive and defines no fields.
  q.OpenOdbcQuery();
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.FieldCount(), 0);
  TOEDataSet &inner = q.OEQueryData();
  ASSERT_TRUE(inner.Active());
  EXPECT_EQ(inner.Value(1), TValue("One"));
  inner.Next();
  EXPECT_EQ(inner.Value(0).ToInt(), 2);
  // It takes the owning pointer held in queries and leaves it null, so TearDown's clear has
  // nothing left to destroy for this query.
  Cmdb_CloseQuery(queries.back());
  EXPECT_EQ(queries.back(), nullptr);
}

TEST_P(K9QueryTest, AliasAndText) {
  TK9Query &q = NewQuery({"SELECT * FROM O7_HAFE"});
  EXPECT_EQ(q.DatabaseName(), "NELONET");
  EXPECT_EQ(q.OEQueryData().Connection(), &DbConnections().BvHdbcNet);
  // Changing the alias switches the inner dataset's connection at once, before any Open.
  q.SetDatabaseName("NELOLOC");
  EXPECT_EQ(q.OEQueryData().Connection(), &DbConnections().BvHdbcLoc);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  // On an open query the alias closes and reopens it.
  q.SetSQLText("SELECT Id FROM O7_TRAD\r\nWHERE Id = 1");
  EXPECT_EQ(q.SQL(), (std::vector<std::string>{"SELECT Id FROM O7_TRAD", "WHERE Id = 1"}));
  // The test then checks that the query is still active with the new text's one row.
  q.SetDatabaseName("NELONET");
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 1);
  // The same text again changes nothing.
  q.SetSQL({"SELECT Id FROM O7_TRAD", "WHERE Id = 1"});
  EXPECT_TRUE(q.Active());
  q.Close();
  EXPECT_EQ(q.FieldCount(), 0);
}

// The first keyword decides, after skipping spaces, comments and opening parentheses. After WITH,
// the statement that follows the common table expressions decides, so a quoted 'select' inside one
// does not count. "selection" is not the keyword, and empty text returns no rows.
TEST(K9QueryText, RowReturningByTheFirstKeyword) {
  struct Case {
    const char *sql;
    bool rows;
  } cases[] = {{"SELECT 1", true},
               {"  select * from x", true},
               {"-- note\n/* and more */ Select 1", true},
               {"((SELECT 1))", true},
               {"WITH a AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a", true},
               {"WITH a AS (SELECT 1) INSERT INTO t SELECT * FROM a", false},
               {"with a as (select 'select') update t set x = 1", false},
               {"INSERT INTO t SELECT * FROM u", false},
               {"UPDATE t SET x = (SELECT 1)", false},
               {"Delete From t Where x In (Select y From u)", false},
               {"selection", false},
               {"", false}};
  for (const Case &c : cases)
    EXPECT_EQ(IsRowReturningSql(c.sql), c.rows) << c.sql;
}

// Each TEST_P above runs once for each engine that AllEngines yields.
INSTANTIATE_TEST_SUITE_P(Engines, K9QueryTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
