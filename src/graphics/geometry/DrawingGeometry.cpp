/*
 * Geometry helpers for the DXF compiler: quadrant and full-circle angles built on a clamped
 * arctangent, conversion of a polyline bulge into the centre, radius and angles of an arc, the
 * arbitrary-axis rule that turns an extrusion vector into an OCS matrix, and the insert matrix
 * built from that rule. Angles are radians except in the rotation and insert matrices, which take
 * degrees. The remaining functions wrap the MATH_ vector and matrix routines.
 */
#include "graphics/geometry/DrawingGeometry.h"

#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"

#include <cmath>

namespace fendrel::geometry {

// The result is the arctangent of |x|, so it lies in [0, π/2]; magnitudes of 9999999 or more give
// π/2 directly, and callers add the sign through quadrants.
double SafeArcTan(double x) {
  const double a = std::fabs(x);
  if (a >= 9999999) return Pi / 2;
  return std::atan(a);
}

// The angle is measured from the +y axis to the direction, in [0, π] whichever side dx is on, and
// quadrants are numbered counter-clockwise from (+,+). For example, (0,0)→(1,-1) gives quadrant 4
// and π − π/4 = 3π/4.
double QuadrantAngle(double x1, double y1, double x2, double y2, int &quadrant) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (dx >= 0)
    quadrant = dy >= 0 ? 1 : 4;
  else
    quadrant = dy >= 0 ? 2 : 3;
  if (std::fabs(dx) < 1e-7) return dy >= 0 ? 0 : Pi;
  if (std::fabs(dy) < 1e-7) return Pi / 2;
  return dy >= 0 ? SafeArcTan(dx / dy) : Pi - SafeArcTan(dx / dy);
}

// The angle runs counter-clockwise from +x and lies in [0, 2π). For example, (0,0)→(1,-1) gives a
// = π/4, and with dx ≥ 0 and dy < 0 the result is 7π/4.
double AngleOfPoints(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (std::fabs(dx) < 1e-5) return dy >= 0 ? Pi / 2 : 3 * Pi / 2;
  if (std::fabs(dy) < 1e-5) return dx >= 0 ? 0 : Pi;
  const double a = SafeArcTan(dy / dx);
  if (dx >= 0) return dy >= 0 ? a : 2 * Pi - a;
  return dy >= 0 ? Pi - a : Pi + a;
}

bool BulgeToArc(double x1, double y1, double x2, double y2, double bulge, double &centreX, double &centreY,
                double &radius, double &startAngle, double &endAngle) {
  // The negated comparison also rejects a NaN bulge.
  if (!(std::fabs(bulge) >= 1e-7)) return false;
  int q;
  const double g = QuadrantAngle(x1, y1, x2, y2, q);
  // L is the chord length. A chord with g near 0 or π is vertical, so |dy| is used there to avoid
  // dividing by sin g ≈ 0.
  const double L =
      (g <= 1e-7 || g >= DegreesToRadians(179.999)) ? std::fabs(y2 - y1) : std::fabs((x2 - x1) / std::sin(g));
  // theta is the arc's included angle and r the base angle of the isosceles triangle formed by the
  // chord and the two radii.
  const double theta = 4 * SafeArcTan(bulge);
  const double r = (Pi - theta) / 2;
  double cx, cy, R;
  if (bulge >= 0.99999 || bulge <= -0.99999) {
    cx = (x1 + x2) / 2;
    cy = (y1 + y2) / 2;
    R = L / 2;
  } else {
    // This is the law of sines. For example, bulge 0.4142 gives theta = π/2 and r = π/4, so R =
    // L·0.7071.
    R = L * std::sin(r) / std::sin(theta);
    const bool rightHalf = q == 1 || q == 4;
    double B;
    if (bulge >= 0)
      B = rightHalf ? g - r : g + r;
    else
      B = rightHalf ? g + r : g - r;
    // A negative bearing is reflected, and the quadrant is mirrored left to right to match.
    if (B < 0) {
      B = -B;
      q = q == 1 ? 2 : q == 2 ? 1 : q == 3 ? 4 : 3;
    }
    const double s = (q == 1 || q == 4) ? 1.0 : -1.0;
    cx = x1 + s * R * std::sin(B);
    cy = y1 + R * std::cos(B);
  }
  const double a2 = AngleOfPoints(cx, cy, x2, y2);
  const double a1 = AngleOfPoints(cx, cy, x1, y1);
  centreX = cx;
  centreY = cy;
  radius = R;
  // For a negative bulge the two angles are swapped, so the arc still runs counter-clockwise from
  // startAngle to endAngle.
  startAngle = bulge >= 0 ? a1 : a2;
  endAngle = bulge >= 0 ? a2 : a1;
  return true;
}

