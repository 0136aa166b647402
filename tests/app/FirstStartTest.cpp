// The installed program's first start: the data home copied from the template, the
// lighting-design stand-in's home written as scripts/run writes it (or kept when the registry
// already names one), one notice line; an existing home left alone; a failed copy shown with
// the folder and the reason, and nothing left behind.
#include "app/FirstStart.h"
#include "export/DialuxFolders.h"
#include "platform/Notices.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class FirstStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(templ / "Lds");
    std::ofstream(templ / "fendrel-configurator.INI") << "[Brivane]\nLogin=Brivane\n";
    std::ofstream(templ / "Lds" / "CORPI") << "bodies";
    platform::SetNoticeSink([this](const std::string &line) { notices.push_back(line); });
  }

  std::optional<std::string> DialuxValue(platform::RegistryRoot root) const {
    return platform::RegistryRead(root, dlx::kDialuxAppPathKey, "");
  }

  test::TempDir tmp;
  fs::path templ = tmp / "template";
  fs::path home = tmp / "share" / "zelvoro-fendrel";
  test::ScopedEnv user{"FENDREL_REGISTRY_USER", (tmp / "registry-user.ini").string()};
  test::ScopedEnv machine{"FENDREL_REGISTRY_MACHINE", (tmp / "registry-machine.ini").string()};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::vector<std::string> notices;
};

} // namespace

TEST_F(FirstStartTest, ANewHomeGetsTheTemplateAndTheStandInHome) {
  ASSERT_TRUE(app::PrepareFirstStart(home, templ));
  EXPECT_TRUE(fs::is_regular_file(home / "fendrel-configurator.INI"));
  EXPECT_TRUE(fs::is_regular_file(home / "Lds" / "CORPI"));
  EXPECT_EQ(DialuxValue(platform::RegistryRoot::CurrentUser), (home / "DIALux").string());
  EXPECT_TRUE(fs::is_directory(home / "DIALux" / "Project"));
  EXPECT_TRUE(fs::is_directory(home / "DIALux" / "Furniture" / "Zelvoro"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(
      notices[0].find("prepared the data home " + home.string() + " from " + templ.string() + " (2 files)"),
      std::string::npos)
      << notices[0];
  EXPECT_NE(notices[0].find("DIALux home " + (home / "DIALux").string()), std::string::npos) << notices[0];
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FirstStartTest, AStandInHomeTheRegistryNamesIsKept) {
  for (const auto root : {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine}) {
    const fs::path dialux =
        tmp / (root == platform::RegistryRoot::CurrentUser ? "user-dialux" : "machine-dialux");
    fs::remove_all(home);
    fs::remove(tmp / "registry-user.ini");
    fs::remove(tmp / "registry-machine.ini");
    // The machine hive is only read by the program: the test writes its file directly.
    if (root == platform::RegistryRoot::LocalMachine)
      std::ofstream(tmp / "registry-machine.ini")
          << "[" << std::string(dlx::kDialuxAppPathKey).substr(1) << "]\n=" << dialux.string() << "\n";
    else
      ASSERT_TRUE(platform::RegistryWrite(root, dlx::kDialuxAppPathKey, "", dialux.string()));
    ASSERT_TRUE(app::PrepareFirstStart(home, templ));
    EXPECT_EQ(DialuxValue(root), dialux.string());
    if (root == platform::RegistryRoot::LocalMachine) {
      EXPECT_FALSE(DialuxValue(platform::RegistryRoot::CurrentUser)) << "the user hive stays without a value";
    }
    EXPECT_TRUE(fs::is_directory(dialux / "Project"));
    EXPECT_TRUE(fs::is_directory(dialux / "Furniture" / "Zelvoro"));
    EXPECT_FALSE(fs::exists(home / "DIALux"));
  }
}

TEST_F(FirstStartTest, AnExistingHomeOrADevelopmentBuildChangesNothing) {
  fs::create_directories(home);
  std::ofstream(home / "fendrel-configurator.INI") << "[Eseguibili]\nLingua=2\n";
  ASSERT_TRUE(app::PrepareFirstStart(home, templ));
  ASSERT_TRUE(app::PrepareFirstStart(tmp / "other-home", fs::path()));
  EXPECT_FALSE(fs::exists(home / "Lds"));
  EXPECT_FALSE(fs::exists(tmp / "other-home"));
  EXPECT_FALSE(fs::exists(tmp / "registry-user.ini"));
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FirstStartTest, AFailedCopyIsShownWithTheFolderAndTheReason) {
  std::ofstream(tmp / "share") << "a file where the folder should be";
  EXPECT_FALSE(app::PrepareFirstStart(home, templ));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].kind, "messagebox");
  const std::string &text = prompt.shown[0].text;
  EXPECT_NE(text.find("The data home " + home.string() + " could not be prepared"), std::string::npos)
      << text;
  EXPECT_NE(text.find((tmp / "share").string() + ": "), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(tmp / "registry-user.ini")) << "no stand-in home without a data home";
  EXPECT_TRUE(notices.empty());
}

TEST_F(FirstStartTest, OnlyACopyRunsThroughTheRunnerThatShowsTheSplash) {
  int runs = 0;
  const app::TFirstStartCopyRunner runner = [&runs](const std::function<void()> &copy) {
    ++runs;
    copy();
  };
  // A new home: the copy runs through the runner and is whole when it returns.
  ASSERT_TRUE(app::PrepareFirstStart(home, templ, runner));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(fs::is_regular_file(home / "Lds" / "CORPI"));
  // A home with something in it, a development build, a home that is a file: nothing to copy,
  // so no splash (the last one still shows its failure).
  std::ofstream(tmp / "file") << "not a folder";
  ASSERT_TRUE(app::PrepareFirstStart(home, templ, runner));
  ASSERT_TRUE(app::PrepareFirstStart(tmp / "other-home", fs::path(), runner));
  EXPECT_FALSE(app::PrepareFirstStart(tmp / "file", templ, runner));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(prompt.shown.size(), 1u);
}
