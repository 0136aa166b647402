/*
 * Turns DXF entities into compiled-drawing output, taking each one either from a record stored for
 * a block or straight from the source stream. Each converter gets its entity through Source, which
 * returns the stored record or reads one into a shared scratch record. PrepareEntity then picks
 * layer and colour, sends them to the writer and skips frozen or paper-space entities, and a
 * drawing primitive or CxfText does the drawing. The RecordEntities table ties each entity name
 * and kind to its reader and converter.
 */
#include "graphics/dxf/DxfEntities.h"

#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfEntityReaders.h"
#include "graphics/dxf/DxfGroupReader.h"
#include "graphics/dxf/DxfPrimitives.h"
#include "graphics/dxf/DxfTables.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Vectors.h"
#include "platform/TextCodec.h"

#include <cmath>

namespace fendrel::dxf {

using geometry::TMatrix4;
using geometry::TVector3;

namespace {

// Applies matrix M to one point.
TVector3 Tx(const TMatrix4 &M, const TVector3 &p) {
  TVector3 r;
  geometry::TransformXYZ(M, p.x, p.y, p.z, r.x, r.y, r.z);
  return r;
}

// The entity read from the source when there is no stored record.
TDxfEntityRecord &ScratchRecord() {
  // Shared by every converter, so its contents stay valid only until the next Source call made
  // without a record.
  static TDxfEntityRecord record;
  return record;
}

const TDxfEntityRecord &Source(const TDxfEntityRecord *record, std::int32_t kind, std::int32_t otherKind,
                               const char *label, void (*reader)(TDxfEntityRecord &)) {
  if (record) {
    // A record of the wrong kind is reported, but it is still converted.
    if (record->kind != kind && record->kind != otherKind) ReportDxfReadError(label, -1, 0);
    return *record;
  }
  TDxfEntityRecord &e = ScratchRecord();
  // The reset comes before reading, so no value of the entity read before leaks into this one.
  e.Reset();
  e.kind = kind;
  reader(e);
  return e;
}

const TDxfEntityRecord &Source(const TDxfEntityRecord *record, std::int32_t kind, const char *label,
                               void (*reader)(TDxfEntityRecord &)) {
  return Source(record, kind, kind, label, reader);
}

// TRACE and SOLID with the converters' signature.
void DrawTrace(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
               const TMatrix4 &matrix) {
  // A trace outline, filled only when the compiler's fill mode is on.
  DISEGNO_TRACCIA(colour, layer, fromBlock, record, matrix, false);
}

void DrawSolid(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
               const TMatrix4 &matrix) {
  DISEGNO_TRACCIA(colour, layer, fromBlock, record, matrix, true);
}

// TRACE and SOLID share one reader and differ only in the solid flag their converters pass.
constexpr TDxfRecordEntity RecordEntities[] = {
    {"LINE", DxfLine, ReadLineEntity, DISEGNO_LINEA, true},
    {"ARC", DxfArc, ReadArcEntity, DISEGNO_ARCO, true},
    {"CIRCLE", DxfCircle, ReadCircleEntity, DISEGNO_CERCHIO, true},
    {"TRACE", DxfTrace, ReadTraceEntity, DrawTrace, true},
    {"SOLID", DxfSolid, ReadTraceEntity, DrawSolid, true},
    {"TEXT", DxfText, ReadTextEntity, DISEGNO_TESTO, true},
    {"3DFACE", Dxf3DFace, Read3DFaceEntity, DISEGNO_FACCIA, true},
    {"3DLINE", Dxf3DLine, Read3DLineEntity, DISEGNO_3DLINE, true},
    {"POINT", DxfPoint, ReadPointEntity, DISEGNO_PUNTO, false},
    {"ELLIPSE", DxfEllipse, ReadEllipseEntity, DISEGNO_ELLISSE, false},
};

} // namespace

const TDxfRecordEntity *RecordEntityByName(std::string_view name) {
  for (const TDxfRecordEntity &e : RecordEntities)
    if (e.name == name) return &e;
  return nullptr;
}

const TDxfRecordEntity *RecordEntityByKind(std::int32_t kind) {
  for (const TDxfRecordEntity &e : RecordEntities)
    if (e.kind == kind) return &e;
  return nullptr;
}

bool PrepareEntity(const TDxfEntityRecord &e, std::int32_t colour, std::int32_t layer, bool fromRecord,
                   bool setLineType, TDxfEntityStyle &style) {
  style.layer = e.layer;
  // A stored entity on layer 0 takes the inserting layer, so e.layer 0 with layer 7 gives 7; an
  // entity read straight from the source keeps its own layer.
  if (fromRecord && layer > 0 && e.layer == 0) style.layer = layer;
  // Frozen and paper-space entities are skipped after the layer is chosen but before anything
  // reaches the writer.
  if (e.frozen || e.paperSpace == 1) return false;
  // Colour 0 takes the passed colour, so e.colour 0 with colour 3 gives 3.
  style.colour = e.colour == 0 ? colour : e.colour;
  if (setLineType) CxfSetLineType(e.lineType);
  CxfSetColour(style.layer, style.colour);
  return true;
}

void DISEGNO_PUNTO(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                   const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfPoint, "DISEGNO_PUNTO", ReadPointEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  DrawPrimitive(TDxfShape::Point, s.layer, fromBlock, false, 0, e.thickness, false, e.extrusion, matrix, e.p);
}

void DISEGNO_LINEA(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                   const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfLine, "DISEGNO_LINEA", ReadLineEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  DrawPrimitive(TDxfShape::Segment, s.layer, fromBlock, false, 0, e.thickness, false, e.extrusion, matrix,
                e.p);
}

void DISEGNO_3DLINE(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                    const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, Dxf3DLine, "DISEGNO_3DLINE", Read3DLineEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  // A 3DLINE uses neither its thickness nor its extrusion: zero thickness and the default
  // extrusion go to the primitive.
  DrawPrimitive(TDxfShape::Segment, s.layer, fromBlock, false, 0, 0, false, {0, 0, 1}, matrix, e.p);
}

void DISEGNO_ARCO(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                  const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfArc, "DISEGNO_ARCO", ReadArcEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  DrawArc(s.layer, fromBlock, matrix, 0, e.thickness, true, e.extrusion, e.p[0], e.radius, e.startAngle,
          e.endAngle);
}

void DISEGNO_CERCHIO(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                     const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfCircle, "DISEGNO_CERCHIO", ReadCircleEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  // A full turn from 0 to 360, so the arc angles given here are in degrees.
  DrawArc(s.layer, fromBlock, matrix, 0, e.thickness, true, e.extrusion, e.p[0], e.radius, 0, 360);
}

void DISEGNO_ELLISSE(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                     const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfEllipse, "DISEGNO_ELLISSE", ReadEllipseEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  DrawEllipse(s.layer, fromBlock, matrix, 0, e.thickness, false, e.extrusion, e.p[0], e.p[1], e.radius,
              e.startAngle, e.endAngle);
}

void DISEGNO_TESTO(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                   const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, DxfText, "DISEGNO_TESTO", ReadTextEntity);
  TDxfEntityStyle s;
  // Texts set no line type.
  if (!PrepareEntity(e, colour, layer, record != nullptr, false, s)) return;
  if (e.name.empty()) return;
  TMatrix4 M = EntityMatrix(fromBlock, matrix);
  const double rotation = geometry::DegreesToRadians(e.rotation);
  double angle = 0, scale = 1;
  // With the default extrusion, the angle comes from a point and a second one a unit away along
  // the rotation; inside a block both are transformed, and under a block scale of 2 their distance
  // is 2, which doubles the height.
  if (geometry::IsDefaultExtrusion(e.extrusion)) {
    TVector3 a = e.p[0];
    TVector3 b{a.x + std::cos(rotation), a.y + std::sin(rotation), a.z};
    if (fromBlock) {
      a = Tx(M, a);
      b = Tx(M, b);
      scale = geometry::PointDistance(a, b);
    }
    angle = geometry::AngleOfPoints(a.x, a.y, b.x, b.y);
  } else {
    // Any other extrusion folds the OCS into M and keeps angle 0 and scale 1.
    M = geometry::MatrixMultiplyAffine(geometry::OcsMatrix(e.extrusion), M);
  }
  TVector3 insertion = Tx(M, e.p[0]);
  // Justifications 1 and 2 move the insertion toward the alignment point, using a width of
  // characters × height × width factor: with d 10 and "ABC" at height 2 and factor 1, w is 6, so
  // the shift is 2 for 1 and 4 for 2.
  if (e.justification == 1 || e.justification == 2) {
    const TVector3 alignment = Tx(M, e.p[1]);
    const double d = geometry::MATH_Distance3D(insertion, alignment);
    TVector3 u;
    // There is no shift when no direction can be taken from the two points.
    if (geometry::MATH_DirectionCosinesLen(insertion, alignment, d, u)) {
      const double w = static_cast<double>(platform::Utf8Length(e.name)) * e.height * e.widthFactor;
      const double shift = e.justification == 1 ? std::fabs(d - w) * 0.5 : d - w;
      insertion = OffsetPoint(u, shift, insertion);
    }
  }
  CxfText(s.layer, insertion, e.name, scale * e.height, angle);
}

