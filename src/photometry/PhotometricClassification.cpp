/*
 * Derives the photometric classification from a record's intensity grid. MeanIntensityCurves
 * samples each classified plane at every whole gamma degree, normalised by the shared
 * ClassifyFluxNorm, and averages the planes into one curve. CumulativeFlux integrates that curve
 * into F(gamma), from which the cone fluxes, their ratios and the flux code follow. The ratios
 * feed the utilisation factors: directly at the twelve tabulated room indices, and through cubic
 * fits between them at the two room indices behind the class text. ClassifyPhotometry sets the
 * normalisation state first, because every later step divides by it.
 */
#include "photometry/PhotometricClassification.h"

#include "graphics/geometry/GeometryTypes.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/LeastSquaresCubic.h"
#include "platform/ProgramState.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace fendrel::photometry {

namespace {

using geometry::DegToRad;
using geometry::Pi;
using geometry::RadToDeg;

// Ascending; the columns of kCoefficients and the rows of kClassBounds follow this order.
constexpr std::array<double, 12> kRoomIndex{0.6, 0.8, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 10, 20};

// Per mille, by row and room index.
constexpr double kCoefficients[4][12] = {
    {943, 752, 636, 510, 429, 338, 301, 282, 256, 245, 222, 186},
    {-318, -33, 120, 238, 274, 263, 190, 118, -5, -95, -279, -311},
    {145, 82, 89, 131, 202, 343, 469, 562, 682, 745, 780, 651},
    {-27, -16, -15, -16, -18, -14, -2, 16, 61, 108, 297, 499},
};

// Utilisation class boundaries, decreasing, one row per room index.
constexpr double kClassBounds[12][11] = {
    {0.562, 0.507, 0.45, 0.395, 0.339, 0.284, 0.247, 0.212, 0.177, 0.134, 0.084},
    {0.634, 0.581, 0.526, 0.473, 0.419, 0.365, 0.325, 0.281, 0.237, 0.19, 0.136},
    {0.699, 0.647, 0.594, 0.542, 0.489, 0.437, 0.394, 0.343, 0.293, 0.242, 0.185},
    {0.753, 0.704, 0.655, 0.607, 0.558, 0.509, 0.465, 0.408, 0.353, 0.3, 0.241},
    {0.792, 0.747, 0.701, 0.656, 0.611, 0.566, 0.521, 0.461, 0.402, 0.349, 0.29},
    {0.85, 0.81, 0.771, 0.732, 0.692, 0.653, 0.609, 0.545, 0.483, 0.43, 0.373},
    {0.885, 0.851, 0.816, 0.781, 0.746, 0.712, 0.669, 0.606, 0.543, 0.492, 0.437},
    {0.91, 0.88, 0.848, 0.818, 0.786, 0.756, 0.715, 0.652, 0.59, 0.541, 0.488},
    {0.933, 0.909, 0.883, 0.859, 0.834, 0.809, 0.773, 0.714, 0.655, 0.61, 0.563},
    {0.946, 0.926, 0.905, 0.885, 0.864, 0.844, 0.811, 0.755, 0.7, 0.66, 0.617},
    {0.972, 0.961, 0.949, 0.939, 0.927, 0.917, 0.894, 0.853, 0.812, 0.783, 0.755},
    {0.986, 0.98, 0.974, 0.969, 0.962, 0.957, 0.942, 0.914, 0.887, 0.868, 0.85},
};

double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// A zero divisor and a non-finite quotient both give 0, so degenerate data end in zeros rather
// than failures.
double SafeDivide(double a, double b) { return b == 0 ? 0.0 : FiniteOrZero(a / b); }

int ClassifiedPlaneCount(const PhotometricRecord &record) {
  const int n = std::clamp<int>(record.planeCount, 0, kMaxSections);
  // The count is clamped to 0..360, and 0 is read as 24 planes, which is a 15 degree C step.
  return n == 0 ? 24 : n;
}

// F(j): the flux from gamma 0 to j of the curve, zone by zone.
using TCumulativeFlux = std::array<double, kGammaValues>;

void CumulativeFlux(const TGammaCurve &curve, TCumulativeFlux &F) {
  F[0] = 0;
  for (std::size_t j = 1; j < kGammaValues; ++j) {
    // Each 1 degree zone gets the mean of its two end intensities times its solid angle 2 pi
    // (cos(j-1) - cos j). F[180] is therefore the flux over the whole sphere, and F[90] the flux
    // below the horizontal.
    const double mid = curve[j - 1] + (curve[j] - curve[j - 1]) / 2;
    const double zone = 2 * Pi * (1 - std::cos(j * DegToRad)) - 2 * Pi * (1 - std::cos((j - 1.0) * DegToRad));
    F[j] = F[j - 1] + mid * zone;
  }
}

// F at a cone's half-angle t in degrees: read directly at whole degrees, else from a cubic
// fitted on the four whole degrees around it.
double ConeFlux(const TCumulativeFlux &F, double t) {
  const double whole = std::nearbyint(t);
  if (std::fabs(t - whole) < 1e-8 && whole >= 0 && whole <= 180) return F[static_cast<std::size_t>(whole)];
  // At t = 41.41 the nearest whole degree is too far away, so i = 41 and the cubic is fitted on F
  // at 40..43; t = 60 is read directly above.
  int i = std::clamp(static_cast<int>(t), 1, 180);
  // Keeps the four points i-1..i+2 inside 0..180; for example, t = 179.5 is fitted on 177..180.
  if (i >= 179) i = 178;
  std::array<double, 4> x{}, y{};
  for (int k = 0; k < 4; ++k) {
    x[static_cast<std::size_t>(k)] = i - 1 + k;
    y[static_cast<std::size_t>(k)] = F[static_cast<std::size_t>(i - 1 + k)];
  }
  double a = 0, b = 0, c = 0;
  // A failed fit leaves a, b and c at 0, so the cone flux then reads 0.
  LeastSquaresCubic(x, y, a, b, c);
  return FiniteOrZero(a * t * t * t + b * t * t + c * t);
}

// The four points of the room-index list from s (1-based) and a coefficient row, read at k.
double CoefficientAt(int row, int s, double k) {
  std::array<double, 4> x{}, y{};
  for (std::size_t q = 0; q < 4; ++q) {
    // UtilisationPass keeps s within 1..9, so indices s-1..s+2 stay inside the twelve columns.
    x[q] = kRoomIndex[static_cast<std::size_t>(s - 1) + q];
    y[q] = kCoefficients[row][static_cast<std::size_t>(s - 1) + q] / 1000.0;
  }
  double a = 0, b = 0, c = 0;
  LeastSquaresCubic(x, y, a, b, c);
  return a * k * k * k + b * k * k + c * k;
}

double UtilisationPass(const TGammaCurve &curve, double k) {
  TZonalFlux z;
  ZonalFluxCode(curve, "", z);
  int first = 0; // 1-based position of the first room index above k
  for (std::size_t q = 0; q < kRoomIndex.size(); ++q)
    if (kRoomIndex[q] > k) {
      first = static_cast<int>(q) + 1;
      break;
    }
  // The fit starts one column before the bracketing pair. For the lower pass, k = 1.2308 and the
  // first index above it is 1.25 at position 4, so s = 2 and the points are 0.8, 1, 1.25 and 1.5.
  // When no index exceeds k, s is 1.
  const int s = first == 0 ? 1 : std::clamp(first - 2, 1, 9);
  const auto &r = z.ratios;
  // Combines the ratios r1..r3 with coefficient rows 0..2 and adds row 3 as a constant, each row
  // read at k.
  return FiniteOrZero(CoefficientAt(0, s, k) * r[0] + CoefficientAt(1, s, k) * r[1] +
                      CoefficientAt(2, s, k) * r[2] + CoefficientAt(3, s, k));
}

} // namespace

