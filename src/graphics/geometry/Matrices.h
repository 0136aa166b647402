// Double-precision 4 by 4 matrices of the first geometry set: products, rotations, scaling,
// translation, the view matrix, the inverse and the Euler angles of a rotation. Rotation
// builders take degrees; the view matrix, the Euler extraction and the angles of Vectors.h
// work in radians.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

namespace fendrel::geometry {

// Full product A x B of all 16 entries.
TMatrix4 MATH_MatrixMultiply(const TMatrix4 &A, const TMatrix4 &B);
// Affine product A x B (fourth column (0, 0, 0, A33·B33)); an operand that equals the identity
// byte for byte returns a copy of the other, even when that one is not affine.
TMatrix4 MATH_MatrixMultiplyAffine(const TMatrix4 &A, const TMatrix4 &B);

TMatrix4 MATH_RotationZ(double degrees);
TMatrix4 MATH_RotationY(double degrees);
TMatrix4 MATH_RotationX(double degrees);
// RotX(ax) x RotY(ay) x RotZ(az), in degrees.
TMatrix4 MATH_EulerMatrix(double ax, double ay, double az);
TMatrix4 MATH_ScaleMatrix(double sx, double sy, double sz);
TMatrix4 MATH_TranslationMatrix(const TVector3 &T);
TMatrix4 MATH_TranslateNegMatrix(const TVector3 &T);

// Distance of the upper-left 3 by 3 blocks.
double MATH_RotationDistance(const TMatrix4 &A, const TMatrix4 &B);

// Rotation by roll (radians) about the unit normal of the plane through the origin, P2 and
// P1, the normal turned towards P3.
TMatrix4 MATH_ViewMatrix(double roll, const TVector3 &P1, const TVector3 &P2, const TVector3 &P3);

// In-place Gauss-Jordan inverse with row pivoting; false (M partly reduced) when a pivot is
// below 1e-13. The exact identity returns true at once.
bool MATH_InvertMatrix(TMatrix4 &M);

// The angles, in radians, of M = RotX(ax) x RotY(ay) x RotZ(az); near the gimbal lock ax is 0.
// With check, an az that does not rebuild M is replaced by 2·pi - az. Degenerate input (an
// entry that is not a number, |m02| above 1) gives three zeros.
void MATH_MatrixToEuler(const TMatrix4 &M, bool check, double &ax, double &ay, double &az);
// MATH_MatrixToEuler with the check, in degrees, each in [0, 360).
void MATH_MatrixToEulerDeg(const TMatrix4 &M, double &ax, double &ay, double &az);

} // namespace fendrel::geometry
