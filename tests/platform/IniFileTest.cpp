#include "platform/IniFile.h"
#include "platform/Interruption.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "support/FailingWrites.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <vector>

using namespace fendrel::platform;
using fendrel::test::TempDir;

TEST(IniFile, WindowsSemantics) {
  TempDir dir;
  auto path = dir / "Conf.INI";
  WriteFileAtomically(path,
                      "; comment kept\n[Database]\nDirDati=.\\Data\\\nUnknown=1\n\n[Eseguibili]\nLingua=x\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("database", "DIRDATI", "Error"), ".\\Data\\");
  EXPECT_EQ(ini.ReadString("Database", "Missing", "Error"), "Error");
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", 3), 3); // not an integer: default
  ASSERT_TRUE(ini.WriteInteger("ESEGUIBILI", "lingua", 2));
  ASSERT_TRUE(ini.WriteString("OpenGL", "Luce1", "15"));
  ASSERT_TRUE(ini.WriteString("Database", "ConfCode", "DEFAULT"));
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", 0), 2);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_NE(text.find("; comment kept"), std::string::npos);
  EXPECT_NE(text.find("Unknown=1"), std::string::npos);
  // The new key of an existing section lands inside that section.
  EXPECT_LT(text.find("ConfCode=DEFAULT"), text.find("[Eseguibili]"));
  EXPECT_EQ(ini.ReadSection("database").size(), 3u);
}

TEST(IniFile, NewFileIsPrivate) {
  TempDir dir;
  TIniFile ini(dir / "new.ini");
  ASSERT_TRUE(ini.WriteString("Brivane", "Password", "x"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Registry, HivesAreSeparateFilesAndKeysNormalise) {
  TempDir dir;
  fendrel::test::ScopedEnv u("FENDREL_REGISTRY_USER", (dir / "user.ini").string());
  fendrel::test::ScopedEnv m("FENDREL_REGISTRY_MACHINE", (dir / "machine.ini").string());
  EXPECT_FALSE(RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro"));
  ASSERT_TRUE(RegistryWrite(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro\\Database",
                            "DirDati", "/x/"));
  EXPECT_EQ(
      RegistryRead(RegistryRoot::CurrentUser, "\\Software\\Marvikon\\CatalogoZelvoro\\Database\\", "dirdati"),
      "/x/");
  EXPECT_FALSE(
      RegistryRead(RegistryRoot::LocalMachine, "Software\\Marvikon\\CatalogoZelvoro\\Database", "DirDati"));
}

// A file written with a password in it ends private whatever mode it had; a file without one
// keeps its mode. The tightening is told once.
TEST(IniFile, FileWrittenWithAPasswordEndsPrivate) {
  struct Case {
    const char *key;
    const char *value;
    unsigned modeAfter;
  } cases[] = {{"Password", "s3cret-pw", 0600}, {"SqlPassword", "*check-form*", 0600},
               {"pwd", "pw-value", 0600},       {"Password", "", 0644},
               {"Login", "Brivane", 0644},      {"PasswordHint", "hint", 0644}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TempDir dir;
    auto path = dir / "Conf.INI";
    ASSERT_TRUE(WriteFileAtomically(path, "[Brivane]\nLingua=1\n"));
    ::chmod(path.c_str(), 0644);
    std::vector<std::string> notices;
    TNoticeSink previous = SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Brivane", c.key, c.value));
    ASSERT_TRUE(ini.WriteString("Brivane", "Lingua", "2"));
    SetNoticeSink(previous);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.modeAfter);
    if (c.modeAfter == 0600) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(path.string()), std::string::npos) << notices[0];
      EXPECT_EQ(notices[0].find(c.value), std::string::npos) << "the password is never told";
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
}

TEST(IniFile, SeveralKeysInOneWrite) {
  TempDir dir;
  auto path = dir / "Fendrel.ini";
  WriteFileAtomically(path, "; settings\n[Login]\nUser=anna\n[User]\nA_W=1\n\n[Database]\nDirDati=.\n");
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteIntegers("user", {{"a_w", 640}, {"A_H", 480}, {"A_S", 2}}));
  EXPECT_EQ(ini.ReadInteger("User", "A_W", 0), 640);
  EXPECT_EQ(ini.ReadInteger("User", "A_H", 0), 480);
  EXPECT_EQ(ini.ReadString("Login", "User", ""), "anna");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text.rfind("; settings", 0), 0u);
  // The replaced key keeps its spelling; new ones land inside [User].
  EXPECT_NE(text.find("A_W=640"), std::string::npos);
  EXPECT_LT(text.find("A_S=2"), text.find("[Database]"));
  // A missing section is added once with all its keys.
  ASSERT_TRUE(ini.WriteStrings("Layout", {{"X", "1"}, {"Y", "2"}}));
  EXPECT_EQ(ini.ReadSection("Layout").size(), 2u);
  EXPECT_TRUE(ini.WriteIntegers("User", {}));
}

// Reading keys parses the file once while it stays as it is; every change is seen at once,
// also one written in place with the same size in the same tick of the file system's clock.
TEST(IniFile, ReadsFollowEveryChangeOfTheFile) {
  TempDir dir;
  const auto path = dir / "Conf.INI";
  TIniFile ini(path);
  TIniFile other(path);
  EXPECT_EQ(ini.ReadString("A", "K", "none"), "none");
  struct Step {
    const char *what;
    std::function<void()> change;
    const char *value;
  } steps[] = {
      {"created", [&] { std::ofstream(path) << "[A]\nK=1\n"; }, "1"},
      {"rewritten in place, same size", [&] { std::ofstream(path, std::ios::trunc) << "[A]\nK=2\n"; }, "2"},
      {"again in place, same size", [&] { std::ofstream(path, std::ios::trunc) << "[A]\nK=3\n"; }, "3"},
      {"written by another instance", [&] { ASSERT_TRUE(other.WriteString("A", "K", "4")); }, "4"},
      {"removed", [&] { std::filesystem::remove(path); }, "none"},
  };
  for (const Step &s : steps) {
    s.change();
    EXPECT_EQ(ini.ReadString("A", "K", "none"), s.value) << s.what;
    EXPECT_EQ(ini.ReadString("a", "k", "none"), s.value) << s.what; // read again: the same
  }
}

// A large file read key by key as the start reads its settings: each key found, in one parse
// (a parse per key took half a minute for ten megabytes). As large as a settings file is read.
TEST(IniFile, ManyKeysOfALargeFile) {
  TempDir dir;
  const auto path = dir / "Large.INI";
  std::string text = "[Filler]\n";
  for (int i = 0; text.size() < kMaxSettingsFileBytes - 4096; ++i)
    text += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
  text += "[Database]\n";
  for (int k = 0; k < 60; ++k)
    text += "Setting" + std::to_string(k) + "=" + std::to_string(k * 7) + "\n";
  ASSERT_TRUE(WriteFileAtomically(path, text));
  TIniFile ini(path);
  ASSERT_LE(text.size(), kMaxSettingsFileBytes);
  for (int k = 0; k < 60; ++k)
    EXPECT_EQ(ini.ReadInteger("Database", "Setting" + std::to_string(k), -1), k * 7) << k;
  EXPECT_EQ(ini.ReadString("Database", "Missing", "none"), "none");
  EXPECT_EQ(ini.Refusal().English(), "");
  EXPECT_TRUE(ini.WriteString("Database", "Setting0", "1"));
}

namespace {

// What identifies a file's bytes and its place: a rewrite changes the inode or the times.
struct TFileFacts {
  std::string bytes;
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const TFileFacts &o) const {
    return bytes == o.bytes && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

TFileFacts FactsOf(const std::filesystem::path &file) {
  TFileFacts facts;
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    facts.inode = st.st_ino;
    facts.modified = st.st_mtim;
  }
  if (std::filesystem::is_regular_file(file)) ReadWholeFile(file, facts.bytes);
  return facts;
}

// The settings file one byte beyond the bound, a valid ini file at its start.
void WriteOversized(const std::filesystem::path &file) {
  std::string text = "[Database]\nDirDati=.\\Data\\\n";
  text += "; filler\n";
  text.resize(kMaxSettingsFileBytes + 1, ';');
  ASSERT_TRUE(WriteFileAtomically(file, text));
}

} // namespace

// A file that cannot be a settings file (beyond the bound, no regular file) is refused before a
// byte of it is read: every key reads as missing, every write answers false and leaves it as it
// was, and one notice names it and says why, however often it is asked.
TEST(IniFile, AFileThatCannotBeASettingsFileIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const std::string limit = std::to_string(kMaxSettingsFileBytes / 1024);
  const struct {
    const char *what;
    std::function<std::filesystem::path()> make;
    std::string refusal;
  } cases[] = {
      {"one byte beyond the bound",
       [&] {
         WriteOversized(dir / "large.ini");
         return dir / "large.ini";
       },
       "it is larger than " + limit + " KB (" + std::to_string(kMaxSettingsFileBytes + 1) + " bytes)"},
      {"a folder",
       [&] {
         std::filesystem::create_directories(dir / "folder.ini" / "inside");
         return dir / "folder.ini";
       },
       "it is not a regular file"},
      // A reader that opened it would wait for a writer for good.
      {"a fifo",
       [&] {
         EXPECT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
         return dir / "fifo.ini";
       },
       "it is not a regular file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> notices;
    SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
    const std::filesystem::path path = c.make();
    const TFileFacts before = FactsOf(path);
    TIniFile ini(path);
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(ini.ReadValue("Database", "DirDati"), std::nullopt);
      EXPECT_FALSE(ini.SectionExists("Database"));
      EXPECT_TRUE(ini.ReadSections().empty());
      EXPECT_FALSE(ini.WriteString("Database", "DirDati", "/x"));
      EXPECT_FALSE(ini.WriteIntegers("User", {{"W", 1}}));
      EXPECT_FALSE(ini.DeleteKey("Database", "DirDati"));
      EXPECT_FALSE(ini.EraseSection("Database"));
      EXPECT_EQ(ini.Refusal().English(), c.refusal);
    }
    EXPECT_TRUE(FactsOf(path) == before) << "the file was rewritten";
    EXPECT_EQ(notices,
              std::vector<std::string>{"The settings file " + path.string() + " was not read: " + c.refusal +
                                       "; it is left as it is, and no setting is written into it"});
    // Nothing of a write was left beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        &c - cases + 1);
  }
}

// A file brought back within the bound is read again, and a new refusal is said again.
TEST(IniFile, AFileBackWithinTheBoundIsReadAgain) {
  TempDir dir;
  const auto path = dir / "back.ini";
  std::vector<std::string> notices;
  SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
  WriteOversized(path);
  TIniFile ini(path);
  EXPECT_FALSE(ini.ReadValue("Database", "DirDati"));
  ASSERT_TRUE(WriteFileAtomically(path, "[Database]\nDirDati=here\n"));
  EXPECT_EQ(ini.ReadString("Database", "DirDati", ""), "here");
  EXPECT_EQ(ini.Refusal().English(), "");
  EXPECT_TRUE(ini.WriteString("Database", "DirPrivata", "there"));
  WriteOversized(path);
  EXPECT_FALSE(ini.ReadValue("Database", "DirPrivata"));
  EXPECT_EQ(notices.size(), 2u);
}

// The registry store is such a file: an oversized store gives no value and takes none, and
// stays as it was.
TEST(Registry, AnOversizedStoreIsNeitherReadNorRewritten) {
  TempDir dir;
  fendrel::test::ScopedEnv u("FENDREL_REGISTRY_USER", (dir / "user.ini").string());
  std::string text = "[Software\\Marvikon\\CatalogoZelvoro]\nWorking=/x/\n";
  text.resize(kMaxSettingsFileBytes + 4096, ';');
  ASSERT_TRUE(WriteFileAtomically(dir / "user.ini", text));
  const TFileFacts before = FactsOf(dir / "user.ini");
  EXPECT_FALSE(RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro"));
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro", "Working"),
            std::nullopt);
  EXPECT_FALSE(
      RegistryWrite(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro", "Working", "/y/"));
  EXPECT_TRUE(FactsOf(dir / "user.ini") == before);
}

// The close that a termination signal asks for still reads and writes its settings: a request
// to stop long reads does not stop these short ones.
TEST(IniFile, ATerminationRequestLeavesTheSettingsReadAndWritten) {
  TempDir dir;
  const auto path = dir / "close.ini";
  ASSERT_TRUE(WriteFileAtomically(path, "[Eseguibili]\nLingua=2\n"));
  RequestInterruption();
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", 0), 2);
  EXPECT_EQ(ini.Refusal().English(), "");
  EXPECT_TRUE(ini.WriteInteger("Eseguibili", "UnitaMisura", 1));
  EXPECT_EQ(TIniFile(path).ReadInteger("Eseguibili", "UnitaMisura", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", 0), 2);
}

// A write that would take a settings file past the bound its read enforces is not made: the
// file keeps its bytes, one notice names it however often it is tried, the window's list holds
// it once, and the next start still reads every setting in it. A write that ends at the bound
// is made. The registry store is such a file.
TEST(Registry, AWriteThatWouldPassTheBoundIsNotMadeAndTheNextStartStillReadsTheStore) {
  TempDir dir;
  const std::filesystem::path store = dir / "user.ini";
  fendrel::test::ScopedEnv u("FENDREL_REGISTRY_USER", store.string());
  const std::string key = "Software\\Marvikon\\CatalogoZelvoro";
  const std::string head = "[" + key + "]\nWorking=/x/\n";
  // "Value=" + value + "\n" joins the key's section: at the bound with an 8-character value.
  std::string text = head;
  text.resize(kMaxSettingsFileBytes - 15 - 1, ';');
  text += "\n";
  ASSERT_TRUE(WriteFileAtomically(store, text));
  std::vector<std::string> notices;
  SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
  int wakes = 0;
  SetUnwrittenSettingsSink([&] { ++wakes; });

  const TFileFacts before = FactsOf(store);
  for (const char *value : {"123456789", "a longer value"})
    EXPECT_FALSE(RegistryWrite(RegistryRoot::CurrentUser, key, "Value", value)) << value;
  EXPECT_TRUE(FactsOf(store) == before) << "the store was rewritten";
  const std::string size = std::to_string(kMaxSettingsFileBytes + 1);
  EXPECT_EQ(notices, std::vector<std::string>{"The settings file " + store.string() +
                                              " was not written: it would be larger than " +
                                              std::to_string(kMaxSettingsFileBytes / 1024) + " KB (" + size +
                                              " bytes); it is left as it is"});
  EXPECT_EQ(wakes, 1);
  const std::vector<TUnwrittenSettingsFile> unsaid = TakeUnsaidUnwrittenSettingsFiles();
  ASSERT_EQ(unsaid.size(), 1u);
  EXPECT_EQ(unsaid[0].file, store);
  EXPECT_EQ(unsaid[0].why,
            TReason(kWouldBeLargerReason, {std::to_string(kMaxSettingsFileBytes / 1024), size}));
  EXPECT_EQ(unsaid[0].settings, (std::vector<TSettingName>{{key, "Value"}}));
  EXPECT_TRUE(TakeUnsaidUnwrittenSettingsFiles().empty());

  ASSERT_TRUE(RegistryWrite(RegistryRoot::CurrentUser, key, "Value", "12345678"));
  EXPECT_EQ(std::filesystem::file_size(store), kMaxSettingsFileBytes);
  // The next start.
  ResetProgramState();
  EXPECT_EQ(TIniFile(store).Refusal(), "");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, key, "Value"), "12345678");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, key, "Working"), "/x/");
}

// A write the system refuses (a full disk) leaves the file as it is, whichever way it is written
// (a file with a password is written private): one notice names the file and the system's words
// however many writes fail, and the window's list holds the file once with every setting not
// kept, also when a write made between them fits. Once the window took the list, later failures
// wake no box and keep only the settings no box named, for the close; once a write was made
// after it, the next failure is named again.
TEST(IniFile, AWriteTheSystemRefusesIsNamedOnceWithEverySettingNotKept) {
  for (const std::string password : {"", "[Brivane]\nPassword=secret\n"}) {
    SCOPED_TRACE(password);
    ResetProgramState();
    TempDir dir;
    const auto path = dir / "Conf.INI";
    const std::string before = "; kept\n[Eseguibili]\nLingua=1\n[Old]\nX=1\n" + password;
    ASSERT_TRUE(WriteFileAtomically(path, before, 0600));
    std::vector<std::string> notices;
    SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
    int wakes = 0;
    SetUnwrittenSettingsSink([&] { ++wakes; });
    TIniFile ini(path);

    fendrel::test::FailWritesOf(path, ENOSPC);
    EXPECT_FALSE(ini.WriteIntegers("Eseguibili", {{"Lingua", 2}, {"UnitaMisura", 1}}));
    EXPECT_FALSE(ini.WriteIntegers("User", {{"Form_W", 640}, {"Form_H", 480}, {"Form_T", 0}, {"Form_L", 0}}));
    EXPECT_FALSE(ini.WriteInteger("User", "Form_S", 1));
    EXPECT_FALSE(ini.EraseSection("Old"));
    EXPECT_FALSE(ini.WriteInteger("eseguibili", "LINGUA", 2));
    FileWriteCall() = nullptr;
    EXPECT_TRUE(ini.WriteString("Database", "ConfCode", "DEFAULT"));
    const std::string written =
        "; kept\n[Eseguibili]\nLingua=1\n[Old]\nX=1\n" + password + "\n[Database]\nConfCode=DEFAULT\n";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, written);
    fendrel::test::FailWritesOf(path, ENOSPC);
    EXPECT_FALSE(ini.DeleteKey("Old", "X"));
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, written);

    const std::string notice = "The settings file " + path.string() +
                               " was not written: the system refused the write (No space left on "
                               "device); it is left as it is";
    EXPECT_EQ(notices, std::vector<std::string>{notice});
    EXPECT_EQ(wakes, 1);
    const std::vector<TUnwrittenSettingsFile> unsaid = TakeUnsaidUnwrittenSettingsFiles();
    ASSERT_EQ(unsaid.size(), 1u);
    EXPECT_EQ(unsaid[0].file, path);
    EXPECT_EQ(unsaid[0].why, TReason(kWriteRefusedReason, {"No space left on device"}));
    EXPECT_EQ(unsaid[0].settings, (std::vector<TSettingName>{{"Eseguibili", "Lingua"},
                                                             {"Eseguibili", "UnitaMisura"},
                                                             {"User", "Form_W"},
                                                             {"User", "Form_H"},
                                                             {"User", "Form_T"},
                                                             {"User", "Form_L"},
                                                             {"User", "Form_S"},
                                                             {"Old", ""},
                                                             {"Old", "X"}}));
    // The many values of one section by their number, worded as the caller words it.
    EXPECT_EQ(SettingNames(unsaid[0].settings), "[Eseguibili] Lingua, UnitaMisura; [User] 5 values; [Old] X");
    EXPECT_EQ(
        SettingNames(unsaid[0].settings, [](const TReason &count) { return "<" + count.English() + ">"; }),
        "[Eseguibili] Lingua, UnitaMisura; [User] <5 values>; [Old] X");
    EXPECT_EQ(SettingNames({{"User", "A"}, {"User", "B"}, {"User", "C"}, {"User", "D"}}),
              "[User] A, B, C, D");

    // Said; a failure before any write is made is not named again: it wakes no box, and of its
    // settings only those no box named wait for the close. One after a write is made is named
    // again.
    EXPECT_FALSE(ini.WriteIntegers("User", {{"Form_H", 480}, {"Form_Z", 1}}));
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(TakeNewlyUnwrittenSettingsFiles().empty());
    const std::vector<TUnwrittenSettingsFile> atTheClose = TakeUnsaidUnwrittenSettingsFiles();
    ASSERT_EQ(atTheClose.size(), 1u);
    EXPECT_EQ(atTheClose[0].settings, (std::vector<TSettingName>{{"User", "Form_Z"}}));
    FileWriteCall() = nullptr;
    EXPECT_TRUE(ini.WriteString("User", "Form_H", "480"));
    fendrel::test::FailWritesOf(path, ENOSPC);
    EXPECT_FALSE(ini.WriteString("User", "Form_H", "481"));
    EXPECT_EQ(notices, (std::vector<std::string>{notice, notice}));
    EXPECT_EQ(wakes, 2);
    const std::vector<TUnwrittenSettingsFile> again = TakeNewlyUnwrittenSettingsFiles();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].settings, (std::vector<TSettingName>{{"User", "Form_H"}}));

    // What a later failure did not keep and no box named yet is not lost to a write made before
    // the close: the next failure names the file again with it.
    EXPECT_FALSE(ini.WriteString("User", "Form_Y", "1"));
    FileWriteCall() = nullptr;
    EXPECT_TRUE(ini.WriteString("Database", "ConfCode", "DEFAULT"));
    fendrel::test::FailWritesOf(path, ENOSPC);
    EXPECT_FALSE(ini.WriteString("User", "Form_X", "1"));
    EXPECT_EQ(notices, (std::vector<std::string>{notice, notice, notice}));
    EXPECT_EQ(wakes, 3);
    const std::vector<TUnwrittenSettingsFile> withTheLater = TakeNewlyUnwrittenSettingsFiles();
    ASSERT_EQ(withTheLater.size(), 1u);
    EXPECT_EQ(withTheLater[0].settings, (std::vector<TSettingName>{{"User", "Form_Y"}, {"User", "Form_X"}}));
    EXPECT_TRUE(TakeUnsaidUnwrittenSettingsFiles().empty());
    FileWriteCall() = nullptr;
    SetNoticeSink(nullptr);
  }
}

