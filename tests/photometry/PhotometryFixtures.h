// Records and curves built by formula for the photometry tests: a distribution is a function
// of (C, gamma) in degrees.
#pragma once

#include "photometry/PhotometricData.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace fendrel::photometry::test {

using TDistribution = std::function<double(double c, double gamma)>;

inline double Rad(double degrees) { return degrees * std::numbers::pi / 180; }

// A Lambertian emitter of 1000 lumen: I = (1000 / pi) cos(gamma) below the horizontal.
inline double Lambertian(double, double gamma) {
  return gamma <= 90 ? 1000 / std::numbers::pi * std::cos(Rad(gamma)) : 0.0;
}

// `planes` planes evenly spread over 360 degrees, gamma step 1, every value taken from f.
inline std::unique_ptr<PhotometricRecord> RecordByFormula(int planes, const TDistribution &f) {
  auto r = NewPhotometricRecord();
  r->planeCount = planes;
  for (int k = 0; k < planes; ++k) {
    const auto pk = static_cast<std::size_t>(k);
    const double c = 360.0 * k / planes;
    r->planeAngle[pk] = c;
    r->gammaStep[pk] = 1;
    r->valueCount[pk] = 181;
    for (int j = 0; j <= 180; ++j)
      r->intensity[pk][static_cast<std::size_t>(j)] = f(c, j);
  }
  return r;
}

// A regular curve: `sections` sections whose plane angles start at firstAngle and advance by
// cStep (taken into [0, 360)), with valueCount pairs of gammaStep each.
inline TSectionedCurveRef CurveByFormula(int sections, int symmetry, int fullPlanes, double cStep,
                                         double gammaStep, int valueCount, const TDistribution &f,
                                         double firstAngle = 0) {
  TSectionedCurveRef curve;
  AllocSectionedCurve(sections, curve);
  curve->symmetry = static_cast<std::uint8_t>(symmetry);
  curve->fullPlaneCount = fullPlanes;
  curve->symmetryPlaneCount = SymmetryPlaneCount(fullPlanes, symmetry);
  curve->cStep = cStep;
  for (int k = 1; k <= sections; ++k) {
    CurveSection &s = *curve->Section(k);
    s.planeAngle = std::fmod(firstAngle + (k - 1) * cStep, 360.0);
    s.gammaStep = gammaStep;
    s.valueCount = static_cast<std::uint8_t>(valueCount);
    for (int j = 0; j < valueCount; ++j)
      s.values[static_cast<std::size_t>(j)] = {j * gammaStep, f(s.planeAngle, j * gammaStep)};
  }
  ValidateCurve(*curve);
  return curve;
}

} // namespace fendrel::photometry::test
