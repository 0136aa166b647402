// Two fixtures that change the same program state give the same results whichever runs first:
// the test guard's reset between them leaves nothing of the first for the second. Each fixture
// reads the state it starts from, changes it as a test would, and reads it again.
#include "config/AggregateCompiler.h"
#include "config/CodeLookupCache.h"
#include "config/ConfEngine.h"
#include "config/ElementGroups.h"
#include "config/GenerationLoop.h"
#include "core/DateNames.h"
#include "core/FileHelpers.h"
#include "core/MessageTextHook.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/ConfigurationRecord.h"
#include "db/DbEnvironment.h"
#include "db/K9Table.h"
#include "db/Users.h"
#include "export/DataItemTree.h"
#include "export/ExportContext.h"
#include "export/ExportWindow.h"
#include "export/GeometryPass.h"
#include "export/LdtWriter.h"
#include "export/LuminaireId.h"
#include "photometry/InstancePhotometry.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/ShellOpen.h"
#include "scene3d/model/OJO.h"
#include "support/ProgramStateGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel {
namespace {

// A database clock fixed at a default date-time and zero milliseconds, whose Sleep returns at
// once. The first fixture installs it.
class FixedDbClock : public db::IDbClock {
public:
  db::TDateTime Now() const override { return db::TDateTime{}; }
  std::int64_t MillisecondsOfDay() const override { return 0; }
  void Sleep(int) override {}
};

FixedDbClock g_fixedClock;

// An export window with a fixed scene box, a fixed body code, and log calls that do nothing. The
// second fixture installs it before ComputeSceneSizes reads the box.
class FixedExportWindow : public dlx::IExportWindow {
public:
  std::array<double, 6> SceneBox() const override { return {0, 0, 0, 1, 2, 3}; }
  std::string BodyCode() const override { return "FIXED"; }
  void ClearLog() override {}
  void AppendLogLine(const std::string &) override {}
  void AdjustLogExtent() override {}
};

FixedExportWindow g_fixedWindow;

// A generation hook that does nothing, installed in place of RunGenerationLoop.
void NoGeneration() {}

platform::ScriptedPrompt g_scriptedPrompt;

// The folder the fixtures give as data home, temporary folder and file root.
const std::filesystem::path &FixtureFolder() {
  // Static, so one folder is created on first use and shared by both fixtures in both orders; the
  // paths in the results then compare equal.
  static const test::TempDir folder;
  return folder.Path();
}

// One table, created on first use, serves both as the engine's sets and as the product table.
db::TK9Table &SettingsTable() {
  static db::TK9Table table("O7Sets");
  return table;
}

// What a test can observe of the state the fixtures change. The clocks are told apart by values
// the real clocks never give.
std::string StateSeen() {
  // Each step reads one piece of state and appends a token. Pointers and hooks are reduced to set
  // or none, so strings from different runs compare equal.
  std::string seen;
  seen += "folder=" + core::ProgramFolder();
  seen += " login=" + core::ProgramSettings().Login;
  seen += " text=" + core::TradText(7);
  // Negative readings mark the fixed clocks, and year 1901 marks the fixed identifier clock.
  seen += std::string(" msClock=") + (core::MillisecondsOfDayClock() < 0 ? "fixed" : "real");
  seen += " user=" + db::CurrentUser().userName;
  seen += " station=" + db::InstallationSettings().StationName;
  seen += std::string(" dbClock=") + (db::DbEnvironment().clock ? "fixed" : "real");
  seen += std::string(" ldsClock=") + (config::LdsClock() < 0 ? "fixed" : "real");
  seen += std::string(" pickBusy=") + (scene3d::PickBusy() ? "yes" : "no");
  seen += " export=" + dlx::ExportContext().ExportName;
  seen += std::string(" idClock=") + (dlx::LuminaireIdClock().date().year() == 1901 ? "fixed" : "real");
  seen += " home=" + platform::DataHome().string();
  seen += " temp=" + platform::OwnTempFolder().string();
  seen += " roots=" + std::to_string(platform::AllowedFileRoots().size());
  seen += std::string(" prompt=") + (&platform::Prompt() == &g_scriptedPrompt ? "scripted" : "own");
  seen += " decimal=" + platform::CurrentRegionalSettings().decimalSeparator;
  seen += std::string(" messageHook=") + (core::MessageTextHook ? "set" : "none");
  seen += std::string(" startServices=") + (core::StartupServices().connectionsReady ? "set" : "none");
  seen += std::string(" engine=") + (config::ConfEngine().sets ? "set" : "none");
  seen +=
      std::string(" generation=") + (config::GenerationError ? "error " : "ok ") + config::GenerationMessage;
  seen += std::string(" generationHook=") +
          (config::GenerationHook == &config::RunGenerationLoop ? "loop" : "other");
  seen += std::string(" groups=") + (config::ElementGroupList() ? "set" : "none");
  seen += std::string(" statusHook=") + (photometry::InstanceStatusHook() ? "set" : "none");
  seen += std::string(" exportWindow=") + (dlx::ExportWindow() ? "set" : "none");
  seen += " sceneX=" + std::to_string(dlx::SceneSizes().SceneSizeX);
  seen += std::string(" turned90=") + (dlx::Turned90() ? "yes" : "no");
  // The call's result shows whether a handler reporting success is installed.
  seen += std::string(" shellOpen=") + (platform::ShellOpen("https://www.zelvoro.example/") ? "set" : "none");
  seen += std::string(" productTable=") + (config::ProductTable() ? "set" : "none");
  seen += " codeLookups=" + std::to_string(config::CodeLookupCount());
  seen += " january=" + core::DateNames().longMonth[0];
  seen += std::string(" geometryHooks=") + (dlx::GeometryHooks().exportElement ? "set" : "none");
  seen += std::string(" nest=") + (dlx::NestFlag() ? "yes" : "no");
  seen += std::string(" luminaireId=") + (dlx::ExportTree().luminaireId ? "set" : "none");
  return seen;
}

// A fixture that works in one folder as one user with fixed clocks.
std::vector<std::string> FirstFixture() {
  // The first result is the state as found, and the second is the state after the changes.
  std::vector<std::string> results{StateSeen()};
  core::ProgramFolder() = "/first/";
  core::ProgramSettings().Login = "First";
  core::SetTextProvider([](int id) { return "first " + std::to_string(id); });
  core::MillisecondsOfDayClock = [] { return -1; };
  db::SetCurrentUser("first", "", db::kRightsDefault);
  db::DbEnvironment().clock = &g_fixedClock;
  scene3d::PickBusy() = true;
  platform::SetDataHome(FixtureFolder());
  platform::AddAllowedFileRoot(FixtureFolder());
  platform::SetPrompt(&g_scriptedPrompt);
  core::MessageTextHook = [](const std::string &) {};
  config::GenerationError = true;
  config::GenerationMessage = "first";
  config::GenerationHook = &NoGeneration;
  config::ElementGroupList() = std::make_unique<config::TElementGroupList>();
  platform::SetShellOpenHandler([](const std::string &) { return true; });
  // Stores one code lookup, so the lookup count rises by one over the starting state.
  config::StoreCodeLookup({"FN24", "840"}, "FN24-840", 1);
  dlx::GeometryHooks().exportElement = [](std::uint8_t, int, int, int, int, int, const geometry::TVector3 &,
                                          bool) {};
  // Reads the state again after all the changes, before the guard's end-of-test reset.
  results.push_back(StateSeen());
  return results;
}

// A fixture that exports under other fixed clocks and installation settings.
std::vector<std::string> SecondFixture() {
  // Sets the login as the first fixture does, so the guard's reset is what lets each fixture start
  // from the same value.
  std::vector<std::string> results{StateSeen()};
  db::InstallationSettings().StationName = "Second";
  config::LdsClock = [] { return std::time_t{-1}; };
  dlx::ExportContext().ExportName = "second";
  dlx::LuminaireIdClock = [] { return QDateTime(QDate(1901, 1, 1), QTime(0, 0)); };
  core::ProgramSettings().Login = "Second";
  platform::SetOwnTempFolder(FixtureFolder());
  platform::RegionalSettings comma;
  comma.decimalSeparator = ",";
  platform::SetCurrentRegionalSettings(comma);
  core::StartupServices().connectionsReady = [] { return true; };
  config::ConfEngine().sets = &SettingsTable();
  photometry::InstanceStatusHook() = [](const std::string &) {};
  dlx::SetExportWindow(&g_fixedWindow);
  // Runs after the window is set, so the scene sizes come from its fixed box.
  dlx::ComputeSceneSizes();
  dlx::Turned90() = true;
  config::ProductTable() = &SettingsTable();
  core::DateNames().longMonth[0] = "gennaio";
  dlx::NestFlag() = true;
  dlx::ExportTree().luminaireId = [] { return 4242; };
  results.push_back(StateSeen());
  return results;
}

// Runs the fixtures one after the other as the test executable does: the guard at the start and
// the end of each.
std::vector<std::vector<std::string>>
RunInOrder(const std::vector<std::vector<std::string> (*)()> &fixtures) {
  // One guard serves the whole run. OnTestStart and OnTestEnd bracket each fixture, in that order,
  // as the test executable does.
  test::ProgramStateGuard guard;
  const ::testing::TestInfo &info = *::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::vector<std::string>> results;
  for (auto *fixture : fixtures) {
    guard.OnTestStart(info);
    results.push_back(fixture());
    guard.OnTestEnd(info);
  }
  return results;
}

TEST(ProgramStateOrderTest, TwoFixturesGiveTheSameResultsInEitherOrder) {
  // The two orders each get a fresh guard through their own RunInOrder call.
  const auto firstThenSecond = RunInOrder({&FirstFixture, &SecondFixture});
  const auto secondThenFirst = RunInOrder({&SecondFixture, &FirstFixture});
  // A fixture's results from one order must equal its results from the other, so order leaves no
  // trace.
  EXPECT_EQ(firstThenSecond[0], secondThenFirst[1]);
  EXPECT_EQ(firstThenSecond[1], secondThenFirst[0]);
  // Each starts from the program's own state, and what it changed is gone after it.
  EXPECT_EQ(firstThenSecond[0][0], firstThenSecond[1][0]);
  EXPECT_EQ(firstThenSecond[1][0], StateSeen());
}

} // namespace
} // namespace fendrel
