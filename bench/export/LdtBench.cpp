// The EULUMDAT writer on the demo catalogue: one file of the main curve FN24O840 (24 planes)
// with the catalogue product search and the classification, and the per-source files of the
// demo's FEN24RB over all its sources (the product and lamp tables opened once per call).
// Goal (Release build): under 5 ms per file.
#include "export/ExportContext.h"
#include "export/LdtWriter.h"
#include "export/SourceLdtFiles.h"
#include "platform/Folders.h"

#include "support/DemoComposition.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fendrel::dlx {
namespace {

// The demo composition with the export's temporary folder inside its data home and the
// sources flagged for the export.
class TDemoExport {
public:
  TDemoExport() {
    std::filesystem::create_directories(demo_.Folder() / "tmp");
    platform::SetOwnTempFolder(demo_.Folder() / "tmp");
    SetSourceExportFlags();
  }
  std::string Path() const { return (demo_.Folder() / "tmp" / "SOURCE_1.LDT").string(); }

private:
  bench::TDemoComposition demo_{"fendrel-bench-ldt", {}};
};

void BM_WriteLdtFile(benchmark::State &state) {
  TDemoExport demo;
  const std::string path = demo.Path();
  double power = 0, flux = 0;
  int count = 0;
  photometry::ProductRecord product;
  for (auto _ : state) {
    std::vector<std::string> candidates{"FN24"};
    const int result = WriteLdtFile(candidates, "FN24O840", "SOURCE_1.LDT", path, "L840", 1.0, 1.0, 0, 0, power,
                                    flux, count, product);
    if (result != ldtWritten) state.SkipWithError("the file was not written");
  }
}

void BM_ExportSourceLdtFiles(benchmark::State &state) {
  TDemoExport demo;
  for (auto _ : state) {
    ExportSourceLdtFiles(-1);
    benchmark::DoNotOptimize(ExportContext().SourceCount);
  }
  state.counters["files"] = ExportContext().SourceCount;
}

BENCHMARK(BM_WriteLdtFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSourceLdtFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::dlx

BENCHMARK_MAIN();
