// Preparing the primary working instance from the demo's FEN24RB composition, as the main
// window does before every DIALux export: attribute values, angles and the light sources with
// their geometry and photometric calculation. Cold: the curve loaders' caches and the
// photometry entries forgotten before each preparation; warm: prepared again as it stands.
// Goal (Release build): warm under 20 ms.
#include "photometry/CurveLoading.h"
#include "photometry/InstanceStore.h"

#include "support/DemoComposition.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace fendrel::photometry {
namespace {

// The working instances and luminaire type 0, as the session and the main window leave them.
void PrepareStore() {
  ResetInstanceStore();
  InstAllocInstance(kWorkingInstance);
  InstAllocInstance(kWorkingInstance2);
  int type = -1;
  InstNewLuminaireType(type);
  InstanceStore().currentLuminaireType = type;
}

int SourceCount() {
  TLuminaireInstance *instance = nullptr;
  InstGetInstance(kWorkingInstance, instance);
  return instance ? instance->sourceCount : -1;
}

void BM_InstPreparePrimaryWorkInstance_Cold(benchmark::State &state) {
  bench::TDemoComposition demo("fendrel-bench-instance", {});
  PrepareStore();
  core::ScopedLogCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    ResetCurveLoadCaches();
    ClearPhotometryEntryList();
    state.ResumeTiming();
    InstPreparePrimaryWorkInstance();
  }
  state.counters["sources"] = SourceCount();
  ResetInstanceStore();
}
BENCHMARK(BM_InstPreparePrimaryWorkInstance_Cold)->Unit(benchmark::kMillisecond);

void BM_InstPreparePrimaryWorkInstance_Warm(benchmark::State &state) {
  bench::TDemoComposition demo("fendrel-bench-instance", {});
  PrepareStore();
  core::ScopedLogCapture quiet;
  InstPreparePrimaryWorkInstance();
  for (auto _ : state)
    InstPreparePrimaryWorkInstance();
  state.counters["sources"] = SourceCount();
  ResetInstanceStore();
}
BENCHMARK(BM_InstPreparePrimaryWorkInstance_Warm)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
