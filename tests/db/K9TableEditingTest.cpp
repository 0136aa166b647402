// Editing TK9Table rows on both engines: updates, inserts and deletes by key with their
// statements, the audit fields, identity values coming back, rows held by a second session,
// rows deleted or changed by one, keys that are not unique, values the server column cannot
// take (and bad values while loading), the change stamp and the other tables on the same
// server table.
#include "K9Fixture.h"
#include "db/AuditFields.h"
#include "db/IndexDefinitionText.h"
#include "db/RecordLock.h"

#include <regex>

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

const char *const kAudit = "CreazioneUtente @TEXT(40), CreazioneData @DATETIME, ModificaUtente @TEXT(40), "
                           "ModificaData @DATETIME, XMLGuid @TEXT(40)";

class K9TableEditingTest : public K9EngineFixture {
protected:
  void SetUp() override {
    K9EngineFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RunNet({
        std::string("CREATE TABLE ARTICOLI (Codice @TEXT(20) NOT NULL PRIMARY KEY, Descrizione @TEXT(100), "
                    "Prezzo @REAL, Pezzi INTEGER CHECK (Pezzi >= 0), ") +
            kAudit + ")",
        "INSERT INTO ARTICOLI VALUES ('A1', 'Uno', 1.5, 1, 'ROSSI', '2024-01-01 08:00:00', 'ROSSI', "
        "'2024-01-01 08:00:00', '{OLD}'), ('O''Brien', 'Irish', 2, 2, NULL, NULL, NULL, NULL, NULL), "
        "('B2', 'Due', 3, 3, NULL, NULL, NULL, NULL, NULL)",
        "CREATE TABLE NOTE3 (Id INTEGER NOT NULL PRIMARY KEY, Testo @TEXT(40), CreazioneUtente @TEXT(40), "
        "CreazioneData @DATETIME, ModificaUtente @TEXT(40), XMLGuid @TEXT(40))",
        "CREATE TABLE CONTATORI (Id @IDENTITY, Nome @TEXT(40))",
        "INSERT INTO CONTATORI (Nome) VALUES ('a'), ('b')",
        "CREATE TABLE DOPPI (Nome @TEXT(20), Valore INTEGER)",
        "INSERT INTO DOPPI VALUES ('x', 1), ('x', 2), ('y', 3)",
        "CREATE VIEW V_DOPPI AS SELECT Nome, Valore FROM DOPPI",
        "CREATE VIEW V_VALORI AS SELECT Nome, Valore FROM DOPPI",
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_LastModified) VALUES "
        "('ARTICOLI', 'Codice', 'ARTICOLI', '2024-05-06 11:00:00'), "
        "('NOTE3', 'Id', 'NOTE3', '2024-05-06 11:00:00'), "
        "('CONTATORI', 'Id', 'CONTATORI', '2024-05-06 11:00:00'), "
        "('V_DOPPI', 'Nome', 'V_DOPPI', '2024-05-06 11:00:00'), "
        "('V_VALORI', 'Valore', 'V_VALORI', '2024-05-06 11:00:00')",
    });
    // The view's key as its settings row declares it (the server's rows do not keep to it).
    SetSetting("V_DOPPI", "TAB_Indexes", BuildIndexText({{"PK_V", {"Nome ASC"}, true, true, false, "Nome"}}));
    SetSetting("V_VALORI", "TAB_Indexes",
               BuildIndexText({{"PK_V", {"Valore ASC"}, true, true, false, "Valore"},
                               {"IX_NOME", {"Nome ASC"}, true, false, false, "Nome"}}));
    other = net->Connect();
  }

  // A table holding all rows of a server table in memory, with its key as index.
  TK9Table &OpenAll(const std::string &table, const std::string &key) {
    TK9Table &t = NewTable("tb", table);
    t.SetTabPolicy(toco_memory);
    t.SetAutoPolicy(1);
    t.Open();
    EXPECT_TRUE(Cmdb_SetIndex(t, key));
    trace->Clear();
    return t;
  }

  // The first value of a query run by the second session.
  TValue Server(const std::string &sql) const {
    TOdbcStatement st(*other);
    st.Execute(sql);
    if (!st.Fetch()) return TValue("(no row)");
    return st.Get(0);
  }

  // The statements sent since the last Clear that start with a word.
  std::vector<std::string> Sent(const std::string &word) const {
    std::vector<std::string> out;
    for (const std::string &s : trace->Statements())
      if (s.rfind(word, 0) == 0) out.push_back(s);
    return out;
  }

  static std::string CurrentUser() {
    std::string computer, user;
    GetComputerAndUserName(computer, user);
    return user;
  }

  std::unique_ptr<THdbc> other;
};

