// Preparing the primary working instance from the demo's FEN24RB composition, as the main
// window does before every DIALux export: attribute values, angles and the light sources with
// their geometry and photometric calculation. Cold: the curve loaders' caches and the
// photometry entries forgotten before each preparation; warm: prepared again as it stands.
// Without the optional user database (its tables looked for on the catalogue's connection,
// where they are missing) and with the demo's user database. Goal: warm under 20 ms wall.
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

void BM_InstPreparePrimaryWorkInstance_Cold(benchmark::State &state, bool withUserDatabase) {
  bench::TDemoComposition demo("fendrel-bench-instance", {}, withUserDatabase);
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
BENCHMARK_CAPTURE(BM_InstPreparePrimaryWorkInstance_Cold, no_user_database, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_InstPreparePrimaryWorkInstance_Cold, user_database, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_InstPreparePrimaryWorkInstance_Warm(benchmark::State &state, bool withUserDatabase) {
  bench::TDemoComposition demo("fendrel-bench-instance", {}, withUserDatabase);
  PrepareStore();
  core::ScopedLogCapture quiet;
  InstPreparePrimaryWorkInstance();
  for (auto _ : state)
    InstPreparePrimaryWorkInstance();
  state.counters["sources"] = SourceCount();
  ResetInstanceStore();
}
BENCHMARK_CAPTURE(BM_InstPreparePrimaryWorkInstance_Warm, no_user_database, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_InstPreparePrimaryWorkInstance_Warm, user_database, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
