/*
 * Vector arithmetic, distances, a tolerant arccosine, angle reduction in degrees and plane
 * construction for the first geometry set. Each routine keeps its own tolerance. The planes built
 * here are read back through MATH_PlaneSide and MATH_PlaneSideTol. MATH_arcos underlies the angle
 * routines, MATH_PointInQuad and the view matrix of Matrices.cpp.
 */
#include "graphics/geometry/Vectors.h"

namespace fendrel::geometry {

bool MATH_NormalizeXYZ(double &x, double &y, double &z) {
  const double sq = x * x + y * y + z * z;
  if (sq < 1e-12) return false;
  const double f = 1.0 / std::sqrt(sq);
  x *= f;
  y *= f;
  z *= f;
  return true;
}

TVector3 MATH_CrossNormalized(const TVector3 &a, const TVector3 &b) {
  TVector3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  MATH_Normalize(c);
  return c;
}

double MATH_Distance2D(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  // The bound is on the squared distance, so any distance below 1e-4 counts as 0.
  const double sq = dx * dx + dy * dy;
  return sq < 1e-8 ? 0.0 : std::sqrt(sq);
}

bool MATH_DirectionCosines(const TVector3 &p1, const TVector3 &p2, TVector3 &d) {
  const double sq = MATH_DistanceSq3D(p1, p2);
  if (sq < 1e-8) return false;
  const double len = std::sqrt(sq);
  d = {(p2.x - p1.x) / len, (p2.y - p1.y) / len, (p2.z - p1.z) / len};
  return true;
}

bool MATH_DirectionCosinesLen(const TVector3 &p1, const TVector3 &p2, double L, TVector3 &d) {
  // L is used as given and is not checked against the points' actual distance.
  if (L < 1e-8) return false;
  d = {(p2.x - p1.x) / L, (p2.y - p1.y) / L, (p2.z - p1.z) / L};
  return true;
}

double MATH_arcos(double x) {
  const double a = std::fabs(x);
  double base;
  // For 0 < |x| < 1, atan(sqrt(1/x² - 1)) equals acos(|x|): x = 0.5 gives atan(√3) = pi/3, and
  // -0.5 gives pi - pi/3 = 2·pi/3.
  if (a > 1 || std::fabs(a - 1) < 1e-8)
    base = 0;
  else if (a < 1e-8)
    base = Pi / 2;
  else
    base = std::atan(std::sqrt(1 / (x * x) - 1));
  return x >= 0 ? base : Pi - base;
}

double MATH_AngleBetween(double ux, double uy, double uz, double vx, double vy, double vz) {
  // The dot product is not clamped; MATH_arcos absorbs values slightly beyond ±1.
  return MATH_arcos(MATH_Dot(ux, uy, uz, vx, vy, vz));
}

double MATH_SignedAngleBetween(const TVector3 &point, const TVector3 &u, const TVector3 &v,
                               const TPlane &plane) {
  const double angle = MATH_arcos(MATH_DotVec(u, v));
  // A point on the plane (side 0) keeps the unsigned angle.
  if (MATH_PlaneSide(point.x, point.y, point.z, plane) == -1) return 2 * Pi - angle;
  return angle;
}

namespace {

// Steps of 360 cannot move a NaN or a huge value; those are reduced at once (exactly).
bool ReduceHugeAngle(double &degrees) {
  if (!std::isfinite(degrees)) return false;
  // fmod keeps the sign, which leaves a value within (-360, 360) for the loops of the callers.
  if (std::fabs(degrees) > 1e9) degrees = std::fmod(degrees, 360.0);
  return true;
}

} // namespace

double MATH_NormalizeAngle(double degrees) {
  if (!ReduceHugeAngle(degrees)) return degrees;
  // Example: -30 becomes 330 and 720 becomes 0; a non-finite value is returned unchanged.
  while (degrees >= 360)
    degrees -= 360;
  while (degrees < 0)
    degrees += 360;
  return degrees;
}

void MATH_NormalizeAngleVar(double &degrees) {
  MATH_AngleIntoRange(degrees, 0, 360); // leaves a NaN or an infinity as it is
  // AngleIntoRange leaves exactly 360 in place (720 also stops at 360), and this line turns it
  // into 0.
  if (std::fabs(degrees - 360) < 1e-8) degrees = 0;
}

void MATH_NormalizeAngleInt(int &degrees) {
  // % keeps the sign of the dividend: -30 % 360 is -30, which the next line moves to 330.
  degrees %= 360;
  if (degrees < 0) degrees += 360;
}

void MATH_AngleIntoRange(double &angle, double Min, double Max) {
  // An infinite Min would keep the first loop running forever, so such bounds leave the angle
  // untouched.
  if (!std::isfinite(Min) || !std::isfinite(Max) || std::fabs(Min) > 1e9 || std::fabs(Max) > 1e9) return;
  if (!ReduceHugeAngle(angle)) return;
  while (angle < Min)
    angle += 360;
  while (angle > Max)
    angle -= 360;
}

double MATH_PlaneSideTol(double t, double x, double y, double z, const TPlane &p) {
  const double v = p.a * x + p.b * y + p.c * z + p.d;
  // A value whose magnitude equals t counts as a side, not as 0.
  if (std::fabs(v) >= t) return v >= 0 ? 1.0 : -1.0;
  return 0.0;
}

bool MATH_PlaneFromNormal(const TVector3 &P, const TVector3 &N, TPlane &plane) {
  // N is not normalised, so plane values scale with its length.
  plane = {N.x, N.y, N.z, -MATH_DotVec(N, P)};
  return true;
}

bool MATH_PlaneFrom3Points(const TVector3 &P1, const TVector3 &P2, const TVector3 &P3, TPlane &plane) {
  const TVector3 u{P2.x - P1.x, P2.y - P1.y, P2.z - P1.z};
  const TVector3 v{P3.x - P1.x, P3.y - P1.y, P3.z - P1.z};
  const TVector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  double a = n.x, b = n.y, c = n.z, d = -MATH_DotVec(n, P1);
  // The test runs on the raw coefficients, before the division below.
  const bool ok = !(std::fabs(a) < 1e-8 && std::fabs(b) < 1e-8 && std::fabs(c) < 1e-8 && std::fabs(d) < 1e-8);
  const double len = MATH_Length(n);
  if (len > 1e-8) {
    a /= len;
    b /= len;
    c /= len;
    d /= len;
  }
  plane = {a, b, c, d};
  return ok;
}

bool MATH_PolygonPlane(std::span<const TVector3> points, TPlane &plane) {
  const std::size_t n = points.size();
  TVector3 N, S;
  for (std::size_t i = 0; i < n; ++i) {
    const TVector3 &pi = points[i];
    const TVector3 &pj = points[(i + 1) % n];
    // Newell's sums. For the square (0,0,0), (1,0,0), (1,1,0), (0,1,0), only i = 2 adds to N.z,
    // which gives (0, 0, 2) and the plane (0, 0, 1, 0): counter-clockwise order seen from +Z gives
    // +Z.
    N.x += (pi.y - pj.y) * (pi.z + pj.z);
    N.y += (pi.z - pj.z) * (pi.x + pj.x);
    N.z += (pi.x - pj.x) * (pi.y + pj.y);
    MATH_AddVector(S, pi);
  }
  const double L = MATH_Length(N);
  // An empty span ends here with L = 0, and the loop never reaches the modulo; the negated form
  // also refuses NaN.
  if (!(L >= 1e-50)) return false;
  // S/n is the centroid, so d is -centroid·N/L.
  plane = {N.x / L, N.y / L, N.z / L, -MATH_DotVec(S, N) / (static_cast<double>(n) * L)};
  return true;
}

bool MATH_PointInQuad(const TVector3 &P1, const TVector3 &P2, const TVector3 &P3, const TVector3 &P4,
                      const TVector3 &P) {
  const TVector3 *corner[4] = {&P1, &P2, &P3, &P4};
  double d[4];
  for (int i = 0; i < 4; ++i) {
    d[i] = MATH_Distance3D(P, *corner[i]);
    // Returning here also keeps the law-of-cosines divisions below away from a zero distance.
    if (d[i] < 1e-4) return true;
  }
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const double edgeSq = MATH_DistanceSq3D(*corner[i], *corner[j]);
    // The law of cosines gives the angle each edge subtends at P. For a convex quad, a point in
    // its plane that is inside or on an edge gives a total of 2·pi, and a point outside gives
    // less.
    sum += MATH_arcos((d[i] * d[i] + d[j] * d[j] - edgeSq) / (2 * d[i] * d[j]));
  }
  return std::fabs(sum - 2 * Pi) < 1e-5;
}

} // namespace fendrel::geometry
