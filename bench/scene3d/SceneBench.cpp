// The scene's part of a composition rebuild of the demo aggregate FEN24RB with its compiled
// drawings cached: the scene cleared, one symbol per element with a drawing (placed by its
// world matrix), a marker per light source, the hooks and the fit; and one world-to-window
// conversion. Run by hand from a Release build.
#include "SceneBenchHome.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fendrel;
using namespace fendrel::scene3d;
using namespace fendrel::scene3d::bench;

void BM_SceneRebuildFEN24RB(benchmark::State &state) {
  if (!Home().loaded) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  auto scene = std::make_unique<TOJO>();
  scene->AttachPanel(nullptr, 800, 600);
  if (Rebuild(*scene) == 0) { // the first rebuild compiles the drawings and fills the cache
    state.SkipWithError("no symbol");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Rebuild(*scene));
  state.counters["symbols"] = scene->GetSymbolCount();
  state.counters["hooks"] = scene->GetHookCount();
}
BENCHMARK(BM_SceneRebuildFEN24RB)->Unit(benchmark::kMillisecond);

void BM_WorldToScreen(benchmark::State &state) {
  if (!Home().loaded) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  auto scene = std::make_unique<TOJO>();
  scene->AttachPanel(nullptr, 800, 600);
  Rebuild(*scene);
  scene->SetViewPreset(12);
  scene->FitView();
  scene->SetupProjection(false, 0, 0, 0, 0);
  scene->CaptureMatrices();
  double x = 0, y = 0, z = 0, v = 0;
  for (auto _ : state) {
    scene->WorldToScreen(v, 12.5, 30, x, y, z);
    v += 0.25;
    benchmark::DoNotOptimize(x + y + z);
  }
}
BENCHMARK(BM_WorldToScreen);

} // namespace

BENCHMARK_MAIN();