TEST_P(K9TableEditingTest, EditAndDeleteByAKeyWithAnApostrophe) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ASSERT_TRUE(t.FindKey({"O'Brien"}));
  t.Edit();
  EXPECT_EQ(Folded(t.OEData().Sql().text),
            Folded("SELECT TOP 2 * FROM ARTICOLI where (Codice = 'O''Brien')"));
  ASSERT_EQ(Sent("SELECT").size(), 1u);
  EXPECT_EQ(Folded(Sent("SELECT")[0]),
            Folded(IsPostgres() ? "SELECT * FROM ARTICOLI where (Codice = ?) LIMIT 2 "
                                  "FOR UPDATE NOWAIT"
                                : "SELECT * FROM ARTICOLI where (Codice = ?) LIMIT 2"));
  EXPECT_EQ(trace->Params()[0], std::vector<std::string>{"O'Brien"});
  t.FieldByName("Descrizione").SetAsString("Irlandese");
  t.Post();
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'O''Brien'"), TValue("Irlandese"));
  // What changed is written (the text and the audit fields), by the key as read.
  ASSERT_EQ(Sent("UPDATE ARTICOLI").size(), 1u);
  EXPECT_EQ(
      Folded(Sent("UPDATE ARTICOLI")[0]),
      Folded(
          "UPDATE ARTICOLI SET Descrizione = ?, CreazioneUtente = ?, CreazioneData = ?, ModificaUtente = ?, "
          "ModificaData = ?, XMLGuid = ? where (Codice = ?)"));

  // An edit posted without a change writes nothing.
  trace->Clear();
  t.Edit();
  t.Post();
  EXPECT_TRUE(Sent("UPDATE ARTICOLI").empty());

  trace->Clear();
  t.Delete();
  EXPECT_EQ(Folded(Sent("DELETE")), Folded({"DELETE FROM ARTICOLI where (Codice = ?)"}));
  EXPECT_EQ(Server("SELECT COUNT(*) FROM ARTICOLI WHERE Codice = 'O''Brien'").ToInt(), 0);
  EXPECT_FALSE(t.FindKey({"O'Brien"}));
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_P(K9TableEditingTest, InsertWritesTheRowAndTheAuditFields) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  clock.now = EncodeDateTime({2024, 6, 1, 9, 30, 0, 0});
  t.Append();
  t.FieldByName("Codice").SetAsString("N1");
  t.FieldByName("Descrizione").SetAsString("Nuovo");
  t.Post();
  const std::string user = CurrentUser();
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'N1'"), TValue("Nuovo"));
  EXPECT_EQ(Server("SELECT CreazioneUtente FROM ARTICOLI WHERE Codice = 'N1'"), TValue(user));
  EXPECT_EQ(Server("SELECT ModificaUtente FROM ARTICOLI WHERE Codice = 'N1'"), TValue(user));
  for (const char *column : {"CreazioneData", "ModificaData"}) {
    TOdbcStatement st(*other);
    st.Execute(std::string("SELECT ") + column + " FROM ARTICOLI WHERE Codice = 'N1'");
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(DateTimeToText(st.Get(0, ftDateTime).Float()), "2024-06-01 09:30:00") << column;
  }
  const std::string guid = Server("SELECT XMLGuid FROM ARTICOLI WHERE Codice = 'N1'").ToText();
  EXPECT_TRUE(std::regex_match(
      guid, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
      << guid;
  // Memory holds what the server holds.
  ASSERT_TRUE(t.FindKey({"N1"}));
  EXPECT_EQ(t.FieldByName("XMLGuid").AsString(), guid);
  EXPECT_EQ(t.FieldByName("CreazioneUtente").AsString(), user);

  // A second post of the same row: a new GUID.
  t.Edit();
  t.FieldByName("Prezzo").SetValue(9.5);
  t.Post();
  const std::string second = Server("SELECT XMLGuid FROM ARTICOLI WHERE Codice = 'N1'").ToText();
  EXPECT_NE(second, guid);
  EXPECT_EQ(t.FieldByName("XMLGuid").AsString(), second);
}

TEST_P(K9TableEditingTest, EditKeepsTheCreatorAndRenewsTheModifier) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  clock.now = EncodeDateTime({2024, 6, 2, 10, 0, 0, 0});
  ASSERT_TRUE(t.FindKey({"A1"}));
  t.FieldByName("CreazioneUtente").SetReadOnly(true); // written all the same
  t.Edit();
  t.FieldByName("Prezzo").SetValue(4.25);
  t.Post();
  EXPECT_TRUE(t.FieldByName("CreazioneUtente").ReadOnly());
  EXPECT_EQ(Server("SELECT CreazioneUtente FROM ARTICOLI WHERE Codice = 'A1'"), TValue("ROSSI"));
  EXPECT_EQ(Server("SELECT ModificaUtente FROM ARTICOLI WHERE Codice = 'A1'"), TValue(CurrentUser()));
  EXPECT_DOUBLE_EQ(Server("SELECT Prezzo FROM ARTICOLI WHERE Codice = 'A1'").ToFloat(), 4.25);
  EXPECT_NE(Server("SELECT XMLGuid FROM ARTICOLI WHERE Codice = 'A1'"), TValue("{OLD}"));
  EXPECT_EQ(DateTimeToText(t.FieldByName("CreazioneData").AsDateTime()), "2024-01-01 08:00:00");
  EXPECT_EQ(DateTimeToText(t.FieldByName("ModificaData").AsDateTime()), "2024-06-02 10:00:00");
}

