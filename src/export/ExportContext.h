// The export driver's working state shared by its steps: the per-slot lamps and photometric
// files of the light sources, the length factor and power text of the names, and the result.
// The per-source step fills the slots; the data-item tree and the geometry pass read them.
// One context exists per program (ExportContext()); ResetExportContext() gives the start values.
#pragma once

#include "config/CatalogueHooks.h"
#include "graphics/geometry/GeometryTypes.h"
#include "photometry/CatalogueReaders.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}
namespace fendrel::photometry {
struct TLuminaireInstance;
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
  // The length factor this source's file was written with: each source its own, so the
  // light-emitting objects of a short side do not take a long side's figures.
  double lengthFactor = 1.0;
  double totalPower = 0;
  double totalFlux = 0;
  std::int32_t lampCount = 0;
  photometry::ProductRecord product;
  // What the EULUMDAT writer answered (LdtWriteResult); the export itself does not look.
  int writeResult = 0;
  // The loose file of the source ("Save photometric files"), written beside the export's own
  // only while TScopedLooseSourceFiles lives (SourceLdtFiles.h): its path, the writer's answer
  // and whether the source shines upward.
  std::string looseFullPath;
  int looseWriteResult = 0;
  bool upward = false;
};

// One entry of the geometry pass's lists: the text (an element or source number, or an
// "element_angle_position" key) and the number attached to it.
struct TListEntry {
  std::string text;
  int object = 0;
};
using TEntryList = std::vector<TListEntry>;

// The branches the geometry pass builds; record n belongs to the n-th entry of ElementSources
// while they are built and to export slot n while they are exported.
inline constexpr int kBranchRecords = 100;

struct TBranchRecord {
  std::vector<std::string> outerList;
  geometry::TVector3 outerJoint{};
  std::string outerAxis; // 10
  bool shared = false;
  std::vector<std::string> innerList;
  geometry::TVector3 innerJoint{};
  std::string innerAxis; // 10
  std::vector<std::string> singleList;
  geometry::TVector3 singleJoint{};
  std::string singleAxis; // 10
};

struct TExportContext {
  // The luminaire's name (the caller's text, handed back), its article code, mounting text,
  // name tails and descriptions in Italian, English, German, French and Spanish (index 0..4)
  // and its picture.
  std::string ExportName;
  std::string ArticleCode;
  std::string MountingText;
  std::array<std::string, 5> NameTexts{};
  std::array<std::string, 5> DescriptionTexts{};
  std::string PictureFile;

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

  // The product-data step's own state: the distinct body and list values that are not none,
  // the descriptions per user-description language 1..6 (index 0 unused), whether they were
  // looked up, and the product's picture and drawing files as found.
  std::vector<std::string> ExportAttributeValues;
  std::array<std::string, 7> ValueDescriptions{};
  bool DescriptionsFound = false;
  std::string PictureSource, DrawingSource;

  // The geometry pass's lists; the two key lists are kept sorted.
  TEntryList EnabledElements, RemainingElements, StandaloneElements, ElementSources, SourceElements;
  std::vector<std::string> ExcludedAngleKeys, NestedAggregateCodes;
  // Index n is record n; index 0 is unused.
  std::array<TBranchRecord, kBranchRecords + 1> BranchRecords{};

  // The export's working luminaire instance (-1000), taken when the product data starts; not
  // owned, null when there is none.
  photometry::TLuminaireInstance *WorkingInstance = nullptr;
};

TExportContext &ExportContext();
void ResetExportContext();

} // namespace fendrel::dlx
