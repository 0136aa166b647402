/*
 * Checks the DXF export settings against an INI file in a temporary folder: loading reads the
 * export switches and the OpenGL light values into shared settings but leaves the main export
 * switch off, saving writes the switches back, and an empty INI file name makes loading read
 * nothing.
 */
#include "photometry/DxfExportSettings.h"
#include "core/ProgramSettings.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace fendrel;

TEST(DxfExportSettings, LoadsSwitchesAndLightsButNeverKeepsTheExportSwitchOn) {
  test::TempDir dir;
  core::IniFileName() = (dir / "Conf.INI").string();
  platform::TIniFile ini(core::IniFileName());
  ini.WriteString("Parametri", "esportadxf", "1");
  ini.WriteString("Parametri", "ESPORTADXF_LEGENDA", "1");
  ini.WriteString("OpenGL", "Luce1", "7");
  photometry::DxfExportSettings().arredi = true;
  photometry::LoadDxfExportSettings(true);
  const auto &d = photometry::DxfExportSettings();
  EXPECT_FALSE(d.esportadxf);
  EXPECT_TRUE(d.legenda);
  EXPECT_FALSE(d.arredi); // reset first
  EXPECT_EQ(core::ProgramSettings().Luce1, 7);
  // LuceDiffusa has no key in the file, so 11 is what the load gives without one.
  EXPECT_EQ(core::ProgramSettings().LuceDiffusa, 11);

  photometry::DxfExportSettings().perimetro = true;
  photometry::SaveDxfExportSettings();
  EXPECT_TRUE(ini.ReadBool("Parametri", "esportadxf_perimetro", false));

  core::IniFileName().clear(); // no ini file: nothing read
  photometry::LoadDxfExportSettings(true);
  EXPECT_FALSE(photometry::DxfExportSettings().legenda);
}
