// The database start on a machine with several accounts and data homes: each data home keeps
// its data sources in its own odbc.ini (the account's ~/.odbc.ini is never touched), a
// password among the other parameters stays out of the data-source file, and start-up
// failures name their cause in the log (the missing ini file, the driver's reason for a
// damaged catalogue). Also the demo build's repair of a damaged demo database, and that a run
// with nothing changed does nothing while a changed source is built again.
#include "StartFixture.h"
#include "db/OdbcCatalog.h"
#include "db/OdbcDataSources.h"
#include "platform/ProgramState.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::db {
namespace {

using test::ReadTextFile;
using test::StartFixture;
namespace fs = std::filesystem;

// Unsets an environment variable for the lifetime of the guard.
class ScopedUnsetEnv {
public:
  explicit ScopedUnsetEnv(const char *name) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old, had_ = true;
    ::unsetenv(name);
  }
  ~ScopedUnsetEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedUnsetEnv(const ScopedUnsetEnv &) = delete;
  ScopedUnsetEnv &operator=(const ScopedUnsetEnv &) = delete;

private:
  const char *name_;
  std::string old_;
  bool had_ = false;
};

std::string DsnSection(const std::string &odbcIni, const std::string &name) {
  auto start = odbcIni.find("[" + name + "]");
  if (start == std::string::npos) return {};
  auto end = odbcIni.find("\n[", start + 1);
  return odbcIni.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The account's own ODBC user file, found as the driver manager finds it: through the
// password database, not $HOME.
fs::path AccountOdbcIni() {
  const passwd *pw = ::getpwuid(::getuid());
  return fs::path(pw && pw->pw_dir ? pw->pw_dir : "/nonexistent") / ".odbc.ini";
}

// The file's bytes, or a marker when it does not exist.
std::string Snapshot(const fs::path &file) {
  std::string bytes;
  return platform::ReadWholeFile(file, bytes) ? bytes : std::string("<absent>");
}

unsigned ModeOf(const fs::path &file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SharedMachineTest : public StartFixture {
protected:
  // Makes this fixture's files into a second data home beside the first.
  fs::path MakeSecondHome() {
    fs::path other = home / "other-home";
    fs::create_directory(other);
    for (const char *f : {"Brivane.sqlite", "BvLoc.sqlite", "BrivaneU.sqlite", "fendrel-configurator.INI"})
      fs::copy_file(home / f, other / f);
    return other;
  }
  ::testing::AssertionResult StartIn(const fs::path &dataHome) {
    Restart();
    platform::SetDataHome(dataHome);
    core::ProgramFolder() = dataHome.string() + "/";
    core::ProgramName() = "fendrel-configurator";
    return test::StartsTheDatabases();
  }
};

TEST_F(SharedMachineTest, TwoDataHomesKeepTheirOwnDataSourcesAndLeaveTheAccountsFileAlone) {
  fendrel::test::TempDir scratchHome;
  fendrel::test::ScopedEnv homeEnv{"HOME", scratchHome.Path().string()};
  ScopedUnsetEnv noOdbcIni{"ODBCINI"};
  const std::string accountBefore = Snapshot(AccountOdbcIni());
  const fs::path first = home.Path();
  const fs::path second = MakeSecondHome();

  ASSERT_TRUE(StartIn(first));
  ASSERT_TRUE(StartIn(second));
  ASSERT_TRUE(StartIn(first)); // and back: the second home's file stays its own

  for (const fs::path &h : {first, second}) {
    SCOPED_TRACE(h.string());
    std::string text = ReadTextFile(h / "odbc.ini");
    for (const char *dsn : {"K9ONet", "BvOLoc", "BvULoc"})
      EXPECT_NE(DsnSection(text, dsn).find((h / "B").string()), std::string::npos) << dsn << "\n" << text;
    const fs::path &other = h == first ? second : first;
    EXPECT_EQ(text.find(other.string() + "/B"), std::string::npos) << text;
    EXPECT_EQ(ModeOf(h / "odbc.ini"), 0600u);
  }
  EXPECT_EQ(Snapshot(AccountOdbcIni()), accountBefore);
  EXPECT_FALSE(fs::exists(scratchHome / ".odbc.ini"));
}

// The file a test's start pointed ODBCINI at goes with the program state: the variable is taken
// back, and the same file named afterwards is a choice of the user's, which a start in another
// data home keeps.
TEST(OdbcDataSources, TheStateResetTakesBackTheDataSourceFileTheStartChose) {
  ScopedUnsetEnv noOdbcIni{"ODBCINI"};
  fendrel::test::TempDir first, second;
  const fs::path own = UseDataHomeDataSources(first.Path());
  ASSERT_EQ(own, first / "odbc.ini");
  platform::ResetProgramState();
  EXPECT_EQ(std::getenv("ODBCINI"), nullptr);
  fendrel::test::ScopedEnv chosen{"ODBCINI", own.string()};
  EXPECT_EQ(UseDataHomeDataSources(second.Path()), own);
  EXPECT_FALSE(fs::exists(second / "odbc.ini"));
}

TEST_F(SharedMachineTest, OdbciniSetByTheUserIsKept) {
  fs::path own = home / "mine" / "odbc.ini";
  fs::create_directory(home / "mine");
  fendrel::test::ScopedEnv odbcIniEnv{"ODBCINI", own.string()};
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_NE(DsnSection(ReadTextFile(own), "K9ONet").find(netFile.string()), std::string::npos);
  EXPECT_FALSE(fs::exists(home / "odbc.ini"));
  EXPECT_EQ(std::string(std::getenv("ODBCINI")), own.string());
}

TEST_F(SharedMachineTest, PasswordAmongTheOtherParametersStaysOutOfTheDataSource) {
  SetIni("Database", "SqlOtherParams", "Timeout=7; PWD=s3cret-one; password=s3cret-two; BigInt=1");
  ASSERT_TRUE(test::StartsTheDatabases());
  std::string net = DsnSection(OdbcIni(), "K9ONet");
  EXPECT_NE(net.find("Timeout"), std::string::npos) << net;
  EXPECT_NE(net.find("BigInt"), std::string::npos) << net;
  EXPECT_EQ(OdbcIni().find("s3cret"), std::string::npos) << OdbcIni();
  // Still given to the driver when connecting.
  const auto &attributes = DbConnections().BvHdbcNet.Attributes;
  EXPECT_NE(std::find(attributes.begin(), attributes.end(), "PWD=s3cret-one"), attributes.end());

  int told = 0;
  for (const std::string &line : log.Lines()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    if (line.find("PWD, password") != std::string::npos && line.find("K9ONet") != std::string::npos) ++told;
  }
  EXPECT_EQ(told, 1);
}

TEST_F(SharedMachineTest, MissingIniFileIsNamedInTheLogWithTheDataHome) {
  fs::remove(IniFile());
  EXPECT_FALSE(test::StartsTheDatabases());
  int named = 0;
  for (const std::string &line : log.Lines())
    if (line.find(IniFile().string()) != std::string::npos &&
        line.find("data home " + home.Path().string()) != std::string::npos)
      ++named;
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(log.Contains("Unknown database engine/driver"));
}

TEST_F(SharedMachineTest, TruncatedCatalogueLogsTheDriversReason) {
  fs::resize_file(netFile, 3000); // the file header survives, the tables do not
  EXPECT_FALSE(test::StartsTheDatabases());
  int withReason = 0;
  for (const std::string &line : log.Lines())
    if (line.find("Table DB_TABLES cannot be read") != std::string::npos ||
        line.find("Table O7_TRAD cannot be read") != std::string::npos) {
      EXPECT_NE(line.find("database disk image is malformed"), std::string::npos) << line;
      ++withReason;
    }
  EXPECT_GE(withReason, 2);
  EXPECT_FALSE(DbConnections().BvHdbcNet.Connected());
}

// A demo database damaged on disk is rebuilt by the next run; the ini file is never replaced.
TEST(DemoBuildTest, DamagedDemoDatabaseIsRebuiltAndTheIniKept) {
  fendrel::test::TempDir demo;
  const std::string command =
      "\"" FENDREL_SOURCE_DIR "/scripts/build-demo\" \"" + demo.Path().string() + "\" 2>&1";
  ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0);
  const fs::path ini = demo / "fendrel-configurator.INI";
  std::ofstream(ini, std::ios::app) << "; the user's own line\n";
  const std::string iniBefore = ReadTextFile(ini);
  fs::resize_file(demo / "Brivane.sqlite", 3000);
  fs::resize_file(demo / "BvLoc.sqlite", 0);

  std::string output;
  {
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get()))
      output += buffer;
    ASSERT_EQ(::pclose(pipe.release()), 0) << output;
  }
  EXPECT_NE(output.find("Brivane.sqlite is damaged"), std::string::npos) << output;
  EXPECT_NE(output.find("BvLoc.sqlite is damaged"), std::string::npos) << output;
  EXPECT_NE(output.find("BrivaneU.sqlite is up to date"), std::string::npos) << output;
  EXPECT_EQ(ReadTextFile(ini), iniBefore);

  for (const char *file : {"Brivane.sqlite", "BvLoc.sqlite"}) {
    THdbc c("Check");
    c.ConnectionString = test::SqliteConnectionString(demo / file);
    c.Connect();
    EXPECT_FALSE(c.Tables().empty()) << file;
    EXPECT_EQ(CatalogueFailureReason(c), "") << file;
  }
}

