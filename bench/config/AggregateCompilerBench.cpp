// The aggregate compiler against its cache: a compile of a demo aggregate with a stale `.cd`
// (passes, name resolution, `.cd` and listing written) and a load of the same aggregate from
// its current `.cd`.
#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/CompiledComposition.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace fendrel;

// TBenchHome gives the benchmarks a scratch program folder named by the process id, so two runs at
// once keep apart. It silences logging, allocates the aggregate tables and copies both demo
// sources in, replacing any left by an earlier run.
struct TBenchHome {
  fs::path home;
  TBenchHome() {
    home = fs::temp_directory_path() / ("fendrel-lds-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    core::ProgramFolder() = home.string() + "/";
    core::LogProc = [](const core::TLogLines &) {};
    config::AllocateAggregateTables();
    for (const char *name : {"FEN24RB", "FEN24ST"})
      fs::copy_file(fs::path(FENDREL_SOURCE_DIR) / "data/demo/lds" / (std::string(name) + ".lds"),
                    home / (std::string(name) + ".lds"), fs::copy_options::overwrite_existing);
  }
  // The error_code form of remove_all reports a failed cleanup into ec instead of throwing from
  // the destructor.
  ~TBenchHome() {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
};

// The home is built on first use only, so a run that filters out every benchmark touches no files.
// It is destroyed at exit.
TBenchHome &Home() {
  static TBenchHome home;
  return home;
}

void BM_CompileStale(benchmark::State &state, const char *name) {
  const fs::path lds = Home().home / (std::string(name) + ".lds");
  for (auto _ : state) {
    if (!config::CompileAggregateFile(lds, 0)) state.SkipWithError("compile failed");
  }
}

// The compile before the loop writes the `.cd`, so the timed reads find it current; only
// ReadCompiledComposition is timed.
void BM_LoadFromCache(benchmark::State &state, const char *name) {
  const fs::path lds = Home().home / (std::string(name) + ".lds");
  if (!config::CompileAggregateFile(lds, 0)) state.SkipWithError("compile failed");
  for (auto _ : state) {
    if (!config::ReadCompiledComposition(lds)) state.SkipWithError("cache not read");
  }
}

BENCHMARK_CAPTURE(BM_CompileStale, FEN24RB, "FEN24RB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileStale, FEN24ST, "FEN24ST")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFromCache, FEN24RB, "FEN24RB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFromCache, FEN24ST, "FEN24ST")->Unit(benchmark::kMillisecond);

} // namespace
