/*
 * Keeps the compiler's state for one compile in function-local statics returned by DxfHeader and
 * DxfCompiler. InitDxfTables must run first: it resets the writer, the reader and the counters,
 * checks the largest free memory block against each table's size, and sizes the line-type, layer
 * and block-slot vectors. The New*Entry functions hand out the next slot in order. The by-name
 * lookups scan only the filled part of a table, and a one-entry cache remembers the last layer
 * found.
 */
#include "graphics/dxf/DxfTables.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DrawingView.h"
#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/dxf/DxfGroupReader.h"

#include <fmt/format.h>
#include <new>

namespace fendrel::dxf {

namespace {

// Table sizes in bytes as the compiler's memory test counts them.
constexpr std::uint64_t LineTypeTableBytes = std::uint64_t{MaxDxfLineTypes} * (31 + 4);
constexpr std::uint64_t LayerTableBytes = std::uint64_t{MaxDxfLayers} * (31 + 4 + 4 + 1);
constexpr std::uint64_t BlockTableBytes = (MAX_BLOCCHI + 1) * sizeof(void *);

void WriteTableFullLines(const char *what, std::int32_t max) {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("                 ERRORE !!!");
  log.WriteLine(fmt::format("  Numero di {} del file DXF eccessivo Max = {}", what, max));
  log.WriteLine("  Le voci in eccesso sono ignorate");
}

std::int32_t FindLayer(std::string_view name) {
  TDxfCompilerState &c = DxfCompiler();
  name = CutName(name);
  // The cached index is checked against layerCount, so a cache value left from an earlier table
  // cannot point past the entries now filled.
  if (c.lastLayerHit >= 0 && c.lastLayerHit < c.layerCount && c.layers[c.lastLayerHit].name == name)
    return c.lastLayerHit;
  for (std::int32_t i = 0; i < c.layerCount; ++i)
    if (c.layers[i].name == name) return c.lastLayerHit = i;
  return -1;
}

} // namespace

TDxfHeaderState &DxfHeader() {
  static TDxfHeaderState header;
  return header;
}

void ResetDxfHeader() {
  DxfHeader() = TDxfHeaderState{};
  CxfWriter().BasePoint = {};
}

TDxfCompilerState &DxfCompiler() {
  static TDxfCompilerState state;
  return state;
}

bool InitDxfTables(TDrawingView *view) {
  TDxfCompilerState &c = DxfCompiler();
  c.view = view;
  TCxfWriterState &w = CxfWriter();
  w.CxfOutputOn = true;
  w.CurrentColour = -1;
  w.CurrentLineType = -1;
  c.defaultExtrusion = {0, 0, 1};
  // Without a view, the plan-view test is made with angle 0.
  c.planView = geometry::ViewAngleIsZero(view ? view->firstAngle : 0.0);
  c.fillMode = true;
  ResetDxfReader();
  c.lineTypeCount = 0;
  c.layerCount = 0;
  c.lineTypesFull = false;
  c.layersFull = false;
  c.lastLayerHit = -1;
  FreeBlockStore();
  w.LastCxfRecord = -1;
  c.currentTransform = geometry::IdentityMatrix4D;

  const std::uint64_t available = MaxMemoryBlock();
  // Each table is checked on its own against the largest block, not their sum.
  if (available < LineTypeTableBytes || available < LayerTableBytes || available < BlockTableBytes)
    return false;
  try {
    c.lineTypes.assign(MaxDxfLineTypes, TDxfLineType{});
    c.layers.assign(MaxDxfLayers, TDxfLayer{});
    DxfBlocks().slots.resize(MAX_BLOCCHI + 1);
  } catch (const std::bad_alloc &) {
    // A partial allocation is released, so a false return leaves nothing allocated.
    FreeDxfTables();
    return false;
  }
  c.tablesReady = true;
  return true;
}

void FreeDxfTables() {
  TDxfCompilerState &c = DxfCompiler();
  // The entries go; the storage of the three tables (about 100 KB) stays for the next compile,
  // so a scene that compiles many drawings allocates them once.
  c.lineTypes.clear();
  // clear keeps each vector's capacity but sets its size to 0, so NewLineTypeEntry and
  // NewLayerEntry return nullptr until InitDxfTables assigns the vectors again.
  c.layers.clear();
  FreeBlockStore();
  DxfBlocks().slots.clear();
  c.lineTypeCount = 0;
  c.layerCount = 0;
  c.lastLayerHit = -1;
  c.tablesReady = false;
}

TDxfLineType *NewLineTypeEntry() {
  TDxfCompilerState &c = DxfCompiler();
  // The table is full when the count reaches the size set by InitDxfTables; the error lines are
  // written only on the first overflow of a compile.
  if (c.lineTypeCount >= static_cast<std::int32_t>(c.lineTypes.size())) {
    if (!c.lineTypesFull) WriteTableFullLines("tipi di linea", MaxDxfLineTypes);
    c.lineTypesFull = true;
    return nullptr;
  }
  TDxfLineType &e = c.lineTypes[c.lineTypeCount++];
  // The slot is reset because slots are reused from earlier compiles.
  e = TDxfLineType{};
  return &e;
}

TDxfLayer *NewLayerEntry() {
  TDxfCompilerState &c = DxfCompiler();
  if (c.layerCount >= static_cast<std::int32_t>(c.layers.size())) {
    if (!c.layersFull) WriteTableFullLines("piani", MaxDxfLayers);
    c.layersFull = true;
    return nullptr;
  }
  c.lastLayerHit = -1;
  TDxfLayer &e = c.layers[c.layerCount++];
  e = TDxfLayer{};
  return &e;
}

std::int32_t LayerIndexByName(std::string_view name) { return FindLayer(name); }

std::int32_t LayerColourByName(std::string_view name) {
  // Layer "0" gives colour 0 without a lookup, even if the table defines that layer.
  if (name == "0") return 0;
  const std::int32_t i = FindLayer(name);
  return i < 0 ? 7 : DxfCompiler().layers[i].colour;
}

std::int32_t LayerLineTypeByName(std::string_view name) {
  const std::int32_t i = FindLayer(name);
  return i < 0 ? 1 : DxfCompiler().layers[i].lineType;
}

bool LayerFrozenByName(std::string_view name) {
  const std::int32_t i = FindLayer(name);
  return i >= 0 && DxfCompiler().layers[i].frozen;
}

std::int32_t LineTypeKindByName(std::string_view name) {
  const TDxfCompilerState &c = DxfCompiler();
  name = CutName(name);
  for (std::int32_t i = 0; i < c.lineTypeCount; ++i)
    if (c.lineTypes[i].name == name) return c.lineTypes[i].kind;
  return 1;
}

void WriteLayerRecords() {
  const TDxfCompilerState &c = DxfCompiler();
  for (std::int32_t i = 0; i < c.layerCount; ++i) {
    const TDxfLayer &l = c.layers[i];
    // The record index i is the same index that LayerIndexByName returns for that layer.
    CxfLayer(i, l.colour, l.lineType, l.frozen, l.name);
  }
}

void LogMemoryReport() {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("--- Memoria --------Blocco massimo --------Complessiva--------------");
  log.WriteLine(
      fmt::format(" DOS:            {:>14} b      {:>14} b         ", MaxMemoryBlock(), TotalMemory()));
  log.WriteLine(std::string(68, '-'));
}

} // namespace fendrel::dxf
