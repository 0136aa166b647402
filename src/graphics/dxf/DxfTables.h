// The DXF compiler's tables and state for one compile: the line-type and layer tables with
// their lookups, the header values the compiler uses, the drawing view, the fill and
// plan-view flags and the current transform. Set up by InitDxfTables when the compile driver
// starts a compile; the section readers fill the tables, the entity converters read them.
#pragma once

#include "core/DescriptionText.h"

#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::dxf {

struct TDrawingView;

// Table capacities: line types 0..100, layers 0..300.
inline constexpr std::int32_t MaxDxfLineTypes = 101;
inline constexpr std::int32_t MaxDxfLayers = 301;

struct TDxfLineType {
  std::string name;
  std::int32_t kind = 1; // 1 continuous, 2 or 3 by the number of dash elements
};

struct TDxfLayer {
  std::string name;
  std::int32_t colour = 0; // group 62 as read
  std::int32_t lineType = 1;
  bool frozen = false;
};

// The header values the compiler uses; every compile starts from zero, so a drawing never
// takes the base point or the extents of the drawing compiled before it.
struct TDxfHeaderState {
  double extMinX = 0, extMinY = 0, extMaxX = 0, extMaxY = 0;
  geometry::TVector3 insBase;
};
TDxfHeaderState &DxfHeader();
// Zeroes the header values and the writer's base point.
void ResetDxfHeader();

struct TDxfCompilerState {
  TDrawingView *view = nullptr; // the current drawing view
  bool planView = true;
  bool fillMode = true; // $FILLMODE > 0
  geometry::TVector3 defaultExtrusion{0, 0, 1};
  geometry::TMatrix4 currentTransform = geometry::IdentityMatrix4D;
  bool tablesReady = false;
  std::vector<TDxfLineType> lineTypes; // capacity MaxDxfLineTypes, count entries used
  std::int32_t lineTypeCount = 0;
  std::vector<TDxfLayer> layers;
  std::int32_t layerCount = 0;
  bool lineTypesFull = false; // the overflow lines were written
  bool layersFull = false;
  std::int32_t lastLayerHit = -1;
};
TDxfCompilerState &DxfCompiler();

// Sets up a compile: stores the view, switches the writer's output on, clears the reader and
// the tables. False (and nothing allocated) when memory is short.
bool InitDxfTables(TDrawingView *view);
// Empties the tables and the block store at the end of a compile; the tables' storage is kept
// for the next one.
void FreeDxfTables();

// The next free entry of a table, or nullptr when the table is full; a full table writes its
// error lines once per compile and the entry is read but not kept.
TDxfLineType *NewLineTypeEntry();
TDxfLayer *NewLayerEntry();

// Lookups by exact name (cut to 30 characters, as the tables keep them).
std::int32_t LayerIndexByName(std::string_view name);    // -1 when not found
std::int32_t LayerColourByName(std::string_view name);   // 0 for "0"; 7 when not found
std::int32_t LayerLineTypeByName(std::string_view name); // 1 when not found
bool LayerFrozenByName(std::string_view name);           // false when not found
std::int32_t LineTypeKindByName(std::string_view name);  // 1 when not found

// One layer record per layer-table entry, index 0 upwards.
void WriteLayerRecords();

// The compiler's memory tests and log use core::MaxMemoryBlock and core::TotalMemory.
using core::MaxMemoryBlock;
using core::TotalMemory;
// The three memory lines of the compile log (application log file).
void LogMemoryReport();

} // namespace fendrel::dxf
