#include "core/StartingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// A folder of its own made current for the test; the previous current folder and starting
// folder come back at the end.
class StartingFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = fs::current_path();
    previousStart_ = core::StartingFolder();
    start_ = fs::temp_directory_path() / ("fendrel-start-" + std::to_string(::getpid()));
    fs::create_directories(start_ / "program");
    start_ = fs::canonical(start_);
    fs::current_path(start_);
    core::StartingFolder().clear();
  }
  void TearDown() override {
    fs::current_path(previous_);
    core::StartingFolder() = previousStart_;
    fs::remove_all(start_);
  }

  fs::path previous_, previousStart_, start_;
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

TEST_F(StartingFolderTest, WithoutAFolderRememberedTheCurrentOneCounts) {
  fs::current_path(start_ / "program");
  EXPECT_EQ(core::FromStartingFolder("conf.zvu"), (start_ / "program" / "conf.zvu").string());
}
