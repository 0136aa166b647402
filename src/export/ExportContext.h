// The export driver's working state shared by its steps: the per-slot lamps and photometric
// files of the light sources, the length factor and power text of the names, and the result.
// The per-source step fills the slots; the data-item tree and the geometry pass read them.
// One context exists per program (ExportContext()); ResetExportContext() gives the start values.
#pragma once

#include "config/CatalogueHooks.h"
#include "photometry/CatalogueReaders.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::dlx {

// Export source slots 1..100; slot n belongs to the file "SOURCE_" + n + ".LDT".
inline constexpr int kExportSourceSlots = 100;

struct SourceExportRecord {
  std::uint8_t geometryKind = 0;
  std::vector<std::string> candidateCodes;
  std::string curveCode;           // 50
  std::string photometricFileName; // 50
  std::string fullPath;            // 50 in the original; a Linux path may be longer
  std::string lampName;            // 50
  double photometricCoefficient = 0;
  double rotation = 0;
  double tilt = 0;
  double totalPower = 0;
  double totalFlux = 0;
  std::int32_t lampCount = 0;
  photometry::ProductRecord product;
};

struct TExportContext {
  bool ExportResult = false;
  double LengthFactor = 1.0;
  std::string PowerText;
  int SourceCount = -1;
  // Index n is slot n; index 0 is unused.
  std::array<config::LampRecord, kExportSourceSlots + 1> SourceLamps{};
  std::array<SourceExportRecord, kExportSourceSlots + 1> SourceExports{};
  // The slot each source got in the last run over all sources (0: none), by source number;
  // the re-run for one source writes that slot again.
  std::vector<int> SourceSlots;
  // The luminaire-id table of this export (not owned) and the first word of its identifier
  // text: "PROD_LOC_" with the local table, "PROD_" with the catalogue's.
  db::TK9Table *IdTable = nullptr;
  std::string IdPrefix;
};

TExportContext &ExportContext();
void ResetExportContext();

} // namespace fendrel::dlx
