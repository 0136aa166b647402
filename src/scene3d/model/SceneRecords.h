// The records of the 3-D scene TOJO: symbols with their geometry items and layers, hooks,
// light-source markers, insertion points and hit records. The scene owns them in record
// stores with stable indexes (SceneStore.h); the rendering pass, the picking, the export's
// segment test and the main window read them through the scene's queries.
#pragma once

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::config {
struct ElementRecord;
struct SourceRecord;
} // namespace fendrel::config

namespace fendrel::scene3d {

using geometry::TMatrix4;
using geometry::TVector3;

// Limits of the fixed tables.
inline constexpr int kSymbolTextMax = 80; // name and folders of a symbol
inline constexpr int kLayerNameMax = 35;  // a layer name as the scene keeps it
inline constexpr int kLayerCount = 101;   // layers 0..100 per symbol
inline constexpr int kHitRecordCount = 40000;
inline constexpr int kSelectionBufferSize = 40000;
inline constexpr int kHitListSize = 20000;
// A full item array whose capacity is above this refuses further items.
inline constexpr int kItemCapacityLimit = 500000;
// Empty scene extents.
inline constexpr double kExtentMin = 2147483647.0;
inline constexpr double kExtentMax = -2147483647.0;

// The symbol kind the composition adds: a drawing symbol.
inline constexpr std::uint8_t kDrawingSymbol = 2;

// Hook kinds.
inline constexpr int kPointHook = 10, kLineHook = 20, kDirectionHook = 30, kGridHook = 40;

// Bit value 1 of an item's flags: a face with a valid plane.
inline constexpr std::uint32_t kItemPlanar = 1;
// Bit value 2: cleared at load, set by nothing.
inline constexpr std::uint32_t kItemMarked = 2;

struct tj_symbol;

// One record of a compiled drawing placed in the world (1-based within its symbol).
struct tj_item {
  std::uint32_t flags = 0;
  std::int64_t position = 0; // of the source record in the .cxf, bytes (-1 when unknown)
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  std::int32_t reserved = 0;
  tj_symbol *owner = nullptr;
  dxf::CxfRecord record; // every coordinate in world space
  // Plane of a face: normal x, y, z and offset.
  std::array<float, 4> plane{};
  // Face edges 1-2, 2-3, 2-4 (the diagonal), 3-4 and 4-1.
  std::array<float, 5> lengths{};

  std::int32_t Type() const { return record.Type(); }
};

// Layer 0..100 of a symbol, from the compiled drawing's layer records.
struct tj_layer {
  std::int32_t colour = 0;   // first Integer of the layer record
  std::int32_t lineType = 0; // second Integer
  std::uint8_t hidden = 0;
  std::string name; // at most kLayerNameMax characters
  // Texture file, CAD colour name, texture size and id, finish and colour code are left
  // empty by this system; the rendering pass keeps the texture record of a layer itself.
  std::string textureFile, cadColourName, finishCode, colourCode;
  double textureWidth = 0, textureHeight = 0;
  std::int32_t textureId = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One element of the composition placed in the scene.
struct tj_symbol {
  std::uint8_t kind = 0;
  std::string name, dxfFolder, cxfFolder; // at most kSymbolTextMax characters each
  std::uint8_t highlight = 0;
  std::uint8_t selectionMark = 0;
  TMatrix4 transform{};
  std::int32_t id = 0;
  std::int32_t callerNumber = 0;
  std::int32_t elementNumber = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  // The items, 1-based through TOJO::GetSymbolItem; itemCapacity is the capacity the growth
  // rule gave the array, itemCount the items stored.
  std::int32_t itemCapacity = 0;
  std::int32_t itemCount = 0;
  std::vector<tj_item> items;
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0; // world coordinates
  std::array<tj_layer, kLayerCount> layers{};
  std::uint8_t boundingBoxMode = 0;
  std::uint8_t changedMark = 0; // 2 = changed since the last paint
  const config::ElementRecord *elementRecord = nullptr;
};

struct tj_hook {
  std::int32_t kind = 0; // kPointHook .. kGridHook
  std::int32_t hookClass = 0;
  TVector3 point1, point2; // world
  TVector3 direction;      // unit, point 1 to point 2
  double length = 0;
  TVector3 axisB;
  TVector3 normal; // A x B normalised
  TVector3 axisA;
  double spacing = 0, spacing2 = 0;
  std::int32_t faceNumber = 0; // -1 none
  std::int32_t count = 0;      // points along a line hook
  tj_symbol *linkedSymbol = nullptr;
  // The hook's number in the aggregate's hook table, -1 for none.
  std::int32_t aggregateHook = -1;
};

struct tj_source {
  TVector3 position;
  std::uint8_t visible = 0;
  std::int32_t kind = 0;
  tj_symbol *linkedSymbol = nullptr;
  // The composition's source, from which the marker takes its transformed position and
  // aiming end point; nil allowed.
  const config::SourceRecord *source = nullptr;
};

struct tj_inspoint {
  TVector3 position, axis1, axis2;
};

// What a pick hit stands for.
using THitKind = std::uint8_t;
inline constexpr THitKind kHitPointHook = 1;      // index: the hook
inline constexpr THitKind kHitLineHook = 2;       // a line hook drawn as its line; index: the hook
inline constexpr THitKind kHitLineHookPoint = 3;  // index: the hook, sub-index: point 1..count
inline constexpr THitKind kHitInsertionPoint = 4; // index: 1..5
inline constexpr THitKind kHitDirectionHook = 5;  // at its end point; index: the hook
inline constexpr THitKind kHitGridNode = 6;
inline constexpr THitKind kHitSourceMarker = 7; // index: the marker
inline constexpr THitKind kHitSymbolBox = 9;    // object: the tj_symbol
inline constexpr THitKind kHitSymbolFace = 13;
inline constexpr THitKind kHitHostItem = 14; // an item the host draws for picking
// Bit n stands for kind n.
using THitKindSet = std::uint16_t;
constexpr THitKindSet HitKindBit(THitKind kind) { return static_cast<THitKindSet>(1u << kind); }
// Whether set holds kind; a kind beyond the set's bits is in none.
constexpr bool HitKindSetHas(THitKindSet set, int kind) {
  return kind >= 0 && kind < 16 && (set & (1u << kind)) != 0;
}
inline constexpr THitKindSet kDefaultPickSet =
    HitKindBit(kHitPointHook) | HitKindBit(kHitInsertionPoint) | HitKindBit(kHitSourceMarker);
static_assert(kDefaultPickSet == 146);

struct tj_hit {
  THitKind kind = 0;
  const void *object = nullptr;
  std::int32_t index = 0;
  std::int32_t subIndex = 0;
  float x = 0, y = 0, z = 0;
};

// Bit operations on an item's 32-bit flag word.
inline void SetItemFlags(std::uint32_t &flags, std::uint32_t bits) { flags |= bits; }
inline void ClearItemFlags(std::uint32_t &flags, std::uint32_t bits) { flags &= ~bits; }
inline bool TestItemFlags(std::uint32_t flags, std::uint32_t bits) { return (flags & bits) == bits; }
inline bool GeometryItemIsPlanar(const tj_item &item) { return TestItemFlags(item.flags, kItemPlanar); }
inline void SetGeometryItemPlanar(tj_item &item, bool planar) {
  if (planar)
    SetItemFlags(item.flags, kItemPlanar);
  else
    ClearItemFlags(item.flags, kItemPlanar);
}

} // namespace fendrel::scene3d