TEST_P(K9TableEditingTest, ThreeAuditFieldsOfFourGetNoValues) {
  TK9Table &t = OpenAll("NOTE3", "Id");
  t.Append();
  t.FieldByName("Id").SetValue(7);
  t.FieldByName("Testo").SetAsString("sette");
  t.Post();
  EXPECT_EQ(Server("SELECT Testo FROM NOTE3 WHERE Id = 7"), TValue("sette"));
  for (const char *column : {"CreazioneUtente", "CreazioneData", "ModificaUtente", "XMLGuid"})
    EXPECT_TRUE(Server(std::string("SELECT ") + column + " FROM NOTE3 WHERE Id = 7").IsNull()) << column;
}

TEST_P(K9TableEditingTest, InsertBringsTheIdentityBack) {
  TK9Table &t = OpenAll("CONTATORI", "Id");
  ASSERT_TRUE(t.HasAutoIncFields());
  EXPECT_EQ(t.FieldByName("Id").DataType(), ftAutoInc);
  for (int expected : {3, 4}) {
    t.Append();
    t.FieldByName("Nome").SetAsString("n" + std::to_string(expected));
    t.Post();
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), expected);
    EXPECT_EQ(Server("SELECT Nome FROM CONTATORI WHERE Id = " + std::to_string(expected)),
              TValue("n" + std::to_string(expected)));
  }
  ASSERT_TRUE(t.FindKey({3}));
  EXPECT_EQ(t.FieldByName("Nome").AsString(), "n3");
  if (IsPostgres()) {
    EXPECT_EQ(Folded(Sent("INSERT")), Folded({"INSERT INTO CONTATORI (Nome) VALUES (?) RETURNING Id",
                                              "INSERT INTO CONTATORI (Nome) VALUES (?) RETURNING Id"}));
  } else {
    EXPECT_EQ(Sent("SELECT last_insert_rowid()").size(), 2u);
  }
}

