/*
 * Draws lightweight polylines, classic polylines, and polygon or polyface meshes, from records
 * stored in a block or read from the source. TRecordRun puts both sources behind one indexed
 * accessor, so DrawLwPolylineRun and DrawPolylineRun walk them alike, and TInherited applies the
 * colour and layer passed down from an insert. Each segment goes to DrawPolylineSegment, which
 * turns a bulged segment into an arc and a straight one into a primitive. Mesh vertices and faces
 * are gathered into one static storage before DrawMesh writes faces. PolylineMeshFits refuses a
 * mesh when memory or the storage limit is short.
 */
#include "graphics/dxf/DxfPolylines.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfEntityReaders.h"
#include "graphics/dxf/DxfPrimitives.h"
#include "graphics/dxf/DxfTables.h"
#include "graphics/geometry/DrawingGeometry.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <utility>

namespace fendrel::dxf {

using geometry::TMatrix4;
using geometry::TVector3;

namespace {

// Bits of a POLYLINE header's flags.
constexpr std::int32_t PolylineClosed = 1, Polyline3D = 8, PolygonMesh = 16, MeshClosedN = 32,
                       PolyfaceMesh = 64;
// Vertex flag bits: a vertex with 128 set and 64 clear is a polyface face record, with its four
// vertex indexes in values.
constexpr std::int32_t VertexOfMesh = 64, VertexIsFace = 128;
// The least size MaxMemoryBlock must report before a mesh is accepted.
constexpr std::uint64_t MeshStorageBytes = 96000;

// A run of records: stored in a block (owner's list from an index) or read from the source.
struct TRecordRun {
  const TDxfBlockRecord *owner = nullptr;
  std::int32_t start = 0;
  const std::vector<TDxfEntityRecord> *plain = nullptr;

  // Record k of the run is a bounds-checked element of the plain list, or else the owner's record
  // at start + k. It is nullptr out of range or when neither source is set.
  const TDxfEntityRecord *At(std::int32_t k) const {
    if (plain) return k >= 0 && static_cast<std::size_t>(k) < plain->size() ? &(*plain)[k] : nullptr;
    return owner ? GetEntityRecord(*owner, start + k) : nullptr;
  }
};

// A run beginning at the record's own place in its owning block.
TRecordRun RunFrom(const TDxfEntityRecord &record) {
  TRecordRun run;
  run.owner = record.owner;
  run.start = record.index;
  return run;
}

struct TInherited {
  std::int32_t colour;
  std::int32_t layer;
  bool fromRecord;

