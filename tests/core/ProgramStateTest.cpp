// The program-state registry: resets run from the top layer down, by rank inside a layer, and
// a module's registration is linked with its state.
#include "platform/ProgramState.h"
#include "core/ProgramSettings.h"
#include "support/ProgramStateGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

namespace fendrel {
namespace {

using platform::TStateLayer;

std::vector<std::string> &Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Registered in an order unlike the one they must run in, as files of different layers would.
const platform::TStateReset kCoreReset{TStateLayer::kCore, "test.core", [] { Calls().push_back("core"); }};
const platform::TStateReset kConnectionsReset{TStateLayer::kDb, "test.connections",
                                              [] { Calls().push_back("connections"); }};
const platform::TStateReset kAppReset{TStateLayer::kApp, "test.app", [] { Calls().push_back("app"); }};
const platform::TStateReset kTablesReset{TStateLayer::kDb, "test.tables", [] { Calls().push_back("tables"); },
                                         1};

TEST(ProgramStateTest, ResetsRunFromTheTopLayerDownAndByRankInsideALayer) {
  Calls().clear();
  platform::ResetProgramState();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"app", "tables", "connections", "core"}));

  const std::vector<std::string> order = platform::ProgramStateResetOrder();
  const auto at = [&](const std::string &name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  ASSERT_LT(at("core.ProgramSettings"), static_cast<long>(order.size())) << "registered beside its state";
  EXPECT_LT(at("test.connections"), at("core.ProgramSettings"));
}

TEST(ProgramStateTest, AResetFromALayerLeavesTheLayersBelowIt) {
  Calls().clear();
  core::ProgramFolder() = "/somewhere/";
  platform::ResetProgramState(TStateLayer::kDb);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"app", "tables", "connections"}));
  EXPECT_EQ(core::ProgramFolder(), "/somewhere/");
}

TEST(ProgramStateTest, OneCallRestoresTheSettingsAndTheProgramFolder) {
  core::ProgramSettings().Login = "Someone";
  core::ProgramFolder() = "/somewhere/";
  platform::ResetProgramState();
  EXPECT_EQ(core::ProgramSettings().Login, core::TProgramSettings{}.Login);
  EXPECT_EQ(core::ProgramFolder(), "");
}

// The start makes the program folder current; a test's data home is removed with its fixture,
// and the tests after it must not be left in a folder that is gone.
TEST(ProgramStateTest, OneCallLeavesTheProgramFolderForTheFolderCurrentBefore) {
  const std::filesystem::path before = std::filesystem::current_path();
  {
    test::TempDir home;
    core::EnterProgramFolder(home.Path());
    ASSERT_EQ(std::filesystem::current_path(), std::filesystem::canonical(home.Path()));
  }
  platform::ResetProgramState();
  EXPECT_EQ(std::filesystem::current_path(), before);
}

// Whatever else made another folder current, the test guard leaves it for the folder the
// executable started in.
TEST(ProgramStateGuard, LeavesTheFolderATestMadeCurrent) {
  const std::filesystem::path before = std::filesystem::current_path();
  test::ProgramStateGuard guard;
  {
    test::TempDir elsewhere;
    std::filesystem::current_path(elsewhere.Path());
  }
  guard.OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
  EXPECT_EQ(std::filesystem::current_path(), before);
}

} // namespace
} // namespace fendrel
