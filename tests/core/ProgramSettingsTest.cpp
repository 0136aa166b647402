/*
 * Drives the settings readers and writers against a fresh program folder for each test. The
 * fixture points the user and machine registry stores at ini files inside a temporary folder, sets
 * the program folder and name, and derives the ini path. Each test writes an ini text or a
 * registry value, calls a reader (ReadProgramIni, ReadDatabaseIni, ReadInterfaceIni or
 * InitIniPath) that fills the shared ProgramSettings(), and checks the fields, the files written
 * back, the log lines or the notices. The save tests also check that a store or ini file that
 * cannot be written is left byte for byte as it was, with one notice per file.
 */
#include "core/ProgramSettings.h"
#include "core/Log.h"
#include "platform/IniFile.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "support/FailingWrites.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using namespace fendrel::core;
using fendrel::platform::RegistryRead;
using fendrel::platform::RegistryRoot;
using fendrel::platform::RegistryWrite;
using fendrel::platform::TIniFile;
using fendrel::platform::WriteFileAtomically;

namespace {

// A program folder with its own ini file and registry hives.
class SettingsTest : public ::testing::Test {
protected:
  // Members are built in declaration order, so dir exists before the two environment variables
  // that send registry reads and writes to reg-user.ini and reg-machine.ini inside it; the tests
  // remove and read those files directly.
  fendrel::test::TempDir dir;
  fendrel::test::ScopedEnv user{"FENDREL_REGISTRY_USER", (dir / "reg-user.ini").string()};
  fendrel::test::ScopedEnv machine{"FENDREL_REGISTRY_MACHINE", (dir / "reg-machine.ini").string()};

  // InitIniPath needs ProgramFolder and ProgramName set first because the ini path is built from
  // them: a folder ending in "/" and the name Conf give <folder>/Conf.INI.
  void SetUp() override {
    ProgramFolder() = dir.Path().string() + "/";
    ProgramName() = "Conf";
    InitIniPath();
  }
  // Each call replaces the whole ini text; an ASSERT in this void helper ends only the helper, not
  // the calling test.
  void WriteIni(const std::string &text) { ASSERT_TRUE(WriteFileAtomically(IniFileName(), text)); }
};

} // namespace

// Without an ini file the read still succeeds, and every field keeps its built-in default,
// including an empty password.
TEST_F(SettingsTest, MissingIniGivesDefaults) {
  EXPECT_EQ(IniFileName(), dir.Path().string() + "/Conf.INI");
  EXPECT_TRUE(ReadProgramIni());
  ReadDatabaseIni();
  const auto &s = ProgramSettings();
  EXPECT_EQ(s.DirDati, "Error\\");
  EXPECT_EQ(s.NetDatabaseDriverName, "STANDARD");
  EXPECT_EQ(s.DefaultComposizioni, ".\\Lds\\");
  EXPECT_EQ(s.DefaultCapitolati, ".mdb");
  EXPECT_EQ(s.VersioneBrivane, "ver. 12.0.0");
  EXPECT_EQ(s.Password, ""); // no built-in password
  EXPECT_EQ(s.LuceDiffusa, 11);
  EXPECT_DOUBLE_EQ(s.CoeffLuminanza, 1.0);
  EXPECT_EQ(s.BackColor, 0);
}

// The section is matched whatever its letter case, as [webservices] here and [WebServices] below
// show. An empty address means no version request is made, while the namespace has a non-empty
// default.
TEST_F(SettingsTest, WebServicesSectionGivesTheVersionServiceAddress) {
  ReadDatabaseIni();
  EXPECT_EQ(ProgramSettings().CheckVersionUrl, ""); // no address: no request
  EXPECT_FALSE(ProgramSettings().CheckVersionNamespace.empty());
  WriteIni("[webservices]\nCheckVersionUrl=https://host:8086/ZelvoroCheckVersionApplication.asmx\n"
           "CheckVersionNamespace=urn:ours/\n");
  ReadDatabaseIni();
  EXPECT_EQ(ProgramSettings().CheckVersionUrl, "https://host:8086/ZelvoroCheckVersionApplication.asmx");
  EXPECT_EQ(ProgramSettings().CheckVersionNamespace, "urn:ours/");
}

