// The database start on real SQLite files through the real ODBC driver: user data sources
// written into a private ODBCINI file, the two tries, the user database's conditions, lock
// files, missing text tables, the stored network password; and, when the test command has
// started its PostgreSQL cluster, the network catalogue on the server.
#include "StartFixture.h"
#include "db/Cmdb.h"
#include "db/OdbcDataSources.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "support/WithoutReadOverride.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace fendrel::db {
namespace {

using test::ReadTextFile;
using test::StartFixture;

namespace fs = std::filesystem;

int CountShown(const platform::ScriptedPrompt &prompt, const std::string &text) {
  int n = 0;
  for (const auto &s : prompt.shown)
    if (s.text == text) ++n;
  return n;
}

// The lines of one data source's section of an odbc.ini text.
std::string DsnSection(const std::string &odbcIni, const std::string &name) {
  auto start = odbcIni.find("[" + name + "]");
  if (start == std::string::npos) return {};
  auto end = odbcIni.find("\n[", start + 1);
  return odbcIni.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

using DatabaseStartTest = StartFixture;

TEST_F(DatabaseStartTest, OpensTheCatalogueThroughUserDataSources) {
  ASSERT_TRUE(test::StartsTheDatabases());
  const TDbConnections &c = DbConnections();
  EXPECT_TRUE(NetAndLocalConnectionsExist());
  EXPECT_EQ(c.BvHdbcNet.DataSource, "K9ONet");
  EXPECT_EQ(core::ProgramSettings().SqlOdbcDsn, "K9ONet");
  EXPECT_EQ(c.DefaultNetConnection, &c.BvHdbcNet);
  EXPECT_EQ(c.DefaultLocConnection, &c.BvHdbcLoc);
  EXPECT_EQ(c.ActiveUserHdbc, &c.BvHdbcUsr);
  EXPECT_TRUE(c.BvHdbcUsr.Connected());

  std::string odbcIni = OdbcIni();
  std::string net = DsnSection(odbcIni, "K9ONet");
  EXPECT_NE(net.find("SQLite3"), std::string::npos) << odbcIni;
  EXPECT_NE(net.find(netFile.string()), std::string::npos) << odbcIni;
  EXPECT_NE(net.find("NoCreat"), std::string::npos) << odbcIni;
  EXPECT_NE(DsnSection(odbcIni, "BvOLoc").find(locFile.string()), std::string::npos) << odbcIni;
  EXPECT_NE(DsnSection(odbcIni, "BvULoc").find(userFile.string()), std::string::npos) << odbcIni;

  TDMGlobalTables &g = DMGlobalTables();
  EXPECT_EQ(c.Db_Tables, g.Db_Tables.get());
  EXPECT_TRUE(g.Db_Tables->Active());
  EXPECT_FALSE(g.DB_Indexes->Active()); // not in this catalogue
  EXPECT_TRUE(g.tbTrad->Active());
  EXPECT_TRUE(g.O7Desn->Active());
  EXPECT_TRUE(g.O7Hafe->Active());
  EXPECT_EQ(g.O7Hafe->OEData().Connection(), &c.BvHdbcLoc);
  // The ini's language (1, English) through the program's own text seam.
  EXPECT_EQ(core::TradText(2), "Two");
  EXPECT_EQ(core::TradText(4), "x4");
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(DatabaseStartTest, MissingCatalogueFailsAfterTwoTriesWithoutCreatingAFile) {
  SetIni("Database", "DirDati", ".\\missing\\");
  platform::TReason reason;
  EXPECT_FALSE(OpenDatabases(reason));
  EXPECT_EQ(reason.English(), "The data source K9ONet could not be made: the database file " +
                                  (home / "missing" / "Brivane.sqlite").string() + " does not exist");
  EXPECT_EQ(CountShown(prompt, "Errore nella creazione DSN MsAccess"), 2);
  EXPECT_TRUE(log.Contains("Error creating Odbc Net DSN"));
  EXPECT_FALSE(fs::exists(home / "missing" / "Brivane.sqlite"));
  EXPECT_FALSE(DbConnections().BvHdbcNet.Connected());
}

TEST_F(DatabaseStartTest, MissingLocalDatabaseFailsAfterTwoTries) {
  fs::remove(locFile);
  EXPECT_FALSE(test::StartsTheDatabases());
  EXPECT_EQ(CountShown(prompt, "Errore nella creazione DSN Local MsAccess"), 2);
  EXPECT_TRUE(log.Contains("Error creating Odbc Loc DSN"));
  EXPECT_FALSE(fs::exists(locFile));
}

TEST_F(DatabaseStartTest, DataSourceThatNoLongerFindsItsFileFailsToConnect) {
  // A network data source left by hand, kept as it is, that names a file which is gone.
  std::string error;
  ASSERT_TRUE(WriteUserDataSource("K9ONet", "SQLite3",
                                  {{"Database", (home / "gone.sqlite").string()}, {"NoCreat", "1"}}, error));
  SetIni("Database", "SqlDontCreate", "DONTCREATE");
  EXPECT_FALSE(test::StartsTheDatabases());
  EXPECT_TRUE(log.Contains("Error connecting HdbcNet"));
  EXPECT_FALSE(fs::exists(home / "gone.sqlite"));
}

TEST_F(DatabaseStartTest, UserDatabaseOnlyForTheExactFileEngine) {
  struct Case {
    std::string engine;
    bool userFilePresent;
    bool userConnection;
  } cases[] = {{"ACCESS", true, true}, {"Access", true, false}, {"ACCESS", false, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.engine + (k.userFilePresent ? " with" : " without") + " BrivaneU");
    Restart();
    fs::remove(odbcIni);
    if (!k.userFilePresent) fs::remove(userFile);
    SetIni("Database", "NetDatabaseDriverName", k.engine);
    ASSERT_TRUE(test::StartsTheDatabases());
    const TDbConnections &c = DbConnections();
    EXPECT_EQ(c.ActiveUserHdbc, k.userConnection ? &c.BvHdbcUsr : &c.BvHdbcNet);
    EXPECT_EQ(Cmdb_HdbcByAlias("NELOUSR"), c.ActiveUserHdbc);
    // The network data source is the file engine's in every letter case.
    EXPECT_NE(DsnSection(OdbcIni(), "K9ONet").find(netFile.string()), std::string::npos);
    EXPECT_EQ(DsnSection(OdbcIni(), "BvULoc").empty(), !k.userConnection);
  }
}

TEST_F(DatabaseStartTest, DontCreateKeepsTheNetworkDataSourceOnlyWhenSpelledExactly) {
  struct Case {
    std::string value;
    bool kept;
  } cases[] = {{"DONTCREATE", true}, {"dontcreate", false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.value);
    Restart();
    std::string error;
    ASSERT_TRUE(WriteUserDataSource("K9ONet", "SQLite3",
                                    {{"Database", netFile.string()}, {"NoCreat", "1"}, {"Marker", "by-hand"}},
                                    error));
    SetIni("Database", "SqlDontCreate", k.value);
    ASSERT_TRUE(test::StartsTheDatabases());
    EXPECT_EQ(DsnSection(OdbcIni(), "K9ONet").find("by-hand") != std::string::npos, k.kept);
    EXPECT_EQ(DbConnections().BvHdbcNet.Attributes.empty(), k.kept);
  }
}

TEST_F(DatabaseStartTest, OtherParamsAreAddedUpToTheFirstEmptyPart) {
  std::vector<std::string> attributes;
  AddDsnAttributes(attributes, " A=1; B=2;;C=3");
  EXPECT_EQ(attributes, (std::vector<std::string>{"A=1", "B=2"}));

  SetIni("Database", "SqlOtherParams", "Timeout=7; BigInt=1;;Ignored=1");
  ASSERT_TRUE(test::StartsTheDatabases());
  std::string net = DsnSection(OdbcIni(), "K9ONet");
  EXPECT_NE(net.find("Timeout"), std::string::npos) << net;
  EXPECT_NE(net.find("BigInt"), std::string::npos) << net;
  EXPECT_EQ(net.find("Ignored"), std::string::npos) << net;
}

// An engine the program does not know stays unknown at a second try: it is said once, and the
// start's reason names the setting and the ini file.
TEST_F(DatabaseStartTest, UnknownEngineIsReportedOnceAndFails) {
  SetIni("Database", "NetDatabaseDriverName", "STANDARD");
  platform::TReason reason;
  EXPECT_FALSE(OpenDatabases(reason));
  EXPECT_EQ(CountShown(prompt, "Unknown database engine/driver"), 1);
  EXPECT_TRUE(log.Contains("Error creating Odbc Net DSN"));
  EXPECT_EQ(reason.English(), "NetDatabaseDriverName=STANDARD in [Database] of " + IniFile().string() +
                                  " names no database engine (ACCESS, SQL SERVER or SQL NATIVE CLIENT)");
}

TEST_F(DatabaseStartTest, LockFilesGoButTheEnginesJournalsStay) {
  fs::create_directories(home / "data");
  fs::rename(netFile, home / "data" / "Brivane.sqlite");
  fs::rename(userFile, home / "data" / "BrivaneU.sqlite");
  // Journals of a database the start does not open, so only the start could remove them.
  for (const char *name : {"Brivane.lck", "old.LCK", "Other.sqlite-journal", "Other.sqlite-wal"})
    std::ofstream(home / "data" / name) << "x";
  SetIni("Database", "DirDati", ".\\data\\");
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_FALSE(fs::exists(home / "data" / "Brivane.lck"));
  EXPECT_FALSE(fs::exists(home / "data" / "old.LCK"));
  EXPECT_TRUE(fs::exists(home / "data" / "Other.sqlite-journal"));
  EXPECT_TRUE(fs::exists(home / "data" / "Other.sqlite-wal"));
}

TEST_F(DatabaseStartTest, MissingTextTableFailsAndDisconnects) {
  test::RunSql(netFile, {"DROP TABLE O7_TRAD"});
  EXPECT_FALSE(test::StartsTheDatabases());
  EXPECT_TRUE(log.Contains("Error TB_TRAD,TB_TRAU do not exist..."));
  EXPECT_TRUE(log.Contains("Error Dmglobl.TB_TRAD,TB_TRAU do not exist..."));
  EXPECT_FALSE(DbConnections().BvHdbcNet.Connected());
  EXPECT_FALSE(DbConnections().BvHdbcLoc.Connected());
  EXPECT_EQ(core::TradText(1), "");
}

// Why the start could not use a database file names the file and what is wrong with it (not
// a regular file, not readable, not a database), not the driver's "connect failed"; once the
// text table is read, the program's language words it (German here), and before that its
// English words stand. The log keeps the English words. A local database that connects but
// holds no tables lets the start go on.
TEST_F(DatabaseStartTest, TheStartsReasonsNameTheFileAndItsTrueCauseInTheProgramsLanguage) {
  test::RunSql(netFile, test::DemoTextRows(961201, 961299));
  SetIni("Eseguibili", "Lingua", "2");
  const std::string net = netFile.string(), local = locFile.string();
  const std::string pristineNet = ReadTextFile(netFile), pristineLocal = ReadTextFile(locFile);
  const struct {
    const char *what;
    std::function<void()> damage;
    bool opens; // the start goes on, and the configuration record says why it cannot be read
    std::string english, german;
  } cases[] = {
      {"the catalogue replaced by a folder",
       [&] {
         fs::remove(netFile);
         fs::create_directory(netFile);
       },
       false, "The data source K9ONet could not be made: the database file " + net + " is not a regular file",
       ""},
      {"the catalogue without read permission", [&] { fs::permissions(netFile, fs::perms::none); }, false,
       "The connection to the network catalogue " + net + " failed: it cannot be read (Permission denied)",
       ""},
      {"the local database without read permission", [&] { fs::permissions(locFile, fs::perms::none); },
       false,
       "The connection to the local database " + local + " failed: it cannot be read (Permission denied)",
       ""},
      {"an empty local database", [&] { ASSERT_TRUE(platform::WriteFileAtomically(locFile, "")); }, true,
       "The table CONFIGUR of the local database " + local +
           " could not be opened: the database holds no such table",
       "Die Tabelle CONFIGUR in der lokalen Datenbank " + local +
           " konnte nicht geöffnet werden: die Datenbank enthält diese Tabelle nicht"},
      {"a garbled local database",
       [&] { ASSERT_TRUE(platform::WriteFileAtomically(locFile, std::string(4096, 'Z'))); }, true,
       "The table CONFIGUR of the local database " + local + " could not be opened: it is not a database",
       "Die Tabelle CONFIGUR in der lokalen Datenbank " + local +
           " konnte nicht geöffnet werden: sie ist keine Datenbank"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::error_code ec;
    fs::remove_all(netFile, ec);
    fs::remove(locFile, ec);
    ASSERT_TRUE(platform::WriteFileAtomically(netFile, pristineNet));
    ASSERT_TRUE(platform::WriteFileAtomically(locFile, pristineLocal));
    c.damage();
    log.Clear();
    platform::TReason reason;
    {
      const fendrel::test::TWithoutReadOverride asAnyUser;
      ASSERT_EQ(OpenDatabases(reason), c.opens) << reason;
    }
    if (c.opens) {
      EXPECT_TRUE(reason.Empty()) << reason;
      EXPECT_FALSE(SyncConfigurationRecord(&reason));
    }
    EXPECT_EQ(reason.English(), c.english);
    EXPECT_TRUE(log.Contains(c.english));
    EXPECT_EQ(core::TradReason(reason), c.german.empty() ? c.english : c.german);
  }
  fs::permissions(netFile, fs::perms::owner_read | fs::perms::owner_write);
}

// The demo catalogue as scripts/run prepares it: texts in the ini's language, the demo
// users, the "DEFAULT" configuration record.
TEST_F(DatabaseStartTest, StartsOnTheDemoCatalogue) {
  const fs::path demo = home / "demo";
  const std::string command =
      "\"" FENDREL_SOURCE_DIR "/scripts/build-demo\" \"" + demo.string() + "\" >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  platform::SetDataHome(demo);
  core::ProgramFolder() = demo.string() + "/";
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_EQ(core::ProgramSettings().Lingua, 1);
  EXPECT_EQ(core::TradText(508), "Message");
  EXPECT_EQ(DbConnections().ActiveUserHdbc, &DbConnections().BvHdbcUsr);
  EXPECT_EQ(CheckUserLogin("", "Brivane", "8417"), 10);
  EXPECT_EQ(CheckUserLogin("", "ospite", "ospite"), 1);
  EXPECT_EQ(CheckUserLogin("", "bloccato", "bloccato"), kRightsRefused);
  ASSERT_TRUE(SyncConfigurationRecord());
  EXPECT_EQ(core::ProgramSettings().TempDir, (demo / "Temp").string() + "/");
  EXPECT_TRUE(prompt.shown.empty());
}

// ---- Stored network password ------------------------------------------------------------------

class StoredPasswordTest : public StartFixture {
protected:
  std::string Read(const std::string &iniValue) {
    platform::TIniFile ini(IniFile());
    return ReadStoredDbPassword(ini, "Database", "SqlPassword", iniValue, "BrivaneSqlDenoted");
  }
  std::string IniValue() { return platform::TIniFile(IniFile()).ReadString("Database", "SqlPassword", ""); }
  fs::path RegistryFile() const { return platform::RegistryFile(platform::RegistryRoot::CurrentUser); }
  bool LogMentions(const std::string &text) const {
    for (const std::string &line : log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StoredPasswordTest, PlainPasswordMovesIntoThePrivateRegistryStore) {
  SetIni("Database", "SqlPassword", "S3cret-pw");
  EXPECT_EQ(Read("S3cret-pw"), "S3cret-pw");
  std::string checkForm = IniValue();
  ASSERT_GE(checkForm.size(), 2u);
  EXPECT_EQ(checkForm.front(), '*');
  EXPECT_EQ(checkForm.back(), '*');
  EXPECT_EQ(checkForm.find("S3cret-pw"), std::string::npos);
  EXPECT_EQ(platform::RegistryRead(platform::RegistryRoot::CurrentUser, kDbPasswordKey, "BrivaneSqlDenoted"),
            "S3cret-pw");
  struct stat st {};
  ASSERT_EQ(::stat(RegistryFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The next start reads the check form and takes the registry's password.
  EXPECT_EQ(Read(checkForm), "S3cret-pw");
  // A new check form differs from the last (random salt).
  SetIni("Database", "SqlPassword", "S3cret-pw");
  Read("S3cret-pw");
  EXPECT_NE(IniValue(), checkForm);
  EXPECT_FALSE(LogMentions("S3cret-pw"));
}

TEST_F(StoredPasswordTest, RegistryStoreReadableByOthersIsMadePrivate) {
  ASSERT_TRUE(platform::RegistryWrite(platform::RegistryRoot::CurrentUser, "Other", "Value", "x"));
  fs::permissions(RegistryFile(), fs::perms(0644), fs::perm_options::replace);
  Read("pw-one");
  EXPECT_EQ(fs::status(RegistryFile()).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(StoredPasswordTest, MismatchedCheckFormIsLoggedAndGivesNoPassword) {
  SetIni("Database", "SqlPassword", "first-pw");
  Read("first-pw");
  std::string checkForm = IniValue();
  ASSERT_TRUE(platform::RegistryWrite(platform::RegistryRoot::CurrentUser, kDbPasswordKey,
                                      "BrivaneSqlDenoted", "second-pw"));
  log.Clear();
  EXPECT_EQ(Read(checkForm), "");
  EXPECT_TRUE(LogMentions("does not match the check form"));
  EXPECT_FALSE(LogMentions("first-pw"));
  EXPECT_FALSE(LogMentions("second-pw"));
  // A check form without any stored password gives no password either.
  fs::remove(RegistryFile());
  EXPECT_EQ(Read(checkForm), "");
  EXPECT_EQ(Read("*not-a-check-form*"), "");
  EXPECT_EQ(Read(""), "");
}

TEST_F(StoredPasswordTest, TheStartReadsTheStoredPasswordButNeverWritesItIntoTheDataSource) {
  SetIni("Database", "SqlPassword", "Start-pw");
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_EQ(DbConnections().BvHdbcNet.Password, "Start-pw");
  EXPECT_EQ(IniValue().front(), '*');
  EXPECT_EQ(OdbcIni().find("Start-pw"), std::string::npos);
  EXPECT_FALSE(LogMentions("Start-pw"));
}

// ---- PostgreSQL ---------------------------------------------------------------------------------

// The network catalogue on the test command's PostgreSQL cluster (the demo catalogue), the
// local database in SQLite.
TEST_F(DatabaseStartTest, NetworkCatalogueOnPostgreSql) {
  const char *port = std::getenv("FENDREL_PG_PORT");
  const char *database = std::getenv("FENDREL_PG_DATABASE");
  const char *user = std::getenv("FENDREL_PG_USER");
  if (!port || !database || !user) {
    const char *ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") GTEST_FAIL() << "no PostgreSQL test cluster (scripts/pg-test-cluster)";
    GTEST_SKIP() << "no PostgreSQL test cluster (scripts/pg-test-cluster)";
  }
  for (const char *engine : {"SQL SERVER", "SQL NATIVE CLIENT"}) {
    SCOPED_TRACE(engine);
    Restart();
    SetIni("Database", "NetDatabaseDriverName", engine);
    // unixODBC caches data-source entries per process: a name of its own keeps an earlier
    // test's K9ONet out of this one when the tests share a process.
    SetIni("Database", "SqlOdbcDsn", "K9ONetPg");
    SetIni("Database", "SqlServerName", "127.0.0.1");
    SetIni("Database", "SqlDatabaseName", database);
    SetIni("Database", "SqlUserName", user);
    SetIni("Database", "SqlOtherParams", std::string("Port=") + port);
    SetIni("Database", "SqlPassword", "Pg-pw-not-checked");
    ASSERT_TRUE(test::StartsTheDatabases());
    const TDbConnections &c = DbConnections();
    EXPECT_EQ(c.BvHdbcNet.Dialect().Engine(), TSqlEngine::PostgreSQL);
    EXPECT_EQ(c.BvHdbcNet.Driver, engine);
    EXPECT_EQ(c.ActiveUserHdbc, &c.BvHdbcNet);
    std::string net = DsnSection(OdbcIni(), "K9ONetPg");
    EXPECT_NE(net.find("PostgreSQL Unicode"), std::string::npos) << net;
    EXPECT_NE(net.find("127.0.0.1"), std::string::npos) << net;
    EXPECT_NE(net.find(port), std::string::npos) << net;
    EXPECT_NE(net.find(user), std::string::npos) << net;
    EXPECT_EQ(OdbcIni().find("Pg-pw-not-checked"), std::string::npos);
    // The demo catalogue's texts and users.
    EXPECT_EQ(core::TradText(508), "Message");
    EXPECT_EQ(CheckUserLogin("", "ospite", "ospite"), 1);
    EXPECT_EQ(CheckUserLogin("", "ospite", "wrong"), kRightsRefused);
  }
}

} // namespace
} // namespace fendrel::db
