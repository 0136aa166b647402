// The drawing primitives of the DXF compiler: points, segments and quads with width and
// thickness, faces, and arcs and ellipses cut into straight segments by a rule that adapts
// the count to the arc's size against the drawing's extents and to the size of the output so
// far. The entity converters (DxfEntities.h, DxfPolylines.h) draw through them; they emit the
// records of the compiled drawing through CxfWriter.h.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>

namespace fendrel::dxf {

enum class TDxfShape { Point, Segment, Quad };

// The matrix an entity is drawn with: the current transform, multiplied from the left by the
// given matrix when the entity comes from a block.
geometry::TMatrix4 EntityMatrix(bool fromBlock, const geometry::TMatrix4 &matrix);

// Four points, as many as the shape uses (a quad's corners in DXF order 1, 2, 3, 4).
void DrawPrimitive(TDxfShape shape, std::int32_t layer, bool fromBlock, bool fill, double width,
                   double thickness, bool extrusionIsObject, geometry::TVector3 extrusion,
                   const geometry::TMatrix4 &matrix, const geometry::TVector3 (&points)[4]);

// One outlined face in DXF order with the given edge flags.
void DrawFace(std::int32_t layer, bool fromBlock, const geometry::TMatrix4 &matrix, std::int32_t edgeFlags,
              const geometry::TVector3 (&points)[4]);

// Angles in degrees, counter-clockwise from start to end.
void DrawArc(std::int32_t layer, bool fromBlock, const geometry::TMatrix4 &matrix, double width,
             double thickness, bool extrusionIsObject, geometry::TVector3 extrusion,
             const geometry::TVector3 &centre, double radius, double startAngle, double endAngle);

// The major axis is the end point relative to the centre; parameters in radians.
void DrawEllipse(std::int32_t layer, bool fromBlock, const geometry::TMatrix4 &matrix, double width,
                 double thickness, bool extrusionIsObject, geometry::TVector3 extrusion,
                 const geometry::TVector3 &centre, const geometry::TVector3 &majorAxis, double ratio,
                 double startParameter, double endParameter);

// The number of segments of an arc of the given sweep (degrees); between the rule's minimum
// and maximum whatever the drawing's extents (a span of 0 gives the maximum).
std::int32_t ArcSegmentCount(const geometry::TMatrix4 &matrix, double radius, double sweep);

// end - start when end > start, else end + 360 - start.
double ArcSweep(double startAngle, double endAngle);

// The unit vector from p1 to p2; two points closer than the tolerance write "Errore nel
// calcolo dei coseni direttori" into the application log and leave direction unchanged.
void DxfDirectionCosines(geometry::TVector3 &direction, const geometry::TVector3 &p1,
                         const geometry::TVector3 &p2);

// p + t x direction.
inline geometry::TVector3 OffsetPoint(const geometry::TVector3 &direction, double t,
                                      const geometry::TVector3 &p) {
  return {p.x + t * direction.x, p.y + t * direction.y, p.z + t * direction.z};
}

} // namespace fendrel::dxf
