/*
 * Builds the OpenGL and GLU camera matrices in double precision. G addresses the transposed
 * storage, so each formula is written as in column-vector notation while the stored TMatrix4 stays
 * in row-vector form. GlMultiply composes matrices the way glMultMatrix does. The projection and
 * unprojection helpers multiply row vectors through RowTimes, and unprojection inverts through
 * InvertGeneralMatrix.
 */
#include "scene3d/model/ViewMatrices.h"

#include <cmath>

namespace fendrel::scene3d {

namespace {

// The entry of row i, column j of the matrix as OpenGL's column-vector algebra writes it.
double &G(TMatrix4 &m, int i, int j) { return m.m[j][i]; }

TMatrix4 Zero() {
  TMatrix4 m{};
  return m;
}

// Lets InvertGeneralMatrix reject an inverse that holds NaN or infinity.
bool Finite(const TMatrix4 &m) {
  for (const auto &row : m.m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

} // namespace

// In row-vector form the product n·c applies n to a point first and c after it, which matches
// OpenGL's C·N.
TMatrix4 GlMultiply(const TMatrix4 &c, const TMatrix4 &n) { return geometry::MatrixProduct(n, c); }

// Example: left 0 and right 200 give G(0,0) = 0.01 and G(0,3) = -1, so x = 0 maps to -1 and x =
// 200 maps to 1.
TMatrix4 GlOrthoMatrix(double l, double r, double b, double t, double n, double f) {
  TMatrix4 m = geometry::IdentityMatrix4;
  G(m, 0, 0) = 2 / (r - l);
  G(m, 1, 1) = 2 / (t - b);
  G(m, 2, 2) = -2 / (f - n);
  G(m, 0, 3) = -(r + l) / (r - l);
  G(m, 1, 3) = -(t + b) / (t - b);
  G(m, 2, 3) = -(f + n) / (f - n);
  return m;
}

// Starts from zero because G(3,3) must be 0. G(3,2) = -1 copies the eye's -z into clip w for the
// perspective divide.
TMatrix4 GlFrustumMatrix(double l, double r, double b, double t, double n, double f) {
  TMatrix4 m = Zero();
  G(m, 0, 0) = 2 * n / (r - l);
  G(m, 0, 2) = (r + l) / (r - l);
  G(m, 1, 1) = 2 * n / (t - b);
  G(m, 1, 2) = (t + b) / (t - b);
  G(m, 2, 2) = -(f + n) / (f - n);
  G(m, 2, 3) = -2 * f * n / (f - n);
  G(m, 3, 2) = -1;
  return m;
}

TMatrix4 GluPickMatrix(double x, double y, double w, double h, const TGlViewport &vp) {
  // A width or height of zero or less returns the identity, so neither division below runs.
  if (w <= 0 || h <= 0) return geometry::IdentityMatrix4;
  // Example: with vp {0,0,800,600}, x = 400, y = 300 and w = h = 10, the translation is 0 and the
  // scales are 80 and 60. The pick window is centred and then enlarged to fill the clip cube.
  const TMatrix4 t = GlTranslationMatrix((vp[2] - 2 * (x - vp[0])) / w, (vp[3] - 2 * (y - vp[1])) / h, 0);
  TMatrix4 s = geometry::IdentityMatrix4;
  G(s, 0, 0) = vp[2] / w;
  G(s, 1, 1) = vp[3] / h;
  return GlMultiply(t, s);
}

TMatrix4 GluLookAtMatrix(const TVector3 &eye, const TVector3 &centre, const TVector3 &up) {
  auto normalise = [](TVector3 &v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l == 0) return;
    v.x /= l;
    v.y /= l;
    v.z /= l;
  };
  auto cross = [](const TVector3 &a, const TVector3 &b) {
    return TVector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  // f looks forward and s = f × up points sideways. u is recomputed as s × f, so the axes are
  // orthonormal even when up is not perpendicular to f. normalise leaves a zero vector unchanged.
  TVector3 f{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
  normalise(f);
  TVector3 s = cross(f, up);
  normalise(s);
  const TVector3 u = cross(s, f);
  TMatrix4 m = geometry::IdentityMatrix4;
  G(m, 0, 0) = s.x, G(m, 0, 1) = s.y, G(m, 0, 2) = s.z;
  G(m, 1, 0) = u.x, G(m, 1, 1) = u.y, G(m, 1, 2) = u.z;
  G(m, 2, 0) = -f.x, G(m, 2, 1) = -f.y, G(m, 2, 2) = -f.z;
  // The translation applies first, moving the eye to the origin, and the rotation m applies after
  // it.
  return GlMultiply(m, GlTranslationMatrix(-eye.x, -eye.y, -eye.z));
}

TMatrix4 GlRotationMatrix(double degrees, double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  // An axis with zero or non-finite length gives the identity.
  if (len == 0 || !std::isfinite(len)) return geometry::IdentityMatrix4;
  x /= len;
  y /= len;
  z /= len;
  const double a = degrees * geometry::DegToRad;
  // Example: 90 degrees about z gives c = 0 and s = 1, so G(1,0) = 1 and G(0,1) = -1, which maps
  // the x axis onto the y axis.
  const double c = std::cos(a), s = std::sin(a), k = 1 - c;
  TMatrix4 m = geometry::IdentityMatrix4;
  G(m, 0, 0) = x * x * k + c, G(m, 0, 1) = x * y * k - z * s, G(m, 0, 2) = x * z * k + y * s;
  G(m, 1, 0) = y * x * k + z * s, G(m, 1, 1) = y * y * k + c, G(m, 1, 2) = y * z * k - x * s;
  G(m, 2, 0) = x * z * k - y * s, G(m, 2, 1) = y * z * k + x * s, G(m, 2, 2) = z * z * k + c;
  return m;
}

TMatrix4 GlTranslationMatrix(double x, double y, double z) {
  TMatrix4 m = geometry::IdentityMatrix4;
  G(m, 0, 3) = x;
  G(m, 1, 3) = y;
  G(m, 2, 3) = z;
  return m;
}

bool InvertGeneralMatrix(const TMatrix4 &src, TMatrix4 &inverse) {
  // Gauss-Jordan with partial pivoting on a copy; only an exact zero pivot is singular, as
  // GLU's own inverse only refuses a zero determinant.
  double a[4][8];
  // The augmented matrix is [src | I]; after elimination its right half holds the inverse. Because
  // the inverse of a transpose is the transpose of the inverse, the storage order makes no
  // difference.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = src.m[i][j];
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // Returns early and leaves inverse untouched.
    if (a[pivot][col] == 0 || !std::isfinite(a[pivot][col])) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j)
        std::swap(a[pivot][j], a[col][j]);
    const double p = a[col][col];
    for (int j = 0; j < 8; ++j)
      a[col][j] /= p;
    // The Jordan step clears this column in every other row and skips rows that already hold 0.
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0) continue;
      const double f = a[r][col];
      for (int j = 0; j < 8; ++j)
        a[r][j] -= f * a[col][j];
    }
  }
  TMatrix4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out.m[i][j] = a[i][j + 4];
  // inverse is written only when every entry is finite.
  if (!Finite(out)) return false;
  inverse = out;
  return true;
}