  // The inherited layer replaces a layer of 0 only for stored records and a positive inherited
  // layer; a colour of 0 always takes the inherited colour.
  std::int32_t Layer(std::int32_t own) const { return fromRecord && layer > 0 && own == 0 ? layer : own; }
  std::int32_t Colour(std::int32_t own) const { return own == 0 ? colour : own; }
};

void WriteMeshLimitLines(std::int64_t count) {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("                  ERRORE !!!");
  log.WriteLine(
      fmt::format("  Numero di punti n\u00f8 {} di Rete 3D eccessivo Max = {}", count, MAX_PUNTI_RETE3D));
  log.WriteLine("  Ricompilare dopo aver aumentato il valore di MAX_PUNTI_RETE3D...");
}

void WriteBrokenRunLine() {
  core::LogFile().WriteLine("Errore nella polilinea: codice di entit\u00e0 errato");
}

// Scans vertex records until the end record. Any other record, or none, logs a broken run and
// reports the records scanned so far as consumed.
bool DrawLwPolylineRun(const TRecordRun &run, const TInherited &inh, bool fromBlock, const TMatrix4 &matrix,
                       std::int32_t &consumed) {
  std::int32_t k = 0;
  const TDxfEntityRecord *end = nullptr;
  for (;; ++k) {
    const TDxfEntityRecord *r = run.At(k);
    if (r && r->kind == DxfLwVertex) continue;
    if (r && r->kind == DxfLwEnd) {
      end = r;
      break;
    }
    WriteBrokenRunLine();
    consumed = k;
    return false;
  }
  // Counts the vertices plus the end record: three vertices and an end give 4.
  consumed = k + 1;
  const std::int32_t vertices = k;
  // Fewer than two vertices draw nothing, and the end record's frozen and paper-space state decide
  // for the whole polyline.
  if (vertices < 2 || end->frozen || end->paperSpace == 1) return true;
  auto segment = [&](const TDxfEntityRecord &from, const TDxfEntityRecord &to, const TDxfEntityRecord &style,
                     double bulge) {
    DrawPolylineSegment(fromBlock, matrix, end->extrusion, inh.Colour(style.colour), inh.Layer(style.layer),
                        style.lineType, true, style.thickness, style.width, bulge, from.p[0], to.p[0]);
  };
  for (std::int32_t i = 1; i < vertices; ++i) {
    const TDxfEntityRecord &to = *run.At(i);
    // Each segment takes its style and bulge from the vertex it ends at.
    segment(*run.At(i - 1), to, to, to.bulge);
  }
  // A closed polyline adds a segment from the last vertex back to the first, styled by the end
  // record and using its bulge.
  if (end->flags & PolylineClosed) segment(*run.At(vertices - 1), *run.At(0), *end, end->bulge);
  return true;
}

struct TMeshStorage {
  std::vector<TVector3> vertices;
  std::vector<TDxfMeshFace> faces;
};

// One storage is shared by every mesh; each mesh clears it first, so the vectors keep their
// capacity.
TMeshStorage &MeshStorage() {
  static TMeshStorage storage;
  return storage;
}

bool DrawPolylineRun(const TDxfEntityRecord &header, const TRecordRun &vertices, std::int32_t vertexCount,
                     const TInherited &inh, bool fromBlock, const TMatrix4 &matrix) {
  const std::int32_t flags = header.flags;
  // The polygon-mesh bit wins when both mesh bits are set.
  const bool polygon = (flags & PolygonMesh) != 0;
  const bool polyface = !polygon && (flags & PolyfaceMesh) != 0;
  const bool drawn = !header.frozen && header.paperSpace != 1;
  // A classic polyline's width is carried in the header's radius field.
  const double width = header.radius;

  if (polygon || polyface) {
    if (!PolylineMeshFits(header)) return false;
    TMeshStorage &mesh = MeshStorage();
    mesh.vertices.clear();
    mesh.faces.clear();
    // values[0] and values[1] are m and n. A polygon mesh's grid is pre-sized to m x n and filled
    // row by row, so vertices beyond it are dropped.
    const std::int32_t m = header.values[0], n = header.values[1];
    const std::int64_t gridCount = polygon ? std::int64_t{m} * n : 0;
    if (polygon && gridCount > 0) mesh.vertices.assign(static_cast<std::size_t>(gridCount), TVector3{});
    std::int32_t stored = 0;
    std::int64_t overflow = 0; // records beyond the storage of a polyface mesh
    for (std::int32_t i = 0; i < vertexCount; ++i) {
      const TDxfEntityRecord &v = *vertices.At(i);
      if (polygon) {
        if (stored < gridCount) mesh.vertices[stored++] = v.p[0];
      } else if ((v.flags & VertexIsFace) && !(v.flags & VertexOfMesh)) {
        // Faces or vertices past MAX_PUNTI_RETE3D are not stored. overflow keeps the largest count
        // reached, so a single set of log lines reports it after the loop.
        if (mesh.faces.size() < MAX_PUNTI_RETE3D)
          mesh.faces.push_back({v.values[0], v.values[1], v.values[2], v.values[3]});
        else
          overflow = std::max<std::int64_t>(overflow, static_cast<std::int64_t>(mesh.faces.size()) + 1);
      } else {
        if (mesh.vertices.size() < MAX_PUNTI_RETE3D)
          mesh.vertices.push_back(v.p[0]);
        else
          overflow = std::max<std::int64_t>(overflow, static_cast<std::int64_t>(mesh.vertices.size()) + 1);
      }
    }
    if (overflow > 0) {
      WriteMeshLimitLines(overflow);
      return false;
    }
    // A frozen or paper-space mesh is still checked for overflow before being skipped.
    if (!drawn) return true;
    // A polygon mesh passes n as the row length and m as the row count, while a polyface passes
    // its face and vertex counts in those places.
    if (polygon)
      DrawMesh(fromBlock, matrix, TDxfMeshKind::Polygon, inh.Colour(header.colour), inh.Layer(header.layer),
               header.lineType, (flags & MeshClosedN) != 0, (flags & PolylineClosed) != 0, n, m, mesh.faces,
               mesh.vertices);
    else
      DrawMesh(fromBlock, matrix, TDxfMeshKind::Polyface, inh.Colour(header.colour), inh.Layer(header.layer),
               header.lineType, false, false, static_cast<std::int32_t>(mesh.faces.size()),
               static_cast<std::int32_t>(mesh.vertices.size()), mesh.faces, mesh.vertices);
    return true;
  }

  if (!drawn) return true;
  // Without the 3-D flag, segments are built in the object system of the header's extrusion.
  const bool objectSystem = !(flags & Polyline3D);
  auto segment = [&](const TDxfEntityRecord &from, const TDxfEntityRecord &to) {
    // Colour and line type come from the end vertex and the bulge from the start vertex; layer,
    // thickness and width come from the header.
    DrawPolylineSegment(fromBlock, matrix, header.extrusion, inh.Colour(to.colour), inh.Layer(header.layer),
                        to.lineType, objectSystem, header.thickness, width, from.bulge, from.p[0], to.p[0]);
  };
  for (std::int32_t i = 1; i < vertexCount; ++i)
    segment(*vertices.At(i - 1), *vertices.At(i));
  // The closing segment runs from the last vertex to the first, with the last vertex's bulge.
  if ((flags & PolylineClosed) && vertexCount > 0) segment(*vertices.At(vertexCount - 1), *vertices.At(0));
  return true;
}

} // namespace

bool PolylineMeshFits(const TDxfEntityRecord &header) {
  const bool polygon = (header.flags & PolygonMesh) != 0;
  const bool polyface = !polygon && (header.flags & PolyfaceMesh) != 0;
  if (!polygon && !polyface) return true;
  // Memory is checked before any count, and a short block truncates the drawing.
  if (MaxMemoryBlock() < MeshStorageBytes) {
    core::LogLine("Mancanza di memoria: Disegno troncato");
    return false;
  }
  // m x n is computed in 64 bits, so two large int32 values cannot overflow, and a polyface counts
  // values[0]. The limit is MAX_PUNTI_RETE3D - 1: 3999 passes and 4000 fails.
  const std::int64_t count =
      polygon ? std::int64_t{header.values[0]} * header.values[1] : std::int64_t{header.values[0]};
  if (count > MAX_PUNTI_RETE3D - 1) {
    WriteMeshLimitLines(count);
    return false;
  }
  return true;
}

void DrawPolylineSegment(bool fromBlock, const TMatrix4 &matrix, const TVector3 &extrusion,
                         std::int32_t colour, std::int32_t layer, std::int32_t lineType,
                         bool extrusionIsObject, double thickness, double width, double bulge,
                         const TVector3 &p1, const TVector3 &p2) {
  CxfSetLineType(lineType);
  CxfSetColour(layer, colour);
  bool exchange = false;
  // A bulge beyond ±1 is replaced by -1/bulge, so 2 becomes -0.5, and the start and end angles
  // BulgeToArc returns are then swapped.
  if (bulge > 1 || bulge < -1) {
    bulge = -1 / bulge;
    exchange = true;
  }
  double cx = 0, cy = 0, radius = 0, start = 0, end = 0;
  if (geometry::BulgeToArc(p1.x, p1.y, p2.x, p2.y, bulge, cx, cy, radius, start, end)) {
    if (exchange) std::swap(start, end);
    // The centre takes p1's z; BulgeToArc gives radians and DrawArc takes degrees.
    DrawArc(layer, fromBlock, matrix, width, thickness, extrusionIsObject, extrusion, {cx, cy, p1.z}, radius,
            start * geometry::RadToDeg, end * geometry::RadToDeg);
    return;
  }
  // With no arc from BulgeToArc, the segment is a straight primitive whose fill argument is the
  // compiler's plan-view state.
  const TVector3 points[4] = {p1, p2, {}, {}};
  DrawPrimitive(TDxfShape::Segment, layer, fromBlock, DxfCompiler().planView, width, thickness,
                extrusionIsObject, extrusion, matrix, points);
}

void DrawMesh(bool fromBlock, const TMatrix4 &matrix, TDxfMeshKind kind, std::int32_t colour,
              std::int32_t layer, std::int32_t lineType, bool closedN, bool closedM, std::int32_t n,
              std::int32_t m, const std::vector<TDxfMeshFace> &faces, const std::vector<TVector3> &vertices) {
  CxfMeshStart(layer);
  CxfSetLineType(lineType);
  CxfSetColour(layer, colour);
  const TMatrix4 M = EntityMatrix(fromBlock, matrix);
  // Maps a 0-based vertex index to world coordinates; an index outside the list transforms the
  // origin instead.
  auto world = [&](std::int64_t index) {
    const TVector3 p =
        index >= 0 && static_cast<std::size_t>(index) < vertices.size() ? vertices[index] : TVector3{};
    TVector3 r;
    geometry::TransformXYZ(M, p.x, p.y, p.z, r.x, r.y, r.z);
    return r;
  };
  if (kind == TDxfMeshKind::Polygon) {
    if (n > 0 && m > 0) {
      // Grid vertex k sits at row k / n and column k % n, and each vertex writes the quad towards
      // its next column and next row.
      for (std::int64_t k = 0; k < std::int64_t{m} * n; ++k) {
        const std::int64_t row = k / n, col = k % n;
        std::int64_t col2 = col + 1;
        // The last column wraps to column 0 when closed in n and otherwise repeats itself: with n
        // = 4, column 3 pairs with 0 if closed and 3 if not.
        if (col2 == n) col2 = closedN ? 0 : col;
        const TVector3 a = world(k), b = world(row * n + col2);
        std::int64_t row2 = row + 1;
        // On the last row an open mesh writes the flat face a, b, b, a, while a closed one wraps
        // to row 0.
        if (row2 == m) {
          if (!closedM) {
            CxfFace(layer, a, b, b, a, false, 0);
            continue;
          }
          row2 = 0;
        }
        CxfFace(layer, a, b, world(row2 * n + col2), world(row2 * n + col), false, 0);
      }
    }
  } else {
    const std::int64_t vertexCount = m;
    for (const TDxfMeshFace &face : faces) {
      TDxfMeshFace f = face;
      // A triangle leaves its fourth index 0: its fourth corner repeats the third.
      if (f[3] == 0) f[3] = f[2];
      bool valid = true;
      std::int32_t edges = 0;
      for (int i = 0; i < 4; ++i) {
        // Indexes are 1-based, and a negative sign marks an invisible edge. An index of 0 or one
        // past the vertex count drops the face, and each negative index i sets edge bit i: {1, -2,
        // 3, 3} gives edges 2.
        const std::int64_t index = std::llabs(std::int64_t{f[i]});
        if (index == 0 || index > vertexCount) valid = false;
        if (f[i] < 0) edges |= 1 << i;
      }
      if (!valid) continue;
      CxfFace(layer, world(std::llabs(std::int64_t{f[0]}) - 1), world(std::llabs(std::int64_t{f[1]}) - 1),
              world(std::llabs(std::int64_t{f[2]}) - 1), world(std::llabs(std::int64_t{f[3]}) - 1), false,
              edges);
    }
  }
  CxfMeshStop();
}

bool DrawLwPolyline(std::int32_t colour, std::int32_t layer, bool fromBlock, std::int32_t &consumed,
                    const TDxfEntityRecord *record, const TMatrix4 &matrix) {
  // fromRecord is true only for stored runs, so TInherited's layer rule holds only inside blocks.
  const TInherited inh{colour, layer, record != nullptr};
  if (record) return DrawLwPolylineRun(RunFrom(*record), inh, fromBlock, matrix, consumed);
  // A source run is read into one static list; consumed is 0 because no stored records are taken.
  static std::vector<TDxfEntityRecord> run;
  run.clear();
  ReadLwPolylineRun(run);
  TRecordRun plain;
  plain.plain = &run;
  std::int32_t ignored = 0;
  consumed = 0;
  return DrawLwPolylineRun(plain, inh, fromBlock, matrix, ignored);
}

bool DrawPolyline(std::int32_t colour, std::int32_t layer, bool fromBlock, std::int32_t &consumed,
                  const TDxfEntityRecord *record, const TMatrix4 &matrix) {
  const TInherited inh{colour, layer, record != nullptr};
  if (record) {
    if (record->kind != DxfPolylineHeader) {
      WriteBrokenRunLine();
      consumed = 1;
      return false;
    }
    TRecordRun run = RunFrom(*record);
    // The runLength vertex records follow the header in the block. All are checked before drawing,
    // and a break reports the header plus the vertices checked.
    run.start = record->index + 1;
    const std::int32_t count = record->runLength;
    for (std::int32_t i = 0; i < count; ++i) {
      const TDxfEntityRecord *v = run.At(i);
      if (!v || v->kind != DxfPolylineVertex) {
        WriteBrokenRunLine();
        consumed = 1 + i;
        return false;
      }
    }
    consumed = 1 + count;
    return DrawPolylineRun(*record, run, count, inh, fromBlock, matrix);
  }
  consumed = 0;
  // A static header and vertex list are reused for each source polyline.
  static TDxfEntityRecord header;
  static std::vector<TDxfEntityRecord> vertices;
  header.Reset();
  ReadPolylineHeader(header);
  // A mesh too large for the storage is refused before its vertices are read; the ENTITIES
  // loop passes over them.
  if (!PolylineMeshFits(header)) return false;
  vertices.clear();
  // The count of vertices read becomes the header's runLength.
  header.runLength = ReadPolylineVertices(header, vertices);
  TRecordRun run;
  run.plain = &vertices;
  return DrawPolylineRun(header, run, header.runLength, inh, fromBlock, matrix);
}

} // namespace fendrel::dxf