TEST_F(SettingsTest, WebServicesSectionGivesTheConfiguratorServiceAndDocumentServer) {
  // The default namespace is taken from a default-built TProgramSettings, so the test follows
  // whatever value that holds.
  const std::string defaultNamespace = TProgramSettings{}.ConfiguratorNamespace;
  ReadDatabaseIni();
  EXPECT_EQ(ProgramSettings().ConfiguratorServiceUrl, "");
  EXPECT_EQ(ProgramSettings().ConfiguratorNamespace, defaultNamespace);
  EXPECT_EQ(ProgramSettings().DocumentServerUrl, "");
  // The template's empty keys: no service, the default namespace.
  WriteIni("[WebServices]\nConfiguratorServiceUrl=\nConfiguratorNamespace=\nDocumentServerUrl=\n");
  ReadDatabaseIni();
  EXPECT_EQ(ProgramSettings().ConfiguratorServiceUrl, "");
  EXPECT_EQ(ProgramSettings().ConfiguratorNamespace, defaultNamespace);
  // Filled keys replace the defaults, and the blanks around the address are trimmed.
  WriteIni("[webservices]\nConfiguratorServiceUrl= https://host/zvwsconfiguratore.asmx \n"
           "ConfiguratorNamespace=urn:conf/\nDocumentServerUrl=https://docs.host/cacheengine/\n");
  ReadDatabaseIni();
  EXPECT_EQ(ProgramSettings().ConfiguratorServiceUrl, "https://host/zvwsconfiguratore.asmx");
  EXPECT_EQ(ProgramSettings().ConfiguratorNamespace, "urn:conf/");
  EXPECT_EQ(ProgramSettings().DocumentServerUrl, "https://docs.host/cacheengine/");
}

// Each component is scaled by 255 and truncated, then packed as red + green*256 + blue*65536, so
// "1,0.5,0" gives 255 + 127*256. A missing or unreadable component ("a") counts as 0, a number
// followed by text ("0.5x") keeps its number, and empty text gives 0.
TEST_F(SettingsTest, BackRGBForms) {
  struct Case {
    const char *text;
    int color;
  } cases[] = {{"1,0.5,0", 255 + 127 * 256}, {"1,0.5", 255 + 127 * 256}, {"0,0,1", 255 * 65536},
               {"a,1,0", 255 * 256},         {"0.5x,0,0", 127},          {"", 0}};
  for (const auto &c : cases) {
    double r, g, b;
    // Preset to -1 so that each case proves ParseBackRGB writes the colour, even for empty text.
    int color = -1;
    ParseBackRGB(c.text, r, g, b, color);
    EXPECT_EQ(color, c.color) << c.text;
  }
}

TEST_F(SettingsTest, CapitolatiRewriteAndRegistryWorkingFolder) {
  // The extension is swapped for .mdb, and an empty name becomes just ".mdb".
  EXPECT_EQ(CapitolatiAsMdb("X:\\a\\b.accdb"), "X:\\a\\b.mdb");
  EXPECT_EQ(CapitolatiAsMdb(""), ".mdb");
  WriteIni("[Eseguibili]\nDefaultCapitolati=X:\\a\\b.accdb\n");
  // An .accdb name read from the ini is rewritten the same way.
  ASSERT_TRUE(ReadProgramIni());
  EXPECT_EQ(ProgramSettings().DefaultCapitolati, "X:\\a\\b.mdb");

  // A working folder in the registry that names this data home wins, as written, and goes back
  // to the ini file.
  const std::string home = dir.Path().string();
  // A Working folder given without a trailing separator gets a backslash before the database path
  // and in the secondary folder, and the rewritten path is stored back into [Eseguibili].
  ASSERT_TRUE(RegistryWrite(RegistryRoot::CurrentUser, kRegistryBaseKey, "Working", home));
  ASSERT_TRUE(ReadProgramIni());
  EXPECT_EQ(ProgramSettings().DefaultCapitolati, home + "\\DB\\Zelvoro.mdb");
  EXPECT_EQ(ProgramSettings().DefaultDirSecondaria, home + "\\");
  EXPECT_EQ(TIniFile(IniFileName()).ReadString("Eseguibili", "DefaultCapitolati", ""),
            home + "\\DB\\Zelvoro.mdb");
}

