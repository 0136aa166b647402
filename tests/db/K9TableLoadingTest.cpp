// Rows on demand: key, nearest-key and range queries with their literal texts and bound
// values, the prefix rule, merging, master-detail reloads, the time limit and reloads.
#include "K9Fixture.h"

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

// Runs each test once per engine (see the instantiation at the end) against the fixture's
// connections, trace and clock.
class K9TableLoadingTest : public K9EngineFixture {
protected:
  // A table under toco_query_on_demand with its key as index.
  TK9Table &OnDemand(const std::string &name, const std::string &index) {
    TK9Table &t = NewTable("tb", name);
    t.Open();
    EXPECT_EQ(t.TabPolicy(), toco_query_on_demand);
    Cmdb_SetIndex(t, index);
    // The trace is cleared after the open so that each test sees only the statements sent by its
    // own calls.
    trace->Clear();
    return t;
  }
};

// Each key lookup sends one statement with the key bound as a parameter. The load is recorded
// under a literal text with the column upper-cased and the value quoted, with inner quotes
// doubled, so O'Brien becomes 'O''Brien'. A key with no rows is recorded too.
TEST_P(K9TableLoadingTest, TextKeysAreQueriedOnceEachAndBound) {
  TK9Table &t = OnDemand("UTENTI", "Utente");
  struct Case {
    const char *key;
    const char *literal;
    bool found;
  } cases[] = {
      {"Rossi", "SELECT * FROM UTENTI where (UTENTE = 'Rossi')", true},
      {"Verdi", "SELECT * FROM UTENTI where (UTENTE = 'Verdi')", true},
      {"Càrlo", "SELECT * FROM UTENTI where (UTENTE = 'Càrlo')", true},
      {"O'Brien", "SELECT * FROM UTENTI where (UTENTE = 'O''Brien')", true},
      {"Nessuno", "SELECT * FROM UTENTI where (UTENTE = 'Nessuno')", false},
  };
  for (const Case &c : cases) {
    trace->Clear();
    EXPECT_EQ(Cmdb_FindKey(t, {c.key}), c.found) << c.key;
    // The server gets the placeholder form, while the recorded query checked below is the literal
    // form.
    ASSERT_EQ(Folded(trace->Statements()), Folded({"SELECT * FROM UTENTI where (Utente = ?)"})) << c.key;
    EXPECT_EQ(trace->Params()[0], std::vector<std::string>{c.key});
    EXPECT_TRUE(t.IsQueryLoaded(c.literal)) << c.key;
    if (c.found) {
      EXPECT_EQ(t.FieldByName("Utente").AsString(), c.key);
    }
  }
  // Asked again, in another letter case too: memory answers.
  trace->Clear();
  EXPECT_TRUE(Cmdb_FindKey(t, {"Rossi"}));
  // The differently cased key is answered with no statement, so the recorded "Rossi" load covers
  // "ROSSI".
  EXPECT_TRUE(Cmdb_FindKey(t, {"ROSSI"}));
  EXPECT_TRUE(Cmdb_FindKey(t, {"Càrlo"}));
  EXPECT_FALSE(Cmdb_FindKey(t, {"Nessuno"})); // a recorded query with no rows is not asked again
  EXPECT_TRUE(trace->Statements().empty());
}

// Numbers are bound as text ("3") but appear unquoted in the recorded literal, while date-times
// are quoted like text.
TEST_P(K9TableLoadingTest, NumericKeysAreNeverQuotedDatesAre) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  EXPECT_TRUE(Cmdb_FindKey(t, {3}));
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM O7_TRAD where (ID = 3)"));
  EXPECT_EQ(t.FieldByName("Testi0").AsString(), "Perché");
  EXPECT_EQ(trace->Params().back(), std::vector<std::string>{"3"});

  TK9Table &m = OnDemand("MISURE", "Giorno");
  EXPECT_TRUE(Cmdb_FindKey(m, {"2024-01-03 10:00:00"}));
  EXPECT_TRUE(m.IsQueryLoaded("SELECT * FROM MISURE where (GIORNO = '2024-01-03 10:00:00')"));
  EXPECT_DOUBLE_EQ(m.FieldByName("Valore").AsFloat(), 2.0);
}