// The settings files written through a link: the file it leads to takes the write, the link
// stays, and a read through it sees what was written.
TEST(Registry, AStoreKeptThroughALinkIsWrittenWhereTheLinkLeads) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directories(dir / "config");
  const std::filesystem::path target = dir / "real" / "store.ini", link = dir / "config" / "user.ini";
  ASSERT_TRUE(WriteFileAtomically(target, "[Software\\Marvikon\\CatalogoZelvoro]\nWorking=/x/\n"));
  std::filesystem::create_symlink("../real/store.ini", link);
  fendrel::test::ScopedEnv u("FENDREL_REGISTRY_USER", link.string());
  ASSERT_TRUE(
      RegistryWrite(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro", "Working", "/y/"));
  TIniFile ini(dir / "config" / "settings.ini");
  std::filesystem::create_symlink("../real/settings.ini", dir / "config" / "settings.ini");
  ASSERT_TRUE(ini.WriteStrings("Database", {{"Password", "secret"}}));
  for (const std::filesystem::path &kept : {link, dir / "config" / "settings.ini"})
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(kept))) << kept;
  EXPECT_EQ(TIniFile(target).ReadString("Software\\Marvikon\\CatalogoZelvoro", "Working", ""), "/y/");
  EXPECT_EQ(TIniFile(dir / "real" / "settings.ini").ReadString("Database", "Password", ""), "secret");
  EXPECT_EQ(RegistryRead(RegistryRoot::CurrentUser, "Software\\Marvikon\\CatalogoZelvoro", "Working"), "/y/");
}
