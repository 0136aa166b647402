// The EULUMDAT writer on the demo catalogue: one file of the main curve FN24O840 (24 planes)
// with the catalogue product search and the classification, and the per-source files of the
// demo's FEN24RB over all its sources (the product and lamp tables opened once per call).
// Goal (Release build): under 5 ms per file.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/FormulaVariables.h"
#include "config/GenerationLoop.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/DbConnections.h"
#include "export/ExportContext.h"
#include "export/LdtWriter.h"
#include "export/SourceLdtFiles.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"

#include "support/BenchCatalogue.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fendrel::dlx {
namespace {

class TDemoExport {
public:
  TDemoExport() {
    folder_ = std::filesystem::temp_directory_path() / ("fendrel-bench-ldt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "Lds");
    std::filesystem::create_directories(folder_ / "tmp");
    platform::SetDataHome(folder_);
    platform::SetOwnTempFolder(folder_ / "tmp");
    core::ResetProgramSettings();
    core::ProgramFolder() = folder_.string() + "/";
    const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
    std::filesystem::copy_file(demo + "/lds/FEN24RB.lds", folder_ / "Lds" / "FEN24RB.lds",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string file = (folder_ / "Brivane.sqlite").string();
    bench::BuildDemoNetworkDatabase(file);
    dbTables_ = bench::ConnectBenchCatalogue(file, true);
    core::ScopedLogCapture quiet;
    graphics::InitPaletteIndexes();
    config::ResetAggregateTables();
    config::ClearEventBindings();
    config::AllocateAggregateTables();
    module_ = std::make_unique<photometry::TDMFoto>(nullptr);
    module_->OpenPhotometricTables();
    conf_ = std::make_unique<config::TDMConf>(nullptr);
    if (!config::CompileAggregateDescription((folder_ / "Lds").string(), "FEN24RB", 0))
      throw std::runtime_error("FEN24RB does not load");
    config::RunGenerationLoop();
    SetSourceExportFlags();
  }
  ~TDemoExport() {
    conf_.reset();
    module_.reset();
    config::ResetAggregateTables();
    config::ClearEventBindings();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Path() const { return (folder_ / "tmp" / "SOURCE_1.LDT").string(); }

private:
  std::filesystem::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<photometry::TDMFoto> module_;
  std::unique_ptr<config::TDMConf> conf_;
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