TEST_P(K9TableEditingTest, RowDeletedByAnotherSession) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ExecuteSql(*other, "DELETE FROM ARTICOLI WHERE Codice IN ('A1', 'B2')");
  // Deleting it here too: it leaves memory without an error.
  ASSERT_TRUE(t.FindKey({"A1"}));
  t.Delete();
  EXPECT_FALSE(t.FindKey({"A1"}));
  EXPECT_TRUE(Sent("DELETE").empty());
  // Editing it would change memory only: refused, and the row stays as it was.
  ASSERT_TRUE(t.FindKey({"B2"}));
  try {
    t.Edit();
    FAIL() << "edited";
  } catch (const EDatabaseError &e) {
    EXPECT_STREQ(e.what(), "Record deleted in another session");
  }
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.FieldByName("Descrizione").AsString(), "Due");
  EXPECT_EQ(t.RecordLock(), nullptr);
}

TEST_P(K9TableEditingTest, KeyThatIsNotUniqueOnTheServerIsRefused) {
  TK9Table &t = OpenAll("V_DOPPI", "Nome");
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  ASSERT_TRUE(t.FindKey({"x"}));
  EXPECT_THROW(
      {
        try {
          t.Edit();
        } catch (const EDatabaseError &e) {
          EXPECT_STREQ(e.what(), "Record key is not unique");
          throw;
        }
      },
      EDatabaseError);
  EXPECT_EQ(t.State(), dsBrowse);
  const int rows = t.TotalRecordCount();
  EXPECT_THROW(t.Delete(), EDatabaseError);
  EXPECT_EQ(t.TotalRecordCount(), rows);
  EXPECT_FALSE(t.ControlsDisabled()); // controls show the table again
  EXPECT_EQ(Server("SELECT COUNT(*) FROM DOPPI").ToInt(), 3);
}

TEST_P(K9TableEditingTest, LoadGoesOnAfterARowThatCannotBeMerged) {
  TK9Table &t = NewTable("tb", "V_VALORI");
  t.Open(); // on demand: the first row
  ASSERT_TRUE(Cmdb_SetIndex(t, "Valore"));
  ASSERT_EQ(t.TotalRecordCount(), 1);
  // ('x', 2) repeats a name of the unique index: that row is dropped, the next one loads.
  ASSERT_TRUE(t.FetchRows("SELECT * FROM V_VALORI ORDER BY Valore", false));
  EXPECT_EQ(t.TotalRecordCount(), 2);
  EXPECT_TRUE(t.FindKey({3}));
  EXPECT_FALSE(t.FindKey({2}));
}

TEST_P(K9TableEditingTest, TableWithoutAKeyCannotBeEdited) {
  TK9Table &t = OpenAll("NOKEY", "");
  t.First();
  EXPECT_THROW(
      {
        try {
          t.Edit();
        } catch (const EDatabaseError &e) {
          EXPECT_STREQ(e.what(), "No primary index");
          throw;
        }
      },
      EDatabaseError);
}

