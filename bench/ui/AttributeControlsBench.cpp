// The refresh of all attribute controls of the demo luminaire FEN24RB without a rebuild: the
// controls exist, each call refills them from the attribute table (combo items, measure
// limits, check lists, the group trees' node states and the line picture).
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "support/DisplayBenchMain.h"
#include "support/TempDir.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace fendrel;

void BM_RefreshAllControls(benchmark::State &state) {
  test::TempDir home;
  test::TMainWindowDemo demo;
  core::LogProc = [](const core::TLogLines &) {};
  std::string error;
  if (!demo.Open(home.Path(), 0, error)) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  {
    ui::TSchedaCatalogo window;
    window.IntControlCreate(); // the build
    if (window.AttributeControls()->LastControlAggregate() != "FEN24RB") {
      state.SkipWithError("the controls were not built for FEN24RB");
    } else {
      for (auto _ : state)
        window.IntControlCreate();
    }
  }
  demo.Close();
}

BENCHMARK(BM_RefreshAllControls)->Unit(benchmark::kMicrosecond);

} // namespace

// The window holds the 3-D view's OpenGL panel, which the offscreen platform cannot paint: the
// benchmark runs on a real display (Xvfb with Mesa's software renderer).
int main(int argc, char **argv) {
  return fendrel::bench::RunDisplayBenchmarks(argc, argv, "attribute controls");
}