// A nearest search on "Br" loads the range from "Br" to "Brzz" and leaves the cursor on the first
// loaded key at or after "Br", which is Brambilla.
TEST_P(K9TableLoadingTest, NearestKeyLoadsTheKeyToItsZzEnd) {
  TK9Table &t = OnDemand("UTENTI", "Utente");
  EXPECT_TRUE(Cmdb_FindNearest(t, {"Br"}));
  ASSERT_EQ(trace->Statements().size(), 1u);
  EXPECT_EQ(Folded(trace->Statements()[0]),
            Folded("SELECT * FROM UTENTI where (Utente >= ?) AND (Utente <= ?)"));
  EXPECT_EQ(trace->Params()[0], (std::vector<std::string>{"Br", "Brzz"}));
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM UTENTI where (UTENTE >= 'Br') AND (UTENTE <= 'Brzz')"));
  EXPECT_EQ(t.FieldByName("Utente").AsString(), "Brambilla");
  // Exactly the rows from the key to the key followed by "zz".
  EXPECT_EQ(t.TotalRecordCount(), 3); // the open probe's row (Bianchi), Brambilla, Bruno
}

// SetRange(2, 4) sends one two-bound query, shows the 3 rows 2, 3 and 4, and leaves the cursor on
// the lowest. SetRangeExact turns into a single equality.
TEST_P(K9TableLoadingTest, RangesLoadTheirRowsAndShowThem) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  Cmdb_SetRange(t, {2}, {4});
  EXPECT_EQ(Folded(trace->Statements()), Folded({"SELECT * FROM O7_TRAD where (Id >= ?) AND (Id <= ?)"}));
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM O7_TRAD where (ID >= 2) AND (ID <= 4)"));
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 2);
  Cmdb_CancelRange(t);
  trace->Clear();
  Cmdb_SetRangeExact(t, {5});
  EXPECT_EQ(Folded(trace->Statements()), Folded({"SELECT * FROM O7_TRAD where (Id = ?)"}));
  EXPECT_EQ(t.RecordCount(), 1);
}

// With a two-field index, a one-value key queries only the first field. Later two-value keys under
// DD_Lingua = 2, found or not, are answered from memory. The pair (1, 3) sends a query, because
// for language 1 only the opened row (1, 1) was loaded.
TEST_P(K9TableLoadingTest, BroaderQueryAlreadyLoadedAnswersFromMemory) {
  TK9Table &t = OnDemand("O7_DESN", "DD_Lingua;DD_IdTabe"); // the open brought (1, 1)
  EXPECT_TRUE(Cmdb_FindKey(t, {2}));
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM O7_DESN where (DD_LINGUA = 2)"));
  trace->Clear();
  EXPECT_TRUE(Cmdb_FindKey(t, {2, 2}));
  EXPECT_EQ(t.FieldByName("DD_Descrizione").AsString(), "e");
  EXPECT_FALSE(Cmdb_FindKey(t, {2, 3}));
  EXPECT_TRUE(trace->Statements().empty());
  EXPECT_TRUE(Cmdb_FindKey(t, {1, 3}));
  EXPECT_EQ(Folded(trace->Statements()),
            Folded({"SELECT * FROM O7_DESN where (DD_Lingua = ?) AND (DD_IdTabe = ?)"}));
  EXPECT_EQ(trace->Params()[0], (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM O7_DESN where (DD_LINGUA = 1) AND (DD_IDTABE = 3)"));
}

// FetchRows merges by key: row 1, already held from the open, takes the value changed by the other
// connection, and row 2 is added, giving 2 rows. ReloadQuery empties the table and appends all 5
// rows plus the repeated row 1, giving 6 rows. It leaves just that query recorded, with 6 as its
// row count.
TEST_P(K9TableLoadingTest, LoadsMergeByKeyAndAppendIntoAnEmptyTable) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  ExecuteSql(DbConnections().BvHdbcNet, "UPDATE O7_TRAD SET Testi1 = 'Uno!' WHERE Id = 1");
  ASSERT_TRUE(t.FetchRows("SELECT * FROM O7_TRAD WHERE Id <= 2", false));
  EXPECT_EQ(t.TotalRecordCount(), 2); // row 1 merged, row 2 added
  ASSERT_TRUE(Cmdb_FindKey(t, {1}));
  EXPECT_EQ(t.FieldByName("Testi1").AsString(), "Uno!");
  // Into an empty table every row is appended, duplicate keys too.
  ASSERT_TRUE(t.ReloadQuery("SELECT * FROM O7_TRAD UNION ALL SELECT * FROM O7_TRAD WHERE Id = 1"));
  EXPECT_EQ(t.TotalRecordCount(), 6);
  EXPECT_EQ(t.LoadedQueries().size(), 1u);
  EXPECT_EQ(t.FindLoadedQuery("SELECT * FROM O7_TRAD UNION ALL SELECT * FROM O7_TRAD WHERE Id = 1")->rowCount,
            6);
}

// A 1 ms limit, with a clock that moves 1 ms per reading, makes the range load stop early. The
// partial load is not recorded as complete, and it is reported both in the log and on status panel
// 4.
TEST_P(K9TableLoadingTest, TimeLimitedLoadIsNotRecordedAsComplete) {
  TK9Table &t = OnDemand("UTENTI", "Utente");
  t.SetMaxQueryDelay(1);
  clock.step = 1; // each reading of the clock is a millisecond later
  std::vector<std::pair<int, std::string>> status;
  DbEnvironment().statusText = [&](int panel, const std::string &text) { status.emplace_back(panel, text); };
  core::ScopedLogCapture log;
  EXPECT_FALSE(Cmdb_FindNearest(t, {"Z"})); // nothing from "Z" on
  trace->Clear();
  Cmdb_SetRange(t, {"A"}, {"Z"});
  EXPECT_LT(t.TotalRecordCount(), 7); // the load stopped after the first rows
  EXPECT_FALSE(t.IsQueryLoaded("SELECT * FROM UTENTI where (UTENTE >= 'A') AND (UTENTE <= 'Zz')"));
  EXPECT_TRUE(log.Contains("stopped by the time limit"));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), (std::pair<int, std::string>{4, "Query timer elapsed"}));
  // The next request asks the server again; without a limit the rows all come.
  t.SetMaxQueryDelay(0);
  Cmdb_SetRange(t, {"A"}, {"Z"});
  // One statement comes from each SetRange since the clear; the interrupted load was not recorded,
  // so the second range asks the server again.
  EXPECT_EQ(trace->Statements().size(), 2u);
  EXPECT_EQ(t.TotalRecordCount(), 7);
  EXPECT_TRUE(t.IsQueryLoaded("SELECT * FROM UTENTI where (UTENTE >= 'A') AND (UTENTE <= 'Zz')"));
}

