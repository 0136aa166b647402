// The configuration record's synchronisation on a local SQLite database: the folders of the
// "DEFAULT" row resolved against the data home, a code of its own with and without a main
// folder, its picture folders when the registry names another data home, a missing code and a
// missing column; a table that could not be opened, with the driver's reason.
#include "StartFixture.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace fendrel::db {
namespace {

class ConfigurationRecordTest : public test::StartFixture {
protected:
  void SetUp() override {
    StartFixture::SetUp();
    ASSERT_TRUE(test::StartsTheDatabases());
  }
  std::string Folder(const std::string &name) const { return (home / name).string() + "/"; }
};

TEST_F(ConfigurationRecordTest, DefaultRowFillsTheWorkingFolders) {
  ASSERT_TRUE(SyncConfigurationRecord());
  const core::TProgramSettings &s = core::ProgramSettings();
  EXPECT_EQ(s.TempDir, Folder("Temp"));
  EXPECT_EQ(s.Symbols, Folder("Symbols"));
  EXPECT_EQ(s.Drawings, Folder("Drawings"));
  EXPECT_EQ(s.PrintDir, Folder("Out"));
  EXPECT_EQ(s.DefaultComposizioni, Folder("Lds"));
  EXPECT_EQ(s.Textures, Folder("Textures"));
  EXPECT_EQ(s.Furnitures, Folder("Furnitures"));
  EXPECT_EQ(s.PhotoImages, home.Path().string() + "/");
  const TInstallationSettings &i = InstallationSettings();
  EXPECT_EQ(i.ConfigurationDescription, "Default");
  EXPECT_EQ(i.ProjectsFolder, Folder("Projects"));
  EXPECT_EQ(i.InteriorChecksFolder2, Folder("ProjectsInteriors"));
  EXPECT_EQ(i.ExteriorChecksFolder, Folder("ProjectsExteriors"));
  EXPECT_EQ(i.PartListFolder, Folder("Out"));
  EXPECT_EQ(i.ReportOutputFolder, s.PrintDir);
  EXPECT_EQ(i.TempFolder3, s.TempDir);
  EXPECT_TRUE(prompt.shown.empty());
}

// The record of a code of its own takes its picture folders from the registry's working folder,
// which the account's last closed run wrote: another data home's, since moved away, gives way to
// this one.
TEST_F(ConfigurationRecordTest, AnotherDataHomeInTheRegistryLeavesThePictureFoldersHere) {
  fendrel::test::TempDir others;
  const std::filesystem::path other = others / "home";
  std::filesystem::create_directories(other);
  ASSERT_TRUE(platform::RegistryWrite(platform::RegistryRoot::CurrentUser, core::kRegistryBaseKey, "Working",
                                      other.string() + "/"));
  std::filesystem::rename(other, others / "elsewhere");
  ASSERT_TRUE(core::ReadProgramIni());
  core::TProgramSettings &s = core::ProgramSettings();
  s.ConfCode = "SEDE02";
  s.DefaultDirPrincipale = ".\\main";
  ASSERT_TRUE(SyncConfigurationRecord());
  const std::string here = home.Path().string() + "/";
  EXPECT_EQ(s.PhotoImages, here);
  EXPECT_EQ(s.DrawImages, here);
  EXPECT_EQ(s.LayoutImages, here);
  EXPECT_EQ(platform::TIniFile(IniFile()).ReadString("Eseguibili", "DefaultCapitolati", ""),
            here + "DB\\Zelvoro.mdb");
}

TEST_F(ConfigurationRecordTest, MissingCodeShowsText15200) {
  core::ProgramSettings().ConfCode = "NOPE";
  EXPECT_FALSE(SyncConfigurationRecord());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "The configuration code is not in the configuration table.");
  EXPECT_EQ(prompt.shown[0].caption, "Message");
  EXPECT_EQ(core::ProgramSettings().TempDir, "");
}

TEST_F(ConfigurationRecordTest, OwnCodeWithoutMainFolderIsOnlyRead) {
  core::ProgramSettings().ConfCode = "SEDE01";
  core::ProgramSettings().DefaultStazione = "ignored";
  ASSERT_TRUE(SyncConfigurationRecord());
  EXPECT_EQ(InstallationSettings().StationName, "SEDE01");
  EXPECT_EQ(InstallationSettings().ConfigurationDescription, "Sede 01");
}

