#include "photometry/CurveInterpolation.h"

#include "graphics/geometry/Vectors.h"

#include <algorithm>
#include <cmath>

namespace fendrel::photometry {

namespace {

using geometry::DegToRad;
using geometry::Pi;
using geometry::RadToDeg;

double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// c into [0, 360] by whole turns; false for a value that is not finite.
bool WrapDegrees(double &c) {
  if (!std::isfinite(c)) return false;
  geometry::MATH_AngleIntoRange(c, 0, 360);
  return true;
}

// trunc(v) as an index, or -1 when it is negative, not finite or far beyond any table.
int TruncIndex(double v) {
  if (!(v >= 0 && v < 1e6)) return -1;
  return static_cast<int>(v);
}

// Intensity of pair j of section i; 0 for an empty section or a pair outside 0..180.
double PairIntensity(const SectionedCurve &curve, int i, int j) {
  const CurveSection *section = curve.Section(i);
  if (section == nullptr || j < 0 || j >= kGammaValues) return 0.0;
  return section->values[static_cast<std::size_t>(j)].intensity;
}

// The bracket of value in an ascending 1-based list list[1..count]: the first position with
// an entry above value, or count when there is none; (1, 2) at the start, else (i - 1, i).
void Bracket(const double *list, int count, double value, int &lo, int &hi) {
  int i = count;
  for (int k = 1; k <= count; ++k)
    if (list[k] > value) {
      i = k;
      break;
    }
  if (i <= 1) {
    lo = 1;
    hi = 2;
  } else {
    lo = i - 1;
    hi = i;
  }
}

} // namespace

double BilinearInterpolate(double x, double y, double x0, double x1, double y0, double y1, double p00,
                           double p10, double p01, double p11) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double rx = std::fabs(dx) < 1e-5 ? 0.0 : (x - x0) / dx;
  const double ry = std::fabs(dy) < 1e-5 ? 0.0 : (y - y0) / dy;
  return FiniteOrZero(p00 + (p10 - p00) * rx + (p01 - p00) * ry + (p00 + p11 - p10 - p01) * rx * ry);
}

double IrregularIntensityAt(const SectionedCurve &curve, double gamma, double c) {
  const int n = curve.sectionCount;
  const CurveSection *first = curve.Section(1);
  if (n < 1 || n > kMaxSections || first == nullptr) return 0.0;
  const int m = first->valueCount;
  if (m < 1 || m > kGammaValues) return 0.0;
  if (!std::isfinite(gamma) || !std::isfinite(c)) return 0.0;

  double cList[kMaxSections + 1];
  double gList[kGammaValues + 1];
  for (int k = 1; k <= n; ++k) {
    const CurveSection *section = curve.Section(k);
    cList[k] = section != nullptr ? section->planeAngle : 0.0;
  }
  for (int j = 1; j <= m; ++j)
    gList[j] = first->values[static_cast<std::size_t>(j - 1)].gamma;
  if (gamma > gList[m] + 0.5) return 0.0;

  int c1 = 0, c2 = 0, g1 = 0, g2 = 0;
  Bracket(cList, n, c, c1, c2);
  c1 = std::min(c1, n);
  c2 = std::min(c2, n);
  Bracket(gList, m, gamma, g1, g2);
  g1 = std::min(g1, m);
  g2 = std::min(g2, m);
  const double v = BilinearInterpolate(c, gamma, cList[c1], cList[c2], gList[g1], gList[g2],
                                       PairIntensity(curve, c1, g1 - 1), PairIntensity(curve, c2, g1 - 1),
                                       PairIntensity(curve, c1, g2 - 1), PairIntensity(curve, c2, g2 - 1));
  return v < 0 ? 0.0 : v;
}

double SectionIntensityAt(const SectionedCurve &curve, double c, double gamma, double cOffset) {
  geometry::MATH_NormalizeAngleVar(cOffset);
  c -= cOffset;
  if (!WrapDegrees(c) || !std::isfinite(gamma)) return 0.0;
  const double g = curve.commonGammaStep;
  if (g < 1e-8 || curve.curveState != 0) return IrregularIntensityAt(curve, gamma, c);

  const int n = std::min<int>(curve.sectionCount, kMaxSections);
  const int P = curve.fullPlaneCount;
  const int S = curve.symmetryPlaneCount;
  const double s = curve.cStep;
  int i1 = 0, i2 = 0;
  double clo = 0, chi = 0;
  // Indexes and plane angles of the two planes around c; the angles are those of the
  // indexes before any clamp.
  const auto planesAround = [&](double angle) {
    i1 = TruncIndex(P * angle / 360.0);
    if (i1 < 0) i1 = 0;
    i1 += 1;
    i2 = i1 + 1;
    clo = (i1 - 1) * s;
    chi = (i2 - 1) * s;
  };
  const auto clampAsFullCircle = [&] {
    if (i1 > n) i1 = 1;
    if (i2 > n) i2 = n;
  };
  // The half-plane symmetries: past the last plane of the symmetry the lookup wraps to plane
  // 1, and neither index may pass the sections present.
  const auto clampAsHalf = [&] {
    if (i2 > S) i2 = 1;
    if (i2 > n) i2 = n;
    if (i1 > n) i1 = n;
  };

  switch (curve.symmetry) {
  case 0:
    planesAround(c);
    clampAsFullCircle();
    break;
  case 1:
    i1 = i2 = 1;
    clo = c;
    chi = c + 1;
    break;
  case 2:
    if (c > 180) c = 360 - c;
    planesAround(c);
    clampAsHalf();
    break;
  case 3:
    // The sections run from C270 through C0 to C90: the half C90..C270 is read mirrored
    // about that plane, then the angle is counted from C270.
    if (c > 90 && c < 270) c = 180 - c;
    c -= 270;
    WrapDegrees(c);
    planesAround(c);
    clampAsHalf();
    break;
  case 4:
    if (c > 180) c = 360 - c;
    if (c > 90) c = 180 - c;
    planesAround(c);
    clampAsHalf();
    break;
  default:
    return 0.0;
  }
  if (n < 1) return 0.0;
  if (i1 == 1 && i2 == 1) {
    clo = c;
    chi = c + 1;
  }

  // Pairs past index 180 (a step below 1 degree asked for gammas up to 180) read 0, like
  // the unused pairs; with steps of 1 degree and more they only ever carry weight 0.
  const double dq = std::trunc(gamma / g);
  if (!(dq > -2 && dq < 1e6)) return 0.0;
  const int d = static_cast<int>(dq);
  const int e = d + 1;
  const double glo = d * g;
  const double ghi = e * g;
  return BilinearInterpolate(c, gamma, clo, chi, glo, ghi, PairIntensity(curve, i1, d),
                             PairIntensity(curve, i2, d), PairIntensity(curve, i1, e),
                             PairIntensity(curve, i2, e));
}