// With the same limit and clock step but policy toco_query_on_demand_no_elapsed, all 7 rows
// arrive.
TEST_P(K9TableLoadingTest, LoadLimitOnlyUnderQueryOnDemand) {
  TK9Table &t = NewTable("tb", "UTENTI");
  t.SetTabPolicy(toco_query_on_demand_no_elapsed);
  t.SetMaxQueryDelay(1);
  clock.step = 1;
  t.Open();
  Cmdb_SetIndex(t, "Utente");
  Cmdb_SetRange(t, {"A"}, {"Z"});
  EXPECT_EQ(t.TotalRecordCount(), 7);
}

// A failing load returns false, is logged and is not recorded. LoadAll succeeds with 5 rows and
// the cursor on the first. After the table is dropped, and again after Close, LoadAll returns
// false.
TEST_P(K9TableLoadingTest, ReloadFailuresAreReported) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  core::ScopedLogCapture log;
  EXPECT_FALSE(Cmdb_LoadQuery(t, "SELECT * FROM NOWHERE"));
  EXPECT_TRUE(log.Contains("query not loaded: SELECT * FROM NOWHERE"));
  EXPECT_FALSE(t.IsQueryLoaded("SELECT * FROM NOWHERE"));
  EXPECT_TRUE(Cmdb_LoadAll(t));
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1); // first row
  // On PostgreSQL the drop uses CASCADE, so objects that depend on the table go with it.
  ExecuteSql(DbConnections().BvHdbcNet, IsPostgres() ? "DROP TABLE O7_TRAD CASCADE" : "DROP TABLE O7_TRAD");
  EXPECT_FALSE(Cmdb_LoadAll(t));
  t.Close();
  EXPECT_FALSE(Cmdb_LoadAll(t));
}

// Turning on the filter sends its text once as a WHERE clause. Setting the same text again sends
// nothing more.
TEST_P(K9TableLoadingTest, FilterQueriesAreLoadedOnce) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  t.SetFilterText("Testi1 LIKE 'T%'");
  t.SetFiltered(true);
  EXPECT_EQ(trace->Statements(), std::vector<std::string>{"SELECT * FROM O7_TRAD WHERE Testi1 LIKE 'T%'"});
  EXPECT_EQ(t.RecordCount(), 1); // Two
  t.SetFilterText("Testi1 LIKE 'T%'");
  EXPECT_EQ(trace->Statements().size(), 1u);
}

