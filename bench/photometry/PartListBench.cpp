// The part list with holders and the long technical description of the demo's FEN24RB, as
// the rebuild after every value change runs them: at its defaults (LED) and with traditional
// lamps (TIPOLAMP FL, SORG T528: lamp articles counted from the catalogue). The demo
// catalogue is built by its own tools, the photometric module opens its tables and installs
// the catalogue hooks. Goal (Release build): each under 1 ms.
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "core/Log.h"

#include "support/DemoComposition.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace fendrel::photometry {
namespace {

const std::map<std::string, std::string> kTraditional = {{"TIPOLAMP", "FL"}, {"SORG", "T528"}};

void BM_BuildPartList(benchmark::State &state, const std::map<std::string, std::string> &values) {
  bench::TDemoComposition demo("fendrel-bench-partlist", values);
  config::TPartList list;
  for (auto _ : state) {
    config::BuildPartList(list, true);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(list.size());
}

void BM_BuildTechnicalDescription(benchmark::State &state, const std::map<std::string, std::string> &values) {
  bench::TDemoComposition demo("fendrel-bench-partlist", values);
  config::TAttributeQuantities quantities{};
  core::ScopedLogCapture quiet;
  for (auto _ : state) {
    config::BuildTechnicalDescription(demo.indexes, quantities);
    benchmark::DoNotOptimize(config::DescriptionList().data());
  }
  state.counters["lines"] = static_cast<double>(config::DescriptionList().size());
}

BENCHMARK_CAPTURE(BM_BuildPartList, defaults, std::map<std::string, std::string>{})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPartList, traditional_lamps, kTraditional)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildTechnicalDescription, defaults, std::map<std::string, std::string>{})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildTechnicalDescription, traditional_lamps, kTraditional)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
