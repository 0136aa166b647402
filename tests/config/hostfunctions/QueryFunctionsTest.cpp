// Query slots of the rule formulas on SQLite and PostgreSQL: slot growth and its bound, the
// static data set walked both ways, Locate on two fields, fields read and written, posts by
// key, refused edits, and SQL files inside the allowed folders only.
#include "config/hostfunctions/HostFunctionTable.h"
#include "db/DbConnections.h"
#include "db/K9Fixture.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "platform/Folders.h"
#include "platform/RegionalSettings.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace fendrel::config::test {
namespace {

namespace fs = std::filesystem;

// Owns a bare interpreter instead of a data module, so only the registered primitives are on it.
// The suite is instantiated once per engine.
class QueryFunctionsTest : public db::test::K9EngineFixture {
protected:
  void SetUp() override {
    K9EngineFixture::SetUp();
    // Nothing is created once the base reports the test skipped.
    if (IsSkipped()) return;
    // QLAMPS has a primary key and QBARE has none; the edit tests rely on that difference.
    RunNet({
        "CREATE TABLE QLAMPS (Codice @TEXT(20) NOT NULL PRIMARY KEY, Descrizione @TEXT(60) NOT NULL, "
        "Watt INTEGER, Flusso @REAL)",
        "INSERT INTO QLAMPS VALUES ('L830', 'Led 3000 K', 24, 2400.5), ('L840', 'Led 4000 K', 24, 2600), "
        "('L940', 'Led 4000 K CRI 90', 28, 2500), ('T528', 'T5 28 W', 28, 2600)",
        "CREATE TABLE QBARE (Nome @TEXT(20), Valore INTEGER)",
        "INSERT INTO QBARE VALUES ('a', 1), ('b', 2)",
    });
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    // Registration makes this interpreter the configurator core, which TearDown undoes with
    // ForgetConfiguratorCore.
    RegisterConfiguratorPrimitives(&lisp);
    lisp.WarningSink = [this](const std::string &text) { warnings.push_back(text); };
  }
  void TearDown() override {
    // Slots are emptied first, while the core and the connection still exist.
    lisp.QuerySlots().clear();
    ForgetConfiguratorCore(&lisp);
    K9EngineFixture::TearDown();
  }
  // Unlike HostFixture's Run, texts come back quoted, so "\"L840\"" and a bare 4 can be told
  // apart.
  std::string Run(std::string_view text) { return lisp::ToQuotedString(lisp.EvalString(text)); }
  // Reads the first column of the first row straight from the server, bypassing the slots, to see
  // what a post actually stored. "(no row)" marks an empty result.
  db::TValue Server(const std::string &sql) const {
    db::TOdbcStatement st(db::DbConnections().BvHdbcNet);
    st.Execute(sql);
    if (!st.Fetch()) return db::TValue("(no row)");
    return st.Get(0);
  }

  lisp::TBvLispCore lisp;
  std::vector<std::string> warnings;
};

TEST_P(QueryFunctionsTest, SlotsGrowToTheirNumberWithinTheirBound) {
  // Opening slot 10 grows the slot vector to 11 entries (indexes 0 to 10) and leaves the slots in
  // between null.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 10 \"NELONET\" 1 \"SELECT * FROM QLAMPS ORDER BY Codice\")"), "T");
  ASSERT_EQ(lisp.QuerySlots().size(), 11u);
  EXPECT_EQ(lisp.QuerySlots()[3], nullptr);
  // Asking about a null slot fills it with an empty record instead of raising.
  EXPECT_EQ(Run("(BVLQ_Eof 3)"), "nil");
  EXPECT_NE(lisp.QuerySlots()[3], nullptr) << "asking leaves an empty record";
  // Kind 5 is refused with nil.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 4 \"NELONET\" 5 \"SELECT 1\")"), "nil");
  EXPECT_EQ(lisp.QuerySlots()[4], nullptr) << "kind 5 does not touch the slot";
  // 1024 and -1 lie outside the bound. Both raise, -1 with a list-index warning, and the vector
  // keeps its 11 entries.
  EXPECT_EQ(lisp.EvalString("(BVLQ_Eof 1024)"), lisp::VoidCell());
  EXPECT_EQ(lisp.EvalString("(BVLQ_Eof -1)"), lisp::VoidCell());
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("List index out of bounds (-1)"), std::string::npos) << warnings.back();
  EXPECT_EQ(lisp.QuerySlots().size(), 11u);
  EXPECT_EQ(lisp.EvalString("(BVLQ_Eof \"1\")"), lisp::VoidCell()) << "types are not guarded";
  // Closing a slot past the end answers nil. Closing slot 10 answers T but leaves an empty record,
  // so RecordCount then answers nil.
  EXPECT_EQ(Run("(BVLQ_CloseQuery 50)"), "nil");
  EXPECT_EQ(Run("(BVLQ_CloseQuery 10)"), "T");
  EXPECT_EQ(Run("(BVLQ_RecordCount 10)"), "nil") << "an empty record has no data set";
  // CloseAll drops every slot, open or not.
  EXPECT_EQ(Run("(BVLQ_CloseAll)"), "T");
  EXPECT_TRUE(lisp.QuerySlots().empty());
}