TEST_F(SettingsTest, WorkingFolderLooksAtLocalMachineFirst) {
  // Two spellings of this data home tell which store was read.
  const auto link = dir / "link";
  // The user store holds the folder itself and the machine store a symlink to it. Both name this
  // data home, so the link spelling in the result shows the machine store was read first; the "/"
  // after the link is kept as written, and the database path is joined with a backslash.
  std::filesystem::create_directory_symlink(dir.Path(), link);
  ASSERT_TRUE(
      RegistryWrite(RegistryRoot::CurrentUser, kRegistryBaseKey, "Working", dir.Path().string() + "/"));
  ASSERT_TRUE(RegistryWrite(RegistryRoot::LocalMachine, kRegistryBaseKey, "Working", link.string() + "/"));
  EXPECT_EQ(ReadWorkingFolder(), link.string() + "/DB\\Zelvoro.mdb");
}

// The registry store is one per account and the data home may change between runs: a working
// folder that is not this data home (the last run's other home, one moved away since, none at
// all) gives way to this data home, in either store, and is logged once. The same home through
// a link or with another separator is kept as written.
TEST_F(SettingsTest, AWorkingFolderOfAnotherDataHomeGivesWayToThisOne) {
  fendrel::test::TempDir other;
  const std::string home = dir.Path().string() + "/";
  const std::string moved = other.Path().string() + "-moved/";
  const auto link = other / "home-link";
  std::filesystem::create_directory_symlink(dir.Path(), link);
  // Each case writes one Working value into one store. Another folder, a folder that does not
  // exist, an empty value and a drive path all give way to this home. The link is kept, and so is
  // this folder with either separator; a missing separator becomes a backslash.
  struct Case {
    RegistryRoot store;
    std::string working, expected;
  } cases[] = {
      {RegistryRoot::CurrentUser, other.Path().string() + "/", home},
      {RegistryRoot::CurrentUser, moved, home},
      {RegistryRoot::CurrentUser, "", home},
      {RegistryRoot::CurrentUser, "Z:\\Fendrel", home},
      {RegistryRoot::LocalMachine, other.Path().string(), home},
      {RegistryRoot::CurrentUser, link.string() + "/", link.string() + "/"},
      {RegistryRoot::CurrentUser, dir.Path().string(), dir.Path().string() + "\\"},
      {RegistryRoot::LocalMachine, dir.Path().string() + "\\", dir.Path().string() + "\\"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.working);
    // Both stores are removed so that no value from the previous case is left, and the ini is
    // rewritten with a plain DefaultCapitolati that the read must replace.
    std::filesystem::remove(dir / "reg-user.ini");
    std::filesystem::remove(dir / "reg-machine.ini");
    ASSERT_TRUE(RegistryWrite(c.store, kRegistryBaseKey, "Working", c.working));
    ASSERT_TRUE(WriteFileAtomically(IniFileName(), "[Eseguibili]\nDefaultCapitolati=X:\\a\\b.mdb\n"));
    // ResetProgramState returns the settings and the program folder to their defaults, as at a new
    // start, so the folder and name are set again before reading.
    fendrel::platform::ResetProgramState();
    ProgramFolder() = home;
    ProgramName() = "Conf";
    ScopedLogCapture log;
    // Reading twice still leaves only one log line: the replacement is not logged again on the
    // second read.
    for (int reading = 0; reading < 2; ++reading)
      ASSERT_TRUE(ReadProgramIni());
    const TProgramSettings &s = ProgramSettings();
    EXPECT_EQ(s.WorkingFolder, c.expected);
    EXPECT_EQ(s.DefaultDirSecondaria, c.expected);
    EXPECT_EQ(s.DefaultCapitolati, c.expected + "DB\\Zelvoro.mdb");
    // The derived database path is also written back to the ini file.
    EXPECT_EQ(TIniFile(IniFileName()).ReadString("Eseguibili", "DefaultCapitolati", ""), s.DefaultCapitolati);
    if (c.expected == home) {
      ASSERT_EQ(log.Lines().size(), 1u);
      // The one line quotes the value that gave way, spelled as WithTrailingSeparator gives it.
      EXPECT_NE(log.Lines()[0].find("\"" + WithTrailingSeparator(c.working) + "\""), std::string::npos)
          << log.Lines()[0];
    } else {
      EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    }
  }
}