double IntensityAt(int planeCount, double c, double gamma, double cOffset, const TPlaneGrid &grid) {
  geometry::MATH_NormalizeAngleVar(cOffset);
  const double j = std::nearbyint(gamma * RadToDeg);
  if (!(j >= 0 && j <= 180) || !std::isfinite(c)) return 0.0;
  const auto gj = static_cast<std::size_t>(j);
  const int n = std::min(planeCount, kMaxSections);
  if (n <= 0) return 0.0;
  if (n == 1) return grid[0][gj];
  if (n == 2) {
    const double a = grid[0][gj];
    const double b = grid[1][gj];
    if (a == 0 || b == 0) return 0.0;
    const double sn = std::sin(c - cOffset * DegToRad);
    const double t = sn * sn;
    return FiniteOrZero(std::sqrt(a * a * b * b / (a * a * t + b * b * (1 - t))));
  }
  const double w = n % 2 == 0 ? 2 * Pi / n : 2 * Pi / (n + 1);
  double angle = c - cOffset * DegToRad;
  if (std::fabs(angle) > 1e6) angle = std::fmod(angle, 2 * Pi);
  while (angle < 0)
    angle += 2 * Pi;
  while (angle > 2 * Pi)
    angle -= 2 * Pi;
  int i1 = static_cast<int>(angle / w + 1);
  if (i1 > n) i1 = 1;
  int i2 = 0;
  if (i1 <= 1) {
    i1 = 1;
    i2 = 2;
  } else if (i1 >= n) {
    i1 = n;
    i2 = 1;
  } else {
    i2 = i1 + 1;
  }
  const double wDeg = w * RadToDeg;
  double clo = (i1 - 1) * wDeg;
  double chi = (i2 - 1) * wDeg;
  if (chi < clo) {
    if (clo > 360)
      clo -= 360;
    else
      chi += 360;
  }
  const double q1 = grid[static_cast<std::size_t>(i1 - 1)][gj];
  const double q2 = grid[static_cast<std::size_t>(i2 - 1)][gj];
  const double t = std::fabs(chi - clo) < 1e-5 ? 0.0 : (angle * RadToDeg - clo) / (chi - clo);
  const double v = std::fabs(FiniteOrZero(q1 + (q2 - q1) * t));
  return v < 1e-5 ? 0.0 : v;
}

double IntensityAtDegrees(int planeCount, double cDegrees, double gammaDegrees, double cOffset,
                          const TPlaneGrid &grid) {
  return IntensityAt(planeCount, cDegrees * DegToRad, gammaDegrees * DegToRad, cOffset, grid);
}

bool ResampleCurveToGrid(const SectionedCurve &curve, TPlaneGrid &grid, int &planeCount) {
  const int n = std::min<int>(curve.sectionCount, kMaxSections);
  if (n <= 0) return false;
  planeCount = 72;

  // 1-based lists; the gamma list comes from the last section, as its count does.
  double cList[kMaxSections + 2] = {};
  double gList[kGammaValues + 2] = {};
  int m = 0;
  for (int k = 1; k <= n; ++k) {
    const CurveSection *section = curve.Section(k);
    if (section == nullptr) continue;
    cList[k] = section->planeAngle;
    m = std::min<int>(section->valueCount, kGammaValues);
    std::fill(std::begin(gList), std::end(gList), 0.0);
    for (int j = 1; j <= m; ++j)
      gList[j] = section->values[static_cast<std::size_t>(j - 1)].gamma;
  }
  for (auto &plane : grid)
    plane.fill(0.0);
  const double lastGamma = gList[std::max(m, 1)];

  for (int k = 1; k <= 72; ++k) {
    const double c = 5.0 * (k - 1);
    int c1 = 0, c2 = 0;
    Bracket(cList, n, c, c1, c2);
    c1 = std::min(c1, n);
    c2 = std::min(c2, n);
    for (int j = 0; j <= 180; ++j) {
      if (lastGamma + 0.5 < j) continue;
      int g1 = 0, g2 = 0;
      // Not clamped to the count: with one gamma the bracket reads the zeroed second entry.
      Bracket(gList, std::max(m, 1), j, g1, g2);
      const double v =
          BilinearInterpolate(c, j, cList[c1], cList[c2], gList[g1], gList[g2],
                              PairIntensity(curve, c1, g1 - 1), PairIntensity(curve, c2, g1 - 1),
                              PairIntensity(curve, c1, g2 - 1), PairIntensity(curve, c2, g2 - 1));
      grid[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j)] = v < 0 ? 0.0 : v;
    }
  }
  return true;
}

} // namespace fendrel::photometry
