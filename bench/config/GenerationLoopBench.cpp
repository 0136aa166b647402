// One value change on the rule-based demo aggregate FEN24RB on the demo network catalogue in
// SQLite: SetAttributeValue and RunGenerationLoop, alternating two values of
// TOPOLOGIA (one pass) and of KITSOSP (which asks for a second pass). Goal: at most 5 ms per
// change. The counters give the passes and the event-formula evaluations per change.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/Odbc.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "platform/Folders.h"

#include "support/BenchCatalogue.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fendrel::config {
namespace {

namespace fs = std::filesystem;
// The demo data is read from the source tree given by FENDREL_SOURCE_DIR at build time, not from
// an installed copy.
const fs::path kDemo = fs::path(FENDREL_SOURCE_DIR) / "data/demo";

// TBenchHome sets up, in this order, a data home with an Lds folder, the demo network catalogue in
// SQLite, the palette indexes, the aggregate tables and a configurator, and then compiles FEN24RB
// from the copied source.
class TBenchHome {
public:
  TBenchHome() {
    folder_ = fs::temp_directory_path() / ("fendrel-rules-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "Lds");
    platform::SetDataHome(folder_);
    core::ProgramFolder() = folder_.string() + "/";
    core::LogProc = [](const core::TLogLines &) {};
    fs::copy_file(kDemo / "lds/FEN24RB.lds", folder_ / "Lds/FEN24RB.lds",
                  fs::copy_options::overwrite_existing);
    const fs::path file = folder_ / "Brivane.sqlite";
    bench::BuildDemoNetworkDatabase(file.string());
    dbTables_ = bench::ConnectBenchCatalogue(file.string(), false);
    graphics::InitPaletteIndexes();
    AllocateAggregateTables();
    dmConf_ = std::make_unique<TDMConf>(nullptr);
    // A failed compile does not stop the construction: loaded_ records it and each benchmark
    // checks it, so the run reports an error instead of aborting.
    loaded_ = CompileAggregateDescription((folder_ / "Lds").string(), "FEN24RB", 0);
  }
  // Teardown runs in reverse: the configurator goes before the tables it uses, and the catalogue
  // before the connections are reset. Then the folder is removed, ignoring errors.
  ~TBenchHome() {
    dmConf_.reset();
    FreeAggregateTables();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  bool Loaded() const { return loaded_; }

private:
  fs::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<TDMConf> dmConf_;
  bool loaded_ = false;
};

// One home per process, built on the first benchmark's call, so both benchmarks work on the same
// compiled aggregate.
TBenchHome &Home() {
  static TBenchHome home;
  return home;
}

// Untimed, MONTAGGIO is set to SOSP and one generation loop runs, so each timed change starts from
// a generated model. flip starts false, so the values go second, first, second: for TOPOLOGIA that
// is L, LIN, L.
void ChangeValues(benchmark::State &state, const char *code, const char *first, const char *second) {
  if (!Home().Loaded()) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  SetAttributeValue(FindAttribute("MONTAGGIO"), "SOSP");
  RunGenerationLoop();
  const int a = FindAttribute(code);
  bool flip = false;
  long passes = 0, formulas = 0, changes = 0;
  for (auto _ : state) {
    flip = !flip;
    SetAttributeValue(a, flip ? second : first);
    RunGenerationLoop();
    passes += LastGenerationPasses();
    formulas += LastGenerationFormulaRuns();
    ++changes;
  }
  // The counters are means per change: 100 changes with 150 passes in all show passes 1.5.
  state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(changes);
  state.counters["formulas"] = static_cast<double>(formulas) / static_cast<double>(changes);
}

void BM_ChangeTopology(benchmark::State &state) { ChangeValues(state, "TOPOLOGIA", "LIN", "L"); }
BENCHMARK(BM_ChangeTopology)->Unit(benchmark::kMillisecond);

void BM_ChangeSuspensionKit(benchmark::State &state) { ChangeValues(state, "KITSOSP", "NESSUNO", "KS24"); }
BENCHMARK(BM_ChangeSuspensionKit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::config
