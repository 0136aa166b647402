// The installed test's registry value and the folders it gives the luminaire-data components.
#include "export/DialuxFolders.h"

#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace fendrel;
using fendrel::test::ScopedEnv;
using fendrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

class DialuxFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    core::ProgramFolder() = dir.Path().string() + "/";
    platform::SetOwnTempFolder(dir / "tmp");
  }
  bool WriteMachineValue(const std::string &value) {
    return platform::RegistryWrite(platform::RegistryRoot::LocalMachine, dlx::kDialuxAppPathKey, "", value);
  }

  TempDir dir;
  ScopedEnv user{"FENDREL_REGISTRY_USER", (dir / "registry-user.ini").string()};
  ScopedEnv machine{"FENDREL_REGISTRY_MACHINE", (dir / "registry-machine.ini").string()};
};

TEST_F(DialuxFoldersTest, NotInstalledWithoutAValueOrWithAnEmptyOne) {
  std::string value = "x";
  EXPECT_FALSE(dlx::ReadDialuxAppPath(value));
  EXPECT_FALSE(dlx::DialuxFolders());
  ASSERT_TRUE(core::WriteRegistryString(dlx::kDialuxAppPathKey, "", ""));
  EXPECT_FALSE(dlx::ReadDialuxAppPath(value));
  // Another value name of the key is not the default value.
  ASSERT_TRUE(core::WriteRegistryString(dlx::kDialuxAppPathKey, "Path", (dir / "DIALux").string()));
  EXPECT_FALSE(dlx::DialuxFolders());
  EXPECT_TRUE(dlx::DialuxCreatorSettings().ProjectFolder.empty());
}

TEST_F(DialuxFoldersTest, TheValueNamesTheHomeItsProjectAndFurnitureFolders) {
  // The machine's value counts when the user's hive has none.
  ASSERT_TRUE(WriteMachineValue(".\\DIALux\\"));
  auto folders = dlx::DialuxFolders();
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->Home, dir / "DIALux");
  EXPECT_EQ(folders->Project, dir / "DIALux" / "Project");
  EXPECT_EQ(folders->Furniture, dir / "DIALux" / "Furniture" / "Zelvoro");

  // The user's value comes first; a value naming the program file gives its folder.
  fs::create_directories(dir / "Other");
  ASSERT_TRUE(platform::WriteFileAtomically(dir / "Other" / "DIALux.exe", ""));
  ASSERT_TRUE(core::WriteRegistryString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\DIALux.exe",
                                        "", (dir / "Other" / "DIALux.exe").string()));
  folders = dlx::DialuxFolders();
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->Project, dir / "Other" / "Project");
}

TEST_F(DialuxFoldersTest, TheComponentsMayEmbedFromSymbolTemporaryAndPrintFolders) {
  ASSERT_TRUE(WriteMachineValue((dir / "DIALux").string()));
  core::ProgramSettings().Symbols = ".\\Symbols\\";
  core::ProgramSettings().PrintDir = ".\\Out\\";
  const auto settings = dlx::DialuxCreatorSettings([] { return std::chrono::system_clock::time_point{}; });
  EXPECT_EQ(settings.ProjectFolder, dir / "DIALux" / "Project");
  ASSERT_EQ(settings.EmbedRoots.size(), 3u);
  EXPECT_EQ(settings.EmbedRoots[0], dir / "Symbols");
  // The export's own work folder in the temporary folder.
  EXPECT_EQ(settings.EmbedRoots[1], dir / "tmp" / ("export-" + std::to_string(::getpid())));
  EXPECT_EQ(settings.EmbedRoots[2], dir / "Out");
  EXPECT_EQ(settings.Clock(), std::chrono::system_clock::time_point{});

  // An unset folder is no root (it would resolve to the program folder).
  core::ProgramSettings().PrintDir.clear();
  EXPECT_EQ(dlx::DialuxEmbedRoots().size(), 2u);
}

// scripts/run writes the value through scripts/dialux-home when neither hive has one; the
// program reads what the script wrote.
TEST_F(DialuxFoldersTest, TheRunScriptWritesTheValueWhenMissing) {
  ASSERT_TRUE(platform::WriteFileAtomically(dir / "registry-user.ini", "[Software\\Zelvoro]\nKeep=1\n"));
  const auto run = [&](const fs::path &home) {
    const std::string command = "/usr/bin/python3 '" FENDREL_SOURCE_DIR "/scripts/dialux-home' '" +
                                home.string() + "' > '" + (dir / "out.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string printed;
    platform::ReadWholeFile(dir / "out.txt", printed);
    return printed;
  };
  EXPECT_EQ(run(dir / "DIALux"), (dir / "DIALux").string() + "\n");
  auto folders = dlx::DialuxFolders();
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->Home, dir / "DIALux");
  EXPECT_EQ(platform::RegistryRead(platform::RegistryRoot::CurrentUser, "Software\\Zelvoro", "Keep"), "1");
  // A value that is there stays.
  EXPECT_EQ(run(dir / "Elsewhere"), (dir / "DIALux").string() + "\n");
  EXPECT_EQ(dlx::DialuxFolders()->Home, dir / "DIALux");
}

} // namespace
