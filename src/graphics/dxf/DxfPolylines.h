// Polylines and meshes of the DXF compiler: lightweight and classic polylines with bulges,
// widths, thickness and closing segments, polygon meshes and polyface meshes. From the
// ENTITIES section they are read from the source; inside a block they are runs of stored
// records (an LWPOLYLINE as vertex records closed by an end record, a POLYLINE as a header
// followed by its vertex records), which DrawBlock walks.
#pragma once

#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fendrel::dxf {

// The mesh working storage: vertices and faces of one mesh.
inline constexpr std::int32_t MAX_PUNTI_RETE3D = 4000;

enum class TDxfMeshKind { Polygon, Polyface };

using TDxfMeshFace = std::array<std::int32_t, 4>;

// consumed: the stored records the polyline took (DrawBlock skips them). False when a stored
// run is broken, or a mesh exceeds its storage.
bool DrawLwPolyline(std::int32_t colour, std::int32_t layer, bool fromBlock, std::int32_t &consumed,
                    const TDxfEntityRecord *record, const geometry::TMatrix4 &matrix);
bool DrawPolyline(std::int32_t colour, std::int32_t layer, bool fromBlock, std::int32_t &consumed,
                  const TDxfEntityRecord *record, const geometry::TMatrix4 &matrix);

// Polygon mesh: m rows of n vertices (vertices holds m x n). Polyface mesh: n faces (1-based
// vertex indexes, negative for an invisible edge) over m vertices.
void DrawMesh(bool fromBlock, const geometry::TMatrix4 &matrix, TDxfMeshKind kind, std::int32_t colour,
              std::int32_t layer, std::int32_t lineType, bool closedN, bool closedM, std::int32_t n,
              std::int32_t m, const std::vector<TDxfMeshFace> &faces,
              const std::vector<geometry::TVector3> &vertices);

// One segment from p1 to p2 with the bulge of p1: an arc, or a straight segment.
void DrawPolylineSegment(bool fromBlock, const geometry::TMatrix4 &matrix,
                         const geometry::TVector3 &extrusion, std::int32_t colour, std::int32_t layer,
                         std::int32_t lineType, bool extrusionIsObject, double thickness, double width,
                         double bulge, const geometry::TVector3 &p1, const geometry::TVector3 &p2);

// The mesh test of a POLYLINE header: a vertex count over the storage writes the
// MAX_PUNTI_RETE3D lines and gives false.
bool PolylineMeshFits(const TDxfEntityRecord &header);

} // namespace fendrel::dxf
