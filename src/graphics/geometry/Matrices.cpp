/*
 * Builds and takes apart the double-precision row-vector matrices of the first geometry set. The
 * radian rotation builders in the anonymous namespace serve both the degree-based public builders
 * and the view matrix. MATH_EulerMatrix chains them as X, then Y, then Z. MATH_MatrixToEuler
 * inverts that chain and, when asked to check, rebuilds the matrix through MATH_EulerMatrix and
 * compares it with MATH_RotationDistance. The view matrix relies on the plane and arccosine
 * helpers of Vectors.h, and the inverse overwrites its argument.
 */
#include "graphics/geometry/Matrices.h"

#include "graphics/geometry/Vectors.h"

#include <cmath>
#include <utility>

namespace fendrel::geometry {

namespace {

// Row-vector form: (1, 0, 0) times RotZRad(pi/2) gives (0, 1, 0), so positive angles turn X
// towards Y.
TMatrix4 RotZRad(double a) {
  TMatrix4 r = IdentityMatrix4;
  const double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// (0, 0, 1) times RotYRad(pi/2) gives (1, 0, 0), so positive angles turn Z towards X; RotXRad
// likewise turns Y towards Z.
TMatrix4 RotYRad(double a) {
  TMatrix4 r = IdentityMatrix4;
  const double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

TMatrix4 RotXRad(double a) {
  TMatrix4 r = IdentityMatrix4;
  const double c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

} // namespace

TMatrix4 MATH_MatrixMultiply(const TMatrix4 &A, const TMatrix4 &B) { return MatrixProduct(A, B); }

TMatrix4 MATH_MatrixMultiplyAffine(const TMatrix4 &A, const TMatrix4 &B) {
  // Because the test is byte for byte, a matrix that equals the identity only within rounding goes
  // through the affine product, which writes 0 into the top three entries of the fourth column.
  if (IsExactIdentity(A)) return B;
  if (IsExactIdentity(B)) return A;
  return AffineMatrixProduct(A, B);
}

TMatrix4 MATH_RotationZ(double degrees) { return RotZRad(degrees * DegToRad); }
TMatrix4 MATH_RotationY(double degrees) { return RotYRad(degrees * DegToRad); }
TMatrix4 MATH_RotationX(double degrees) { return RotXRad(degrees * DegToRad); }

TMatrix4 MATH_EulerMatrix(double ax, double ay, double az) {
  // The first product takes the identity short cut and yields RotX itself, so a row vector is
  // turned about X first, then Y, then Z.
  TMatrix4 m = MATH_MatrixMultiplyAffine(IdentityMatrix4, MATH_RotationX(ax));
  m = MATH_MatrixMultiplyAffine(m, MATH_RotationY(ay));
  return MATH_MatrixMultiplyAffine(m, MATH_RotationZ(az));
}

TMatrix4 MATH_ScaleMatrix(double sx, double sy, double sz) {
  TMatrix4 r = IdentityMatrix4;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  return r;
}

TMatrix4 MATH_TranslationMatrix(const TVector3 &T) {
  TMatrix4 r = IdentityMatrix4;
  r.m[3][0] = T.x;
  r.m[3][1] = T.y;
  r.m[3][2] = T.z;
  return r;
}

TMatrix4 MATH_TranslateNegMatrix(const TVector3 &T) {
  TMatrix4 r = IdentityMatrix4;
  r.m[3][0] = -T.x;
  r.m[3][1] = -T.y;
  r.m[3][2] = -T.z;
  return r;
}

// Frobenius norm of the difference, with the translation row ignored; the identity against
// MATH_RotationZ(180) gives sqrt(2² + 2²) ≈ 2.83.
double MATH_RotationDistance(const TMatrix4 &A, const TMatrix4 &B) {
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double d = A.m[i][j] - B.m[i][j];
      sum += d * d;
    }
  return std::sqrt(sum);
}

TMatrix4 MATH_ViewMatrix(double roll, const TVector3 &P1, const TVector3 &P2, const TVector3 &P3) {
  TPlane p;
  // The normal is P2 x P1, normalised unless shorter than 1e-8; when P3 lies on the plane (side 0)
  // it is left unflipped.
  MATH_PlaneFrom3Points(TVector3{}, P2, P1, p);
  if (MATH_PlaneSide(P3.x, P3.y, P3.z, p) == -1) p = {-p.a, -p.b, -p.c, -p.d};
  // az is the normal's azimuth in (-pi/2, 3·pi/2]: atan gives (-pi/2, pi/2), and pi is added when
  // the x component is negative. el is its angle from +Z.
  double az;
  if (std::fabs(p.a) < 1e-8)
    az = p.b >= 0 ? Pi / 2 : 3 * Pi / 2;
  else if (p.a > 0)
    az = std::atan(p.b / p.a);
  else
    az = std::atan(p.b / p.a) + Pi;
  const double el = MATH_arcos(p.c);
  // RotZ(-az) then RotY(-el) carry the normal onto +Z, roll turns about Z, and the last two
  // factors carry it back. For the normal (0, 0, 1), az is pi/2 and el is 0, so the product
  // reduces to RotZ(roll).
  TMatrix4 m = MATH_MatrixMultiply(RotZRad(-az), RotYRad(-el));
  m = MATH_MatrixMultiply(m, RotZRad(roll));
  m = MATH_MatrixMultiply(m, RotYRad(el));
  return MATH_MatrixMultiply(m, RotZRad(az));
}

bool MATH_InvertMatrix(TMatrix4 &M) {
  if (IsExactIdentity(M)) return true;
  auto &a = M.m;
  // p records the row swaps; row swaps of the input become column swaps of the inverse, which the
  // final loop undoes.
  int p[4] = {0, 1, 2, 3};
  for (int k = 0; k < 4; ++k) {
    int e = k;
    // The pivot is the largest magnitude in column k from row k down; the 1e-13 bound is absolute
    // and does not scale with the matrix.
    double largest = std::fabs(a[k][k]);
    for (int r = k + 1; r < 4; ++r)
      if (std::fabs(a[r][k]) > largest) {
        largest = std::fabs(a[r][k]);
        e = r;
      }
    // Written this way round so that a NaN pivot fails too.
    if (!(largest >= 1e-13)) return false;
    if (e > k) {
      for (int h = 0; h < 4; ++h)
        std::swap(a[k][h], a[e][h]);
      std::swap(p[k], p[e]);
    }
    // Each step replaces the pivot by its reciprocal, scales its column, eliminates every other
    // entry and scales the pivot row by -q, so the inverse builds up in the same storage.
    const double q = 1.0 / a[k][k];
    for (int r = 0; r < 4; ++r)
      a[r][k] *= q;
    a[k][k] = q;
    for (int h = 0; h < 4; ++h) {
      if (h == k) continue;
      for (int r = 0; r < 4; ++r)
        if (r != k) a[r][h] -= a[r][k] * a[k][h];
    }
    for (int h = 0; h < 4; ++h)
      if (h != k) a[k][h] = -q * a[k][h];
  }
  // Moves column h back to position p[h].
  for (int r = 0; r < 4; ++r) {
    double row[4];
    for (int h = 0; h < 4; ++h)
      row[p[h]] = a[r][h];
    for (int h = 0; h < 4; ++h)
      a[r][h] = row[h];
  }
  return true;
}

void MATH_MatrixToEuler(const TMatrix4 &M, bool check, double &ax, double &ay, double &az) {
  const auto &m = M.m;
  ax = ay = az = 0;
  // The platform's arcsine fails outside [-1, 1]; such a matrix gives no angles.
  if (!(m[0][2] >= -1 && m[0][2] <= 1)) return;
  // For RotX·RotY·RotZ the first row is (cy·cz, cy·sz, -sy), so y lies in [-pi/2, pi/2] and cos y
  // is never negative; dividing by c leaves the atan2 quadrants unchanged.
  double x, y = -std::asin(m[0][2]), z;
  const double c = std::cos(y);
  // When |cos y| is 0.005 or less, the X and Z turns share one axis, so x is fixed at 0 and z is
  // read from row 1 alone.
  if (std::fabs(c) <= 0.005) {
    x = 0;
    z = std::atan2(m[1][0], m[1][1]);
  } else {
    x = std::atan2(m[1][2] / c, m[2][2] / c);
    z = std::atan2(m[0][1] / c, m[0][0] / c);
  }
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  if (check) {
    // MATH_EulerMatrix takes degrees; the replacement z is not tested again.
    const TMatrix4 r = MATH_EulerMatrix(x * RadToDeg, y * RadToDeg, z * RadToDeg);
    if (MATH_RotationDistance(r, M) > 0.001) z = 2 * Pi - z;
  }
  ax = x;
  ay = y;
  az = z;
}

void MATH_MatrixToEulerDeg(const TMatrix4 &M, double &ax, double &ay, double &az) {
  MATH_MatrixToEuler(M, true, ax, ay, az);
  // Example: y = -pi/2 becomes -90 degrees, then 270.
  ax = MATH_NormalizeAngle(ax * RadToDeg);
  ay = MATH_NormalizeAngle(ay * RadToDeg);
  az = MATH_NormalizeAngle(az * RadToDeg);
}

} // namespace fendrel::geometry
