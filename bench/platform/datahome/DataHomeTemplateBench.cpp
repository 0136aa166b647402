// The first start of an installed program: the data-home template (the demo catalogue as the
// package installs it, about 3,500 files in 27 folders) copied into a new data home and made
// durable before it is published, which is what the new user waits for before any window.
// The template is built once with scripts/build-demo, or taken from FENDREL_BENCH_TEMPLATE
// (for example /usr/share/zelvoro-fendrel/home of the installed package); each iteration
// copies it into a home that does not exist yet, which is then removed outside the timing.
// The goal is well under 3 s on a desktop's disk; the file system's other dirty data (a build
// running beside it) is flushed by the same sync and shows in the figure.
#include "platform/DataHomeTemplate.h"

#include "support/BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fendrel::platform {
namespace {

namespace fs = std::filesystem;

using bench::TBenchFolder;

fs::path Template(const TBenchFolder &folder) {
  if (const char *given = std::getenv("FENDREL_BENCH_TEMPLATE")) return given;
  const fs::path built = folder.Path() / "template";
  const std::string command =
      std::string("'") + FENDREL_SOURCE_DIR + "/scripts/build-demo' '" + built.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("scripts/build-demo failed");
  return built;
}

void BM_PrepareDataHomeFromTemplate(benchmark::State &state) {
  const TBenchFolder folder("home");
  const fs::path templ = Template(folder);
  const fs::path home = folder.Path() / "account" / ".local" / "share" / "zelvoro-fendrel";
  std::size_t files = 0;
  for (auto _ : state) {
    const TDataHomePreparation result = PrepareDataHome(home, templ);
    if (result.state != DataHomeState::Prepared) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    files = result.files;
    state.PauseTiming();
    fs::remove_all(folder.Path() / "account");
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_PrepareDataHomeFromTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace fendrel::platform

BENCHMARK_MAIN();
