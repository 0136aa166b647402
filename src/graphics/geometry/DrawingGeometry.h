// The second geometry set, made for the DXF compiler: plane angles and arcs of 2-D entities,
// polyline bulges, the object coordinate system of an extrusion vector and the matrix of a
// block insertion. Some operations repeat those of Vectors.h and Matrices.h with their own
// tolerances and without the identity short cut; each caller uses the set its rules name.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>

namespace fendrel::geometry {

inline constexpr TMatrix4 IdentityMatrix4D = IdentityMatrix4;

inline double DegreesToRadians(double degrees) { return degrees * 0.017453292519943295; }

// arctan(|x|); pi/2 when |x| reaches 9999999.
double SafeArcTan(double x);

// Angle in [0, pi] between the segment and +Y, and the segment's quadrant 1..4.
double QuadrantAngle(double x1, double y1, double x2, double y2, int &quadrant);

// Direction from point 1 to point 2, counter-clockwise from +X, in [0, 2·pi).
double AngleOfPoints(double x1, double y1, double x2, double y2);

// The arc of a polyline segment from P1 to P2 whose bulge is the tangent of a quarter of the
// included angle (positive: counter-clockwise). The arc runs counter-clockwise from
// startAngle to endAngle (radians). False, and nothing written, for a straight segment
// (|bulge| < 1e-7); bulges of magnitude 0.99999 or more give the half circle on the chord.
bool BulgeToArc(double x1, double y1, double x2, double y2, double bulge, double &centreX, double &centreY,
                double &radius, double &startAngle, double &endAngle);

// 0 when the squared distance is below 1e-7.
double PointDistance(const TVector3 &p1, const TVector3 &p2);

// The DXF default extrusion (0, 0, 1) within 1e-5.
bool IsDefaultExtrusion(const TVector3 &extrusion);

// The plan-view test of the compiler on the first angle (radians) of its drawing view.
inline bool ViewAngleIsZero(double firstAngle) { return firstAngle < 1e-5 && firstAngle > -1e-5; }

// (x, y, z, 1) x M; the compiler's per-vertex transforms.
inline void TransformXYZ(const TMatrix4 &M, double x, double y, double z, double &X, double &Y, double &Z) {
  const double tx = x * M.m[0][0] + y * M.m[1][0] + z * M.m[2][0] + M.m[3][0];
  const double ty = x * M.m[0][1] + y * M.m[1][1] + z * M.m[2][1] + M.m[3][1];
  const double tz = x * M.m[0][2] + y * M.m[1][2] + z * M.m[2][2] + M.m[3][2];
  X = tx;
  Y = ty;
  Z = tz;
}

inline std::array<double, 3> TransformPointArr(const TMatrix4 &M, double x, double y, double z) {
  std::array<double, 3> r;
  TransformXYZ(M, x, y, z, r[0], r[1], r[2]);
  return r;
}

TMatrix4 MatrixMultiply(const TMatrix4 &A, const TMatrix4 &B);
// Affine product without the identity short cut.
TMatrix4 MatrixMultiplyAffine(const TMatrix4 &A, const TMatrix4 &B);

// Divides by the length; unchanged when the length is 1e-5 or less.
void NormalizeVector(TVector3 &v);
TVector3 CrossProductNormalized(const TVector3 &A, const TVector3 &B);

// The DXF arbitrary-axis algorithm: the x and y axes of the object coordinate system of N.
void ArbitraryAxis(const TVector3 &N, TVector3 &Ax, TVector3 &Ay);
// Rows R0, R1, R2 and (0, 0, 0, 1).
TMatrix4 AxesToMatrix(const TVector3 &R0, const TVector3 &R1, const TVector3 &R2);
// Object coordinate system of an extrusion vector (N enters unnormalised).
TMatrix4 OcsMatrix(const TVector3 &N);

TMatrix4 RotationMatrixZ(double degrees);
TMatrix4 RotationMatrixY(double degrees);
TMatrix4 RotationMatrixX(double degrees);
TMatrix4 ScaleMatrix(double sx, double sy, double sz);
TMatrix4 TranslationMatrix(const TVector3 &T);
TMatrix4 NegTranslationMatrix(const TVector3 &T);

// Block insertion: T(-base) x S x Rz(angle in degrees) x OCS(N) x T(insertion point taken in
// the object coordinate system). A point of the block definition times it gives world
// coordinates.
TMatrix4 InsertMatrix(const TVector3 &base, const TVector3 &insertion, const TVector3 &extrusion,
                      double angleDegrees, double sx, double sy, double sz);

} // namespace fendrel::geometry
