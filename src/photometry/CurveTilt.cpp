/*
 * Re-expresses the photometry of a rotated and inclined luminaire in the fixed C-gamma system.
 * Each stored direction is placed on a sphere around kTiltCentre. TiltedAngles finds the angles
 * that direction has in the frame InitTiltedFrame builds, and the untilted intensity is read
 * there. TiltRecord does this over the grid's 181 gammas per plane, writing into a copy so every
 * read still sees untilted values. TiltCurve does it per section through TiltCurvePass, in two
 * passes when both rotation and inclination are set, then resamples the record's grid from the
 * result.
 */
#include "photometry/CurveTilt.h"

#include "core/Log.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/CurveInterpolation.h"

#include <algorithm>
#include <cmath>

namespace fendrel::photometry {

namespace {

using geometry::DegToRad;
using geometry::Pi;
using geometry::RadToDeg;
using geometry::TPlane;
using geometry::TVector3;

// The sphere the stored directions are placed on. The axis point q uses radius 0.1 instead, since
// only its direction matters.
constexpr double kSphereRadius = 10;

void Negate(TPlane &p) { p = {-p.a, -p.b, -p.c, -p.d}; }

// Tracks a plane's extremes and their first positions (strict comparisons).
struct TExtremes {
  // Starting at ±2147483647 lets the first value set both extremes. Because the comparisons are
  // strict, ties keep the first position: values 5, 7, 7 give hiAt 1.
  double lo = 2147483647.0, hi = -2147483647.0;
  double loAt = 0, hiAt = 0;
  void Add(double v, double at) {
    if (v < lo) {
      lo = v;
      loAt = at;
    }
    if (v > hi) {
      hi = v;
      hiAt = at;
    }
  }
};

// DirectionToTiltedAngles with the frame's point on the axis (radius 0.1) already placed:
// the tilt loops place it once per call.
void TiltedAngles(const TVector3 &point, const TVector3 &centre, const TTiltedFrame &frame, const TVector3 &q,
                  double &gamma, double &c) {
  // Gamma is the angle between the centre-to-point direction and the frame's axis. It stays 0 when
  // no direction can be formed, that is, when the point is the centre.
  TVector3 dir;
  gamma = 0;
  if (geometry::MATH_DirectionCosines(centre, point, dir))
    gamma = geometry::MATH_AngleBetween(dir.x, dir.y, dir.z, frame.axis.x, frame.axis.y, frame.axis.z);

  c = 0;
  TPlane through;
  // Point, centre and q on one line (the point lies on the axis) form no plane, so c stays 0.
  if (!geometry::MATH_PlaneFrom3Points(centre, q, point, through)) return;
  double g = geometry::MATH_arcos(through.a * frame.c0.a + through.b * frame.c0.b + through.c * frame.c0.c);
  // The angle between this plane's normal and C0's normal is folded into 0..pi/2. The sides of C0
  // and C90 then pick the quadrant: positive on C0 and negative on C90 gives g itself, negative on
  // C0 and positive on C90 gives pi + g.
  g = std::min(g, Pi - g);

  const int s0 = PlaneSideOfPoint(frame.c0, point);
  const int s90 = PlaneSideOfPoint(frame.c90, point);
  if (s0 == 0)
    c = s90 > 0 ? Pi : 0;
  else if (s90 == 0)
    c = s0 > 0 ? Pi / 2 : 3 * Pi / 2;
  else if (s0 > 0)
    c = s90 < 0 ? g : Pi - g;
  else
    c = s90 > 0 ? Pi + g : 2 * Pi - g;
}

// The points of one plane on the tilt sphere, with the sines and cosines of the whole gamma
// degrees computed once per call: the same values SphericalPoint gives.
class TGammaCircle {
public:
  // Filled once per object, so the 181-step loop of TiltRecord calls no trigonometry per point;
  // Point(j) matches SphericalPoint(kTiltCentre, kSphereRadius, c, j).
  TGammaCircle() {
    for (std::size_t j = 0; j < kGammaValues; ++j) {
      sin_[j] = std::sin(static_cast<double>(j) * DegToRad);
      cos_[j] = std::cos(static_cast<double>(j) * DegToRad);
    }
  }
  void SetPlane(double c) {
    sinC_ = std::sin(c * DegToRad);
    cosC_ = std::cos(c * DegToRad);
  }
  TVector3 Point(std::size_t j) const {
    return {kTiltCentre.x + kSphereRadius * sin_[j] * cosC_, kTiltCentre.y + kSphereRadius * sin_[j] * sinC_,
            kTiltCentre.z - kSphereRadius * cos_[j]};
  }

private:
  std::array<double, kGammaValues> sin_{}, cos_{};
  double sinC_ = 0, cosC_ = 1;
};

// One tilt pass over every section of the curve into work; false when the frame is
// degenerate or a section has no positive gamma step.
bool TiltCurvePass(const SectionedCurve &curve, SectionedCurve &work, double rotation, double tilt) {
  TTiltedFrame frame;
  // The frame and the axis point q are built once for every section of the pass.
  if (!InitTiltedFrame(rotation, tilt, kTiltCentre, frame)) return false;
  const TVector3 q = SphericalPoint(kTiltCentre, 0.1, rotation, tilt);
  const int n = std::min<int>(curve.sectionCount, kMaxSections);
  for (int k = 1; k <= n; ++k) {
    const CurveSection *from = curve.Section(k);
    CurveSection *to = work.Section(k);
    if (from == nullptr || to == nullptr) continue;
    // A step that is zero, negative or NaN fails the whole pass, even if earlier sections are
    // already written into work.
    if (!(from->gammaStep > 0)) return false;
    TExtremes ex;
    int count = 0;
    for (int i = 0; i < kGammaValues; ++i) {
      // Gammas run in the section's own step until past 180: a step of 5 writes i 0..36, which is
      // 37 values ending at 180.
      const double f = i * from->gammaStep;
      if (f > 180) break;
      const TVector3 p = SphericalPoint(kTiltCentre, kSphereRadius, from->planeAngle, f);
      double g = 0, c = 0;
      TiltedAngles(p, kTiltCentre, frame, q, g, c);
      // The untilted curve is read at the tilted angles, converted to degrees. Positions recorded
      // below are indices i, not degrees.
      const double v = SectionIntensityAt(curve, c * RadToDeg, g * RadToDeg, 0);
      to->values[static_cast<std::size_t>(i)] = {f, v};
      ex.Add(v, i);
      ++count;
    }
    to->valueCount = static_cast<std::uint8_t>(count);
    to->minIntensity = ex.lo;
    to->maxIntensity = ex.hi;
    to->minPosition = ex.loAt;
    to->maxPosition = ex.hiAt;
  }
  return true;
}

// The header and the section contents of `from` into `to`, each keeping its own sections.
void CopyCurveContents(const SectionedCurve &from, SectionedCurve &to) {
  // Only the contents move: each side keeps its own section objects, and a slot empty on either
  // side is skipped.
  to.Header() = from.Header();
  for (std::size_t k = 0; k < to.sections.size(); ++k)
    if (to.sections[k] && from.sections[k]) *to.sections[k] = *from.sections[k];
}

} // namespace

// Gamma 0 gives (x0, y0, z0 - radius), straight down; gamma 90 with c 0 gives (x0 + radius, y0,
// z0).
void SphericalPoint(double &x, double &y, double &z, double x0, double y0, double z0, double radius, double c,
                    double gamma) {
  const double g = gamma * DegToRad;
  const double a = c * DegToRad;
  x = x0 + radius * std::sin(g) * std::cos(a);
  y = y0 + radius * std::sin(g) * std::sin(a);
  z = z0 - radius * std::cos(g);
}

TVector3 SphericalPoint(const TVector3 &centre, double radius, double c, double gamma) {
  TVector3 p;
  SphericalPoint(p.x, p.y, p.z, centre.x, centre.y, centre.z, radius, c, gamma);
  return p;
}

int PlaneSideOfPoint(const TPlane &plane, const TVector3 &point) {
  return geometry::MATH_PlaneSide(point.x, point.y, point.z, plane);
}

bool InitTiltedFrame(double rotation, double tilt, const TVector3 &centre, TTiltedFrame &frame) {
  // p1 lies along the luminaire's axis, and p3 lies 90 degrees further in gamma in the same
  // azimuth. With tilt 0, p1 is (0, 0, 9) below the centre and C0 is the vertical plane at azimuth
  // rotation: for rotation 0 it is y = 0.
  const TVector3 p1 = SphericalPoint(centre, 1, rotation, tilt);
  if (!geometry::MATH_DirectionCosines(centre, p1, frame.axis)) return false;
  const TVector3 p3 = SphericalPoint(centre, 1, rotation, tilt + 90);
  if (!geometry::MATH_PlaneFrom3Points(centre, p1, p3, frame.c0)) {
    core::LogLine("Errore nell'inizializzazione piano fotometrica 0ø");
    return false;
  }
  // A point just off the axis decides the orientation; one lying on the plane cannot, so the frame
  // fails.
  switch (PlaneSideOfPoint(frame.c0, SphericalPoint(centre, 1, rotation + 1.1, tilt + 1.1))) {
  case 0:
    core::LogLine("Errore nel controllo semipiano a 0ø");
    return false;
  case -1:
    Negate(frame.c0);
    break;
  default:
    break;
  }
  TVector3 normal;
  if (!geometry::MATH_DirectionCosines(centre, p3, normal)) {
    core::LogLine("Errore nei coseni piano 90ø");
    return false;
  }
  // C90 passes through the centre with p3's direction as its normal; it contains the axis because
  // p3 is 90 degrees from p1.
  if (!geometry::MATH_PlaneFromNormal(centre, normal, frame.c90)) {
    core::LogLine("Errore nell'inizializzazione piano fotometrica 90ø");
    return false;
  }
  switch (PlaneSideOfPoint(frame.c90, SphericalPoint(centre, 1, rotation + 1, tilt - 1))) {
  case 0:
    core::LogLine("Errore nel controllo semipiano a 90ø");
    return false;
  case -1:
    Negate(frame.c90);
    break;
  default:
    break;
  }
  return true;
}

void DirectionToTiltedAngles(const TVector3 &point, const TVector3 &centre, const TTiltedFrame &frame,
                             double rotation, double tilt, double &gamma, double &c) {
  // Builds q on every call; the loops use TiltedAngles with q built once.
  TiltedAngles(point, centre, frame, SphericalPoint(centre, 0.1, rotation, tilt), gamma, c);
}

bool TiltRecord(PhotometricRecord &record, double rotation, double tilt) {
  if (std::fabs(rotation) < 1e-8 && std::fabs(tilt) < 1e-8) return true;
  if (tilt == 90) tilt = 0;
  // The copy's intensities are zeroed, so planes from planeCount on come back zero. A failure
  // returns before the record is assigned, which leaves it unchanged.
  auto work = std::make_unique<PhotometricRecord>(record);
  for (auto &plane : work->intensity)
    plane.fill(0.0);
  TTiltedFrame frame;
  if (!InitTiltedFrame(rotation, tilt, kTiltCentre, frame)) return false;

  const TVector3 q = SphericalPoint(kTiltCentre, 0.1, rotation, tilt);
  TGammaCircle circle;
  const int n = std::clamp<int>(record.planeCount, 0, kMaxSections);
  for (int k = 0; k < n; ++k) {
    const auto pk = static_cast<std::size_t>(k);
    if (!(record.gammaStep[pk] > 0)) return false;
    circle.SetPlane(record.planeAngle[pk]);
    TExtremes ex;
    // valueCount becomes the last gamma with a positive value plus one: positives ending at 95
    // give 96, and an all-zero plane gives 0.
    int lastPositive = -1;
    for (int j = 0; j <= 180; ++j) {
      double g = 0, c = 0;
      TiltedAngles(circle.Point(static_cast<std::size_t>(j)), kTiltCentre, frame, q, g, c);
      const double v = IntensityAt(record.planeCount, c, g, 0, record.intensity);
      work->intensity[pk][static_cast<std::size_t>(j)] = v;
      ex.Add(v, j);
      if (v > 0) lastPositive = j;
    }
    work->minIntensity[pk] = ex.lo;
    work->maxIntensity[pk] = ex.hi;
    work->minPosition[pk] = ex.loAt;
    work->maxPosition[pk] = ex.hiAt;
    work->valueCount[pk] = static_cast<std::uint8_t>(lastPositive + 1);
  }
  record = *work;
  return true;
}

bool TiltCurve(SectionedCurve &curve, PhotometricRecord &record, double rotation, double tilt) {
  if (std::fabs(rotation) < 1e-8 && std::fabs(tilt) < 1e-8) return true;
  // work gets a section wherever curve has one, with the header and extremes copied and the values
  // cleared.
  auto work = std::make_unique<SectionedCurve>();
  for (std::size_t k = 0; k < curve.sections.size(); ++k)
    if (curve.sections[k]) work->sections[k] = std::make_unique<CurveSection>();
  CopyCurveContents(curve, *work);
  for (auto &section : work->sections)
    if (section) section->values = SectionValues{};

  // A single pass serves when either angle is negligible. Otherwise rotation runs first and its
  // result is copied into curve, so the inclination pass reads the rotated curve.
  if (std::fabs(rotation) <= 1e-8 || std::fabs(tilt) <= 1e-8) {
    if (!TiltCurvePass(curve, *work, rotation, tilt)) return false;
  } else {
    if (!TiltCurvePass(curve, *work, rotation, 0)) return false;
    CopyCurveContents(*work, curve);
    if (!TiltCurvePass(curve, *work, 0, tilt)) return false;
  }
  CopyCurveContents(*work, curve);
  int planes = 0;
  // The plane count the resample reports is not used; the record is set to 72 planes.
  ResampleCurveToGrid(curve, record.intensity, planes);
  record.planeCount = 72;
  return true;
}

} // namespace fendrel::photometry
