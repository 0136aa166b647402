// The part list with holders and the long technical description of the demo's FEN24RB, as
// the rebuild after every value change runs them: at its defaults (LED) and with traditional
// lamps (TIPOLAMP FL, SORG T528: lamp articles counted from the catalogue). The demo
// catalogue is built by its own tools, the photometric module opens its tables and installs
// the catalogue hooks. Goal (Release build): each under 1 ms.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/FormulaVariables.h"
#include "config/GenerationLoop.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"

#include "support/BenchCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace fendrel::photometry {
namespace {

class TDemoComposition {
public:
  explicit TDemoComposition(const std::map<std::string, std::string> &values) {
    folder_ =
        std::filesystem::temp_directory_path() / ("fendrel-bench-partlist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "Lds");
    platform::SetDataHome(folder_);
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
    module_ = std::make_unique<TDMFoto>(nullptr);
    module_->OpenPhotometricTables();
    conf_ = std::make_unique<config::TDMConf>(nullptr);
    if (!config::CompileAggregateDescription((folder_ / "Lds").string(), "FEN24RB", 0))
      throw std::runtime_error("FEN24RB does not load");
    config::RunGenerationLoop();
    for (const auto &[code, value] : values) {
      config::SetAttributeValue(config::FindAttribute(code), value);
      config::RunGenerationLoop();
    }
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
    config::TElementGroupList groups;
    config::BuildElementGroupList(groups);
    config::GetAttributeValueIndexes(indexes);
  }
  ~TDemoComposition() {
    conf_.reset();
    module_.reset();
    config::ResetAggregateTables();
    config::ClearEventBindings();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  config::TValueIndexes indexes{};

private:
  std::filesystem::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<TDMFoto> module_;
  std::unique_ptr<config::TDMConf> conf_;
};

const std::map<std::string, std::string> kTraditional = {{"TIPOLAMP", "FL"}, {"SORG", "T528"}};

void BM_BuildPartList(benchmark::State &state, const std::map<std::string, std::string> &values) {
  TDemoComposition demo(values);
  config::TPartList list;
  for (auto _ : state) {
    config::BuildPartList(list, true);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(list.size());
}

void BM_BuildTechnicalDescription(benchmark::State &state, const std::map<std::string, std::string> &values) {
  TDemoComposition demo(values);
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