TEST_P(QueryFunctionsTest, WalkingAndReadingTheStaticDataSet) {
  ASSERT_EQ(Run("(BVLQ_OpenQuery 0 \"NELONET\" 1 \"SELECT * FROM QLAMPS ORDER BY Codice\" 0)"), "T");
  EXPECT_EQ(Run("(BVLQ_RecordCount 0)"), "4");
  // Field names match ignoring case: codice and Codice read the same column.
  EXPECT_EQ(Run("(list (BVLQ_Bof 0) (BVLQ_Eof 0) (BVLQ_Field 0 \"codice\"))"), "(T nil \"L830\")");
  EXPECT_EQ(Run("(BVLQ_Prior 0)"), "T") << "a move at either end is no failure";
  EXPECT_EQ(Run("(list (BVLQ_Next 0) (BVLQ_Field 0 \"Codice\") (BVLQ_Bof 0))"), "(T \"L840\" nil)");
  // Last lands on T528 with Eof already T. A further Next still answers T and stays on T528.
  EXPECT_EQ(Run("(list (BVLQ_Last 0) (BVLQ_Eof 0) (BVLQ_Field 0 \"Codice\"))"), "(T T \"T528\")");
  EXPECT_EQ(Run("(list (BVLQ_Next 0) (BVLQ_Eof 0) (BVLQ_Field 0 \"Codice\"))"), "(T T \"T528\")");
  EXPECT_EQ(Run("(BVLQ_Field 0 \"Watt\")"), "28");
  // Integer columns print as integers; @REAL columns give REAL cells.
  EXPECT_EQ(Run("(type (BVLQ_Field 0 \"Flusso\"))"), "REAL");
  EXPECT_EQ(Run("(BVLQ_Field 0 \"missing\")"), "nil");
  // Locate matches each listed field, whose name may be in any case, against its value as a
  // case-insensitive prefix. L830 fails on "Led 3000". L840 matches: its description begins with
  // "led 4" and its Watt 24 begins with 2.
  EXPECT_EQ(Run("(BVLQ_Locate 0 \"descrizione;WATT\" \"led 4\" 2)"), "T");
  EXPECT_EQ(Run("(BVLQ_Field 0 \"Codice\")"), "\"L840\"")
      << "the first row whose fields begin with the values";
  EXPECT_EQ(Run("(BVLQ_Locate 0 \"Descrizione;Watt\" \"LED 4000 K CRI\" 28)"), "T");
  EXPECT_EQ(Run("(BVLQ_Field 0 \"Codice\")"), "\"L940\"");
  EXPECT_EQ(Run("(BVLQ_Locate 0 \"Descrizione\" \"neon\")"), "nil");
  // Outside edit mode the value argument is ignored and the current value is answered.
  EXPECT_EQ(Run("(BVLQ_Field 0 \"Codice\" \"XX\")"), "\"L940\"") << "browse state: nothing changes";
  EXPECT_EQ(Run("(BVLQ_Field 0 \"Codice\")"), "\"L940\"");
  // Re-opening with other SQL keeps the slot's query object.
  const lisp::TBvQuerySlot *before = lisp.QuerySlots()[0].get();
  ASSERT_EQ(
      Run("(BVLQ_OpenQuery 0 \"NELOLOC\" 1 \"SELECT Codice FROM QLAMPS WHERE Watt = 24 ORDER BY Codice\")"),
      "T")
      << "the first alias stays";
  // The same slot object serves the new SQL, compared here by address.
  EXPECT_EQ(lisp.QuerySlots()[0].get(), before);
  // The new SQL selects the two 24 W lamps, L830 and L840.
  EXPECT_EQ(Run("(BVLQ_RecordCount 0)"), "2");
  // A failing SQL leaves the slot without an open data set.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 0 \"NELONET\" 1 \"SELECT * FROM NOWHERE\")"), "nil");
  EXPECT_EQ(Run("(BVLQ_RecordCount 0)"), "nil") << "a query that is not open has no data set";
}

