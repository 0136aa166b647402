// Loading the demo's main curve (FN24O840: 24 planes, compressed blobs) from the demo
// catalogue built by its own tools: cold (the tables reopened, nothing fetched), warm (rows in
// memory, the loaders' results forgotten) and from the loaders' cache; and the polar diagram
// painted into a 148 x 148 image. Goals (Release build): a warm load under 1 ms, the diagram
// under 2 ms.
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "photometry/CurveLoading.h"
#include "photometry/painting/PolarDiagram.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "support/DemoCurveCatalogue.h"

#include <benchmark/benchmark.h>

namespace fendrel::photometry {
namespace {

// The function-local static is built on the first call and kept until the program exits, so each
// benchmark calls Catalogue() once before its loop to keep that construction out of the timing.
bench::TDemoCurveCatalogue &Catalogue() {
  static bench::TDemoCurveCatalogue catalogue("fendrel-bench-curves");
  return catalogue;
}

// Each call loads FN24O840 into fresh locals that are dropped on return, so only the status
// reaches the caller; the timed loads compare it with clrLoaded.
int LoadMain() {
  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  return LoadCurveByCode("FN24O840", true, true, false, false, false, 1, 0, 0, curve, record);
}

void BM_LoadCurveByCode_Cold(benchmark::State &state) {
  Catalogue();
  for (auto _ : state) {
    // Reopening is paused out of the timing, so each iteration measures only a load against
    // freshly opened tables.
    state.PauseTiming();
    Catalogue().Reopen();
    state.ResumeTiming();
    if (LoadMain() != clrLoaded) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadCurveByCode_Cold)->Unit(benchmark::kMillisecond);

void BM_LoadCurveByCode_Warm(benchmark::State &state) {
  Catalogue();
  // The untimed first load brings the rows in; ForgetLoadedCurves in the loop then drops only what
  // the loaders built from them.
  LoadMain();
  for (auto _ : state) {
    ForgetLoadedCurves();
    if (LoadMain() != clrLoaded) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadCurveByCode_Warm)->Unit(benchmark::kMicrosecond);

void BM_LoadCurveByCode_Cached(benchmark::State &state) {
  Catalogue();
  LoadMain();
  // Nothing is forgotten between calls, so after the priming load every call is answered from the
  // loaders' cache; DoNotOptimize keeps the unused result from being optimised away.
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadMain());
}
BENCHMARK(BM_LoadCurveByCode_Cached)->Unit(benchmark::kMicrosecond);

// mode selects the variant: 0 reopens the tables, 1 forgets the loaders' results, any other value
// leaves everything cached; one record is reused by every load, the first of them untimed.
void LoadRecordBench(benchmark::State &state, int mode) {
  Catalogue();
  auto record = NewPhotometricRecord();
  LoadPhotometricRecord("FN24O840", true, true, false, false, 1, 0, 0, *record);
  for (auto _ : state) {
    if (mode == 0) {
      state.PauseTiming();
      Catalogue().Reopen();
      state.ResumeTiming();
    } else if (mode == 1) {
      ForgetLoadedCurves();
    }
    if (!LoadPhotometricRecord("FN24O840", true, true, false, false, 1, 0, 0, *record))
      state.SkipWithError("load failed");
  }
}
void BM_LoadPhotometricRecord_Cold(benchmark::State &state) { LoadRecordBench(state, 0); }
void BM_LoadPhotometricRecord_Warm(benchmark::State &state) { LoadRecordBench(state, 1); }
void BM_LoadPhotometricRecord_Cached(benchmark::State &state) { LoadRecordBench(state, 2); }
BENCHMARK(BM_LoadPhotometricRecord_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhotometricRecord_Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPhotometricRecord_Cached)->Unit(benchmark::kMicrosecond);

void BM_PaintPolarDiagram(benchmark::State &state) {
  Catalogue();
  graphics::ResetGraphicsState();
  graphics::AllocateGraphicsState();
  graphics::CreateDefaultGdiObjects(false);
  QImage image(148, 148, QImage::Format_RGB32);
  LoadMain();
  for (auto _ : state) {
    // The painter, the output target and the 148 x 148 bitmap geometry at 96 are set up again
    // inside each timed iteration, and the painter ends on the image when it leaves scope.
    QPainter painter(&image);
    graphics::GrSetOutputTarget(graphics::GrBitmap);
    graphics::GrSetBitmapGeometry(0, 0, 148, 148, 96);
    int plane = 0;
    double maximum = 0;
    if (!PaintPolarDiagram("FN24O840", &painter, nullptr, true, plane, maximum, {}))
      state.SkipWithError("diagram not drawn");
  }
  graphics::ResetGraphicsState();
}
BENCHMARK(BM_PaintPolarDiagram)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fendrel::photometry

int main(int argc, char **argv) {
  // The offscreen platform is chosen only when the caller has not set one, and the QGuiApplication
  // exists before any benchmark paints; the exit status is 0 whatever the benchmarks report.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
