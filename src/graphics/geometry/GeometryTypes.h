// The geometry types shared by the drawing kernel, the DXF compiler, the 3-D scene, the
// luminaire instances and the export: points, row-vector matrices (p' = p x M, translation in
// the fourth row), their single-precision forms for OpenGL, the trackball quaternion and
// planes.
#pragma once

#include <cstring>

namespace fendrel::geometry {

struct TVector3 {
  double x = 0, y = 0, z = 0;
  bool operator==(const TVector3 &) const = default;
};

// Single-precision vector of the trackball.
struct TVector3f {
  float x = 0, y = 0, z = 0;
};

// m[row][col]; points are row vectors multiplied from the left, so A x B applies A first.
struct TMatrix4 {
  double m[4][4];
};
static_assert(sizeof(TMatrix4) == 128);

// The same entries as Single values in the same order: the order OpenGL's matrix functions
// take (translation in elements 12 to 14), so it is handed to them unchanged.
struct TMatrix4f {
  float m[4][4];
};
static_assert(sizeof(TMatrix4f) == 64);

// The full row-vector product a·b of two 4x4 matrices, in double or single precision.
template <class M> inline M MatrixProduct(const M &A, const M &B) {
  const auto &a = A.m;
  const auto &b = B.m;
  M c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      c.m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  return c;
}

// The product of two affine matrices (fourth column 0, 0, 0, w): the rotation block and the
// translation row only.
inline TMatrix4 AffineMatrixProduct(const TMatrix4 &A, const TMatrix4 &B) {
  const auto &a = A.m;
  const auto &b = B.m;
  TMatrix4 c;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      c.m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    c.m[i][3] = 0;
  }
  for (int j = 0; j < 3; ++j)
    c.m[3][j] = a[3][0] * b[0][j] + a[3][1] * b[1][j] + a[3][2] * b[2][j] + a[3][3] * b[3][j];
  c.m[3][3] = a[3][3] * b[3][3];
  return c;
}

// w is the scalar part.
struct TQuaternion {
  float x = 0, y = 0, z = 0, w = 1;
};

// A·x + B·y + C·z + D = 0; (A, B, C) is the normal.
struct TPlane {
  double a = 0, b = 0, c = 0, d = 0;
};

inline constexpr TMatrix4 IdentityMatrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The short cuts compare with the identity byte for byte: a matrix that is the identity only
// within rounding (or holds a negative zero) does not count.
inline bool IsExactIdentity(const TMatrix4 &m) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): byte for byte on purpose, as said above.
  return std::memcmp(&m, &IdentityMatrix4, sizeof(TMatrix4)) == 0;
}

inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
inline constexpr double Pi = 3.141592653589793;

} // namespace fendrel::geometry
