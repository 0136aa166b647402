// The OpenGL and GLU matrix forms the scene's camera uses, computed in double precision in
// our own code: glOrtho, glFrustum, gluPickMatrix, gluLookAt, glRotated, glTranslated and the
// products glMultMatrix forms, and the gluProject / gluUnProject formulas. A TMatrix4 (row
// vectors, translation in the fourth row) has exactly the memory layout glLoadMatrixd takes,
// so the rendering pass loads these matrices unchanged. TOJO's projection set-up and its
// world/window conversions call them.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>

namespace fendrel::scene3d {

using geometry::TMatrix4;
using geometry::TVector3;

// The viewport as OpenGL reports it: x, y, width, height.
using TGlViewport = std::array<int, 4>;

// The matrix that glMultMatrix(n) leaves when the current matrix is c.
TMatrix4 GlMultiply(const TMatrix4 &c, const TMatrix4 &n);

TMatrix4 GlOrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
TMatrix4 GlFrustumMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
// gluPickMatrix: the identity when the pick window has no width or height.
TMatrix4 GluPickMatrix(double x, double y, double width, double height, const TGlViewport &viewport);
TMatrix4 GluLookAtMatrix(const TVector3 &eye, const TVector3 &centre, const TVector3 &up);
// glRotated: degrees about the axis, normalised; an axis without length gives the identity.
TMatrix4 GlRotationMatrix(double degrees, double x, double y, double z);
TMatrix4 GlTranslationMatrix(double x, double y, double z);

// The general inverse; false when the matrix is singular or the result is not finite.
bool InvertGeneralMatrix(const TMatrix4 &m, TMatrix4 &inverse);

// gluProject: false when the clip w is 0 or a result is not finite.
bool GluProject(const TVector3 &p, const TMatrix4 &modelView, const TMatrix4 &projection,
                const TGlViewport &viewport, double &winX, double &winY, double &winZ);
// gluUnProject: false when model-view x projection cannot be inverted, the w is 0 or a result
// is not finite.
bool GluUnProject(double winX, double winY, double winZ, const TMatrix4 &modelView,
                  const TMatrix4 &projection, const TGlViewport &viewport, TVector3 &p);

} // namespace fendrel::scene3d