TEST_F(ConfigurationRecordTest, OwnCodeWithMainFolderWritesItsRow) {
  core::TProgramSettings &s = core::ProgramSettings();
  s.DefaultDirPrincipale = ".\\main";
  s.DefaultDirSecondaria = ".\\pictures\\";
  s.DefaultStazione = "Banco 2";
  s.DefaultUtilizzatore = "Ufficio";
  for (const char *code : {"SEDE01", "SEDE02"}) { // an existing row and a new one
    SCOPED_TRACE(code);
    s.ConfCode = code;
    ASSERT_TRUE(SyncConfigurationRecord());
    const TInstallationSettings &i = InstallationSettings();
    EXPECT_EQ(i.ConfigurationDescription, "Default");
    EXPECT_EQ(i.StationName, "Banco 2");
    EXPECT_EQ(i.InstallationUser, "Ufficio");
    EXPECT_EQ(s.Symbols, Folder("main/Symbols"));
    EXPECT_EQ(s.TempDir, Folder("main/Temp"));
    EXPECT_EQ(s.LayoutImages, Folder("pictures"));
    EXPECT_EQ(i.ProjectsFolder, Folder("main/Projects"));
  }
  // On the server: both rows hold the folders; only the new one got the curve settings.
  THdbc check("Check");
  check.ConnectionString = test::SqliteConnectionString(locFile);
  check.Connect();
  TOdbcStatement st(check);
  st.Execute("SELECT \"Codice configurazione\", Stazione, \"Dir simboli DXF\", \"Dir curve INTERNI\", "
             "\"Dir curve ESTERNI\" FROM CONFIGUR WHERE \"Codice configurazione\" LIKE 'SEDE%' ORDER BY 1");
  std::vector<std::string> rows;
  while (st.Fetch()) {
    std::string row;
    for (int c = 0; c < 5; ++c)
      row += st.Get(c).ToText() + "|";
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"SEDE01|Banco 2|.\\main\\Symbols\\|OLD_I|OLD_E|",
                                            "SEDE02|Banco 2|.\\main\\Symbols\\|ACCESS|Brivane|"}));
}

TEST_F(ConfigurationRecordTest, MissingColumnOrTableFails) {
  Restart();
  test::CreateSqliteFile(locFile, test::StartLocSchema(false));
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_FALSE(SyncConfigurationRecord());
  EXPECT_TRUE(log.Contains("CONFIGUR: column Dir arredi is missing"));

  test::RunSql(locFile, {"DROP TABLE CONFIGUR"});
  Restart();
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_FALSE(SyncConfigurationRecord());
}

// A damaged local database whose header is intact looks fine as a file: the reason is what the
// driver said, and "no such table" only for a database that lists none. The frame is in the
// window's language, the driver's words stay as the driver gave them.
TEST_F(ConfigurationRecordTest, ATableNotOpenedSaysWhatTheDriverSaid) {
  std::vector<std::string> texts = test::DemoTextRows(961201, 961299);
  // The text table's cache, made by the first start, is stale from here.
  texts.emplace_back("UPDATE DB_TABLES SET TAB_LastModified = NULL WHERE TAB_Tabella = 'O7_TRAD'");
  test::RunSql(netFile, texts);
  const auto cut = [](const std::filesystem::path &file) { std::filesystem::resize_file(file, 3000); };
  const auto dropped = [](const std::filesystem::path &file) { test::RunSql(file, {"DROP TABLE CONFIGUR"}); };
  const std::string english =
      "The table CONFIGUR of the local database " + locFile.string() + " could not be opened: ";
  const std::string german =
      "Die Tabelle CONFIGUR in der lokalen Datenbank " + locFile.string() + " konnte nicht geöffnet werden: ";
  const struct {
    const char *what;
    std::function<void(const std::filesystem::path &)> damage;
    int language;
    std::string frame, why;
  } cases[] = {
      {"cut to 3000 bytes", cut, 1, english, "database disk image is malformed"},
      {"cut to 3000 bytes, German window", cut, 2, german, "database disk image is malformed"},
      {"without the table", dropped, 1, english, "the database holds no such table"},
      {"without the table, German window", dropped, 2, german, "die Datenbank enthält diese Tabelle nicht"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    test::CreateSqliteFile(locFile, test::StartLocSchema());
    c.damage(locFile);
    ASSERT_TRUE(test::StartsTheDatabases());
    core::ProgramSettings().Lingua = c.language;
    log.Clear();
    platform::TReason reason;
    EXPECT_FALSE(SyncConfigurationRecord(&reason));
    const std::string said = core::TradReason(reason);
    EXPECT_EQ(said.rfind(c.frame, 0), 0u) << said;
    EXPECT_NE(said.find(c.why, c.frame.size()), std::string::npos) << said;
    EXPECT_TRUE(log.Contains(reason.English())) << reason;
  }
}

TEST_F(ConfigurationRecordTest, MissingLateColumnKeepsTheSettingsReadBeforeIt) {
  Restart();
  test::CreateSqliteFile(locFile, test::StartLocSchema(false)); // no "Dir arredi", the last column
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_FALSE(SyncConfigurationRecord());
  const core::TProgramSettings &s = core::ProgramSettings();
  EXPECT_EQ(s.TempDir, Folder("Temp"));
  EXPECT_EQ(s.PrintDir, Folder("Out"));
  EXPECT_EQ(s.Textures, Folder("Textures"));
  EXPECT_EQ(s.Furnitures, "");
  const TInstallationSettings &i = InstallationSettings();
  EXPECT_EQ(i.ConfigurationDescription, "Default");
  EXPECT_EQ(i.InteriorChecksFolder2, Folder("ProjectsInteriors"));
  // The copies made once the whole record is read are not made.
  EXPECT_EQ(i.ReportOutputFolder, "");
  EXPECT_EQ(i.TempFolder2, "");
}

} // namespace
} // namespace fendrel::db
