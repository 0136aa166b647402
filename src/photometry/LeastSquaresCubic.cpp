/*
 * Fits y = a x^3 + b x^2 + c x, a cubic with no constant term, to four points by least squares.
 * The 4 by 3 design matrix is transposed and multiplied into the 3 by 3 normal matrix, which is
 * inverted in place and applied to the transposed design times y. The helpers are fixed-size loops
 * that start each result at zero and accumulate into it.
 */
#include "photometry/LeastSquaresCubic.h"

#include <cmath>
#include <utility>

namespace fendrel::photometry {

TMatrix3x3 MultiplyMatrix3x4By4x3(const TMatrix3x4 &a, const TMatrix4x3 &b) {
  TMatrix3x3 r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 4; ++k)
        r[i][j] += a[i][k] * b[k][j];
  return r;
}

std::array<double, 3> MultiplyMatrixVector(const TMatrix3x4 &a, const std::array<double, 4> &v) {
  std::array<double, 3> r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 4; ++k)
      r[i] += a[i][k] * v[k];
  return r;
}

std::array<double, 3> MultiplyMatrixVector(const TMatrix3x3 &a, const std::array<double, 3> &v) {
  std::array<double, 3> r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k)
      r[i] += a[i][k] * v[k];
  return r;
}

TMatrix3x4 TransposeMatrix(const TMatrix4x3 &a) {
  TMatrix3x4 r{};
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      r[j][i] = a[i][j];
  return r;
}

// Runs the same row operations on m and on an identity matrix; once m is reduced to the identity,
// inv holds the inverse. On a false return, m is left partly reduced.
bool GaussJordanInverse(TMatrix3x3 &m) {
  TMatrix3x3 inv{};
  for (std::size_t i = 0; i < 3; ++i)
    inv[i][i] = 1;
  for (std::size_t col = 0; col < 3; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < 3; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    // The negated >= makes a NaN pivot fail the test as well.
    if (!(std::fabs(m[pivot][col]) >= 1e-13)) return false;
    // Swapping the same rows in both matrices keeps them in step, and choosing the largest pivot
    // limits rounding growth.
    std::swap(m[pivot], m[col]);
    std::swap(inv[pivot], inv[col]);
    const double p = m[col][col];
    for (std::size_t k = 0; k < 3; ++k) {
      m[col][k] /= p;
      inv[col][k] /= p;
    }
    for (std::size_t r = 0; r < 3; ++r) {
      if (r == col) continue;
      const double f = m[r][col];
      for (std::size_t k = 0; k < 3; ++k) {
        m[r][k] -= f * m[col][k];
        inv[r][k] -= f * inv[col][k];
      }
    }
  }
  m = inv;
  return true;
}

bool LeastSquaresCubic(const std::array<double, 4> &x, const std::array<double, 4> &y, double &a, double &b,
                       double &c) {
  // Zeroed first, so every false return leaves a, b and c at 0.
  a = b = c = 0;
  TMatrix4x3 design{};
  for (std::size_t i = 0; i < 4; ++i)
    design[i] = {x[i] * x[i] * x[i], x[i] * x[i], x[i]};
  const TMatrix3x4 t = TransposeMatrix(design);
  TMatrix3x3 normal = MultiplyMatrix3x4By4x3(t, design);
  if (!GaussJordanInverse(normal)) return false;
  const auto coef = MultiplyMatrixVector(normal, MultiplyMatrixVector(t, y));
  // A normal matrix that passed the pivot test can still give infinities or NaN here; these are
  // rejected before a, b and c are set.
  for (double v : coef)
    if (!std::isfinite(v)) return false;
  a = coef[0];
  b = coef[1];
  c = coef[2];
  return true;
}

} // namespace fendrel::photometry
