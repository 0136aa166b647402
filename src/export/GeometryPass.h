// The geometry pass of the export: which enabled elements go into the luminaire's tree, how
// the light-source elements are grouped into branches along the global angles acting on
// them, and the order, kind, level and joint in which each element is exported.
// The export driver runs BuildGeometry once per export; the steps are public so that tests
// can check them one by one.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fendrel::dlx {

void BuildGeometry();

// What the pass hands each element to. Unset: ExportElement and PrepareElementModel
// (ElementExport.h); tests record the calls instead.
using TElementExporter =
    std::function<void(std::uint8_t kind, int exportSlot, int element, int entryIndex, int source, int level,
                       const geometry::TVector3 &joint, bool jointFlag)>;
using TElementModelPreparer = std::function<bool(int element, int entryIndex, bool jointFlag)>;

struct TGeometryHooks {
  TElementExporter exportElement;
  TElementModelPreparer prepareModel;
};

TGeometryHooks &GeometryHooks();

// Two-angle branches go one level deeper (kinds 7 and 8); set by ExportStandaloneElements.
bool &NestFlag();

// The two-angle branches of the branch records, one per ElementSources entry (the first 100).
void BuildTwoAngleBranches();
// The single-angle lists of the records left without a two-angle branch.
void BuildSingleAngleBranches();
// Some record among the first ElementSources count has an empty outer list.
bool AnyBranchWithoutPair();
// Orders "element_angle_position" entries by angle, then position.
void SortBranchEntries(std::vector<std::string> &list);
// 3 or 4 for the single list of record n; moves its "DUMMY" entry to the end.
std::uint8_t SingleAngleBranchKind(int n);
// 5 or 6 (7 or 8 with NestFlag) for the inner list of record n; moves its "DUMMY" entry to the end.
std::uint8_t TwoAngleBranchKind(int n);
// Exports the elements outside every branch at their own levels and sets BaseLevel.
void ExportStandaloneElements();
// Removes entry n of ElementSources when 0 <= n < count.
void DropElementSourceEntry(int n);
// False when "<aggregate code> <angle name>" (upper case) is an excluded angle key.
bool AngleExportable(int angle);
// The aggregate code (upper case) is one of the codes that nest the two-angle branches.
bool AggregateNestsStandalone();

} // namespace fendrel::dlx
