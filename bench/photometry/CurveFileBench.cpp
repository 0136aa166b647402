// Writing the curve file of the demo's main curve (FN24O840: 24 planes of 181 values) from
// the demo catalogue built by its own tools: with the loaders' rows in memory and their
// results forgotten (the usual case of an instance calculation) and from the loaders' cache.
// Goal (Release build): under 5 ms.
#include "photometry/CurveFile.h"
#include "photometry/CurveLoading.h"

#include "support/DemoCurveCatalogue.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fendrel::photometry {
namespace {

bench::TDemoCurveCatalogue &Catalogue() {
  static bench::TDemoCurveCatalogue catalogue("fendrel-bench-curve-file");
  return catalogue;
}

std::string Folder() { return std::filesystem::temp_directory_path().string() + "/"; }

void BM_ExportCurveBinary_Warm(benchmark::State &state) {
  Catalogue();
  const std::string folder = Folder();
  ExportCurveBinary("FN24O840", folder, true, false);
  for (auto _ : state) {
    ForgetLoadedCurves();
    if (ExportCurveBinary("FN24O840", folder, true, false) != 1) state.SkipWithError("export failed");
  }
  std::filesystem::remove(folder + "FN24O840");
}
BENCHMARK(BM_ExportCurveBinary_Warm)->Unit(benchmark::kMillisecond);

void BM_ExportCurveBinary_Cached(benchmark::State &state) {
  Catalogue();
  const std::string folder = Folder();
  ExportCurveBinary("FN24O840", folder, true, false);
  for (auto _ : state)
    if (ExportCurveBinary("FN24O840", folder, true, false) != 1) state.SkipWithError("export failed");
  std::filesystem::remove(folder + "FN24O840");
}
BENCHMARK(BM_ExportCurveBinary_Cached)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
