/*
 * Turns geometric primitives (points, segments, quads, faces, arcs and ellipses) into CXF output
 * in world coordinates, through EntityMatrix, which combines a block matrix with the compiler's
 * current transform. Thickness extrudes a primitive along its extrusion into faces; width turns a
 * segment into a quad and a curve into a band between two rings. Arcs and ellipses are sampled
 * into rings of at most MaxArcSegments + 1 points. ArcSegmentCount derives their count from the
 * curve's world size, the drawing extents and the CXF records written so far, and EmitCurve and
 * EmitWideCurve then write the rings.
 */
#include "graphics/dxf/DxfPrimitives.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfTables.h"
#include "graphics/geometry/DrawingGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fendrel::dxf {

using geometry::TMatrix4;
using geometry::TVector3;

namespace {

// Thickness and width within these tolerances count as zero.
constexpr double ThicknessTolerance = 1e-5;
constexpr double WidthTolerance = 1e-5;
// No rule gives more segments than this; the point buffers of one arc are sized by it.
constexpr int MaxArcSegments = 50;

TVector3 Tx(const TMatrix4 &M, const TVector3 &p) {
  TVector3 r;
  geometry::TransformXYZ(M, p.x, p.y, p.z, r.x, r.y, r.z);
  return r;
}

TVector3 Add(const TVector3 &a, const TVector3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3 &a, const TVector3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Scale(const TVector3 &a, double s) { return {a.x * s, a.y * s, a.z * s}; }
TVector3 Cross(const TVector3 &a, const TVector3 &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Folds the extrusion's object system into M and resets the extrusion to (0, 0, 1), so later
// thickness offsets run along local z before M carries them.
void ObjectSystem(TMatrix4 &M, TVector3 &extrusion) {
  // The object system of (0, 0, 1) is the identity to the last bit: nothing to multiply.
  if (!(extrusion.x == 0 && extrusion.y == 0 && extrusion.z == 1))
    M = geometry::MatrixMultiplyAffine(geometry::OcsMatrix(extrusion), M);
  extrusion = {0, 0, 1};
}

// The points of one arc or ellipse: the bottom ring and, with thickness, the top ring, both
// already in world coordinates.
using TArcPoints = std::array<TVector3, MaxArcSegments + 1>;

// Writes the n segments of one ring of points as chains of three segments, lines or faces.
void EmitCurve(std::int32_t layer, int n, const TArcPoints &bottom, const TArcPoints &top, double thickness,
               bool chains) {
  // With thickness, each segment becomes a wall face between the rings; a thin curve with chains
  // set is written three segments at a time.
  const double t = std::fabs(thickness);
  if (t > ThicknessTolerance) {
    for (int i = 0; i < n; ++i)
      CxfFace(layer, bottom[i], bottom[i + 1], top[i + 1], top[i], false, -1);
  } else if (t < ThicknessTolerance && chains) {
    for (int i = 0; i < n; i += 3) {
      // Indexes clamp to n, so the last chain repeats the final point: with n = 5, chains start at
      // 0 and 3, and the second takes points 3, 4, 5, 5.
      const TVector3 &p2 = bottom[std::min(i + 1, n)];
      const TVector3 &p3 = bottom[std::min(i + 2, n)];
      const TVector3 &p4 = bottom[std::min(i + 3, n)];
      CxfThreeSegmentLine(layer, bottom[i], p2, p3, p4);
    }
  } else {
    for (int i = 0; i < n; ++i)
      CxfLine(layer, bottom[i], bottom[i + 1]);
  }
}

// A wide curve: faces between the inner and the outer ring, with walls, top and caps when it
// has thickness.
void EmitWideCurve(std::int32_t layer, int n, const TArcPoints &in, const TArcPoints &out,
                   const TArcPoints &inTop, const TArcPoints &outTop, double thickness, bool fill) {
  // A flat wide curve gets one face per segment between the inner and outer rings.
  if (std::fabs(thickness) <= ThicknessTolerance) {
    for (int i = 0; i < n; ++i)
      CxfFace(layer, in[i], out[i], out[i + 1], in[i + 1], fill, -1);
    return;
  }
  // With thickness, each segment gets end walls at i and i + 1, the inner side, the top and the
  // outer side, but no bottom face.
  for (int i = 0; i < n; ++i) {
    CxfFace(layer, in[i], out[i], outTop[i], inTop[i], fill, -1);
    CxfFace(layer, in[i], in[i + 1], inTop[i + 1], inTop[i], fill, -1);
    CxfFace(layer, inTop[i], inTop[i + 1], outTop[i + 1], outTop[i], fill, -1);
    CxfFace(layer, out[i], out[i + 1], outTop[i + 1], outTop[i], fill, -1);
    CxfFace(layer, in[i + 1], inTop[i + 1], outTop[i + 1], out[i + 1], fill, -1);
  }
}

} // namespace

// Stored block entities apply the block matrix together with the current transform, while source
// entities use the current transform alone.
TMatrix4 EntityMatrix(bool fromBlock, const TMatrix4 &matrix) {
  const TMatrix4 &current = DxfCompiler().currentTransform;
  return fromBlock ? geometry::MatrixMultiplyAffine(matrix, current) : current;
}

// Gives the unit vector from p1 to p2; a squared length under 1e-5 logs an error and leaves
// direction unchanged.
void DxfDirectionCosines(TVector3 &direction, const TVector3 &p1, const TVector3 &p2) {
  const TVector3 d = Sub(p2, p1);
  const double sq = d.x * d.x + d.y * d.y + d.z * d.z;
  if (sq < 1e-5) {
    core::LogFile().WriteLine("Errore nel calcolo dei coseni direttori");
    return;
  }
  direction = Scale(d, 1.0 / std::sqrt(sq));
}

void DrawPrimitive(TDxfShape shape, std::int32_t layer, bool fromBlock, bool fill, double width,
                   double thickness, bool extrusionIsObject, TVector3 extrusion, const TMatrix4 &matrix,
                   const TVector3 (&points)[4]) {
  TMatrix4 M = EntityMatrix(fromBlock, matrix);
  TVector3 p[4] = {points[0], points[1], points[2], points[3]};
  // A wide segment becomes a quad offset by half the width along extrusion × direction at both
  // ends. With width 2 from (0,0) to (10,0) and extrusion (0,0,1), s is (0,1,0), giving (0,1),
  // (0,-1), (10,1), (10,-1). Fill stays on only in plan view, when either the argument or the fill
  // mode asks for it.
  if (shape == TDxfShape::Segment && width > 0) {
    TVector3 d;
    DxfDirectionCosines(d, p[0], p[1]);
    const TVector3 s = Scale(Cross(extrusion, d), width * 0.5);
    const TVector3 a = p[0], b = p[1];
    p[0] = Add(a, s);
    p[1] = Sub(a, s);
    p[2] = Add(b, s);
    p[3] = Sub(b, s);
    shape = TDxfShape::Quad;
    fill = (fill || DxfCompiler().fillMode) && DxfCompiler().planView;
  }
  // The widening above uses the extrusion as given, before the object system replaces it.
  if (extrusionIsObject) ObjectSystem(M, extrusion);
  const bool thick = std::fabs(thickness) > ThicknessTolerance;
  // After ObjectSystem, up is (0, 0, thickness).
  const TVector3 up = Scale(extrusion, thickness);
  switch (shape) {
  case TDxfShape::Point:
    if (!thick)
      CxfPoint(layer, Tx(M, p[0]));
    else
      CxfLine(layer, Tx(M, p[0]), Tx(M, Add(p[0], up)));
    break;
  case TDxfShape::Segment:
    if (!thick)
      CxfLine(layer, Tx(M, p[0]), Tx(M, p[1]));
    else
      CxfFace(layer, Tx(M, p[0]), Tx(M, p[1]), Tx(M, Add(p[1], up)), Tx(M, Add(p[0], up)), false, -1);
    break;
  case TDxfShape::Quad: {
    // DXF gives the corners of a quad as 1, 2, 3, 4 with 3 opposite 2: the ring is 1, 2, 4, 3.
    const TVector3 ring[4] = {Tx(M, p[0]), Tx(M, p[1]), Tx(M, p[3]), Tx(M, p[2])};
    if (!thick) {
      CxfFace(layer, ring[0], ring[1], ring[2], ring[3], fill, -1);
      break;
    }
    // A thick quad writes the bottom, the top and four side faces.
    const TVector3 top[4] = {Tx(M, Add(p[0], up)), Tx(M, Add(p[1], up)), Tx(M, Add(p[3], up)),
                             Tx(M, Add(p[2], up))};
    CxfFace(layer, ring[0], ring[1], ring[2], ring[3], fill, -1);
    CxfFace(layer, top[0], top[1], top[2], top[3], fill, -1);
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      CxfFace(layer, ring[i], ring[j], top[j], top[i], fill, -1);
    }
    break;
  }
  }
}

void DrawFace(std::int32_t layer, bool fromBlock, const TMatrix4 &matrix, std::int32_t edgeFlags,
              const TVector3 (&points)[4]) {
  const TMatrix4 M = EntityMatrix(fromBlock, matrix);
  CxfFace(layer, Tx(M, points[0]), Tx(M, points[1]), Tx(M, points[2]), Tx(M, points[3]), false, edgeFlags);
}

// Gives the counterclockwise sweep in degrees, wrapping by 360 when end is not above start: 350 to
// 10 gives 20, and equal angles give 360.
double ArcSweep(double startAngle, double endAngle) {
  return endAngle > startAngle ? endAngle - startAngle : endAngle + 360 - startAngle;
}

// Averages the matrix's linear scale over the three axes on a radius vector to get the curve's
// world length.
std::int32_t ArcSegmentCount(const TMatrix4 &matrix, double radius, double sweep) {
  TMatrix4 linear = matrix;
  // Clearing row 3 drops the translation, so only rotation and scale act on the radius.
  linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
  linear.m[3][3] = 1;
  const TVector3 r = Tx(linear, {radius, radius, radius});
  const double s = (std::fabs(r.x) + std::fabs(r.y) + std::fabs(r.z)) / 3;
  const double length = sweep * geometry::Pi / 180 * s;

  // Truncates v into [lo, hi], with NaN falling to lo.
  auto bounded = [](double v, int lo, int hi) {
    if (!(v >= lo)) return lo; // NaN too
    if (v > hi) return hi;
    return static_cast<int>(std::trunc(v));
  };
  int maximum = 50;
  // Normally the maximum is 50 and the minimum is sweep / 15 within 10..24, so a 180-degree arc
  // gets at least 12.
  int minimum = bounded(sweep / 15, 10, 24);
  const TCxfWriterState &w = CxfWriter();
  // Past 78125 CXF records the counts drop, and past 156250 they drop further; a full circle still
  // gets at least 8 and a sweep above 170 at least 6.
  if (w.CxfOutputOn && w.LastCxfRecord > 78125) {
    maximum = w.LastCxfRecord > 156250 ? bounded(sweep / 45, 3, 8) : bounded(sweep / 15, 3, 24);
    minimum = 3;
    if (sweep > 170) minimum = 6;
    if (std::fabs(sweep - 360) < 1e-5) minimum = 8;
    if (maximum < minimum) maximum = minimum;
  }
  const TDxfHeaderState &h = DxfHeader();
  const double span = std::max(std::fabs(h.extMaxX - h.extMinX), std::fabs(h.extMaxY - h.extMinY));
  // A span of 0 (no extents in the header) makes every arc as fine as the maximum allows.
  const double count = maximum * length / span;
  // A zero length over a zero span gives 0 / 0, which is NaN, so the minimum is used.
  if (std::isnan(count)) return minimum;
  if (count <= minimum) return minimum;
  if (count >= maximum) return maximum;
  return static_cast<std::int32_t>(std::trunc(count));
}

void DrawArc(std::int32_t layer, bool fromBlock, const TMatrix4 &matrix, double width, double thickness,
             bool extrusionIsObject, TVector3 extrusion, const TVector3 &centre, double radius,
             double startAngle, double endAngle) {
  // Angles within 1e-5 of each other draw nothing, rather than the full circle ArcSweep would
  // give.
  if (std::fabs(endAngle - startAngle) < 1e-5) return;
  const double sweep = ArcSweep(startAngle, endAngle);
  TMatrix4 M = EntityMatrix(fromBlock, matrix);
  // The cap keeps n + 1 points within TArcPoints.
  const int n = std::min(ArcSegmentCount(M, radius, sweep), MaxArcSegments);
  if (n < 2) return;
  const double step = sweep / n;
  if (extrusionIsObject) ObjectSystem(M, extrusion);
  // R moves the centre to the origin, rotates by one step about z and moves back, turning a point
  // one step about the centre.
  const TMatrix4 R = geometry::MatrixMultiplyAffine(
      geometry::MatrixMultiplyAffine(geometry::NegTranslationMatrix(centre), geometry::RotationMatrixZ(step)),
      geometry::TranslationMatrix(centre));
  const double a = geometry::DegreesToRadians(startAngle);
  const TVector3 up = Scale(extrusion, thickness);
  const TVector3 dir{std::cos(a), std::sin(a), 0};

  // Steps one ring of the given radius and writes it into world points.
  auto ring = [&](double r, TArcPoints &bottom, TArcPoints *top) {
    // Each ring starts on radius r at the start angle and is stepped by R in entity coordinates
    // before M maps it to world, so n steps give n + 1 points.
    TVector3 q = Add(centre, Scale(dir, r));
    for (int i = 0; i <= n; ++i) {
      if (i > 0) q = Tx(R, q);
      bottom[i] = Tx(M, q);
      if (top) (*top)[i] = Tx(M, Add(q, up));
    }
  };

  TArcPoints bottom, top;
  if (width <= WidthTolerance) {
    ring(radius, bottom, std::fabs(thickness) > ThicknessTolerance ? &top : nullptr);
    EmitCurve(layer, n, bottom, top, thickness, true);
    return;
  }
  const bool thick = std::fabs(thickness) > ThicknessTolerance;
  TArcPoints outer, outerTop;
  // A wide arc is the band between radius - width/2 and radius + width/2, filled only in plan view
  // with fill mode on.
  ring(radius - width / 2, bottom, thick ? &top : nullptr);
  ring(radius + width / 2, outer, thick ? &outerTop : nullptr);
  const bool fill = DxfCompiler().fillMode && DxfCompiler().planView;
  EmitWideCurve(layer, n, bottom, outer, top, outerTop, thickness, fill);
}

void DrawEllipse(std::int32_t layer, bool fromBlock, const TMatrix4 &matrix, double width, double thickness,
                 bool extrusionIsObject, TVector3 extrusion, const TVector3 &centre,
                 const TVector3 &majorAxis, double ratio, double startParameter, double endParameter) {
  // a is the semi-major length, and a zero or NaN length draws nothing.
  const double a =
      std::sqrt(majorAxis.x * majorAxis.x + majorAxis.y * majorAxis.y + majorAxis.z * majorAxis.z);
  if (!(a > 0)) return;
  const double b = ratio * a;
  // The orientation: the major axis taken in the object system of the extrusion.
  const TMatrix4 ocs = geometry::OcsMatrix(extrusion);
  const TVector3 ax{ocs.m[0][0], ocs.m[0][1], ocs.m[0][2]};
  const TVector3 ay{ocs.m[1][0], ocs.m[1][1], ocs.m[1][2]};
  const double axisX = majorAxis.x * ax.x + majorAxis.y * ax.y + majorAxis.z * ax.z;
  const double axisY = majorAxis.x * ay.x + majorAxis.y * ay.y + majorAxis.z * ay.z;
  const double theta = std::atan2(axisY, axisX);
  const double cosT = std::cos(theta), sinT = std::sin(theta);

  // Parameters are radians, converted to degrees for ArcSweep and ArcSegmentCount; equal
  // parameters give a full 360-degree sweep.
  const double sweep = ArcSweep(startParameter * geometry::RadToDeg, endParameter * geometry::RadToDeg);
  TMatrix4 M = EntityMatrix(fromBlock, matrix);
  // The semi-major length serves as the radius for the segment count.
  const int n = std::min(ArcSegmentCount(M, a, sweep), MaxArcSegments);
  if (n < 2) return;
  const double step = geometry::DegreesToRadians(sweep / n);
  if (extrusionIsObject) ObjectSystem(M, extrusion);
  const TVector3 up = Scale(extrusion, thickness);
  const bool thick = std::fabs(thickness) > ThicknessTolerance;

  auto ring = [&](double ra, double rb, TArcPoints &bottom, TArcPoints *top) {
    for (int i = 0; i <= n; ++i) {
      const double u = startParameter + i * step;
      // Takes the point at u on the axis-aligned ellipse, rotates it by theta and places it on the
      // object system's axes around the centre.
      const double lx = ra * std::cos(u), ly = rb * std::sin(u);
      const double rx = lx * cosT - ly * sinT, ry = lx * sinT + ly * cosT;
      const TVector3 q = Add(centre, Add(Scale(ax, rx), Scale(ay, ry)));
      bottom[i] = Tx(M, q);
      if (top) (*top)[i] = Tx(M, Add(q, up));
    }
  };

  TArcPoints bottom, top;
  if (width <= WidthTolerance) {
    ring(a, b, bottom, thick ? &top : nullptr);
    // Unlike an arc, a thin ellipse is written segment by segment rather than in three-segment
    // chains.
    EmitCurve(layer, n, bottom, top, thick ? thickness : 0, false);
    return;
  }
  TArcPoints outer, outerTop;
  // Both semi-axes shrink and grow by half the width to make the inner and outer rings.
  ring(a - width / 2, b - width / 2, bottom, thick ? &top : nullptr);
  ring(a + width / 2, b + width / 2, outer, thick ? &outerTop : nullptr);
  const bool fill = DxfCompiler().fillMode && DxfCompiler().planView;
  EmitWideCurve(layer, n, bottom, outer, top, outerTop, thickness, fill);
}

} // namespace fendrel::dxf
