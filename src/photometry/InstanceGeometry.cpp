/*
 * Turns the aggregate's elements and light sources into an instance's source entries.
 * InstBuildSources builds the instance transform W scaled to metres and walks the enabled
 * elements, combining each element's transform with W. Each source active on an element gets its
 * transformed position, its beam direction and whole-degree azimuth, tilt and roll. A vertical
 * beam takes its azimuth from the beam of the instance turned 2 degrees about Y. The roll is
 * picked from six candidate angles derived from the angle between two images of the local Y axis,
 * checked against the reference axis under the element matrix.
 */
#include "photometry/InstanceGeometry.h"

#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "config/EnablingRules.h"
#include "core/Log.h"
#include "core/MessageTextHook.h"
#include "core/TextLookup.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/InstancePhotometry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fendrel::photometry {

using namespace geometry;

namespace {

// Rotation angles and direction components no larger than this count as zero.
constexpr double kAngleTolerance = 1e-8;
constexpr double kMillimetresToMetres = 0.001;
constexpr double kVerticalBeamTurn = 2; // degrees about Y that give a vertical beam an azimuth
// Largest distance between the rolled reference axis and its target for a candidate roll to be
// accepted outright.
constexpr double kRollAcceptance = 0.001;
// Text number passed to core::TradText when a source's calculation fails.
constexpr int kCalculationFailedText = 3694;

// True only for a rotation larger than the tolerance, so tiny angles add no matrix product.
bool Turns(double degrees) { return std::fabs(degrees) > kAngleTolerance; }

// Whole degrees, halves to the even neighbour.
int WholeDegrees(double degrees) { return static_cast<int>(std::nearbyint(degrees)); }

// Source entries store single-precision vectors.
std::array<float, 3> ToSingles(const TVector3 &v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The placement transform of an instance whose rotation about Y is rotationY.
TMatrix4 PlacementTransform(const TLuminaireInstance &instance, double rotationY, double sx, double sy,
                            double sz) {
  // The reference point is the aggregate header's centre when the tables are allocated, otherwise
  // the origin.
  config::TAggregateTables &t = config::Aggregate();
  const TVector3 reference = t.Allocated() ? t.Header().centre : TVector3{};
  // An exact-identity placement skips one matrix product; otherwise the placement comes first in
  // the product.
  TMatrix4 m = IsExactIdentity(instance.placement)
                   ? NegTranslationMatrix(reference)
                   : MatrixMultiplyAffine(instance.placement, NegTranslationMatrix(reference));
  m = MatrixMultiplyAffine(m, ScaleMatrix(sx, sy, sz));
  if (Turns(instance.rotationX)) m = MatrixMultiplyAffine(m, RotationMatrixX(instance.rotationX));
  if (Turns(rotationY)) m = MatrixMultiplyAffine(m, RotationMatrixY(rotationY));
  if (Turns(instance.rotationZ)) m = MatrixMultiplyAffine(m, RotationMatrixZ(instance.rotationZ));
  return MatrixMultiplyAffine(m, TranslationMatrix(instance.position));
}

// Exact comparison with zero: any non-zero entry, however small, makes the matrix count as set.
bool AllZero(const TMatrix4 &m) {
  for (const auto &row : m.m)
    for (const double v : row)
      if (v != 0) return false;
  return true;
}

// The unit beam direction of a source under E; (0, 0, 0) when the source's direction is too
// short to give one.
TVector3 BeamDirection(const config::SourceRecord &source, const TMatrix4 &E) {
  // Transforming two points, the source position and that position plus its direction, and then
  // taking the direction cosines of P → Q cancels the translation while keeping the rotation and
  // scale.
  const TVector3 P = MATH_TransformPointRec(source.position, E);
  TVector3 ahead = source.position;
  MATH_AddVector(ahead, source.direction);
  const TVector3 Q = MATH_TransformPointRec(ahead, E);
  TVector3 beam{};
  MATH_DirectionCosines(P, Q, beam);
  return beam;
}

// The direction of a unit axis under M, taken from the transformed origin and normalised.
TVector3 AxisUnder(const TVector3 &axis, const TMatrix4 &M) {
  // Subtracting the transformed origin removes the translation of M before normalising.
  const TVector3 origin = MATH_TransformPointRec({}, M);
  const TVector3 p = MATH_TransformPointRec(axis, M);
  TVector3 d{p.x - origin.x, p.y - origin.y, p.z - origin.z};
  NormalizeVector(d);
  return d;
}

// The rotation by roll (radians) about the beam direction: the view matrix of the plane
// through the origin whose normal, turned towards the beam, is the beam.
TMatrix4 BeamViewMatrix(double roll, const TVector3 &beam) {
  // The helper axis is the one with the smallest absolute beam component, the one least parallel
  // to the beam, so the cross product cannot vanish. Ties go to X, then Y; for a beam of (0, 0, 1)
  // it picks X.
  const double ax = std::fabs(beam.x), ay = std::fabs(beam.y), az = std::fabs(beam.z);
  const TVector3 across = ax <= ay && ax <= az ? TVector3{1, 0, 0}
                          : ay <= az           ? TVector3{0, 1, 0}
                                               : TVector3{0, 0, 1};
  // u, v and the beam form a right-angled frame for the view matrix.
  const TVector3 u = MATH_CrossNormalized(beam, across);
  const TVector3 v = MATH_CrossNormalized(beam, u);
  return MATH_ViewMatrix(roll, u, v, beam);
}

} // namespace

void InstanceTransform(TLuminaireInstance &instance, TMatrix4 &out, double sx, double sy, double sz) {
  // An all-zero placement is replaced in the instance itself, not only in this calculation.
  if (AllZero(instance.placement)) instance.placement = IdentityMatrix4;
  out = PlacementTransform(instance, instance.rotationY, sx, sy, sz);
}

void InstElementTransform(const TLuminaireInstance &instance, int e, TMatrix4 &out) {
  config::TAggregateTables &t = config::Aggregate();
  out = IdentityMatrix4;
  // Element numbers are 1-based, and the limit is the smaller of the element count and
  // kMaxElements + 1. The identity set above is the result for any number outside that range or
  // when the tables are not allocated.
  if (!t.Allocated() || e < 1 || e >= std::min(t.counts.elementCount, config::kMaxElements + 1)) return;
  const config::ElementRecord &element = t.Element(e);
  const TMatrix4 S = ScaleMatrix(element.scale.x, element.scale.y, element.scale.z);
  TMatrix4 B = S;
  // Rotation records are read for j = 1 up to the capped count minus one, using records j − 1.
  const int rotations = std::min(element.rotationCount, config::kElementRotations + 1);
  for (int j = 1; j < rotations; ++j) {
    const config::RotationRecord &record = element.rotations[static_cast<std::size_t>(j - 1)];
    // Records with no real angle are skipped; the others compose onto B in record order.
    if (Turns(record.angle)) B = MatrixMultiplyAffine(B, config::RotationRecordMatrix(record, S, 1, true));
  }
  // The global angles at the instance's values, each about its centre as B places it. The
  // actions come in angle order, then entry order.
  TMatrix4 G = IdentityMatrix4;
  bool turned = false;
  // Each action's angle value comes from the instance; zero values are skipped, and the action's
  // factor is passed to the rotation matrix.
  for (const config::TAngleAction &action : t.AngleActionsOf(e)) {
    const double x = InstGetAngolo(action.angle, instance);
    if (!Turns(x)) continue;
    config::RotationRecord record = *action.rotation;
    record.angle = x;
    G = MatrixMultiplyAffine(G, config::RotationRecordMatrix(record, B, action.factor, true));
    turned = true;
  }
  // G is applied only when at least one global angle turned.
  if (turned) B = MatrixMultiplyAffine(B, G);
  // The translation to the element's position comes last, after scale and all rotations.
  out = MatrixMultiplyAffine(B, TranslationMatrix(element.position));
}

void InstBuildSources(TLuminaireInstance &instance, bool withCalculation) {
  // The count is reset first, so every call rebuilds the entries from scratch. Without allocated
  // tables the instance ends with no sources.
  instance.sourceCount = 0;
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  TMatrix4 W;
  // A scale of 0.001 on every axis turns aggregate millimetres into metres.
  InstanceTransform(instance, W, kMillimetresToMetres, kMillimetresToMetres, kMillimetresToMetres);
  const int elementEnd = std::min(t.counts.elementCount, config::kMaxElements + 1);
  const int sourceEnd = std::min(t.counts.sourceCount, config::kMaxSources + 1);
  // Element and source numbers are 1-based and capped by their table maxima.
  for (int e = 1; e < elementEnd; ++e) {
    if (!config::EvaluateElementEnabling(e)) continue;
    TMatrix4 elementMatrix;
    InstElementTransform(instance, e, elementMatrix);
    // The element's own transform comes first, then the instance transform W.
    const TMatrix4 E = MatrixMultiplyAffine(elementMatrix, W);
    for (int s = 1; s < sourceEnd; ++s) {
      if (!config::SourceActiveOnElement(s, e)) continue;
      // When the entries are full, one log line is written and the whole build stops, so later
      // elements are skipped too.
      if (instance.sourceCount == kMaxInstanceSources) {
        core::LogLine("InstBuildSources: more than " + std::to_string(kMaxInstanceSources) +
                      " active light sources; source " + std::to_string(s) + " of element " +
                      std::to_string(e) + " and the rest are left out");
        return;
      }
      const config::SourceRecord &source = t.Source(s);
      // slot is 1-based and is the number passed to the calculation; the array index is slot − 1.
      const int slot = ++instance.sourceCount;
      InstanceSourceEntry &entry = instance.sources[static_cast<std::size_t>(slot - 1)];
      entry.sourceNumber = s;
      entry.active = 1;
      entry.position = MATH_TransformPointRec(source.position, E);
      const TVector3 beam = BeamDirection(source, E);
      entry.beamDirection = ToSingles(beam);
      entry.sourceDirection = ToSingles(source.direction);
      TVector3 reference;
      // The reference axis comes from the transformed beam, so BeamRollAngle measures the roll
      // against the beam's nearest axis direction.
      ReferenceAxisForDirection(beam, reference);
      int azimuth = 0, tilt = 0;
      if (!DirectionToAngles(beam, azimuth, tilt)) {
        // A vertical beam has no azimuth of its own: it takes the azimuth of the beam of the
        // instance turned a little about Y, away from the vertical.
        const double turn = tilt < kAngleTolerance                    ? kVerticalBeamTurn
                            : std::fabs(tilt - 180) < kAngleTolerance ? -kVerticalBeamTurn
                                                                      : kVerticalBeamTurn;
        const TMatrix4 W2 = PlacementTransform(instance, instance.rotationY + turn, kMillimetresToMetres,
                                               kMillimetresToMetres, kMillimetresToMetres);
        // Only the azimuth is taken from the turned beam; the real tilt is kept.
        int ignoredTilt = 0;
        DirectionToAngles(BeamDirection(source, MatrixMultiplyAffine(elementMatrix, W2)), azimuth,
                          ignoredTilt);
      }
      int roll = 0;
      // The roll uses the azimuth that may have been taken from the turned beam, together with the
      // real tilt.
      BeamRollAngle(azimuth, tilt, beam, E, roll, reference);
      entry.azimuth = static_cast<float>(azimuth);
      entry.tilt = static_cast<float>(tilt);
      entry.roll = static_cast<float>(roll);
      // A failed calculation shows a message only when the hook is installed, and the build goes
      // on with the next source.
      if (withCalculation && !InstCalcoloFotometricaIST(-1, instance, slot) && core::MessageTextHook)
        core::MessageTextHook(core::TradText(kCalculationFailedText));
    }
  }
}

// The azimuth comes from atan(y / x), with π added when x < 0. For (−1, 1, 0) that is −π/4 + π =
// 135 degrees, and for (1, −1, 0) it is −45, which normalises to 315. The tilt is π − arccos(z),
// so z = −1 gives 0, z = 0 gives 90 and z = 1 gives 180.
bool DirectionToAngles(const TVector3 &direction, int &azimuth, int &tilt) {
  const double x = direction.x, y = direction.y;
  const bool vertical = std::fabs(x) < kAngleTolerance && std::fabs(y) < kAngleTolerance;
  double a;
  if (std::fabs(x) < kAngleTolerance)
    a = y >= 0 ? Pi / 2 : 3 * Pi / 2;
  else if (x > 0)
    a = std::atan(y / x);
  else
    a = std::atan(y / x) + Pi;
  azimuth = WholeDegrees(a * RadToDeg);
  tilt = WholeDegrees((Pi - MATH_arcos(direction.z)) * RadToDeg);
  MATH_NormalizeAngleInt(azimuth);
  MATH_NormalizeAngleInt(tilt);
  return !vertical;
}

// deviation is written on every call, whether or not the vectors count as close.
bool VectorsClose(const TVector3 &a, const TVector3 &b, double &deviation) {
  deviation = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
  return deviation < 0.1;
}

void ReferenceAxisForDirection(const TVector3 &direction, TVector3 &axis) {
  // Tested in this order; a later match overrides an earlier one.
  static constexpr struct {
    TVector3 direction, axis;
  } kAxes[] = {{{0, 0, 1}, {1, 0, 0}},   {{0, 0, -1}, {-1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}},
               {{-1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}},   {{0, -1, 0}, {-1, 0, 0}}};
  // The default for a beam near none of the six axis directions.
  axis = {1, 0, 0};
  double deviation = 0;
  for (const auto &candidate : kAxes)
    if (VectorsClose(direction, candidate.direction, deviation)) axis = candidate.axis;
}

// A turns local Y by the tilt about Y, then by the azimuth about Z. w is the angle between that
// image and local Y under E.
void BeamRollAngle(double azimuth, double tilt, const TVector3 &direction, const TMatrix4 &E, int &roll,
                   const TVector3 &referenceAxis) {
  // The luminaire's transverse axis (local Y) as the two angles place it and as E does.
  const TMatrix4 A = MatrixMultiplyAffine(RotationMatrixY(tilt), RotationMatrixZ(azimuth));
  const TVector3 transverse{0, 1, 0};
  const TVector3 byAngles = AxisUnder(transverse, A);
  const TVector3 byElement = AxisUnder(transverse, E);
  const double w =
      MATH_AngleBetween(byAngles.x, byAngles.y, byAngles.z, byElement.x, byElement.y, byElement.z);

  const TVector3 target = AxisUnder(referenceAxis, E);
  // Six candidates follow from w: w, 2π − w, w + π, π − w and w ± π/2. Each one rolls the
  // reference axis about the beam.
  const double candidates[6] = {w, 2 * Pi - w, w + Pi, Pi - w, w + Pi / 2, w - Pi / 2};
  double deviations[6];
  int winner = -1;
  for (int i = 0; i < 6; ++i) {
    const TVector3 turned = MATH_TransformPointRec(referenceAxis, BeamViewMatrix(candidates[i], direction));
    const bool accepted = MATH_Distance3D(turned, target) <= kRollAcceptance;
    VectorsClose(turned, target, deviations[i]);
    // The first of the first four candidates within kRollAcceptance wins. The two quarter-turn
    // candidates can win only through the fallback below.
    if (accepted && i < 4 && winner < 0) winner = i;
  }
  // Fallback: the candidate with the smallest L1 deviation among all six; min_element keeps the
  // first on a tie.
  if (winner < 0) winner = static_cast<int>(std::min_element(deviations, deviations + 6) - deviations);
  // The winner is converted to degrees and normalised before it is rounded.
  double degrees = candidates[winner] * RadToDeg;
  MATH_NormalizeAngleVar(degrees);
  roll = WholeDegrees(degrees);
  MATH_NormalizeAngleInt(roll); // 359.5 and above round to 360, which is 0
}

} // namespace fendrel::photometry
