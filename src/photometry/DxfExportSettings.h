// The DXF-export switches of the luminaire-instance store, kept in section [Parametri] of
// the ini file, and the three light settings of [OpenGL]. The calculation session loads
// them when it starts and saves them when it stops.
#pragma once

#include <array>

namespace fendrel::photometry {

struct TDxfExportSettings {
  bool esportadxf = false;
  bool planimetria = false;
  bool simboliSemplificati = false;
  bool arredi = false;
  bool legenda = false;
  bool paretiAccessorie = false;
  bool perimetro = false;
  bool isolinee = false;
  bool numeri = false;
  bool tridimensionale = false;
  // Per-surface switches of the current area geometry (surface numbers below 200).
  std::array<bool, 201> surfaceIsolinee{}, surfaceNumeri{}, surface3D{};
};

TDxfExportSettings &DxfExportSettings();

// With reset, the switches first go back to their starting values. Reads the ini file named
// after the program (nothing happens when its name is empty).
void LoadDxfExportSettings(bool reset);
void SaveDxfExportSettings();

} // namespace fendrel::photometry
