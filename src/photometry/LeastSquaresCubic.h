// The small least-squares fit the photometric classification uses to read its curves between
// tabulated points: y = a x^3 + b x^2 + c x through four points, by the normal equations,
// with the 3 by 3 Gauss-Jordan inverse and the matrix helpers it needs.
#pragma once

#include <array>

namespace fendrel::photometry {

using TMatrix3x4 = std::array<std::array<double, 4>, 3>;
using TMatrix4x3 = std::array<std::array<double, 3>, 4>;
using TMatrix3x3 = std::array<std::array<double, 3>, 3>;

TMatrix3x3 MultiplyMatrix3x4By4x3(const TMatrix3x4 &a, const TMatrix4x3 &b);
std::array<double, 3> MultiplyMatrixVector(const TMatrix3x4 &a, const std::array<double, 4> &v);
std::array<double, 3> MultiplyMatrixVector(const TMatrix3x3 &a, const std::array<double, 3> &v);
TMatrix3x4 TransposeMatrix(const TMatrix4x3 &a);

// Inverts in place with row pivoting; false (matrix undefined) when the largest remaining
// pivot is below 1e-13.
bool GaussJordanInverse(TMatrix3x3 &m);

// Fits a, b, c; they stay 0 when the system is singular. False then.
bool LeastSquaresCubic(const std::array<double, 4> &x, const std::array<double, 4> &y, double &a, double &b,
                       double &c);

} // namespace fendrel::photometry
