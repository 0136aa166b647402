#include "config/ElementTransforms.h"

#include "config/AggregateTables.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Vectors.h"

#include <algorithm>
#include <cmath>

namespace fendrel::config {

using namespace geometry;

namespace {

constexpr double kAngleEpsilon = 1e-5;
constexpr double kDegreesToRadians = 0.017453292519943295769;

int ElementEnd() { return std::min(Aggregate().counts.elementCount, kMaxElements + 1); }
int AngleEnd() { return std::min(Aggregate().counts.angleCount, kMaxAngles + 1); }
int EntryEnd(const GlobalAngleRecord &angle) { return std::min(angle.entryCount, kAngleEntries + 1); }

bool Turns(const RotationRecord &r) { return std::fabs(r.angle) > kAngleEpsilon; }

} // namespace

TMatrix4 RotationRecordMatrix(const RotationRecord &record, const TMatrix4 &C, double factor,
                              bool aboutCentre) {
  const double phi = record.angle * factor * kDegreesToRadians;
  const double c = std::cos(phi), s = std::sin(phi);
  TMatrix4 R = IdentityMatrix4;
  switch (record.axis) {
  case 0:
    R.m[1][1] = c;
    R.m[1][2] = s;
    R.m[2][1] = -s;
    R.m[2][2] = c;
    break;
  case 1:
    R.m[0][0] = c;
    R.m[0][2] = -s;
    R.m[2][0] = s;
    R.m[2][2] = c;
    break;
  case 2:
    R.m[0][0] = c;
    R.m[0][1] = s;
    R.m[1][0] = -s;
    R.m[1][1] = c;
    break;
  default:
    break;
  }
  const TVector3 &centre = record.centre;
  if (aboutCentre && centre.x * centre.x + centre.y * centre.y + centre.z * centre.z > kAngleEpsilon) {
    const TVector3 p = MATH_TransformPointRec(centre, C);
    return MatrixMultiplyAffine(MatrixMultiplyAffine(NegTranslationMatrix(p), R), TranslationMatrix(p));
  }
  return R;
}

namespace {

// The cosine and sine of the last angle asked for: an angle's entries and the elements it turns
// share one value, so a rebuild computes each angle's pair about once.
struct TAngleTrig {
  double phi = 0, c = 1, s = 0;
  void Of(double phiRad) {
    if (phiRad == phi) return;
    phi = phiRad;
    c = std::cos(phiRad);
    s = std::sin(phiRad);
  }
};

// Mixes the two components a rotation about axis changes, as the row vector v times the
// rotation matrix RotationRecordMatrix builds.
inline void RotateRow(double v[3], int axis, double c, double s) {
  switch (axis) {
  case 0: {
    const double a = v[1], b = v[2];
    v[1] = a * c - b * s;
    v[2] = a * s + b * c;
    break;
  }
  case 1: {
    const double a = v[0], b = v[2];
    v[0] = a * c + b * s;
    v[2] = b * c - a * s;
    break;
  }
  case 2: {
    const double a = v[0], b = v[1];
    v[0] = a * c - b * s;
    v[1] = a * s + b * c;
    break;
  }
  default:
    break;
  }
}

// The world and rotation-only transforms built side by side. Both apply the same rotations in
// the same order, so they share the linear part L (the world's is diag(scale)·L); only their
// translations differ, because each turns about centres taken through its own base.
struct TElementPair {
  double L[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double scale[3] = {1, 1, 1};
  double tWorld[3] = {0, 0, 0}, tRot[3] = {0, 0, 0};

  // A point through the world transform as it stands, or through the rotation-only one.
  void WorldPoint(const TVector3 &p, double out[3]) const {
    const double x = p.x * scale[0], y = p.y * scale[1], z = p.z * scale[2];
    for (int j = 0; j < 3; ++j) out[j] = x * L[0][j] + y * L[1][j] + z * L[2][j] + tWorld[j];
  }
  void RotationPoint(const TVector3 &p, double out[3]) const {
    for (int j = 0; j < 3; ++j) out[j] = p.x * L[0][j] + p.y * L[1][j] + p.z * L[2][j] + tRot[j];
  }

  // Right-multiplies both by the rotation about pWorld and pRot: t' = (t - p)·R + p.
  void Turn(int axis, double c, double s, const double pWorld[3], const double pRot[3]) {
    for (auto &row : L) RotateRow(row, axis, c, s);
    double w[3] = {tWorld[0] - pWorld[0], tWorld[1] - pWorld[1], tWorld[2] - pWorld[2]};
    double r[3] = {tRot[0] - pRot[0], tRot[1] - pRot[1], tRot[2] - pRot[2]};
    RotateRow(w, axis, c, s);
    RotateRow(r, axis, c, s);
    for (int j = 0; j < 3; ++j) {
      tWorld[j] = w[j] + pWorld[j];
      tRot[j] = r[j] + pRot[j];
    }
  }

  TMatrix4 World(const TVector3 &position) const {
    TMatrix4 m = IdentityMatrix4;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.m[i][j] = scale[i] * L[i][j];
    m.m[3][0] = tWorld[0] + position.x;
    m.m[3][1] = tWorld[1] + position.y;
    m.m[3][2] = tWorld[2] + position.z;
    return m;
  }
  TMatrix4 Rotation() const {
    TMatrix4 m = IdentityMatrix4;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.m[i][j] = L[i][j];
    m.m[3][0] = tRot[0];
    m.m[3][1] = tRot[1];
    m.m[3][2] = tRot[2];
    return m;
  }
};

bool CentreCounts(const TVector3 &centre) {
  return centre.x * centre.x + centre.y * centre.y + centre.z * centre.z > kAngleEpsilon;
}

thread_local TAngleTrig g_trig;

// Scale, the element's own rotations about their centres taken through the scale (world) or as
// they stand (rotation only), then the global angles' entries about their centres taken through
// the transform reached after the own rotations.
TElementPair BuildElementPair(int e) {
  const ElementRecord &element = Aggregate().Element(e);
  TElementPair pair;
  pair.scale[0] = element.scale.x;
  pair.scale[1] = element.scale.y;
  pair.scale[2] = element.scale.z;
  const double zero[3] = {0, 0, 0};

  const int count = std::min(element.rotationCount, kElementRotations + 1);
  for (int k = 1; k < count; ++k) {
    const RotationRecord &r = element.rotations[static_cast<std::size_t>(k - 1)];
    if (!Turns(r)) continue;
    g_trig.Of(r.angle * kDegreesToRadians);
    if (CentreCounts(r.centre)) {
      const double pWorld[3] = {r.centre.x * pair.scale[0], r.centre.y * pair.scale[1],
                                r.centre.z * pair.scale[2]};
      const double pRot[3] = {r.centre.x, r.centre.y, r.centre.z};
      pair.Turn(r.axis, g_trig.c, g_trig.s, pWorld, pRot);
    } else {
      pair.Turn(r.axis, g_trig.c, g_trig.s, zero, zero);
    }
  }

  const std::vector<TAngleAction> &actions = Aggregate().AngleActionsOf(e);
  if (actions.empty()) return pair;
  const TElementPair base = pair; // the centres of the global angles go through this one
  for (const TAngleAction &action : actions) {
    const RotationRecord &r = *action.rotation;
    if (!Turns(r)) continue;
    g_trig.Of(r.angle * action.factor * kDegreesToRadians);
    if (CentreCounts(r.centre)) {
      double pWorld[3], pRot[3];
      base.WorldPoint(r.centre, pWorld);
      base.RotationPoint(r.centre, pRot);
      pair.Turn(r.axis, g_trig.c, g_trig.s, pWorld, pRot);
    } else {
      pair.Turn(r.axis, g_trig.c, g_trig.s, zero, zero);
    }
  }
  return pair;
}

} // namespace

void ElementMatrices(int e, TMatrix4 &world, TMatrix4 &rotation) {
  if (e < 1 || e >= ElementEnd()) return;
  const TElementPair pair = BuildElementPair(e);
  world = pair.World(Aggregate().Element(e).position);
  rotation = pair.Rotation();
}

void ElementWorldMatrix(int e, TMatrix4 &out) {
  if (e < 1 || e >= ElementEnd()) return;
  out = BuildElementPair(e).World(Aggregate().Element(e).position);
}

void ElementRotationMatrix(int e, TMatrix4 &out) {
  if (e < 1 || e >= ElementEnd()) return;
  out = BuildElementPair(e).Rotation();
}

bool AngleActsOnElement(int g, int e) {
  int j = 0;
  return FindAngleElementIndex(g, e, j);
}

bool FindAngleElementIndex(int g, int e, int &j) {
  j = -1;
  if (g < 1 || g >= AngleEnd()) return false;
  const GlobalAngleRecord &angle = Aggregate().Angle(g);
  for (int k = 1; k < EntryEnd(angle); ++k)
    if (angle.elements[static_cast<std::size_t>(k - 1)] == e) {
      j = k;
      return true;
    }
  return false;
}

void SetAngleValue(int g, double value) {
  if (g < 1 || g >= AngleEnd()) return;
  GlobalAngleRecord &angle = Aggregate().Angle(g);
  for (int k = 1; k < EntryEnd(angle); ++k)
    angle.rotations[static_cast<std::size_t>(k - 1)].angle = value;
}

void ResetAngles() {
  for (int g = 1; g < AngleEnd(); ++g)
    SetAngleValue(g, Aggregate().Angle(g).defaultValue);
}

double MapAngleValue(int g, double value) {
  if (g < 1 || g >= AngleEnd()) return value;
  const GlobalAngleRecord &angle = Aggregate().Angle(g);
  MATH_AngleIntoRange(value, angle.rangeMin, angle.rangeMax);
  const double width = angle.rangeMax - angle.rangeMin;
  // RANGE refuses only a minimum above the maximum: a range without width maps nowhere.
  if (!(std::fabs(width) > 0) || !std::isfinite(width)) return angle.outputMin;
  return angle.outputMin + (value - angle.rangeMin) * (angle.outputMax - angle.outputMin) / width;
}

} // namespace fendrel::config
