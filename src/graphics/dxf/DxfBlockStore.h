// The entity records of the DXF compiler and the block store. The BLOCKS section is read into
// block records (one list of entity records and one of ATTDEF records each) so that INSERT can
// draw a block as often and as deeply nested as the drawing asks. The same entity record
// carries an entity read from the ENTITIES section to its converter.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fendrel::dxf {

// Texts kept in records and tables: names, block texts.
inline constexpr std::size_t DxfNameLength = 30;
inline constexpr std::size_t AttDefValueLength = 15, AttDefPromptLength = 50, AttDefTagLength = 15;

// The stored entity kinds.
enum TDxfEntityKind : std::int32_t {
  DxfNone = 0,
  DxfLine = 1,
  DxfArc = 2,
  DxfCircle = 3,
  DxfPolylineHeader = 4,
  DxfTrace = 5,
  DxfSolid = 6,
  DxfText = 7,
  DxfInsert = 8,
  DxfPolylineVertex = 9,
  Dxf3DFace = 10,
  Dxf3DLine = 11,
  DxfPoint = 12,
  DxfLwVertex = 13,
  DxfLwEnd = 14,
  DxfEllipse = 15
};

struct TDxfBlockRecord;

// One entity: the values its reader gives, by kind.
struct TDxfEntityRecord {
  std::int32_t kind = DxfNone;
  // LINE, 3DLINE: p[0], p[1]; TRACE, SOLID, 3DFACE: the four corners; ARC, CIRCLE, ELLIPSE:
  // centre p[0] (ELLIPSE: major-axis end point p[1]); TEXT: insertion p[0], alignment p[1];
  // INSERT: insertion p[0], scales p[1]; vertices: p[0] (z the elevation).
  geometry::TVector3 p[4];
  double radius = 0;              // 40: ARC, CIRCLE; ELLIPSE ratio; POLYLINE default width
  double startAngle = 0;          // 50 (ELLIPSE 41, radians)
  double endAngle = 0;            // 51 (ELLIPSE 42, radians)
  double height = 0;              // TEXT 40
  double widthFactor = 1;         // TEXT 41
  double rotation = 0;            // TEXT, INSERT 50, degrees
  double bulge = 0;               // vertices; LWPOLYLINE end record: the bulge after the last vertex
  double width = 0;               // vertices
  double elevation = 0;           // POLYLINE header, LWPOLYLINE
  std::int32_t values[4] = {};    // 71..74: mesh counts, face vertex indexes
  std::int32_t flags = 0;         // 70: 3DFACE invisible edges, polyline and vertex flags, text
  std::int32_t justification = 0; // TEXT 72
  std::int32_t runLength = 0;     // POLYLINE header: vertex records that follow it
  bool attributesFollow = false;  // INSERT 66
  std::string name;               // TEXT and ATTRIB text, INSERT block name
  double thickness = 0;
  geometry::TVector3 extrusion{0, 0, 1};
  std::int32_t layer = 0;
  std::int32_t colour = 0;
  std::int32_t lineType = 0;
  bool frozen = false;
  std::int32_t paperSpace = 0;
  TDxfBlockRecord *owner = nullptr;
  std::int32_t index = -1;

  // Back to a fresh record (the name keeps its storage).
  void Reset();
};

// An ATTDEF, or an ATTRIB while it is read.
struct TDxfAttDefRecord {
  geometry::TVector3 insertion;
  geometry::TVector3 alignment;
  double thickness = 0;
  double height = 0;
  double rotation = 0;
  geometry::TVector3 extrusion{0, 0, 1};
  std::string value; // group 1
  std::string prompt;
  std::string tag;
  std::int32_t flags = 0;
  std::int32_t colour = 0;
  std::int32_t layer = 0;
  std::int32_t lineType = 0;
  bool frozen = false;
  std::int32_t paperSpace = 0;
};

// The values an ATTRIB or ATTDEF shares with an entity record (thickness, extrusion, colour,
// layer, line type, frozen flag and paper space), copied either way.
template <typename To, typename From> void CopyCommonEntityValues(To &to, const From &from) {
  to.thickness = from.thickness;
  to.extrusion = from.extrusion;
  to.colour = from.colour;
  to.layer = from.layer;
  to.lineType = from.lineType;
  to.frozen = from.frozen;
  to.paperSpace = from.paperSpace;
}

struct TDxfBlockRecord {
  std::string name;
  std::vector<std::unique_ptr<TDxfEntityRecord>> entities;
  std::vector<std::unique_ptr<TDxfAttDefRecord>> attDefs;
  geometry::TVector3 basePoint;
  std::int32_t layer = 0;
  std::int32_t colour = 0;
  bool frozen = false;
  std::int32_t paperSpace = 0;
};

// The slots of the block store; MAX_BLOCCHI is the count at which the BLOCKS section fails.
inline constexpr std::int32_t MAX_BLOCCHI = 10000;

struct TDxfBlockStore {
  std::vector<std::unique_ptr<TDxfBlockRecord>> slots; // MAX_BLOCCHI + 1 once allocated
  std::int32_t count = 0;
  std::unordered_map<std::string, TDxfBlockRecord *> firstByName;
};

TDxfBlockStore &DxfBlocks();

// A block record with two empty lists; nullptr and "Mancanza di memoria: Disegno troncato"
// through the log hook when memory is short.
std::unique_ptr<TDxfBlockRecord> NewBlockRecord();
// Makes the block findable by its name (the first block of a name wins).
void RegisterBlockName(TDxfBlockRecord &block);
// The record at index, the list grown and a fresh record made as needed; nullptr when memory
// is short.
TDxfEntityRecord *GetOrCreateEntityRecord(TDxfBlockRecord &block, std::int32_t index);
TDxfAttDefRecord *GetOrCreateAttDefRecord(TDxfBlockRecord &block, std::int32_t index);
// nullptr outside 0..count-1.
const TDxfEntityRecord *GetEntityRecord(const TDxfBlockRecord &block, std::int32_t index);
const TDxfAttDefRecord *GetAttDefRecord(const TDxfBlockRecord &block, std::int32_t index);
void FreeBlockRecord(std::unique_ptr<TDxfBlockRecord> &block);
void FreeBlockStore();
// The first block, in slot order, whose name equals name exactly (cut to 30 characters).
const TDxfBlockRecord *FindBlockByName(std::string_view name);

// The first n characters of a UTF-8 text, as a view that never splits a character.
std::string_view CutName(std::string_view text, std::size_t n = DxfNameLength);

} // namespace fendrel::dxf
