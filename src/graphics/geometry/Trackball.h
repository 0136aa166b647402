// Single-precision matrices for OpenGL and the virtual trackball with which the 3-D scene's
// navigation turns mouse drags into rotations.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

namespace fendrel::geometry {

TMatrix4f MATH_IdentityMatrixF();

// (x, y, z, 1) x M.
inline void MATH_TransformPointF(const TMatrix4f &M, double x, double y, double z, double &X, double &Y,
                                 double &Z) {
  const double tx = x * M.m[0][0] + y * M.m[1][0] + z * M.m[2][0] + M.m[3][0];
  const double ty = x * M.m[0][1] + y * M.m[1][1] + z * M.m[2][1] + M.m[3][1];
  const double tz = x * M.m[0][2] + y * M.m[1][2] + z * M.m[2][2] + M.m[3][2];
  X = tx;
  Y = ty;
  Z = tz;
}

// Full product A x B.
TMatrix4f MATH_MatrixMultiplyF(const TMatrix4f &A, const TMatrix4f &B);

// A x B divided by its length; left unnormalised when the length is 1e-8 or less.
TVector3f MATH_CrossNormalizedF(const TVector3f &A, const TVector3f &B);

// Rotation by phi (radians) about axis; a zero axis gives no rotation (0, 0, 0, 1).
TQuaternion MATH_AxisAngleToQuat(const TVector3f &axis, float phi);

TMatrix4f MATH_QuatToMatrixF(const TQuaternion &q);

// Height of the trackball surface over (x, y): a sphere of radius r near the centre, a
// hyperbolic sheet further out.
float MATH_ProjectToSphere(float x, float y, float r);

// The rotation of a drag from (x1, y1) to (x2, y2) on a trackball of radius 0.8. Mode 0 turns
// about Z, 1 about Y, 2 about X, 3 about the given axis; any other mode about the free axis of
// the drag.
TQuaternion MATH_Trackball(int mode, float x1, float y1, float x2, float y2, const TVector3f &axis = {});

} // namespace fendrel::geometry