TEST_P(K9TableEditingTest, RowHeldByASecondSession) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ASSERT_TRUE(t.FindKey({"A1"}));
  if (IsPostgres()) {
    // The other session holds the row: the edit gets the server's message and does not start.
    other->SetAutoCommit(false);
    ExecuteSql(*other, "SELECT * FROM ARTICOLI WHERE Codice = 'A1' FOR UPDATE");
    try {
      t.Edit();
      FAIL() << "edited";
    } catch (const EDatabaseError &e) {
      EXPECT_NE(std::string(e.what()).find("could not obtain lock on row"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.State(), dsBrowse);
    // Deleting it: the fixed text, and the row stays.
    try {
      t.Delete();
      FAIL() << "deleted";
    } catch (const EDatabaseError &e) {
      EXPECT_STREQ(e.what(), "Record locked in another session");
    }
    EXPECT_TRUE(t.FindKey({"A1"}));
    EXPECT_FALSE(t.ControlsDisabled());
    other->Rollback();
    other->SetAutoCommit(true);

    // This session holds the row from the edit to the post: the other cannot take it.
    t.Edit();
    t.FieldByName("Descrizione").SetAsString("mio");
    EXPECT_THROW(ExecuteSql(*other, "SELECT * FROM ARTICOLI WHERE Codice = 'A1' FOR UPDATE NOWAIT"),
                 EDatabaseError);
    t.Post();
    ExecuteSql(*other, "SELECT * FROM ARTICOLI WHERE Codice = 'A1' FOR UPDATE NOWAIT");
    EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'A1'"), TValue("mio"));
    // And from the edit to the cancel.
    t.Edit();
    EXPECT_THROW(ExecuteSql(*other, "SELECT * FROM ARTICOLI WHERE Codice = 'A1' FOR UPDATE NOWAIT"),
                 EDatabaseError);
    t.Cancel();
    ExecuteSql(*other, "SELECT * FROM ARTICOLI WHERE Codice = 'A1' FOR UPDATE NOWAIT");
  } else {
    // SQLite holds whole files: the other session's open write keeps the post waiting, then
    // failing with the server's message; the row stays in edit and posts once it is free.
    t.Edit();
    t.FieldByName("Descrizione").SetAsString("mio");
    ExecuteSql(*other, "BEGIN IMMEDIATE");
    try {
      t.Post();
      FAIL() << "posted";
    } catch (const EDatabaseError &e) {
      EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.State(), dsEdit);
    ExecuteSql(*other, "ROLLBACK");
    t.Post();
    EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'A1'"), TValue("mio"));
  }
}

TEST_P(K9TableEditingTest, RowChangedByAnotherWriterFailsThePost) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ASSERT_TRUE(t.FindKey({"B2"}));
  t.Edit();
  t.FieldByName("Descrizione").SetAsString("mio");
  if (IsPostgres()) {
    // The row is held: the other writer cannot change it while the edit is open.
    ExecuteSql(*other, "SET lock_timeout = 200");
    EXPECT_THROW(ExecuteSql(*other, "UPDATE ARTICOLI SET Descrizione = 'suo' WHERE Codice = 'B2'"),
                 EDatabaseError);
    t.Post();
    EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'B2'"), TValue("mio"));
    return;
  }
  ExecuteSql(*other, "UPDATE ARTICOLI SET Descrizione = 'suo' WHERE Codice = 'B2'");
  try {
    t.Post();
    FAIL() << "posted over the other writer's change";
  } catch (const EDatabaseError &e) {
    EXPECT_STREQ(e.what(), kRecordChangedText);
  }
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'B2'"), TValue("suo"));
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Descrizione").AsString(), "Due");
}