void DISEGNO_TRACCIA(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                     const TMatrix4 &matrix, bool solid) {
  // Each of the two kinds is accepted by the other's converter without an error report.
  const TDxfEntityRecord &e = Source(record, solid ? DxfSolid : DxfTrace, solid ? DxfTrace : DxfSolid,
                                     "DISEGNO_TRACCIA", ReadTraceEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  // SOLID is always filled; TRACE is filled only in fill mode.
  const bool fill = solid || DxfCompiler().fillMode;
  DrawPrimitive(TDxfShape::Quad, s.layer, fromBlock, fill, 0, e.thickness, true, e.extrusion, matrix, e.p);
}

void DISEGNO_FACCIA(std::int32_t colour, std::int32_t layer, bool fromBlock, const TDxfEntityRecord *record,
                    const TMatrix4 &matrix) {
  const TDxfEntityRecord &e = Source(record, Dxf3DFace, "DISEGNO_FACCIA", Read3DFaceEntity);
  TDxfEntityStyle s;
  if (!PrepareEntity(e, colour, layer, record != nullptr, true, s)) return;
  // The group 70 flags carry the invisible edges to DrawFace.
  DrawFace(s.layer, fromBlock, matrix, e.flags, e.p);
}

void DrawAttributeText(std::int32_t colour, std::int32_t layer, bool fromBlock,
                       const TDxfAttDefRecord *record, const TMatrix4 &matrix) {
  // Scratch record for attributes read straight from the source, reset before each read.
  static TDxfAttDefRecord scratch;
  if (!record) {
    scratch = TDxfAttDefRecord{};
    ReadAttributeEntity(scratch);
  }
  const TDxfAttDefRecord &a = record ? *record : scratch;
  // An attribute is drawn only when it has a value, flags other than 1, plan view is set, it is
  // neither frozen nor in paper space, and its extrusion is the default one.
  if (a.value.empty() || a.flags == 1 || !DxfCompiler().planView || a.frozen || a.paperSpace == 1 ||
      !geometry::IsDefaultExtrusion(a.extrusion))
    return;
  std::int32_t textLayer = a.layer;
  // The same layer 0 inheritance as PrepareEntity, for stored attributes only.
  if (record && layer > 0 && a.layer == 0) textLayer = layer;
  const TMatrix4 M = EntityMatrix(fromBlock, matrix);
  const double rotation = geometry::DegreesToRadians(a.rotation);
  TVector3 p = a.insertion;
  TVector3 q{p.x + std::cos(rotation), p.y + std::sin(rotation), p.z};
  double scale = 1;
  if (fromBlock) {
    p = Tx(M, p);
    q = Tx(M, q);
    // Inside a block, a text whose transformed direction rises or falls by more than 1e-5 in z is
    // dropped.
    if (std::fabs(p.z - q.z) > 1e-5) return;
    scale = geometry::PointDistance(p, q);
  }
  const double angle = geometry::AngleOfPoints(p.x, p.y, q.x, q.y);
  // Unlike the converters, this sets no line type, and colour 0 falls back to the passed colour.
  CxfSetColour(textLayer, a.colour == 0 ? colour : a.colour);
  CxfText(textLayer, p, a.value, scale * a.height, angle);
}

} // namespace fendrel::dxf
