// Writing the curve file of the demo's main curve (FN24O840: 24 planes of 181 values) from
// the demo catalogue built by its own tools: with the loaders' rows in memory and their
// results forgotten (the usual case of an instance calculation) and from the loaders' cache.
// Goal (Release build): under 5 ms.
#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "photometry/CurveFile.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"

#include "support/BenchCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fendrel::photometry {
namespace {

class TDemoCatalogue {
public:
  TDemoCatalogue() {
    folder_ =
        std::filesystem::temp_directory_path() / ("fendrel-bench-curve-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    platform::SetDataHome(folder_);
    const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
    const std::string file = (folder_ / "Brivane.sqlite").string();
    const std::string command = "python3 " + demo + "/sqlgen.py --dialect sqlite " + demo +
                                "/schema/network.sql " + demo + "/rows/network/*.sql | sqlite3 -bail " +
                                file + " >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("building the demo catalogue failed");
    dbTables_ = bench::ConnectBenchCatalogue(file, true);
    core::ScopedLogCapture quiet;
    module_ = std::make_unique<TDMFoto>(nullptr);
    module_->OpenPhotometricTables();
  }
  ~TDemoCatalogue() {
    module_.reset();
    ResetCurveLoadCaches();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Closes and reopens the curve tables: their rows are fetched again on demand.
  void Reopen() {
    ResetCurveLoadCaches();
    for (db::TK9Table *t : {&module_->dbFoto, &module_->dbSezi}) {
      t->Close();
      t->ForgetLoadedQueries();
      db::Cmdb_ActivateTable(*t);
    }
  }

private:
  std::filesystem::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<TDMFoto> module_;
};

TDemoCatalogue &Catalogue() {
  static TDemoCatalogue catalogue;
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
