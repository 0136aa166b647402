// Start-up of the main window on the demo catalogue: from the window's creation (session,
// catalogue start, 3-D view, attribute tree with every visible aggregate, captions, the first
// product search loading FEN24RB) to the window shown, with the compiled `.cd` caches current
// (warm) and removed before each start (cold). The catalogue's connection, text tables and data
// modules are made once, outside the measure, as the data modules make them before the window.
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "support/TempDir.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"
#include "support/DisplayBenchMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace fendrel;

struct TStartCatalogue {
  test::TempDir home;
  test::TMainWindowDemo demo;
  bool ok = false;

  TStartCatalogue() {
    core::LogProc = [](const core::TLogLines &) {};
    std::string error;
    ok = demo.Open(home.Path(), 0, error);
  }
  ~TStartCatalogue() { demo.Close(); }

  void RemoveCompiledCaches() { test::TDemoCatalogue::RemoveCompiledCaches(home.Path()); }
};

TStartCatalogue &Catalogue() {
  return bench::SharedSetUp<TStartCatalogue>();
}

void BM_MainWindowStart(benchmark::State &state, bool warm) {
  TStartCatalogue &c = Catalogue();
  if (!c.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  { ui::TSchedaCatalogo first; } // the caches exist after one start
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      c.RemoveCompiledCaches();
      state.ResumeTiming();
    }
    ui::TSchedaCatalogo window;
    window.SetCommandLineParameters({});
    window.show();
    QCoreApplication::processEvents();
    if (!config::Aggregate().Allocated() || config::Aggregate().Header().name != "FEN24RB")
      state.SkipWithError("the first search did not load FEN24RB");
    state.PauseTiming();
    window.hide();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(BM_MainWindowStart, warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainWindowStart, cold, false)->Unit(benchmark::kMillisecond);

} // namespace

// The window holds the 3-D view's OpenGL panel, which the offscreen platform cannot paint: the
// benchmark runs on a real display (Xvfb with Mesa's software renderer).
int main(int argc, char **argv) { return fendrel::bench::RunDisplayBenchmarks(argc, argv, "main window"); }
