/*
 * Checks what building and closing the TSchedaCatalogo window does to stored state. Each test
 * first points both registry roots, the data home, the program folder and the INI path at a
 * temporary folder. Only then does it build the window, so whatever the close writes lands where
 * the checks read it back. The last test swaps the connections check for one that counts its calls
 * and reports failure.
 */
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/TempDir.h"
#include "ui/SchedaCatalogo.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel;
namespace fs = std::filesystem;

TEST(SchedaCatalogo, ClosingSavesSettingsAndEmptiesTheWorkingFolder) {
  test::TempDir home;
  // Both registry roots are redirected to files in the temporary folder, so the RegistryRead check
  // below reads what this window wrote.
  test::ScopedEnv user("FENDREL_REGISTRY_USER", (home / "reg-user.ini").string());
  test::ScopedEnv machine("FENDREL_REGISTRY_MACHINE", (home / "reg-machine.ini").string());
  platform::SetDataHome(home.Path());
  core::ProgramFolder() = home.Path().string() + "/";
  core::ProgramName() = "Conf";
  // Called only after ProgramFolder and ProgramName are set; the checks below open the file that
  // IniFileName names.
  core::InitIniPath();
  fs::create_directories(home / "Temp");
  // A file left in the working folder; the close must delete it, which the last check confirms.
  std::ofstream(home / "Temp" / "work.tmp") << "x";
  // Relative with backslashes; the registry check expects this exact string back.
  core::ProgramSettings().TempDir = ".\\Temp\\";
  core::ProgramSettings().Lingua = 2;
  core::ProgramSettings().UnitaMisura = 1;

  {
    ui::TSchedaCatalogo window;
    EXPECT_EQ(window.windowTitle().toStdString(), core::kProductTitle);
    window.show();
    // Closing the shown window is what triggers the saves; the enclosing block then destroys the
    // window before anything is read back.
    window.close();
  }
  platform::TIniFile ini(core::IniFileName());
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "Lingua", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Eseguibili", "UnitaMisura", -1), 1);
  EXPECT_EQ(platform::RegistryRead(platform::RegistryRoot::CurrentUser,
                                   std::string(core::kRegistryBaseKey) + "\\Directory", "TempDir"),
            ".\\Temp\\");
  EXPECT_FALSE(fs::exists(home / "Temp" / "work.tmp"));
}

TEST(SchedaCatalogo, ClosingKeepsTheWindowLayout) {
  test::TempDir home;
  test::ScopedEnv user("FENDREL_REGISTRY_USER", (home / "reg-user.ini").string());
  test::ScopedEnv machine("FENDREL_REGISTRY_MACHINE", (home / "reg-machine.ini").string());
  platform::SetDataHome(home.Path());
  core::ProgramFolder() = home.Path().string() + "/";
  core::ProgramName() = "Conf";
  core::InitIniPath();
  {
    ui::TSchedaCatalogo window;
    window.setGeometry(20, 30, 900, 600);
    window.show();
    window.close();
  }
  platform::TIniFile ini(core::IniFileName());
  EXPECT_EQ(ini.ReadInteger("User", "SchedaCatalogo_SchedaCatalogo_W", 0), 900);
  EXPECT_EQ(ini.ReadInteger("User", "SchedaCatalogo_SchedaCatalogo_H", 0), 600);
  // The default of -1 is chosen so that reading 0 proves the key was written.
  EXPECT_EQ(ini.ReadInteger("User", "SchedaCatalogo_SchedaCatalogo_S", -1), 0);
}

TEST(SchedaCatalogo, WithoutConnectionsTheConfiguratorDoesNotStart) {
  int started = 0;
  // The replacement returns false; the constructor must still call it exactly once, and the test
  // only counts that call.
  core::StartupServices().connectionsReady = [&] {
    ++started;
    return false;
  };
  ui::TSchedaCatalogo window;
  EXPECT_EQ(started, 1);
}
