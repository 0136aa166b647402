// The global data module's creation on real damaged catalogues and ini files (SQLite through the
// real ODBC driver): the start that cannot open its databases ends with one box that says
// "Database not available" and then what could not be used and why, as the log says it.
#include "app/DataModules.h"
#include "config/DMConf.h"
#include "core/ProgramFrame.h"
#include "db/StartFixture.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class DataModulesTest : public db::test::StartFixture {
protected:
  // The program started again, its halt and its database start as the program installs them.
  void StartAgain() {
    Restart();
    platform::SetPrompt(&prompt);
    core::HaltProcess = [this](int code) { halts.push_back(code); };
    core::StartupServices().openDatabases = [](platform::TReason &reason) {
      return db::OpenDatabases(reason);
    };
  }

  // The boxes of one kind and text start.
  std::vector<std::string> Shown(const std::string &start) const {
    std::vector<std::string> texts;
    for (const auto &s : prompt.shown)
      if (s.text.rfind(start, 0) == 0) texts.push_back(s.text);
    return texts;
  }

  std::vector<int> halts;
};

std::size_t Occurrences(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

TEST_F(DataModulesTest, ADamagedCatalogueOrIniEndsTheStartWithWhatAndWhyOnce) {
  const fs::path ini = IniFile();
  const std::string catalogue = "the network catalogue " + netFile.string();
  const auto bytesOf = [](const fs::path &file) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(file, bytes));
    return bytes;
  };
  const struct {
    const char *what;
    std::function<void()> damage;
    std::vector<std::string> named; // what the box names after the message
  } cases[] = {
      {"a garbled catalogue",
       [&] {
         std::string bytes = bytesOf(netFile);
         for (std::size_t i = 0; i < bytes.size(); i += 7)
           bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
         ASSERT_TRUE(platform::WriteFileAtomically(netFile, bytes));
       },
       {"The table O7_TRAD of " + catalogue + " could not be opened: ", "file is not a database"}},
      {"a truncated catalogue",
       [&] {
         const std::string bytes = bytesOf(netFile);
         ASSERT_TRUE(platform::WriteFileAtomically(netFile, bytes.substr(0, bytes.size() / 3)));
       },
       {"The table O7_TRAD of " + catalogue + " could not be opened: ", "malformed"}},
      {"the text table dropped",
       [&] { db::test::RunSql(netFile, {"DROP TABLE O7_TRAD"}); },
       {"The table O7_TRAD of " + catalogue + " could not be opened: ", "Table O7_TRAD does not exist"}},
      {"an emptied ini file",
       [&] { ASSERT_TRUE(platform::WriteFileAtomically(ini, "")); },
       {"The ini file " + ini.string() + " is empty"}},
      {"an ini file beyond the settings files' bound",
       [&] {
         std::string bytes = bytesOf(ini);
         bytes.resize(platform::kMaxSettingsFileBytes + 1, ';');
         ASSERT_TRUE(platform::WriteFileAtomically(ini, bytes));
       },
       {"The ini file " + ini.string() + " was not read: it is larger than " +
        std::to_string(platform::kMaxSettingsFileBytes / 1024) + " KB (" +
        std::to_string(platform::kMaxSettingsFileBytes + 1) + " bytes)"}},
  };
  const std::string pristineCatalogue = bytesOf(netFile), pristineIni = bytesOf(ini);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    ASSERT_TRUE(platform::WriteFileAtomically(netFile, pristineCatalogue));
    ASSERT_TRUE(platform::WriteFileAtomically(ini, pristineIni));
    c.damage();
    prompt.shown.clear();
    halts.clear();
    log.Clear();
    { app::TDMGlobalP module(nullptr); }

    const std::vector<std::string> boxes = Shown("Database not available");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string &text = boxes[0];
    ASSERT_EQ(text.rfind("Database not available\n\n", 0), 0u) << text;
    const std::string reason = text.substr(std::string("Database not available\n\n").size());
    for (const std::string &part : c.named) {
      EXPECT_NE(reason.find(part), std::string::npos) << part << " in " << reason;
      EXPECT_EQ(Occurrences(text, part), 1u) << part << " in " << text;
    }
    EXPECT_TRUE(log.Contains(reason)) << reason;
    EXPECT_EQ(halts, std::vector<int>{1});
  }
}

// An ini file that names no engine the program knows is said once, not at each of the two tries
// of the data source, and the box that ends the start names the ini file and the setting.
TEST_F(DataModulesTest, AnUnknownEngineIsSaidOnce) {
  SetIni("Database", "NetDatabaseDriverName", "ORACLE");
  StartAgain();
  { app::TDMGlobalP module(nullptr); }
  EXPECT_EQ(Shown("Unknown database engine/driver").size(), 1u);
  const std::vector<std::string> boxes = Shown("Database not available");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Database not available\n\nNetDatabaseDriverName=ORACLE in [Database] of " +
                          IniFile().string() +
                          " names no database engine (ACCESS, SQL SERVER or SQL NATIVE CLIENT)");
  EXPECT_EQ(halts, std::vector<int>{1});
}

// Once the text table is read, a module that fails after the start says why in the program's
// language (German here), under the message that stands as the system gives it; the log keeps
// its English line.
TEST_F(DataModulesTest, TheConfiguratorsReasonIsSaidInTheProgramsLanguage) {
  db::test::RunSql(netFile, db::test::DemoTextRows(961201, 961299));
  SetIni("Eseguibili", "Lingua", "2");
  StartAgain();
  { app::TDMGlobalP module(nullptr); }
  ASSERT_TRUE(halts.empty());
  prompt.shown.clear();
  config::TDMConf::OpeningFault = [] { throw std::runtime_error("kaputt"); };
  { config::TDMConf module(nullptr); }
  EXPECT_EQ(Shown("Database not available"),
            std::vector<std::string>{"Database not available\n\nDie Konfiguratortabellen O7_SETS und O7_GCOD "
                                     "konnten nicht geöffnet werden: kaputt"});
  EXPECT_TRUE(log.Contains("Error Dmglobl.O7_SETS do not exist..."));
}

} // namespace
