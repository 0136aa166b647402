// The entity converters of the DXF compiler: points, lines, arcs, circles, ellipses, texts,
// traces, solids and 3-D faces become records of the compiled drawing. Each converter takes
// the inherited colour and layer, the from-block flag, a stored record (or none: then it reads
// the entity's groups from the source) and the matrix of the insertion that draws it. The
// ENTITIES loop and DrawBlock (DxfSections.h, DxfInserts.h) call them.
#pragma once

#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <string_view>

namespace fendrel::dxf {

// The signature of the converters: inherited colour and layer, from-block flag, stored record
// (nullptr: read from the source) and matrix.
using TDxfConverter = void(std::int32_t colour, std::int32_t layer, bool fromBlock,
                           const TDxfEntityRecord *record, const geometry::TMatrix4 &matrix);

TDxfConverter DISEGNO_PUNTO;
TDxfConverter DISEGNO_LINEA;
TDxfConverter DISEGNO_3DLINE;
TDxfConverter DISEGNO_ARCO;
TDxfConverter DISEGNO_CERCHIO;
TDxfConverter DISEGNO_ELLISSE;
TDxfConverter DISEGNO_TESTO;
TDxfConverter DISEGNO_FACCIA;
// TRACE (solid false) and SOLID (true).
void DISEGNO_TRACCIA(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                     const geometry::TMatrix4 &matrix, bool solid);
// ATTRIB and ATTDEF of the ENTITIES section (record none: read from the source) and the
// ATTDEF records of blocks.
void DrawAttributeText(std::int32_t colour, std::int32_t layer, bool fromBlock,
                       const TDxfAttDefRecord *record, const geometry::TMatrix4 &matrix);

// The common start of every converter: the inherited layer for a stored record on layer 0,
// nothing for a frozen layer or paper space, the inherited colour for colour 0; then the line
// type (unless a text) and the colour are set. False when the entity is not drawn.
struct TDxfEntityStyle {
  std::int32_t layer = 0;
  std::int32_t colour = 0;
};
bool PrepareEntity(const TDxfEntityRecord &e, std::int32_t colour, std::int32_t layer, bool fromRecord,
                   bool setLineType, TDxfEntityStyle &style);

// The entities that one record holds, with their name in the file, stored kind, reader and
// converter; the ENTITIES section draws them at once, a block stores them (all but POINT and
// ELLIPSE, which a block passes over) and draws them when it is inserted.
struct TDxfRecordEntity {
  std::string_view name;
  std::int32_t kind;
  void (*read)(TDxfEntityRecord &);
  TDxfConverter *draw;
  bool storedInBlocks;
};
// nullptr for any other entity.
const TDxfRecordEntity *RecordEntityByName(std::string_view name);
const TDxfRecordEntity *RecordEntityByKind(std::int32_t kind);

} // namespace fendrel::dxf