// DefaultStazione is taken from the ini only when ConfCode is default; any other code leaves it
// empty even when the key is present.
TEST_F(SettingsTest, DefaultStationKeysOnlyForDefaultConfCode) {
  WriteIni("[Database]\nConfCode=default\n[Eseguibili]\nDefaultStazione=S1\nDefaultDirPrincipale=P\n");
  ASSERT_TRUE(ReadProgramIni());
  EXPECT_EQ(ProgramSettings().DefaultStazione, "S1");
  WriteIni("[Database]\nConfCode=SHOP\n[Eseguibili]\nDefaultStazione=S1\n");
  ASSERT_TRUE(ReadProgramIni());
  EXPECT_EQ(ProgramSettings().DefaultStazione, "");
}

// InitIniPath reads CompoSpeciale from the registry, and the machine value counts only while the
// user store has none. Unreadable user text does not fall back to the machine's 100; it gives 0
// and one log line.
TEST_F(SettingsTest, CompoSpecialeCurrentUserHidesLocalMachineAndBadTextKeepsDefault) {
  RegistryWrite(RegistryRoot::LocalMachine, kRegistryOx7Key, "CompoSpeciale", "100");
  InitIniPath();
  EXPECT_EQ(ProgramSettings().CompoSpeciale, 100);
  RegistryWrite(RegistryRoot::CurrentUser, kRegistryOx7Key, "CompoSpeciale", "2");
  InitIniPath();
  EXPECT_EQ(ProgramSettings().CompoSpeciale, 2);
  RegistryWrite(RegistryRoot::CurrentUser, kRegistryOx7Key, "CompoSpeciale", "two");
  ScopedLogCapture log;
  InitIniPath();
  EXPECT_EQ(ProgramSettings().CompoSpeciale, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Out-of-range values give way to fixed defaults: height 0 becomes 13, width -3 becomes 11, 300
// colour bits become 24, and an empty card type becomes HIRES. The log names at least the
// colour-bits key.
TEST_F(SettingsTest, InterfaceSettingsGuardTheirRanges) {
  WriteIni("[Interfaccia]\nTextHeightGlb=0\nTextWidthGlb=-3\nGR_GLCOLORBITS=300\nGraphicCardType=\n");
  ScopedLogCapture log;
  ReadInterfaceIni();
  const auto &s = ProgramSettings();
  EXPECT_EQ(s.TextHeightGlb, 13);
  EXPECT_EQ(s.TextWidthGlb, 11);
  EXPECT_EQ(s.GR_GLCOLORBITS, 24);
  EXPECT_EQ(s.GraphicCardType, "HIRES");
  EXPECT_TRUE(log.Contains("GR_GLCOLORBITS"));
}

// An absent key, or no ini text at all, gives the table's spelling Ms Sans Serif. A given name is
// kept, and one longer than 60 characters is cut to its first 60.
TEST_F(SettingsTest, ControlFontNameDefaultsToTheTableValue) {
  struct Case {
    const char *ini;
    const char *name;
  };
  const std::string longName(70, 'F');
  for (const Case &c : {Case{"[Interfaccia]\nTextHeightGlb=12\n", "Ms Sans Serif"},
                        Case{"[Interfaccia]\nControlFontName=Liberation Sans\n", "Liberation Sans"},
                        Case{"", "Ms Sans Serif"}}) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    ReadInterfaceIni();
    EXPECT_EQ(ProgramSettings().ControlFontName, c.name);
  }
  WriteIni("[Interfaccia]\nControlFontName=" + longName + "\n");
  ReadInterfaceIni();
  EXPECT_EQ(ProgramSettings().ControlFontName, longName.substr(0, 60));
  // The defaults set before the reading keep their own spelling.
  SetDefaultInterfaceSettings();
  EXPECT_EQ(ProgramSettings().ControlFontName, "MS Sans Serif");
}

// Values read from the ini go to sub-keys under kRegistryBaseKey. DirDati gains a trailing
// backslash, BackRGB and CoeffLuminanza are written with two decimals, an unreadable
// CoeffLuminanza is written as its default 1.00, and Working is written as the program folder. The
// whole store file is then searched for the password text.
TEST_F(SettingsTest, SaveConfigurationToRegistryNeverWritesThePassword) {
  WriteIni("[Database]\nDirDati=/data\nSqlPassword=secret\n[OpenGL]\nBackRGB=1,0.5,0\nCoeffLuminanza=x\n");
  ASSERT_TRUE(ReadProgramIni());
  ProgramSettings().TempDir = ".\\Temp\\";
  SaveConfigurationToRegistry();
  const std::string base = kRegistryBaseKey;
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, base + "\\Database", "DirDati"), "/data\\");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, base + "\\Directory", "TempDir"), ".\\Temp\\");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, base + "\\OpenGL", "BackRGB"), "1.00,0.50,0.00");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, base + "\\OpenGL", "CoeffLuminanza"), "1.00");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, base, "Working"), dir.Path().string() + "/");
  std::string store;
  fendrel::platform::ReadWholeFile(dir / "reg-user.ini", store);
  EXPECT_EQ(store.find("secret"), std::string::npos);
}

