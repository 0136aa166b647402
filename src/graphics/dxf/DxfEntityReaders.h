// The entity readers of the DXF compiler: each reads the groups of one entity, from the group
// after its "0" line up to the next "0" line (pushed back), into an entity record. The block
// reader stores the records; the converters draw them (DxfEntities.h, DxfPolylines.h).
#pragma once

#include "graphics/dxf/DxfBlockStore.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fendrel::dxf {

void ReadPointEntity(TDxfEntityRecord &e);
void ReadLineEntity(TDxfEntityRecord &e);
void Read3DLineEntity(TDxfEntityRecord &e);
void ReadArcEntity(TDxfEntityRecord &e);
void ReadCircleEntity(TDxfEntityRecord &e);
void ReadEllipseEntity(TDxfEntityRecord &e);
void ReadTextEntity(TDxfEntityRecord &e);
// TRACE or SOLID, by the record's kind.
void ReadTraceEntity(TDxfEntityRecord &e);
void Read3DFaceEntity(TDxfEntityRecord &e);
// ATTRIB and ATTDEF.
void ReadAttributeEntity(TDxfAttDefRecord &a);
// leggi_insert: the INSERT's values; true when attributes follow (group 66 > 0).
bool leggi_insert(TDxfEntityRecord &e);

// An LWPOLYLINE as the run of vertex records (kind 13) and the record that closes it (kind 14),
// appended to run.
void ReadLwPolylineRun(std::vector<TDxfEntityRecord> &run);
// The header of a POLYLINE, up to its first VERTEX or SEQEND, into a record of kind 4.
void ReadPolylineHeader(TDxfEntityRecord &header);
// The VERTEX entities up to SEQEND (consumed) as records of kind 9 appended to run; each
// starts from the header's values. Returns the number read.
std::int32_t ReadPolylineVertices(const TDxfEntityRecord &header, std::vector<TDxfEntityRecord> &run);

// Group 8: the layer's colour, line-type kind, index and frozen flag from the layer table.
void ApplyLayerName(TDxfEntityRecord &e, std::string_view layerName);
// Group 62: the colour as read, replacing the layer's. 256 ("by layer") stays 256: the compiled
// drawing keeps it, and it has no palette colour, so the 3-D view draws such an entity in its
// symbol's colour (an element's finish).
void ApplyColourGroup(std::int32_t &colour, std::string_view value);

// A text value of groups 1, 2 and 3: a last carriage return is dropped.
std::string_view TextValue(std::string_view value);

} // namespace fendrel::dxf
