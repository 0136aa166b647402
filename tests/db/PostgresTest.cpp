// What the network catalogue needs of PostgreSQL in particular: the server's messages with
// accented letters, transactions of a companion connection beside the shared one, and the
// demo catalogue opened through the table layer.
#include "K9Fixture.h"

#include "db/OdbcCatalog.h"
#include "db/SystemTables.h"
#include "platform/TextCodec.h"

#include <clocale>
#include <cstdlib>

namespace fendrel::db {
namespace {

class PostgresTest : public ::testing::Test {
protected:
  void SetUp() override {
    net = std::make_unique<test::TScratchDatabase>(test::TTestEngine::PostgreSQL, dir.Path(), "Brivane");
    FENDREL_REQUIRE_DATABASE(*net);
  }

  fendrel::test::TempDir dir;
  std::unique_ptr<test::TScratchDatabase> net;
};

TEST_F(PostgresTest, ServerMessagesKeepTheirAccents) {
  // The driver manager sets up its text conversion when a connection is made; under a
  // locale that is not UTF-8 it used to widen the driver's UTF-8 bytes one by one.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const char *locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    std::setlocale(LC_ALL, locale);
    THdbc c("BvHdbcNet");
    c.ConnectionString = net->ConnectionString();
    c.Connect();
    try {
      ExecuteSql(c, "SELECT * FROM città_perché");
      ADD_FAILURE() << "ran";
    } catch (const EOdbcError &e) {
      EXPECT_NE(std::string(e.what()).find("relation \"città_perché\" does not exist"), std::string::npos)
          << e.what();
      EXPECT_EQ(e.SqlState(), "42P01");
    }
  }
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(PostgresLocale, AccentedTextCrossesUnderAnEnvironmentWhoseLocaleIsNotUtf8) {
  // The driver takes its character type from the environment's locale when it connects. Each
  // case runs in a fresh process (the test program run again) that makes its first ODBC call
  // under the locale variables of a service or a bare session; this process makes none.
  const std::string unavailable = test::PostgresUnavailableReason();
  if (!unavailable.empty()) {
    if (test::EnvText("CI") == "true") GTEST_FAIL() << unavailable;
    GTEST_SKIP() << unavailable;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct { const char *lcAll, *lang; } cases[] = {{"C", "C.UTF-8"}, {"", "C"}, {"", ""}, {"POSIX", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + c.lcAll + " LANG=" + c.lang);
    fendrel::test::ScopedEnv all("LC_ALL", c.lcAll), type("LC_CTYPE", ""), lang("LANG", c.lang);
    EXPECT_EXIT(
        {
          THdbc connection("BvHdbcNet");
          connection.ConnectionString = test::PostgresConnectionString(test::DemoDatabase());
          connection.Connect();
          TOdbcStatement st(connection);
          // Sent: the server compares with the same word spelled in ASCII escapes. Read back:
          // the server's own word.
          st.Execute("SELECT CASE WHEN 'Càrlo' = U&'C\\00E0rlo' THEN 1 ELSE 0 END, U&'perch\\00E9'");
          const bool crossed = st.Fetch() && st.Get(0).ToInt() == 1 && st.Get(1) == TValue("perché");
          std::_Exit(crossed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(PostgresTest, CompanionTransactionsLeaveTheSharedConnectionFree) {
  THdbc shared("BvHdbcNet");
  shared.ConnectionString = net->ConnectionString();
  shared.Connect();
  net->Run({"CREATE TABLE T (Id INTEGER PRIMARY KEY, V @TEXT(10))", "INSERT INTO T VALUES (1, 'a')"});
  std::unique_ptr<THdbc> companion = shared.AcquireCompanion();
  EXPECT_EQ(companion->Name(), "BvHdbcNet");
  companion->SetAutoCommit(false);
  ExecuteSql(*companion, "UPDATE T SET V = 'b' WHERE Id = 1");
  // A failing statement on the shared connection does not touch the companion's work.
  EXPECT_THROW(ExecuteSql(shared, "SELECT * FROM NOWHERE"), EDatabaseError);
  {
    // Statements end before the connections they run on.
    TOdbcStatement st(shared);
    st.Execute("SELECT V FROM T WHERE Id = 1");
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.Get(0), TValue("a")); // not committed yet
    st.Close();
    companion->Commit();
    st.Execute("SELECT V FROM T WHERE Id = 1");
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.Get(0), TValue("b"));
    st.Close();
  }
  // Given back with an open transaction, it is rolled back and kept for the next one.
  ExecuteSql(*companion, "UPDATE T SET V = 'c' WHERE Id = 1");
  THdbc *kept = companion.get();
  shared.ReleaseCompanion(std::move(companion));
  std::unique_ptr<THdbc> again = shared.AcquireCompanion();
  EXPECT_EQ(again.get(), kept);
  EXPECT_TRUE(again->AutoCommit());
  {
    TOdbcStatement check(*again);
    check.Execute("SELECT V FROM T WHERE Id = 1");
    ASSERT_TRUE(check.Fetch());
    EXPECT_EQ(check.Get(0), TValue("b"));
    check.Close();
  }
  shared.ReleaseCompanion(std::move(again));
  shared.Disconnect(); // closes the spares too
}

// The demo network catalogue, built into this test's schema as scripts/build-demo builds it
// on a server, opened table by table through the table layer under the policies its
// DB_TABLES names.
TEST_F(PostgresTest, DemoCatalogueOpensThroughTheTableLayer) {
  const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
  std::string sources = demo + "/schema/network.sql";
  std::vector<std::string> rows;
  for (const auto &entry : std::filesystem::directory_iterator(demo + "/rows/network"))
    rows.push_back(entry.path().string());
  std::sort(rows.begin(), rows.end());
  for (const std::string &r : rows)
    sources += " " + r;
  const std::string conninfo = "host=127.0.0.1 port=" + test::EnvText("FENDREL_PG_PORT") +
                               " user=" + test::EnvText("FENDREL_PG_USER") +
                               " dbname=" + test::ScratchDatabaseName() +
                               " options='-c search_path=" + net->Schema() + ",public'";
  const std::string command = "/usr/bin/python3 " + demo + "/sqlgen.py --dialect postgres " + sources +
                              " | psql -X -q -v ON_ERROR_STOP=1 -d \"" + conninfo + "\" -f - >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  platform::SetDataHome(dir.Path());
  TDbConnections &c = DbConnections();
  c.BvHdbcNet.ConnectionString = net->ConnectionString();
  c.BvHdbcNet.Connect();
  test::CreateSqliteFile(dir / "BvLoc.sqlite", {"CREATE TABLE X (Id INTEGER PRIMARY KEY)"});
  c.BvHdbcLoc.ConnectionString = test::SqliteConnectionString(dir / "BvLoc.sqlite");
  c.BvHdbcLoc.Connect();
  c.ActiveUserHdbc = &c.BvHdbcNet;
  c.DefaultNetConnection = &c.BvHdbcNet;
  c.DefaultLocConnection = &c.BvHdbcLoc;
  ASSERT_TRUE(RegisterConnectionTables(c.BvHdbcNet, kCatalogNetwork));
  std::unique_ptr<TK9Table> dbTables = NewTableSettings();
  ASSERT_TRUE(OpenTableSettings(*dbTables));

  std::vector<std::pair<std::string, std::string>> settings; // table, policy
  for (dbTables->First(); !dbTables->Eof(); dbTables->Next())
    settings.emplace_back(dbTables->FieldByName("TAB_Tabella").AsString(),
                          dbTables->FieldByName("TAB_Policy").AsString());
  int opened = 0;
  core::ScopedLogCapture log;
  for (const auto &[name, policy] : settings) {
    if (name == "DB_TABLES" || !Cmdb_TableExists(name, "NELONET")) continue;
    SCOPED_TRACE(name + " " + policy);
    std::unique_ptr<TK9Table> t;
    ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", name, "", false));
    EXPECT_EQ(OpenPolicyName(t->TabPolicy()), platform::AsciiLower(policy));
    TOdbcStatement count(c.BvHdbcNet);
    count.Execute("SELECT COUNT(*) FROM " + c.BvHdbcNet.Dialect().QuoteName(name));
    ASSERT_TRUE(count.Fetch());
    const std::int64_t serverRows = count.Get(0, ftInteger).Int();
    const bool whole =
        t->TabPolicy() != toco_query_on_demand && t->TabPolicy() != toco_query_on_demand_no_elapsed;
    EXPECT_EQ(t->TotalRecordCount(), whole ? serverRows : std::min<std::int64_t>(serverRows, 1));
    if (!t->IndexDefs().empty() && ReadTableDescription(c.BvHdbcNet, name)->type == "TABLE") {
      // The first open stored the index definitions on the server.
      count.Execute("SELECT TAB_Indexes FROM DB_TABLES WHERE TAB_Tabella = ?", {{TValue(name), ftString}});
      ASSERT_TRUE(count.Fetch());
      EXPECT_NE(count.Get(0).ToText().find("IndexesCount="), std::string::npos);
    }
    Cmdb_CloseTable(t);
    ++opened;
  }
  EXPECT_GT(opened, 20);
  for (const std::string &line : log.Lines())
    ADD_FAILURE() << line;
  dbTables.reset();
}

} // namespace
} // namespace fendrel::db
