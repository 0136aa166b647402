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

// The element's own rotations multiplied in order, each about its centre transformed by base;
// false when none turns.
bool OwnRotations(const ElementRecord &element, const TMatrix4 &base, TMatrix4 &R) {
  bool used = false;
  R = IdentityMatrix4;
  const int count = std::min(element.rotationCount, kElementRotations + 1);
  for (int k = 1; k < count; ++k) {
    const RotationRecord &r = element.rotations[static_cast<std::size_t>(k - 1)];
    if (!Turns(r)) continue;
    R = MatrixMultiplyAffine(R, RotationRecordMatrix(r, base, 1, true));
    used = true;
  }
  return used;
}

// The global angles' entries acting on element e, each about its centre transformed by base.
bool GlobalRotations(int e, const TMatrix4 &base, TMatrix4 &G) {
  bool used = false;
  G = IdentityMatrix4;
  for (const TAngleAction &action : Aggregate().AngleActionsOf(e)) {
    if (!Turns(*action.rotation)) continue;
    G = MatrixMultiplyAffine(G, RotationRecordMatrix(*action.rotation, base, action.factor, true));
    used = true;
  }
  return used;
}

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

void ElementWorldMatrix(int e, TMatrix4 &out) {
  if (e < 1 || e >= ElementEnd()) return;
  const ElementRecord &element = Aggregate().Element(e);
  const TMatrix4 S = ScaleMatrix(element.scale.x, element.scale.y, element.scale.z);
  TMatrix4 R;
  const TMatrix4 M1 = OwnRotations(element, S, R) ? MatrixMultiply(S, R) : S;
  TMatrix4 G;
  const TMatrix4 M2 = GlobalRotations(e, M1, G) ? MatrixMultiply(M1, G) : M1;
  out = MatrixMultiply(M2, TranslationMatrix(element.position));
}

void ElementRotationMatrix(int e, TMatrix4 &out) {
  if (e < 1 || e >= ElementEnd()) return;
  const ElementRecord &element = Aggregate().Element(e);
  TMatrix4 R;
  const TMatrix4 M1 = OwnRotations(element, IdentityMatrix4, R) ? R : IdentityMatrix4;
  TMatrix4 G;
  out = GlobalRotations(e, M1, G) ? MatrixMultiply(M1, G) : M1;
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
