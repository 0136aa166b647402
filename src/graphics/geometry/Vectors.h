// Points, vectors, distances, angles and planes: the first geometry set, used by the 3-D
// scene, the luminaire instances, the photometry, the export and the host functions. The
// per-vertex routines are inline and allocate nothing.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <cmath>
#include <span>

namespace fendrel::geometry {

// (x, y, z, 1) x M.
inline void MATH_TransformPoint(const TMatrix4 &M, double x, double y, double z, double &X1, double &Y1,
                                double &Z1) {
  const double tx = x * M.m[0][0] + y * M.m[1][0] + z * M.m[2][0] + M.m[3][0];
  const double ty = x * M.m[0][1] + y * M.m[1][1] + z * M.m[2][1] + M.m[3][1];
  const double tz = x * M.m[0][2] + y * M.m[1][2] + z * M.m[2][2] + M.m[3][2];
  X1 = tx;
  Y1 = ty;
  Z1 = tz;
}

inline TVector3 MATH_TransformPointRec(const TVector3 &P, const TMatrix4 &M) {
  TVector3 r;
  MATH_TransformPoint(M, P.x, P.y, P.z, r.x, r.y, r.z);
  return r;
}

inline double MATH_Length(const TVector3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline double MATH_DotVec(const TVector3 &a, const TVector3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double MATH_Dot(double x1, double y1, double z1, double x2, double y2, double z2) {
  return x1 * x2 + y1 * y2 + z1 * z2;
}

inline void MATH_AddVector(TVector3 &a, const TVector3 &b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
}

// Divides by the length; a vector of length 1e-8 or less stays as it is.
inline void MATH_Normalize(TVector3 &v) {
  const double len = MATH_Length(v);
  if (len <= 1e-8) return;
  v.x /= len;
  v.y /= len;
  v.z /= len;
}

// False and unchanged when the squared length is below 1e-12.
bool MATH_NormalizeXYZ(double &x, double &y, double &z);

TVector3 MATH_CrossNormalized(const TVector3 &a, const TVector3 &b);

// 0 when the squared distance is below 1e-8.
double MATH_Distance2D(double x1, double y1, double x2, double y2);

inline double MATH_DistanceSq3D(const TVector3 &p1, const TVector3 &p2) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  return dx * dx + dy * dy + dz * dz;
}

inline double MATH_Distance3D(const TVector3 &p1, const TVector3 &p2) {
  return std::sqrt(MATH_DistanceSq3D(p1, p2));
}

// Unit vector from p1 to p2; false and d unchanged when the squared distance is below 1e-8.
bool MATH_DirectionCosines(const TVector3 &p1, const TVector3 &p2, TVector3 &d);
// (p2 - p1) / L; false and d unchanged when L is below 1e-8.
bool MATH_DirectionCosinesLen(const TVector3 &p1, const TVector3 &p2, double L, TVector3 &d);

// Arccosine in radians that never fails: arguments beyond ±1 give 0 or pi, near 0 gives pi/2.
double MATH_arcos(double x);
// The angle between two unit vectors.
double MATH_AngleBetween(double ux, double uy, double uz, double vx, double vy, double vz);
// The angle u between two unit vectors, or 2·pi - u when point lies on the negative side of
// plane: the result lies in [0, 2·pi).
double MATH_SignedAngleBetween(const TVector3 &point, const TVector3 &u, const TVector3 &v,
                               const TPlane &plane);

// Degrees into [0, 360).
double MATH_NormalizeAngle(double degrees);
// Degrees into [0, 360]; a value within 1e-8 of 360 becomes 0.
void MATH_NormalizeAngleVar(double &degrees);
// Integer degrees into [0, 360), 360 becoming 0.
void MATH_NormalizeAngleInt(int &degrees);
// Adds 360 while below Min, then subtracts 360 while above Max (a range narrower than 360
// can leave the angle below Min).
void MATH_AngleIntoRange(double &angle, double Min, double Max);

// 0 when |A·x + B·y + C·z + D| < 1e-8, else 1 or -1 by its sign.
inline int MATH_PlaneSide(double x, double y, double z, const TPlane &p) {
  const double v = p.a * x + p.b * y + p.c * z + p.d;
  if (std::fabs(v) < 1e-8) return 0;
  return v >= 0 ? 1 : -1;
}
// 1.0 or -1.0 by the sign of the plane value when its magnitude reaches t, else 0.0.
double MATH_PlaneSideTol(double t, double x, double y, double z, const TPlane &p);

// The plane through P with normal N; always true.
bool MATH_PlaneFromNormal(const TVector3 &P, const TVector3 &N, TPlane &plane);
// The plane through three points, normalised when the normal is longer than 1e-8 (also when
// the result is false); false when all four coefficients are below 1e-8.
bool MATH_PlaneFrom3Points(const TVector3 &P1, const TVector3 &P2, const TVector3 &P3, TPlane &plane);
// Newell's plane through the centroid of a polygon; false (plane untouched) when the normal
// is shorter than 1e-50.
bool MATH_PolygonPlane(std::span<const TVector3> points, TPlane &plane);
// True when P lies within 1e-4 of a corner or the edges subtend 2·pi at P within 1e-5.
bool MATH_PointInQuad(const TVector3 &P1, const TVector3 &P2, const TVector3 &P3, const TVector3 &P4,
                      const TVector3 &P);

} // namespace fendrel::geometry