// The output of one run of a build-demo script on a data home; the exit status must be 0.
std::string RunDemoBuild(const fs::path &script, const fs::path &home) {
  const std::string command = "\"" + script.string() + "\" \"" + home.string() + "\" 2>&1";
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return "popen failed";
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get()))
    output += buffer;
  const int status = ::pclose(pipe.release());
  return status == 0 ? output : output + "exit status " + std::to_string(status);
}

// A second run with nothing changed reads stamps and times only (./scripts/run calls it at every
// start); what a user or a changed source changed is still done. The script and the demo
// sources are copied with their times, so the sources' times can be moved.
TEST(DemoBuildTest, NothingChangedDoesNothingAndAChangedSourceIsDoneAgain) {
  fendrel::test::TempDir root;
  const fs::path script = root / "scripts" / "build-demo";
  const fs::path demo = root / "data" / "demo";
  const fs::path home = root / "home";
  fs::create_directories(script.parent_path());
  fs::create_directories(demo.parent_path());
  const std::string copy = "cp -a '" FENDREL_SOURCE_DIR "/scripts/build-demo' '" + script.string() +
                           "' && cp -a '" FENDREL_SOURCE_DIR "/data/demo' '" + demo.string() + "'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  ASSERT_EQ(RunDemoBuild(script, home).find("exit status"), std::string::npos);

  // Nothing changed: every file is current and nothing is built, copied or written.
  std::string output = RunDemoBuild(script, home);
  EXPECT_NE(output.find("Brivane.sqlite is up to date"), std::string::npos) << output;
  EXPECT_NE(output.find("BvLoc.sqlite is up to date"), std::string::npos) << output;
  EXPECT_NE(output.find("BrivaneU.sqlite is up to date"), std::string::npos) << output;
  for (const char *work : {"built", "copied", "wrote", "created", "damaged", "exit status"})
    EXPECT_EQ(output.find(work), std::string::npos) << work << "\n" << output;

  // Changed sources, a folder the user removed and a folder the configuration record names
  // anew: each is done again, and only that.
  const auto later = fs::file_time_type::clock::now() + std::chrono::seconds(10);
  fs::last_write_time(demo / "rows" / "user" / "descriptions.sql", later);
  fs::last_write_time(demo / "lds" / "FEN24RB.lds", later);
  fs::last_write_time(demo / "files" / "Sql" / "led_lamps.sql", later);
  fs::remove_all(home / "Temp");
  const std::string update = "sqlite3 '" + (home / "BvLoc.sqlite").string() +
                             R"(' "UPDATE CONFIGUR SET \"Dir textures\" = '.\NewTextures\'")";
  ASSERT_EQ(std::system(update.c_str()), 0);
  output = RunDemoBuild(script, home);
  EXPECT_NE(output.find("built " + (home / "BrivaneU.sqlite").string()), std::string::npos) << output;
  EXPECT_NE(output.find("Brivane.sqlite is up to date"), std::string::npos) << output;
  EXPECT_NE(output.find("BvLoc.sqlite is up to date"), std::string::npos) << output;
  EXPECT_NE(output.find("copied FEN24RB.lds into Lds/"), std::string::npos) << output;
  EXPECT_NE(output.find("copied Sql/led_lamps.sql"), std::string::npos) << output;
  EXPECT_EQ(output.find("exit status"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_directory(home / "Temp"));
  EXPECT_TRUE(fs::is_directory(home / "NewTextures"));
  EXPECT_EQ(fs::last_write_time(home / "Lds" / "FEN24RB.lds"), later);
}

} // namespace
} // namespace fendrel::db
