// Writing and reopening the demo FEN24RB configuration file: the whole document with its
// picture copies into the listener folder, saved in UTF-16LE; and the open command on that
// file (decoding, conf_save, the restore of every attribute and the module check lists, the
// generation loop). The window, the catalogue and the dictionary are made once, outside the
// measure. Goal: each under 50 ms.
#include "core/Log.h"
#include "support/SharedSetUp.h"
#include "ui/ConfigurationFileDemo.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
using namespace fendrel;

struct TConfigurationBench {
  test::TempDir home;
  test::TConfigurationFileDemo demo;
  std::string file;
  bool ok = false;

  TConfigurationBench() {
    core::LogProc = [](const core::TLogLines &) {};
    std::string error;
    ok = demo.Open(home.Path(), error);
    file = (home / "FEN24RB.zvu").string();
    ok = ok && demo.window->WriteConfigurationFile(file);
  }
  ~TConfigurationBench() { demo.Close(); }
};

TConfigurationBench &Bench() {
  return bench::SharedSetUp<TConfigurationBench>();
}

void BM_WriteDemoConfiguration(benchmark::State &state) {
  TConfigurationBench &b = Bench();
  if (!b.ok) {
    state.SkipWithError("demo configuration not available");
    return;
  }
  for (auto _ : state)
    if (!b.demo.window->WriteConfigurationFile(b.file)) state.SkipWithError("the file was not written");
  state.counters["bytes"] = static_cast<double>(fs::file_size(b.file));
}

void BM_ReopenDemoConfiguration(benchmark::State &state) {
  TConfigurationBench &b = Bench();
  if (!b.ok) {
    state.SkipWithError("demo configuration not available");
    return;
  }
  for (auto _ : state) {
    b.demo.window->OpenConfigurationFile(b.file);
    state.PauseTiming();
    // The rebuild the open posts is the composition's, measured on its own.
    QCoreApplication::removePostedEvents(b.demo.window.get(), ui::TConfiguratorMessageEvent::Type());
    state.ResumeTiming();
  }
  if (!b.demo.prompt.shown.empty()) state.SkipWithError("the open showed a message");
}

BENCHMARK(BM_WriteDemoConfiguration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenDemoConfiguration)->Unit(benchmark::kMillisecond);

} // namespace

// The window is created but never shown: the offscreen platform serves.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  bench::EndSharedSetUps();
  benchmark::Shutdown();
  return 0;
}