TEST_P(QueryFunctionsTest, EditsArePostedByKey) {
  ASSERT_EQ(Run("(BVLQ_OpenQuery 1 \"NELONET\" 1 \"SELECT * FROM QLAMPS ORDER BY Codice\")"), "T");
  EXPECT_EQ(Run("(BVLQ_Locate 1 \"Codice\" \"L840\")"), "T");
  EXPECT_EQ(Run("(BVLQ_Edit 1)"), "T");
  // In edit mode Field writes the value and answers the one it replaces.
  EXPECT_EQ(Run("(BVLQ_Field 1 \"Watt\" 25)"), "24") << "the value before the change";
  // The quote and semicolon travel as data: the server holds the text unchanged, and QLAMPS still
  // has four rows.
  EXPECT_EQ(Run("(BVLQ_Field 1 \"Descrizione\" \"Led 4000 K'; DROP TABLE QLAMPS; --\")"), "\"Led 4000 K\"");
  EXPECT_EQ(Run("(BVLQ_Post 1)"), "T");
  EXPECT_EQ(Server("SELECT Watt FROM QLAMPS WHERE Codice = 'L840'").ToInt(), 25);
  EXPECT_EQ(Server("SELECT Descrizione FROM QLAMPS WHERE Codice = 'L840'").ToText(),
            "Led 4000 K'; DROP TABLE QLAMPS; --");
  EXPECT_EQ(Server("SELECT COUNT(*) FROM QLAMPS").ToInt(), 4);
  // A post the server refuses (a key that exists) is cancelled: the row is back as stored.
  EXPECT_EQ(Run("(BVLQ_Edit 1)"), "T");
  // L830 is already the key of another row, so the server refuses the post.
  Run("(BVLQ_Field 1 \"Codice\" \"L830\")");
  EXPECT_EQ(Run("(BVLQ_Post 1)"), "nil");
  EXPECT_EQ(Run("(BVLQ_Field 1 \"Codice\")"), "\"L840\"");
  EXPECT_EQ(Run("(BVLQ_Cancel 1)"), "T");
  // Appending and deleting.
  EXPECT_EQ(Run("(BVLQ_Append 1)"), "T");
  // Several forms in one text are evaluated in order.
  Run("(BVLQ_Field 1 \"Codice\" \"NEW\") (BVLQ_Field 1 \"Descrizione\" \"Nuova\") (BVLQ_Field 1 \"Watt\" 5)");
  EXPECT_EQ(Run("(BVLQ_Post 1)"), "T");
  EXPECT_EQ(Server("SELECT Watt FROM QLAMPS WHERE Codice = 'NEW'").ToInt(), 5);
  // The appended row counts in the slot's data set right after the post.
  EXPECT_EQ(Run("(BVLQ_RecordCount 1)"), "5");
  // Delete removes the current row, the just-appended NEW, on the server as well.
  EXPECT_EQ(Run("(BVLQ_Delete 1)"), "T");
  EXPECT_EQ(Server("SELECT COUNT(*) FROM QLAMPS WHERE Codice = 'NEW'").ToInt(), 0);
  EXPECT_EQ(Run("(BVLQ_RecordCount 1)"), "4");
}

TEST_P(QueryFunctionsTest, ResultsWithoutKeyOrSingleTableAreNotEdited) {
  // QBARE has no primary key, so no row can be addressed: Edit and Delete answer nil.
  ASSERT_EQ(Run("(BVLQ_OpenQuery 2 \"NELONET\" 1 \"SELECT * FROM QBARE\")"), "T");
  EXPECT_EQ(Run("(BVLQ_Edit 2)"), "nil");
  EXPECT_EQ(Run("(BVLQ_Delete 2)"), "nil");
  // A result drawn from two tables is refused for editing and appending. QBARE's two rows show
  // nothing was written.
  ASSERT_EQ(Run("(BVLQ_OpenQuery 3 \"NELONET\" 1 \"SELECT L.Codice, N.Nome FROM QLAMPS L, QBARE N\")"), "T");
  EXPECT_EQ(Run("(BVLQ_Edit 3)"), "nil");
  EXPECT_EQ(Run("(BVLQ_Append 3)"), "nil");
  EXPECT_EQ(Server("SELECT COUNT(*) FROM QBARE").ToInt(), 2);
}

TEST_P(QueryFunctionsTest, SqlFilesOnlyInsideTheAllowedFolders) {
  // The temporary folder becomes the data home, under which the SQL files must lie.
  fendrel::test::TempDir home;
  fs::create_directories(home.Path() / "Sql");
  platform::SetDataHome(home.Path());
  {
    // CRLF line ends in the file are accepted.
    std::ofstream(home.Path() / "Sql" / "led.sql") << "SELECT Codice FROM QLAMPS\r\nWHERE Watt = 24\r\n";
    std::ofstream(home.Path() / "Sql" / "update.sql")
        << "UPDATE QLAMPS SET Watt = 30 WHERE Codice = 'T528'\n";
  }
  // Kind 3 opens the file's SELECT. The backslash path (a single backslash once read by Lisp) and
  // the slash path below both resolve inside the data home.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 0 \"NELONET\" 3 \"Sql\\\\led.sql\")"), "T");
  EXPECT_EQ(Run("(BVLQ_RecordCount 0)"), "2");
  // Kind 4 runs the file's statement, here an UPDATE, whose effect shows on the server.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 1 \"NELONET\" 4 \"Sql/update.sql\")"), "T");
  EXPECT_EQ(Server("SELECT Watt FROM QLAMPS WHERE Codice = 'T528'").ToInt(), 30);
  EXPECT_EQ(Run("(BVLQ_OpenQuery 1 \"NELONET\" 3 \"Sql/missing.sql\")"), "nil");
  // An absolute path outside the data home answers nil, as a missing file does.
  EXPECT_EQ(Run("(BVLQ_OpenQuery 1 \"NELONET\" 3 \"/etc/passwd\")"), "nil");
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryFunctionsTest, db::test::AllEngines(), db::test::EngineParamName());

} // namespace
} // namespace fendrel::config::test
