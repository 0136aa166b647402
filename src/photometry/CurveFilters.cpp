/*
 * Rewrites the intensity grid of a photometric record in place. SmoothCurves runs moving averages
 * along gamma over each plane, continued by its opposite plane. ApplyMirrorLetter first averages
 * planes for H, I, L and M, then rebuilds each plane by reading the grid at the angle the letter
 * maps it to and recomputes its extremes. ApplyGammaCutOff zeroes a gamma range, and all of them
 * take the planes as evenly spaced.
 */
#include "photometry/CurveFilters.h"

#include "graphics/geometry/Vectors.h"
#include "photometry/CurveInterpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fendrel::photometry {

namespace {

using TPlane = std::array<double, kGammaValues>;

// The widest single window: its continuation reaches pair 0 of the opposite plane.
constexpr int kWidestWindow = 2 * (kGammaValues - 1) + 1;
// kWidestWindow is 361 and kReach 180, so the extended plane covers indexes -180..360.
constexpr int kReach = kWidestWindow / 2; // pairs borrowed on each side

// A plane continued through the nadir and the zenith: e[-kReach .. 180 + kReach].
class TExtendedPlane {
public:
  double &operator[](int j) { return e_[static_cast<std::size_t>(j + kReach)]; }

private:
  std::array<double, kGammaValues + 2 * kReach> e_{};
};

// One pass of a moving average of window s over v continued by u; the averages run in
// place, so later ones see smoothed values.
void SmoothPass(const TPlane &v, const TPlane &u, int s, TExtendedPlane &e) {
  const int half = s / 2;
  for (int j = 0; j <= 180; ++j)
    e[j] = v[static_cast<std::size_t>(j)];
  for (int i = 0; i <= half; ++i) {
    // The continuation mirrors the opposite plane: e[-i] takes its pair i and e[180+i] its pair
    // 180-i.
    e[-i] = u[static_cast<std::size_t>(i)];
    e[180 + i] = u[static_cast<std::size_t>(180 - i)];
  }
  for (int j = 0; j <= 180; ++j) {
    double sum = 0;
    // Odd windows average s neighbours evenly, so s = 3 gives (e[j-1]+e[j]+e[j+1])/3; even windows
    // give the two ends half weight, so s = 4 gives (e[j-2]+2e[j-1]+2e[j]+2e[j+1]+e[j+2])/8.
    if (s % 2 == 1) {
      for (int k = j - half; k <= j + half; ++k)
        sum += e[k];
      e[j] = sum / s;
    } else {
      sum = e[j - half] + e[j + half];
      for (int k = j - half + 1; k < j + half; ++k)
        sum += 2 * e[k];
      e[j] = sum / (2.0 * s);
    }
  }
}

void SmoothPlane(TPlane &v, const TPlane &u, int window) {
  double top = -2147483647.0;
  for (double x : v)
    top = std::max(top, x);
  // Window 0 searches from 10 down to 2; any other window is used once as its absolute value,
  // capped at 361.
  int first = 10, last = 2;
  if (window != 0) {
    const long long w = std::llabs(static_cast<long long>(window));
    first = last = static_cast<int>(std::min<long long>(w, kWidestWindow));
  }
  TExtendedPlane e;
  for (int s = first; s >= last; --s) {
    SmoothPass(v, u, s, e);
    bool deviates = false;
    for (int j = 0; j <= 180 && !deviates; ++j) {
      const double old = v[static_cast<std::size_t>(j)];
      // Only values above half the maximum count: with maximum 1000, a value of 600 smoothed to
      // 530 moves by 70, at least 60, so the next smaller window is tried.
      deviates = old > 0.5 * top && std::fabs(e[j] - old) >= 0.1 * std::fabs(old);
    }
    if (!deviates) break;
  }
  // The last pass is kept even when window 2 still deviates.
  for (int j = 0; j <= 180; ++j)
    v[static_cast<std::size_t>(j)] = e[j];
}

bool IsMirrorLetter(std::string_view letter) {
  return letter.size() == 1 && std::string_view("ACDEFGHILM").find(letter[0]) != std::string_view::npos;
}

// Planes of the record as the filters see it.
int FilterPlaneCount(const PhotometricRecord &r) {
  // A state other than 0 means 72 planes at 5 degrees.
  return std::clamp<int>(r.curveState == 0 ? r.planeCount : 72, 0, kMaxSections);
}

double Normalized(double c) {
  geometry::MATH_NormalizeAngleVar(c);
  return c;
}

// The C angle a plane at c reads under the letter.
double LetterAngle(char letter, double c) {
  // The branch is chosen on the truncated angle, while the mapping uses the exact one; under C,
  // plane 270 reads C90, and under D, plane 120 reads C60.
  const double t = std::trunc(c);
  switch (letter) {
  case 'A':
    if (t >= 90 && t <= 270) c = 180 - c;
    c = Normalized(c);
    if (std::trunc(c) >= 180) c = 360 - c;
    break;
  case 'C':
    if (t >= 180) c = 360 - c;
    break;
  case 'D':
    if (t >= 90 && t <= 270) c = 180 - c;
    break;
  case 'E':
    if (t > 0) c = 0;
    break;
  case 'F':
    if (t <= 180) c = 360 - c;
    break;
  case 'G':
    // Under G, plane 0 reads C180.
    if (t <= 90 || t >= 270) c = 180 - c;
    break;
  default:
    break;
  }
  return Normalized(c);
}

// The plane whose angle is c for spacing s, within 1..n.
std::size_t PlaneOfAngle(double c, double s, int n) {
  // k is round(c / s) + 1, clamped to 1..n and returned counted from 0, so spacing 15 and c 345
  // give plane 24, index 23.
  const double k = std::nearbyint((c + s) / s);
  return static_cast<std::size_t>(std::clamp(std::isfinite(k) ? static_cast<int>(k) : 1, 1, n) - 1);
}

// The averaging of H, I, L and M: reads `from`, writes the averaged grid into `to`.
void AverageForLetter(char letter, const PhotometricRecord &from, PhotometricRecord &to) {
  int n = FilterPlaneCount(from);
  // Under M, two planes become four, 90 degrees apart.
  if (letter == 'M' && from.planeCount == 2) n = 4;
  if (n <= 0) return;
  const double s = 360.0 / n;
  to.planeCount = n;
  const auto at = [&](double c, int j) {
    // Reads only from, so every mean uses values that have not been averaged.
    return IntensityAtDegrees(from.planeCount, c, j, 0, from.intensity);
  };
  if (letter == 'H') {
    // The rotational mean is the same for every plane: computed once per gamma.
    for (int j = 0; j <= 180; ++j) {
      double sum = 0;
      for (int q = 0; q < n; ++q)
        sum += at(q * s, j);
      for (int k = 0; k < n; ++k)
        to.intensity[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = sum / n;
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    const double c = k * s;
    auto &plane = to.intensity[static_cast<std::size_t>(k)];
    if (letter == 'I' || letter == 'L') {
      if (letter == 'I' ? c > 180 : (c < 90 || c > 270)) continue;
      const double mirror = Normalized(letter == 'I' ? -c : 180 - c);
      auto &other = to.intensity[PlaneOfAngle(mirror, s, n)];
      for (int j = 0; j <= 180; ++j) {
        const double mean = (at(c, j) + at(mirror, j)) / 2;
        plane[static_cast<std::size_t>(j)] = mean;
        other[static_cast<std::size_t>(j)] = mean;
      }
    } else if (letter == 'M') {
      // M takes the planes up to C90 with their three mirrors, and all four get the mean of the
      // four.
      if (c > 90) continue;
      const double mirrors[3] = {Normalized(-c), Normalized(180 - c), Normalized(c - 180)};
      for (int j = 0; j <= 180; ++j) {
        double sum = at(c, j);
        for (double m : mirrors)
          sum += at(m, j);
        const double mean = sum / 4;
        plane[static_cast<std::size_t>(j)] = mean;
        for (double m : mirrors)
          to.intensity[PlaneOfAngle(m, s, n)][static_cast<std::size_t>(j)] = mean;
      }
    }
  }
}

// Minimum, maximum and their first positions over gamma 0..180 (strict comparisons).
void PlaneExtremes(PhotometricRecord &r, std::size_t k) {
  // Strict comparisons keep the first gamma at which each extreme occurs.
  double lo = 2147483647.0, hi = -2147483647.0;
  double loAt = 0, hiAt = 0;
  for (std::size_t j = 0; j < kGammaValues; ++j) {
    const double v = r.intensity[k][j];
    if (v < lo) {
      lo = v;
      loAt = static_cast<double>(j);
    }
    if (v > hi) {
      hi = v;
      hiAt = static_cast<double>(j);
    }
  }
  r.minIntensity[k] = lo;
  r.maxIntensity[k] = hi;
  r.minPosition[k] = loAt;
  r.maxPosition[k] = hiAt;
}

} // namespace

void SmoothCurves(int window, PhotometricRecord &record) {
  const int n = std::clamp<int>(record.planeCount, 0, kMaxSections);
  // Window 10 is passed as 0, so SmoothPlane runs its search from 10 down.
  const int passed = window == 10 ? 0 : window;
  const int h = n / 2;
  for (int k = 1; k <= n; ++k) {
    // With 24 planes, plane 1 (C0) pairs with plane 13 (C180); with one plane h is 0 and the plane
    // pairs with itself.
    const int o = std::clamp(k <= h ? k + h : k - h, 1, n);
    // Copied first: with one plane the plane is its own continuation.
    const TPlane opposite = record.intensity[static_cast<std::size_t>(o - 1)];
    SmoothPlane(record.intensity[static_cast<std::size_t>(k - 1)], opposite, passed);
  }
}

bool ApplyGammaCutOff(PhotometricRecord &record, double angle) {
  if (angle == 0) return false;
  const int n = std::clamp<int>(record.planeCount, 0, kMaxSections);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j <= 180; ++j)
      if (angle > 0 ? j >= angle : j <= -angle)
        record.intensity[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = 0;
  return true;
}

bool ApplyMirrorLetter(std::string_view letter, PhotometricRecord &record) {
  if (!IsMirrorLetter(letter)) return false;
  const char l = letter[0];
  auto work = std::make_unique<PhotometricRecord>(record);
  if (l == 'H' || l == 'I' || l == 'L' || l == 'M') {
    AverageForLetter(l, record, *work);
    record = *work;
  }
  // A single plane stays single; otherwise the count is the filter's plane count.
  const bool onePlane = record.planeCount == 1;
  const int n = onePlane ? 1 : FilterPlaneCount(record);
  if (n <= 0) return true;
  const double s = 360.0 / n;
  *work = record;
  work->planeCount = n;
  for (int k = 0; k < n; ++k) {
    const auto pk = static_cast<std::size_t>(k);
    work->gammaStep[pk] = 1;
    work->planeAngle[pk] = k * s;
    const double c = LetterAngle(l, k * s);
    for (int j = 0; j <= 180; ++j)
      work->intensity[pk][static_cast<std::size_t>(j)] =
          IntensityAtDegrees(record.planeCount, c, j, 0, record.intensity);
    PlaneExtremes(*work, pk);
  }
  record = *work;
  return true;
}

} // namespace fendrel::photometry
