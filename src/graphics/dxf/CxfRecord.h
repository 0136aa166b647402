// The record of a compiled drawing (.cxf): the compiled form of one DXF drawing is a flat
// array of these 128-byte records, little-endian, without a header of its own. The DXF
// compiler writes them (CxfWriter.h); the 3-D scene and the export read them (CxfReader.h).
//
// Common layout: +0 int32 marker (-1), +4 int32 layer (0-based index in the drawing's layer
// table, -1 where the type has none), +8 int32 type, +12 payload of 116 bytes; every byte a
// type does not define is 0. Strings are length-prefixed Windows-1252 bytes.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fendrel::dxf {

static_assert(std::endian::native == std::endian::little, "the .cxf layout is little-endian");

inline constexpr std::size_t CxfRecordSize = 128;

// Record types; the comment names the label of the writer's error line.
enum class TCxfRecordType : std::int32_t {
  Line = 1,             // "linea": +12 P1, +36 P2
  Colour = 2,           // "colore": +12 colour number
  LineType = 3,         // "tipo linea": +12 line-type kind 1..3 (layer -1)
  Face = 4,             // "solid": +12 P1, +36 P2, +60 P3, +84 P4, +108 edge flags, +112 -1
  FilledFace = 5,       // "solid": as Face, filled
  TextPlacement = 6,    // "testata txt 1": +12 x, +20 y, +28 z, +36 height, +44 direction (radians)
  TextHeader = 7,       // "testata txt 2": +12 colour, +16 number of chunks that follow
  TextChunk = 8,        // "testo": +12 string of at most 37 characters
  MeshStart = 9,        // "start rete"
  MeshStop = 10,        // "stop rete" (layer -1)
  Extents = 11,         // "extend": +12 min, +36 max, +60 base point (layer -1); always record 0
  Layer = 12,           // "piano": layer-table entry, layer field = its index
  Point = 15,           // "punto": +12 point
  ThreeSegmentLine = 25 // "linea 3 seg": +12 P1, +36 P2, +60 P3, +84 P4: the chain P1-P2-P3-P4
};

// Payload offsets.
inline constexpr std::size_t CxfP1 = 12, CxfP2 = 36, CxfP3 = 60, CxfP4 = 84;
inline constexpr std::size_t CxfFaceEdgeFlags = 108, CxfFaceTail = 112;
inline constexpr std::size_t CxfTextHeight = 36, CxfTextDirection = 44;
inline constexpr std::size_t CxfTextColour = 12, CxfTextChunkCount = 16;
inline constexpr std::size_t CxfTextChunk = 12, CxfTextChunkMax = 37;
inline constexpr std::size_t CxfExtentsMin = 12, CxfExtentsMax = 36, CxfExtentsBase = 60;
inline constexpr std::size_t CxfLayerColour = 12, CxfLayerLineType = 16, CxfLayerFrozen = 20;
inline constexpr std::size_t CxfLayerName = 21, CxfLayerNameMax = 32, CxfLayerSecondName = 54;
inline constexpr std::size_t CxfLayerUsage = 107, CxfLayerSecondColour = 108;

struct CxfRecord {
  std::array<std::uint8_t, CxfRecordSize> bytes{};

  // A zero-filled record with marker -1, the layer and the type.
  static CxfRecord Make(std::int32_t layer, TCxfRecordType type) {
    CxfRecord r;
    r.SetInt32(0, -1);
    r.SetInt32(4, layer);
    r.SetInt32(8, static_cast<std::int32_t>(type));
    return r;
  }

  std::int32_t Marker() const { return Int32(0); }
  std::int32_t Layer() const { return Int32(4); }
  std::int32_t Type() const { return Int32(8); }

  std::int32_t Int32(std::size_t offset) const {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  void SetInt32(std::size_t offset, std::int32_t v) { std::memcpy(bytes.data() + offset, &v, sizeof v); }

  double Double(std::size_t offset) const {
    double v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  void SetDouble(std::size_t offset, double v) { std::memcpy(bytes.data() + offset, &v, sizeof v); }

  geometry::TVector3 Point(std::size_t offset) const {
    return {Double(offset), Double(offset + 8), Double(offset + 16)};
  }
  void SetPoint(std::size_t offset, const geometry::TVector3 &p) {
    SetDouble(offset, p.x);
    SetDouble(offset + 8, p.y);
    SetDouble(offset + 16, p.z);
  }

  // The Windows-1252 bytes of a length-prefixed string of at most maxLength characters; a
  // length byte above maxLength reads as maxLength.
  std::string ShortString(std::size_t offset, std::size_t maxLength) const {
    std::size_t n = bytes[offset];
    if (n > maxLength) n = maxLength;
    return std::string(reinterpret_cast<const char *>(bytes.data() + offset + 1), n);
  }
  // Stores at most maxLength bytes; the rest of the field is zero-filled so that records
  // never carry the characters of an earlier string.
  void SetShortString(std::size_t offset, std::size_t maxLength, std::string_view cp1252) {
    if (cp1252.size() > maxLength) cp1252 = cp1252.substr(0, maxLength);
    bytes[offset] = static_cast<std::uint8_t>(cp1252.size());
    std::memset(bytes.data() + offset + 1, 0, maxLength);
    if (!cp1252.empty()) std::memcpy(bytes.data() + offset + 1, cp1252.data(), cp1252.size());
  }
};
static_assert(sizeof(CxfRecord) == CxfRecordSize);

// A point the writer accepts: no coordinate is NaN and its distance from the origin is at
// most 2147483647.
inline bool IsWritablePoint(const geometry::TVector3 &p) {
  if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return false;
  return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) <= 2147483647.0;
}

} // namespace fendrel::dxf