// The close's settings go into the registry store key by key: an oversized store is not read
// for any of them, nor rewritten, and is named once.
TEST_F(SettingsTest, TheCloseLeavesAnOversizedRegistryStoreAsItIs) {
  // The store is padded with ';' to three times kMaxSettingsFileBytes. The same inode and
  // modification time, and the same bytes afterwards, show the save neither replaced nor wrote it,
  // and one notice names its path.
  const auto store = dir / "reg-user.ini";
  std::string text = "[Software\\Marvikon\\CatalogoZelvoro]\nWorking=/x/\n";
  text.resize(fendrel::platform::kMaxSettingsFileBytes * 3, ';');
  ASSERT_TRUE(WriteFileAtomically(store, text));
  struct stat before {};
  ASSERT_EQ(::stat(store.c_str(), &before), 0);
  std::vector<std::string> notices;
  fendrel::platform::SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
  ProgramSettings().DirDati = "/data";
  SaveConfigurationToRegistry();
  struct stat after {};
  ASSERT_EQ(::stat(store.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  std::string bytes;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(store, bytes));
  EXPECT_EQ(bytes, text);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(store.string()), std::string::npos) << notices[0];
}

// On a full disk the close's settings are not kept, and neither the ini file nor the store is
// touched: each save answers false, and each file is named once with the system's words,
// however many of its values were not written.
TEST_F(SettingsTest, TheClosesSettingsOnAFullDiskLeaveBothFilesAndNameEachOnce) {
  // FailWritesOf makes every write to the ini file and the store fail with ENOSPC. Both saves
  // answer false, and each file gets exactly one notice, the ini file first, carrying the system's
  // text for that error.
  WriteIni("[Eseguibili]\nLingua=0\nUnitaMisura=0\n");
  const auto store = dir / "reg-user.ini";
  ASSERT_TRUE(RegistryWrite(RegistryRoot::CurrentUser, kRegistryBaseKey, "Working", "/old/"));
  std::string iniBefore, storeBefore;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(IniFileName(), iniBefore));
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(store, storeBefore));
  std::vector<std::string> notices;
  fendrel::platform::SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
  fendrel::test::FailWritesOf({IniFileName(), store}, ENOSPC);
  ProgramSettings().UnitaMisura = 1;
  EXPECT_FALSE(SaveLanguageAndUnit());
  EXPECT_FALSE(SaveConfigurationToRegistry());
  // The failing write hook is removed before the files are read back.
  fendrel::platform::FileWriteCall() = nullptr;
  std::string iniAfter, storeAfter;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(IniFileName(), iniAfter));
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(store, storeAfter));
  EXPECT_EQ(iniAfter, iniBefore);
  EXPECT_EQ(storeAfter, storeBefore);
  const std::string why = " was not written: the system refused the write (No space left on device); it is "
                          "left as it is";
  EXPECT_EQ(notices, (std::vector<std::string>{"The settings file " + IniFileName() + why,
                                               "The settings file " + store.string() + why}));
  // The sink captures a local vector, so it is removed before that vector goes away.
  fendrel::platform::SetNoticeSink(nullptr);
}

// SaveLanguageAndUnit sets Lingua and adds UnitaMisura, and the unrelated Other key in the same
// section is kept.
TEST_F(SettingsTest, LanguageAndUnitWrittenAsSingleKeys) {
  WriteIni("; keep me\n[Eseguibili]\nLingua=0\nOther=1\n");
  ProgramSettings().Lingua = 3;
  ProgramSettings().UnitaMisura = 1;
  SaveLanguageAndUnit();
  TIniFile ini(IniFileName());
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "UnitaMisura", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Other", 0), 1);
}