double PointDistance(const TVector3 &p1, const TVector3 &p2) {
  const double sq = MATH_DistanceSq3D(p1, p2);
  // A squared distance below 1e-7, which is a distance below about 3.2e-4, counts as 0.
  return sq < 1e-7 ? 0.0 : std::sqrt(sq);
}

bool IsDefaultExtrusion(const TVector3 &e) {
  return std::fabs(e.x) <= 1e-5 && std::fabs(e.y) <= 1e-5 && std::fabs(e.z - 1) <= 1e-5;
}

TMatrix4 MatrixMultiply(const TMatrix4 &A, const TMatrix4 &B) { return MATH_MatrixMultiply(A, B); }

TMatrix4 MatrixMultiplyAffine(const TMatrix4 &A, const TMatrix4 &B) { return AffineMatrixProduct(A, B); }

void NormalizeVector(TVector3 &v) {
  const double len = MATH_Length(v);
  // A vector of length 1e-5 or less is left as it is, not zeroed.
  if (len <= 1e-5) return;
  v.x /= len;
  v.y /= len;
  v.z /= len;
}

TVector3 CrossProductNormalized(const TVector3 &A, const TVector3 &B) {
  TVector3 c{A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
  NormalizeVector(c);
  return c;
}

void ArbitraryAxis(const TVector3 &N, TVector3 &Ax, TVector3 &Ay) {
  // This is the DXF arbitrary-axis rule: when N lies within 1/64 of the Z axis in x and y, world Y
  // is crossed with N; otherwise world Z is used.
  const TVector3 W =
      (std::fabs(N.x) < 0.015625 && std::fabs(N.y) < 0.015625) ? TVector3{0, 1, 0} : TVector3{0, 0, 1};
  Ax = CrossProductNormalized(W, N);
  Ay = CrossProductNormalized(N, Ax);
}

TMatrix4 AxesToMatrix(const TVector3 &R0, const TVector3 &R1, const TVector3 &R2) {
  return TMatrix4{{{R0.x, R0.y, R0.z, 0}, {R1.x, R1.y, R1.z, 0}, {R2.x, R2.y, R2.z, 0}, {0, 0, 0, 1}}};
}

TMatrix4 OcsMatrix(const TVector3 &N) {
  TVector3 Ax, Ay;
  ArbitraryAxis(N, Ax, Ay);
  return AxesToMatrix(Ax, Ay, N);
}

TMatrix4 RotationMatrixZ(double degrees) { return MATH_RotationZ(degrees); }
TMatrix4 RotationMatrixY(double degrees) { return MATH_RotationY(degrees); }
TMatrix4 RotationMatrixX(double degrees) { return MATH_RotationX(degrees); }
TMatrix4 ScaleMatrix(double sx, double sy, double sz) { return MATH_ScaleMatrix(sx, sy, sz); }
TMatrix4 TranslationMatrix(const TVector3 &T) { return MATH_TranslationMatrix(T); }
TMatrix4 NegTranslationMatrix(const TVector3 &T) { return MATH_TranslateNegMatrix(T); }

TMatrix4 InsertMatrix(const TVector3 &base, const TVector3 &insertion, const TVector3 &extrusion,
                      double angleDegrees, double sx, double sy, double sz) {
  // The insertion point is taken into OCS coordinates through O before its translation is built.
  const TMatrix4 O = OcsMatrix(extrusion);
  const TVector3 I = MATH_TransformPointRec(insertion, O);
  // The result is NegTranslation(base) × Scale × RotationZ × O × Translation(I), with each step
  // multiplied from the left.
  TMatrix4 m = MatrixMultiplyAffine(O, TranslationMatrix(I));
  m = MatrixMultiplyAffine(RotationMatrixZ(angleDegrees), m);
  m = MatrixMultiplyAffine(ScaleMatrix(sx, sy, sz), m);
  return MatrixMultiplyAffine(NegTranslationMatrix(base), m);
}

} // namespace fendrel::geometry