TEST_P(K9TableEditingTest, RefusedPostStaysInEditAndChecksTheRowAgain) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ASSERT_TRUE(t.FindKey({"A1"}));
  t.Edit();
  t.FieldByName("Pezzi").SetValue(-1);
  EXPECT_THROW(t.Post(), EDatabaseError); // the server's check refuses it
  EXPECT_EQ(t.State(), dsEdit);
  ASSERT_NE(t.RecordLock(), nullptr);
  EXPECT_FALSE(t.RecordLock()->Holds()); // the refused write gave the row up
  t.FieldByName("Pezzi").SetValue(5);
  t.Post(); // the row is as it was read: written
  EXPECT_EQ(Server("SELECT Pezzi FROM ARTICOLI WHERE Codice = 'A1'").ToInt(), 5);

  // Once the row is no longer held, another writer's change fails the post.
  t.Edit();
  t.FieldByName("Pezzi").SetValue(-2);
  EXPECT_THROW(t.Post(), EDatabaseError);
  ExecuteSql(*other, "UPDATE ARTICOLI SET Descrizione = 'suo' WHERE Codice = 'A1'");
  t.FieldByName("Pezzi").SetValue(6);
  try {
    t.Post();
    FAIL() << "posted over the other writer's change";
  } catch (const EDatabaseError &e) {
    EXPECT_STREQ(e.what(), kRecordChangedText);
  }
  t.Cancel();
  EXPECT_EQ(t.RecordLock(), nullptr);
  EXPECT_EQ(Server("SELECT Pezzi FROM ARTICOLI WHERE Codice = 'A1'").ToInt(), 5);
}

TEST_P(K9TableEditingTest, FailingStatementOnTheSharedConnectionDuringAnEdit) {
  TK9Table &t = OpenAll("ARTICOLI", "Codice");
  ASSERT_TRUE(t.FindKey({"A1"}));
  t.Edit();
  t.FieldByName("Descrizione").SetAsString("dopo l'errore");
  // The shared connection keeps serving, and its failures do not touch the edit.
  EXPECT_THROW(ExecuteSql(DbConnections().BvHdbcNet, "SELECT * FROM NOWHERE"), EDatabaseError);
  TK9Table &texts = NewTable("tbTrad", "O7_TRAD");
  texts.Open();
  ASSERT_TRUE(Cmdb_SetIndex(texts, "Id"));
  EXPECT_TRUE(Cmdb_FindKey(texts, {3}));
  t.Post();
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'A1'"), TValue("dopo l'errore"));
}

TEST_P(K9TableEditingTest, ValueTheServerColumnCannotTakeFailsThePost) {
  TK9Table &t = NewTable("tb", "ARTICOLI");
  // Pezzi is an integer on the server and a text in memory.
  t.OwnFieldDefs() = {{"Codice", ftString, 20}, {"Descrizione", ftString, 100}, {"Pezzi", ftString, 10}};
  t.SetTabPolicy(toco_memory);
  t.SetAutoPolicy(1);
  t.Open();
  ASSERT_TRUE(Cmdb_SetIndex(t, "Codice"));
  ASSERT_TRUE(t.FindKey({"A1"}));
  EXPECT_EQ(t.FieldByName("Pezzi").AsString(), "1");
  t.Edit();
  t.FieldByName("Descrizione").SetAsString("cambiata");
  t.FieldByName("Pezzi").SetAsString("tanti");
  try {
    t.Post();
    FAIL() << "posted";
  } catch (const EDatabaseError &e) {
    EXPECT_STREQ(e.what(), "'tanti' is not a valid value for field 'Pezzi'");
  }
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'A1'"), TValue("Uno"));
  EXPECT_EQ(Server("SELECT Pezzi FROM ARTICOLI WHERE Codice = 'A1'").ToInt(), 1);
  t.FieldByName("Pezzi").SetAsString("12");
  t.Post();
  EXPECT_EQ(Server("SELECT Pezzi FROM ARTICOLI WHERE Codice = 'A1'").ToInt(), 12);
  EXPECT_EQ(Server("SELECT Descrizione FROM ARTICOLI WHERE Codice = 'A1'"), TValue("cambiata"));
}

