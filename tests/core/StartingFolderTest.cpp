#include "core/StartingFolder.h"
#include "platform/ProgramState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// A folder of its own made current for the test; the previous current folder comes back at the
// end, and the state reset forgets the starting folder before and after each test.
class StartingFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = fs::current_path();
    start_ = fs::temp_directory_path() / ("fendrel-start-" + std::to_string(::getpid()));
    fs::create_directories(start_ / "program");
    start_ = fs::canonical(start_);
    fs::current_path(start_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(start_);
  }

  fs::path previous_, start_;
};

} // namespace

TEST_F(StartingFolderTest, ANameIsTakenAgainstTheFolderCurrentAtTheFirstRemembering) {
  core::RememberStartingFolder();
  // The start makes the program folder current and remembers again: the first folder stays.
  fs::current_path(start_ / "program");
  core::RememberStartingFolder();
  EXPECT_EQ(core::StartingFolder(), start_);
  const struct {
    std::string name, expected;
  } cases[] = {
      {"conf.zvu", (start_ / "conf.zvu").string()},
      {"saved configurations/conf.zvu", (start_ / "saved configurations/conf.zvu").string()},
      {"../conf.zvu", (start_ / "../conf.zvu").string()},
      {"/srv/projects/conf.zvu", "/srv/projects/conf.zvu"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(core::FromStartingFolder(c.name), c.expected) << c.name;
}

// A folder a test's start remembered is not the next test's: the state reset forgets it.
TEST_F(StartingFolderTest, TheStateResetForgetsTheFolderRemembered) {
  core::RememberStartingFolder();
  ASSERT_EQ(core::StartingFolder(), start_);
  platform::ResetProgramState();
  EXPECT_TRUE(core::StartingFolder().empty());
}

TEST_F(StartingFolderTest, WithoutAFolderRememberedTheCurrentOneCounts) {
  fs::current_path(start_ / "program");
  EXPECT_EQ(core::FromStartingFolder("conf.zvu"), (start_ / "program" / "conf.zvu").string());
}