namespace {

// Multiplies a row vector by the matrix; with the row-vector storage this equals the column-form
// M·in.
void RowTimes(const double in[4], const TMatrix4 &m, double out[4]) {
  for (int j = 0; j < 4; ++j)
    out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
}

} // namespace

bool GluProject(const TVector3 &p, const TMatrix4 &modelView, const TMatrix4 &projection,
                const TGlViewport &vp, double &winX, double &winY, double &winZ) {
  const double in[4] = {p.x, p.y, p.z, 1};
  double eye[4], clip[4];
  // The model-view applies first and the projection second.
  RowTimes(in, modelView, eye);
  RowTimes(eye, projection, clip);
  if (clip[3] == 0) return false;
  const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
  // Maps normalised coordinates -1..1 onto the viewport and z onto 0..1. Example: with vp
  // {0,0,800,600}, x = 0 gives 400.
  const double wx = vp[0] + (1 + x) * vp[2] / 2;
  const double wy = vp[1] + (1 + y) * vp[3] / 2;
  const double wz = (1 + z) / 2;
  if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(wz)) return false;
  winX = wx;
  winY = wy;
  winZ = wz;
  return true;
}

bool GluUnProject(double winX, double winY, double winZ, const TMatrix4 &modelView,
                  const TMatrix4 &projection, const TGlViewport &vp, TVector3 &p) {
  TMatrix4 inverse;
  // In row-vector order this product applies model-view first, so its inverse takes clip
  // coordinates back to object space.
  if (!InvertGeneralMatrix(geometry::MatrixProduct(modelView, projection), inverse)) return false;
  if (vp[2] == 0 || vp[3] == 0) return false;
  // Reverses GluProject's mapping from window coordinates back to the range -1..1.
  const double in[4] = {(winX - vp[0]) / vp[2] * 2 - 1, (winY - vp[1]) / vp[3] * 2 - 1, winZ * 2 - 1, 1};
  double out[4];
  RowTimes(in, inverse, out);
  // A zero w cannot be divided out, so the call returns false with p unchanged.
  if (out[3] == 0) return false;
  const TVector3 r{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return false;
  p = r;
  return true;
}

} // namespace fendrel::scene3d