// Created on first use and shared by every classification call.
TClassifyState &ClassifyState() {
  static TClassifyState state;
  return state;
}

void ResetClassifyState() { ClassifyState() = TClassifyState{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kClassifyStateReset{platform::TStateLayer::kPhotometry,
                                                "photometry.ClassifyState", [] { ResetClassifyState(); }};
} // namespace

void MeanIntensityCurves(const PhotometricRecord &record, TGammaCurve &mean, TGammaCurve &c0c180,
                         TGammaCurve &c90c270, double &maximum, int &maximumPlane) {
  TClassifyState &st = ClassifyState();
  const int n = ClassifiedPlaneCount(record);
  mean.fill(0);
  c0c180.fill(0);
  c90c270.fill(0);
  maximum = -2147483647.0;
  maximumPlane = 0;
  // The scale is set to 1 only while it is 0; any other value is kept.
  if (st.ClassifyScale == 0) st.ClassifyScale = 1;
  // The step is rounded to whole degrees: 24 planes give 15, so plane 6 is C90 and plane 12 is
  // C180.
  const double step = std::nearbyint(360.0 / n);
  for (int i = 0; i < n; ++i) {
    const double c = step * i;
    for (std::size_t j = 0; j < kGammaValues; ++j) {
      // Gives candela per 1000 lumen of lamp flux, or 0 while no flux has been set.
      const double v = SafeDivide(IntensityAtDegrees(n, c, static_cast<double>(j), 0, record.intensity),
                                  st.ClassifyFluxNorm) *
                       st.ClassifyScale;
      if (v > maximum) {
        maximum = v;
        maximumPlane = i;
      }
      mean[j] += v;
      // Only exact whole-degree matches count: with 24 planes, planes 0 and 12 feed c0c180, and 6
      // and 18 feed c90c270.
      if (c == 0 || c == 180) c0c180[j] += v;
      if (c == 90 || c == 270) c90c270[j] += v;
    }
  }
  for (std::size_t j = 0; j < kGammaValues; ++j) {
    mean[j] /= n;
    c0c180[j] /= 2;
    c90c270[j] /= 2;
  }
}

void ZonalFluxCode(const TGammaCurve &curve, std::string_view typeLetter, TZonalFlux &out) {
  out = TZonalFlux{};
  TCumulativeFlux F{};
  CumulativeFlux(curve, F);
  // Cones of solid angle pi/2, pi, 3 pi/2, 2 pi and the whole sphere.
  for (std::size_t k = 0; k < 5; ++k) {
    const double w = k < 4 ? (k + 1) * Pi / 2 : 4 * Pi;
    // Solves w = 2 pi (1 - cos t) for t. This gives pi/2 at 41.41 degrees, pi at 60, 3 pi/2 at
    // 75.52, 2 pi at 90 and 4 pi at 180; the clamp keeps acos in its domain.
    const double t = std::acos(std::clamp(1 - w / (2 * Pi), -1.0, 1.0)) * RadToDeg;
    out.coneFluxes[k] = ConeFlux(F, t);
  }
  auto &f = out.coneFluxes;
  // For type B, F4 becomes 0, so r1..r4 all stay 0 and only r5 remains.
  if (typeLetter == "B") std::fill(f.begin(), f.begin() + 4, 0.0);
  auto &r = out.ratios;
  // r1..r3 are shares of the lower-hemisphere flux F4, r4 is F4 over the whole-sphere F5, and r5
  // is F5 / 1000, the light output ratio of intensities per 1000 lumen.
  if (f[3] != 0)
    for (std::size_t k = 0; k < 3; ++k)
      r[k] = FiniteOrZero(f[k] / f[3]);
  if (std::fabs(f[4]) > 1e-8) r[3] = FiniteOrZero(f[3] / f[4]);
  r[4] = f[4] / 1000;
  for (std::size_t k = 0; k < 5; ++k)
    out.fluxCode[k] = std::clamp(std::nearbyint(100 * r[k]), 0.0, 100.0);
  // Only this text caps r5 at 1; the ratios and codes keep the full value.
  out.fluxText = fmt::format("nL {:.2f}", std::min(r[4], 1.0));
  out.fluxCodeText = fmt::format("{:.0f}-{:.0f}-{:.0f}-{:.0f}-{:.0f}", out.fluxCode[0], out.fluxCode[1],
                                 out.fluxCode[2], out.fluxCode[3], out.fluxCode[4]);
}

void UtilisationAtRoomIndex(const TGammaCurve &mean, double &upper, double &lower, double &downwardFraction) {
  TGammaCurve turned{};
  for (std::size_t j = 0; j < kGammaValues; ++j)
    turned[j] = mean[180 - j];
  // The room index is 0.8205 / (2/3) = 1.2308 for the lower factor and 0.8205 / (1/3) = 2.4615 for
  // the upper one, which brackets 2 and 2.5 and fits on 1.5..3.
  lower = std::max(0.0, UtilisationPass(mean, 0.82051282051282 / (1 - 1.0 / 3)));
  upper = std::max(0.0, UtilisationPass(turned, 0.82051282051282 / (1 - 2.0 / 3)));
  TCumulativeFlux F{};
  CumulativeFlux(mean, F);
  // The flux from gamma 0 to 90 over the flux of the whole sphere.
  downwardFraction = std::fabs(F[180]) < 1e-8 ? 0.0 : std::max(0.0, FiniteOrZero(F[90] / F[180]));
}

std::string LuminaireClassText(double upper, double lower, double d) {
  char letter = 0;
  // Each range is open below and closed above; a d of 0 or less, or above 1, gives no letter and
  // an empty text.
  if (d > 0.9 && d <= 1)
    letter = 'A';
  else if (d > 0.6 && d <= 0.9)
    letter = 'B';
  else if (d > 0.4 && d <= 0.6)
    letter = 'C';
  else if (d > 0.1 && d <= 0.4)
    letter = 'D';
  else if (d > 0 && d <= 0.1)
    letter = 'E';
  if (letter == 0) return {};
  // For example, d = 0.75, lower = 0.45 and upper = 0.2 give "B.31"; a factor above 1 adds no
  // digit.
  std::string text{letter, '.'};
  const double L = lower;
  if (L < 0)
    text += '0';
  else if (L <= 0.3)
    text += '1';
  else if (L <= 0.4)
    text += '2';
  else if (L <= 0.5)
    text += '3';
  else if (L <= 0.6)
    text += '4';
  else if (L <= 0.7)
    text += '5';
  else if (L <= 1)
    text += '6';
  const double U = upper;
  if (U < 0)
    text += '0';
  else if (U <= 0.5)
    text += '1';
  else if (U <= 0.7)
    text += '2';
  else if (U <= 0.9)
    text += '3';
  else if (U <= 1)
    text += '4';
  return text;
}

void UtilisationClasses(const std::array<double, 12> &factors, std::array<int, 12> &classes) {
  for (std::size_t r = 0; r < 12; ++r) {
    classes[r] = 0;
    for (std::size_t j = 1; j <= 10; ++j)
      if (kClassBounds[r][j] < factors[r] && factors[r] <= kClassBounds[r][j - 1]) {
        classes[r] = static_cast<int>(j);
        break;
      }
  }
}

void UtilisationFactors(std::array<double, 12> &factors, std::array<int, 12> &classes,
                        const std::array<double, 5> &ratios, std::string_view typeLetter) {
  factors.fill(0);
  if (typeLetter != "B")
    for (std::size_t r = 0; r < 12; ++r)
      factors[r] = FiniteOrZero((kCoefficients[0][r] * ratios[0] + kCoefficients[1][r] * ratios[1] +
                                 kCoefficients[2][r] * ratios[2] + kCoefficients[3][r]) /
                                1000.0);
  UtilisationClasses(factors, classes);
}

std::string IntensityClassG(const PhotometricRecord &record, double x) {
  if (x == 0) x = 1;
  const TClassifyState &st = ClassifyState();
  const int n = ClassifiedPlaneCount(record);
  const double step = std::nearbyint(360.0 / n);
  // Maxima in candela per 1000 lumen at gamma 70..79, 80..89, 90..94 and 95..180.
  std::array<double, 4> top{};
  for (int i = 0; i < n; ++i)
    for (int j = 70; j <= 180; ++j) {
      // Normalised to 1000 lumen of lamp flux, then divided by the light output ratio x.
      const double v = SafeDivide(
          SafeDivide(IntensityAtDegrees(n, step * i, j, 0, record.intensity), st.ClassifyFluxNorm), x);
      const std::size_t band = j < 80 ? 0 : j < 90 ? 1 : j < 95 ? 2 : 3;
      top[band] = std::max(top[band], v);
    }
  // Limits per class; a negative limit does not apply.
  constexpr double kLimits[6][4] = {
      {-1, 200, 50, -1}, {-1, 150, 30, -1}, {-1, 100, 20, -1},
      {500, 100, 10, 1}, {350, 100, 10, 1}, {350, 100, 1, 1},
  };
  int best = 0;
  // Each class is tested on its own, and the highest admitted class wins. For example, band maxima
  // 0, 120, 15, 0 pass classes 1 and 2 but fail 3..6 on 120 > 100, giving G*2.
  for (int cls = 1; cls <= 6; ++cls) {
    bool admitted = true;
    for (std::size_t b = 0; b < 4; ++b) {
      const double limit = kLimits[cls - 1][b];
      if (limit >= 0 && top[b] > limit) admitted = false;
    }
    if (admitted) best = cls;
  }
  return "G*" + std::to_string(best);
}

bool ClassifyPhotometry(const PhotometricRecord &record, double lampFlux, double secondFlux,
                        TPhotometricClassification &out) {
  TClassifyState &st = ClassifyState();
  // Must be set before any curve is built, because MeanIntensityCurves and IntensityClassG divide
  // by it.
  st.ClassifyFluxNorm = lampFlux / 1000;
  st.secondFlux = secondFlux / 1000;
  out = TPhotometricClassification{};

  TGammaCurve mean{}, c0c180{}, c90c270{};
  double maximum = 0;
  int maximumPlane = 0;
  MeanIntensityCurves(record, mean, c0c180, c90c270, maximum, maximumPlane);

  TZonalFlux zonal;
  ZonalFluxCode(mean, "", zonal);
  out.coneFluxes = zonal.coneFluxes;
  out.fluxRatios = zonal.ratios;
  out.fluxCode = zonal.fluxCode;
  out.fluxCodeText = zonal.fluxCodeText;
  out.fluxText = zonal.fluxText;

  UtilisationAtRoomIndex(mean, out.upperUtilisation, out.lowerUtilisation, out.downwardFraction);
  out.classText = LuminaireClassText(out.upperUtilisation, out.lowerUtilisation, out.downwardFraction);

  UtilisationFactors(out.utilisationFactors, out.utilisationClasses, zonal.ratios, "");
  // Tiny and negative factors become 0, so the classes are computed again from the changed
  // factors.
  for (double &f : out.utilisationFactors)
    if (f < 1e-8) f = 0;
  UtilisationClasses(out.utilisationFactors, out.utilisationClasses);

  out.intensityClassG = IntensityClassG(record, zonal.ratios[4]);
  out.efficiency = 100 * zonal.ratios[4];
  return true;
}

} // namespace fendrel::photometry