TEST_P(K9TableEditingTest, BadValueWhileLoadingKeepsTheRow) {
  TK9Table &t = NewTable("tb", "ARTICOLI");
  // Descrizione is a text on the server and a number in memory: only "3.5" reads.
  t.OwnFieldDefs() = {{"Codice", ftString, 20}, {"Descrizione", ftFloat}};
  t.SetTabPolicy(toco_memory);
  t.SetAutoPolicy(1);
  ExecuteSql(*other, "UPDATE ARTICOLI SET Descrizione = '3.5' WHERE Codice = 'B2'");
  core::ScopedLogCapture log;
  t.Open();
  EXPECT_EQ(t.TotalRecordCount(), 3);
  ASSERT_TRUE(Cmdb_SetIndex(t, "Codice"));
  ASSERT_TRUE(t.FindKey({"A1"}));
  EXPECT_TRUE(t.FieldByName("Descrizione").IsNull());
  ASSERT_TRUE(t.FindKey({"B2"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("Descrizione").AsFloat(), 3.5);
  int lines = 0;
  for (const std::string &line : log.Lines())
    if (line.find("the value is left empty") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2); // 'Uno' and 'Irish'
}

TEST_P(K9TableEditingTest, PostRenewsTheChangeStampAndResetsTheSameTable) {
  TK9Table &a = OpenAll("ARTICOLI", "Codice");
  TK9Table &b = NewTable("tb2", "ARTICOLI");
  b.Open(); // on demand
  ASSERT_TRUE(Cmdb_SetIndex(b, "Codice"));
  EXPECT_FALSE(Cmdb_FindKey(b, {"Z9"}));
  trace->Clear();
  EXPECT_FALSE(Cmdb_FindKey(b, {"Z9"})); // answered from memory
  EXPECT_TRUE(trace->Statements().empty());
  clock.now = EncodeDateTime({2024, 7, 1, 18, 0, 0, 0});
  a.Append();
  a.FieldByName("Codice").SetAsString("Z9");
  a.Post();
  TOdbcStatement st(*other);
  st.Execute("SELECT TAB_LastModified FROM DB_TABLES WHERE TAB_Tabella = 'ARTICOLI'");
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(DateTimeToText(st.Get(0, ftDateTime).Float()), "2024-07-01 18:00:00");
  st.Close();
  // The other table forgot what it had loaded: it asks the server again.
  EXPECT_TRUE(b.LoadedQueries().empty());
  EXPECT_TRUE(Cmdb_FindKey(b, {"Z9"}));
}

TEST_P(K9TableEditingTest, MemoryTablesNeverWrite) {
  TK9Table &t = NewTable("tb", "ARTICOLI");
  t.SetTabPolicy(toco_memory_memory);
  t.SetAutoPolicy(1);
  t.OwnFieldDefs() = {{"Codice", ftString, 20}};
  t.Open();
  trace->Clear();
  t.Append();
  t.FieldByName("Codice").SetAsString("M1");
  t.Post();
  t.Edit();
  t.FieldByName("Codice").SetAsString("M2");
  t.Post();
  t.Delete();
  EXPECT_TRUE(trace->Statements().empty());
  EXPECT_EQ(Server("SELECT COUNT(*) FROM ARTICOLI").ToInt(), 3);
}

TEST_P(K9TableEditingTest, IndexDefinitionsAreStoredOnTheServer) {
  EXPECT_TRUE(Server("SELECT TAB_Indexes FROM DB_TABLES WHERE TAB_Tabella = 'O7_TABE'").IsNull());
  TK9Table &t = NewTable("O7Tabe");
  t.Open();
  std::string stored = Server("SELECT TAB_Indexes FROM DB_TABLES WHERE TAB_Tabella = 'O7_TABE'").ToText();
  EXPECT_NE(stored.find("IndexesCount=3"), std::string::npos) << stored;
  std::string text;
  ASSERT_TRUE(Cmdb_ReadTableIndexes(t, text));
  EXPECT_EQ(text, stored);
  EXPECT_EQ(dbTables->State(), dsBrowse);
}

INSTANTIATE_TEST_SUITE_P(Engines, K9TableEditingTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
