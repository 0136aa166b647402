/*
 * Keeps one process-wide set of DXF-export switches and moves them between memory and the
 * program's ini file, together with three OpenGL light values held in ProgramSettings. Loading
 * reads each [Parametri] switch with false as its default, and reads the [OpenGL] values with the
 * defaults 11, 3 and 3. Saving writes the same keys back. Both do nothing when the ini file name
 * is empty.
 */
#include "photometry/DxfExportSettings.h"

#include "core/ProgramSettings.h"
#include "platform/IniFile.h"

namespace fendrel::photometry {

namespace {
constexpr const char *kSection = "Parametri";
}

// A function-local static, created on the first call and shared by every caller.
TDxfExportSettings &DxfExportSettings() {
  static TDxfExportSettings settings;
  return settings;
}

void LoadDxfExportSettings(bool reset) {
  auto &d = DxfExportSettings();
  // The reset runs before the ini-name check, so it applies even when there is no ini file to
  // read.
  if (reset) d = TDxfExportSettings{};
  if (core::IniFileName().empty()) return;
  platform::TIniFile ini(core::IniFileName());
  d.esportadxf = false; // whatever the ini file says: never kept switched on from one run to the next
  d.planimetria = ini.ReadBool(kSection, "esportadxf_planimetria", false);
  d.simboliSemplificati = ini.ReadBool(kSection, "esportadxf_simboli_semplificati", false);
  d.arredi = ini.ReadBool(kSection, "esportadxf_arredi", false);
  d.legenda = ini.ReadBool(kSection, "esportadxf_legenda", false);
  d.paretiAccessorie = ini.ReadBool(kSection, "esportadxf_pareti_accessorie", false);
  d.perimetro = ini.ReadBool(kSection, "esportadxf_perimetro", false);
  d.isolinee = ini.ReadBool(kSection, "esportadxf_isolinee", false);
  d.numeri = ini.ReadBool(kSection, "esportadxf_numeri", false);
  d.tridimensionale = ini.ReadBool(kSection, "esportadxf_3D", false);
  // The system never creates an area geometry, so there are no user surfaces to read.
  d.surfaceIsolinee.fill(false);
  d.surfaceNumeri.fill(false);
  d.surface3D.fill(false);

  // The light values go into ProgramSettings, not into the DXF switches; missing keys give 11, 3
  // and 3.
  auto &s = core::ProgramSettings();
  s.LuceDiffusa = ini.ReadInteger("OpenGL", "LuceDiffusa", 11);
  s.Luce1 = ini.ReadInteger("OpenGL", "Luce1", 3);
  s.Luce2 = ini.ReadInteger("OpenGL", "Luce2", 3);
}

void SaveDxfExportSettings() {
  // With no ini name nothing is written. The per-surface arrays are never saved.
  if (core::IniFileName().empty()) return;
  const auto &d = DxfExportSettings();
  platform::TIniFile ini(core::IniFileName());
  // The esportadxf key is written here even though LoadDxfExportSettings sets the switch off
  // rather than reading it.
  ini.WriteBool(kSection, "esportadxf", d.esportadxf);
  ini.WriteBool(kSection, "esportadxf_planimetria", d.planimetria);
  ini.WriteBool(kSection, "esportadxf_simboli_semplificati", d.simboliSemplificati);
  ini.WriteBool(kSection, "esportadxf_arredi", d.arredi);
  ini.WriteBool(kSection, "esportadxf_legenda", d.legenda);
  ini.WriteBool(kSection, "esportadxf_pareti_accessorie", d.paretiAccessorie);
  ini.WriteBool(kSection, "esportadxf_perimetro", d.perimetro);
  ini.WriteBool(kSection, "esportadxf_isolinee", d.isolinee);
  ini.WriteBool(kSection, "esportadxf_numeri", d.numeri);
  ini.WriteBool(kSection, "esportadxf_3D", d.tridimensionale);
  const auto &s = core::ProgramSettings();
  ini.WriteInteger("OpenGL", "LuceDiffusa", s.LuceDiffusa);
  ini.WriteInteger("OpenGL", "Luce1", s.Luce1);
  ini.WriteInteger("OpenGL", "Luce2", s.Luce2);
}

} // namespace fendrel::photometry
