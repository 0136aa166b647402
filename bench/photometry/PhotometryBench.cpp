// The photometric routines that run per photometric file and per diagram paint: the two
// lookups per call, resampling a curve onto the grid, tilting a record and a curve with both
// angles set, adaptive smoothing and the classification of a 24-plane record.
// Goals (Release build): a classification under 0.5 ms, a record tilt under 2 ms.
#include "photometry/CurveFilters.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/CurveTilt.h"
#include "photometry/PhotometricClassification.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace fendrel::photometry {
namespace {

// Intensity for plane c and angle g in degrees: a cos^20 lobe of 1000 up to g = 90 and none above,
// scaled by 1.5 + 0.5 cos c sin g, plus 10; g = 0 gives 1000 * 1.5 + 10 = 1510 on every plane, and
// any g above 90 gives exactly 10.
double Beam(double c, double g) {
  const double r = g * std::numbers::pi / 180;
  const double beam = g <= 90 ? 1000 * std::pow(std::cos(r), 20) : 0.0;
  return beam * (1.5 + 0.5 * std::cos(c * std::numbers::pi / 180) * std::sin(r)) + 10;
}

// Planes are spread evenly over 360 degrees (24 planes are 15 degrees apart), each with 181 values
// at 1-degree steps from 0 to 180.
std::unique_ptr<PhotometricRecord> BeamRecord(int planes) {
  auto r = NewPhotometricRecord();
  r->planeCount = planes;
  for (int k = 0; k < planes; ++k) {
    const auto pk = static_cast<std::size_t>(k);
    r->planeAngle[pk] = 360.0 * k / planes;
    r->gammaStep[pk] = 1;
    r->valueCount[pk] = 181;
    for (int j = 0; j <= 180; ++j)
      r->intensity[pk][static_cast<std::size_t>(j)] = Beam(r->planeAngle[pk], j);
  }
  return r;
}

TSectionedCurveRef BeamCurve(int sections, double gammaStep) {
  TSectionedCurveRef curve;
  AllocSectionedCurve(sections, curve);
  curve->fullPlaneCount = sections;
  curve->symmetryPlaneCount = sections;
  curve->cStep = 360.0 / sections;
  // count is 180 / gammaStep + 1, so 37 for 5 degrees; valueCount is a uint8_t, so count must stay
  // at most 255.
  const int count = static_cast<int>(180 / gammaStep) + 1;
  // Sections are numbered from 1, the first at plane 0 and each one cStep further on; the curve is
  // validated only after all of them are filled.
  for (int k = 1; k <= sections; ++k) {
    CurveSection &s = *curve->Section(k);
    s.planeAngle = (k - 1) * curve->cStep;
    s.gammaStep = gammaStep;
    s.valueCount = static_cast<std::uint8_t>(count);
    for (int j = 0; j < count; ++j)
      s.values[static_cast<std::size_t>(j)] = {j * gammaStep, Beam(s.planeAngle, j * gammaStep)};
  }
  ValidateCurve(*curve);
  return curve;
}

void BM_SectionIntensityAt(benchmark::State &state) {
  const auto curve = BeamCurve(36, 5);
  double c = 0;
  for (auto _ : state) {
    // c moves 7.3 degrees per call and wraps past 360, so the lookups fall at changing positions
    // between sections while the angle stays at 37.5.
    c += 7.3;
    if (c > 360) c -= 360;
    benchmark::DoNotOptimize(SectionIntensityAt(*curve, c, 37.5, 0));
  }
}
BENCHMARK(BM_SectionIntensityAt);

void BM_IntensityAt(benchmark::State &state) {
  const auto record = BeamRecord(72);
  double c = 0;
  for (auto _ : state) {
    // Unlike the sweep above, c runs from 0 to 6.28 in steps of 0.13 over the 72-plane record.
    c += 0.13;
    if (c > 6.28) c -= 6.28;
    benchmark::DoNotOptimize(IntensityAt(72, c, 0.6, 0, record->intensity));
  }
}
BENCHMARK(BM_IntensityAt);

void BM_ResampleCurveToGrid(benchmark::State &state) {
  auto curve = BeamCurve(36, 5);
  curve->curveState = 3;
  auto record = NewPhotometricRecord();
  int planes = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(ResampleCurveToGrid(*curve, record->intensity, planes));
}
BENCHMARK(BM_ResampleCurveToGrid)->Unit(benchmark::kMicrosecond);

void BM_TiltRecord(benchmark::State &state) {
  const auto source = BeamRecord(static_cast<int>(state.range(0)));
  auto record = NewPhotometricRecord();
  // The record is copied back from the untilted source inside the timing, so every tilt starts
  // from the same input and the copy counts toward the figure; Arg gives 24 and 72 planes.
  for (auto _ : state) {
    *record = *source;
    benchmark::DoNotOptimize(TiltRecord(*record, 30, 20));
  }
}
BENCHMARK(BM_TiltRecord)->Arg(24)->Arg(72)->Unit(benchmark::kMillisecond);

void BM_TiltCurve(benchmark::State &state) {
  const auto source = BeamCurve(36, 5);
  auto record = NewPhotometricRecord();
  TSectionedCurveRef curve;
  AllocSectionedCurve(36, curve);
  for (auto _ : state) {
    // The header and all 36 sections are restored from the source before each tilt, whatever the
    // previous tilt left in the curve.
    curve->Header() = source->Header();
    for (int k = 1; k <= 36; ++k)
      *curve->Section(k) = *source->Section(k);
    benchmark::DoNotOptimize(TiltCurve(*curve, *record, 30, 20));
  }
}
BENCHMARK(BM_TiltCurve)->Unit(benchmark::kMillisecond);

void BM_SmoothCurvesAdaptive(benchmark::State &state) {
  const auto source = BeamRecord(72);
  auto record = NewPhotometricRecord();
  for (auto _ : state) {
    *record = *source;
    SmoothCurves(10, *record);
    benchmark::DoNotOptimize(record->intensity[0][0]);
  }
}
BENCHMARK(BM_SmoothCurvesAdaptive)->Unit(benchmark::kMillisecond);

void BM_ClassifyPhotometry(benchmark::State &state) {
  const auto record = BeamRecord(24);
  TPhotometricClassification out;
  for (auto _ : state)
    benchmark::DoNotOptimize(ClassifyPhotometry(*record, 1000, 0, out));
}
BENCHMARK(BM_ClassifyPhotometry)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
