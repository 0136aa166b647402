/*
 * Turns mouse drags into single-precision rotations for OpenGL. MATH_Trackball lifts both drag
 * points onto the trackball surface with MATH_ProjectToSphere. It takes the turning axis from
 * their cross product, or from a fixed axis chosen by mode, and the angle from their chord.
 * MATH_AxisAngleToQuat packs axis and angle into a quaternion, which MATH_QuatToMatrixF expands
 * into a matrix.
 */
#include "graphics/geometry/Trackball.h"

#include <algorithm>
#include <cmath>

namespace fendrel::geometry {

namespace {

// The sphere gives way to the hyperbolic sheet at 0.8/√2 ≈ 0.566 from the centre.
constexpr float TrackballRadius = 0.8f;

} // namespace

TMatrix4f MATH_IdentityMatrixF() {
  return TMatrix4f{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

TMatrix4f MATH_MatrixMultiplyF(const TMatrix4f &A, const TMatrix4f &B) { return MatrixProduct(A, B); }

TVector3f MATH_CrossNormalizedF(const TVector3f &A, const TVector3f &B) {
  TVector3f c{A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
  const float len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  if (len > 1e-8f) {
    c.x /= len;
    c.y /= len;
    c.z /= len;
  }
  return c;
}

TQuaternion MATH_AxisAngleToQuat(const TVector3f &axis, float phi) {
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(len > 0)) return TQuaternion{0, 0, 0, 1};
  // Dividing by len makes the quaternion unit for any axis length: axis (0, 0, 2) with phi = pi
  // gives (0, 0, 1, 0).
  const float s = std::sin(phi / 2) / len;
  return TQuaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(phi / 2)};
}

// The entries form a rotation only for a unit quaternion, such as MATH_AxisAngleToQuat returns.
TMatrix4f MATH_QuatToMatrixF(const TQuaternion &q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  TMatrix4f m = MATH_IdentityMatrixF();
  m.m[0][0] = 1 - 2 * (y * y + z * z);
  m.m[0][1] = 2 * (x * y - z * w);
  m.m[0][2] = 2 * (z * x + y * w);
  m.m[1][0] = 2 * (x * y + z * w);
  m.m[1][1] = 1 - 2 * (z * z + x * x);
  m.m[1][2] = 2 * (y * z - x * w);
  m.m[2][0] = 2 * (z * x - y * w);
  m.m[2][1] = 2 * (y * z + x * w);
  m.m[2][2] = 1 - 2 * (y * y + x * x);
  return m;
}

float MATH_ProjectToSphere(float x, float y, float r) {
  const float d = std::sqrt(x * x + y * y);
  // Both branches meet at d = r/√2 with height r/√2, so the surface has no step; d = 0 takes the
  // sphere branch and so never divides by zero.
  if (d < r * 0.7071067811865476f) return std::sqrt(r * r - d * d);
  const float t = r / 1.4142135623730951f;
  return t * t / d;
}

TQuaternion MATH_Trackball(int mode, float x1, float y1, float x2, float y2, const TVector3f &axis) {
  // Equal points return no rotation before a zero cross product can arise.
  if (x1 == x2 && y1 == y2) return TQuaternion{0, 0, 0, 1};
  const TVector3f s1{x1, y1, MATH_ProjectToSphere(x1, y1, TrackballRadius)};
  const TVector3f s2{x2, y2, MATH_ProjectToSphere(x2, y2, TrackballRadius)};
  TVector3f a = MATH_CrossNormalizedF(s2, s1);
  switch (mode) {
  case 0:
    a = x2 > x1 ? TVector3f{0, 0, -1} : TVector3f{0, 0, 1};
    break;
  case 1:
    a = y2 > y1 ? TVector3f{0, -1, 0} : TVector3f{0, 1, 0};
    break;
  case 2:
    a = y2 > y1 ? TVector3f{-1, 0, 0} : TVector3f{1, 0, 0};
    break;
  case 3:
    // With the default zero axis, mode 3 gives no rotation.
    a = y2 > y1 ? TVector3f{-axis.x, -axis.y, -axis.z} : axis;
    break;
  default:
    break;
  }
  // The angle comes from the surface chord in every mode: chord/1.6 (twice the radius) is the sine
  // of half the angle, clamped so asin stays defined. A chord of 0.8 gives 0.5, so phi = 2·pi/6,
  // which is 60 degrees.
  const float dx = s1.x - s2.x, dy = s1.y - s2.y, dz = s1.z - s2.z;
  const float t = std::clamp(std::sqrt(dx * dx + dy * dy + dz * dz) / 1.6f, -1.0f, 1.0f);
  return MATH_AxisAngleToQuat(a, 2 * std::asin(t));
}

} // namespace fendrel::geometry