// The detail loads its rows with one query per master Id and records each query's row count.
// Revisiting master 1 sends nothing while the shown count equals the recorded 4. After a local
// delete leaves 3 against 4 recorded, the next visit empties the detail and queries again, so only
// master 1's 3 rows remain.
TEST_P(K9TableLoadingTest, DetailReloadsWhenItsCountNoLongerMatches) {
  TK9Table &master = NewTable("tbFoto", "FOTOMETR");
  master.SetTabPolicy(toco_memory);
  master.SetAutoPolicy(1);
  ASSERT_TRUE(Cmdb_ActivateTable(master));
  TK9Table &detail = NewTable("tbSezi", "FOTOSEZI");
  detail.SetMasterFields("Id");
  detail.SetIndexFieldNames("IdFoto;Sezione");
  detail.SetMasterSource(&master);
  detail.Open();
  master.First();
  EXPECT_EQ(detail.RecordCount(), 4);
  EXPECT_EQ(detail.FindLoadedQuery("SELECT * FROM FOTOSEZI where (IdFoto = 1)")->rowCount, 4);
  master.Next();
  EXPECT_EQ(detail.RecordCount(), 2);
  master.First();
  trace->Clear();
  // The same master row again: its rows are in memory, nothing is asked.
  master.Next();
  master.First();
  EXPECT_TRUE(StatementsOn("FOTOSEZI").empty());
  // One of master 1's rows leaves memory (another session deleted it first): 3 shown, 4
  // recorded.
  RunNet({"DELETE FROM FOTOSEZI WHERE IdFoto = 1 AND Sezione = 4"});
  detail.Last();
  detail.Delete();
  EXPECT_EQ(detail.RecordCount(), 3);
  trace->Clear();
  master.Next();
  master.First();
  EXPECT_EQ(Folded(StatementsOn("FOTOSEZI")), Folded({"SELECT * FROM FOTOSEZI where (IdFoto = ?)"}));
  EXPECT_EQ(detail.RecordCount(), 3);
  EXPECT_EQ(detail.TotalRecordCount(), 3); // emptied first: master 1's rows only
  EXPECT_DOUBLE_EQ(detail.FieldByName("Valore").AsFloat(), 0.5);
}

// Opening with a name that contains a blank upper-cases the index field name. The statement sent
// wraps the table and column names in double quotes, while the recorded literal upper-cases them
// and puts the column in brackets.
TEST_P(K9TableLoadingTest, NamesWithBlanksAreQuotedForTheServer) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "Curve Tab", "", false));
  EXPECT_EQ(t->IndexFieldNames(), "CODICE CURVA");
  trace->Clear();
  EXPECT_TRUE(Cmdb_FindKey(*t, {"C2"}));
  EXPECT_EQ(t->FieldByName("Valore").AsInteger(), 2);
  EXPECT_EQ(trace->Statements(),
            std::vector<std::string>{"SELECT * FROM \"Curve Tab\" where (\"Codice curva\" = ?)"});
  EXPECT_TRUE(t->IsQueryLoaded("SELECT * FROM CURVE TAB where ([CODICE CURVA] = 'C2')"));
  EXPECT_TRUE(Cmdb_LoadAll(*t));
  EXPECT_EQ(t->RecordCount(), 3);
}

// During LoadAll, AfterPost does not fire but AfterScroll does. The AfterPost handler is still
// assigned afterwards.
TEST_P(K9TableLoadingTest, HandlersAreOffWhileRowsAreCopied) {
  TK9Table &t = OnDemand("O7_TRAD", "Id");
  int posts = 0, scrolls = 0;
  t.Events().AfterPost = [&](TMemTable &) { ++posts; };
  t.Events().AfterScroll = [&](TMemTable &) { ++scrolls; };
  ASSERT_TRUE(Cmdb_LoadAll(t));
  EXPECT_EQ(posts, 0);
  EXPECT_GT(scrolls, 0); // the return to the first row is a scroll of the table's own
  EXPECT_TRUE(static_cast<bool>(t.Events().AfterPost));
}

// Runs every test in this suite once per engine, named by the engine parameter.
INSTANTIATE_TEST_SUITE_P(Engines, K9TableLoadingTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
