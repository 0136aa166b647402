// One value change through the whole road on the demo luminaire FEN24RB: the profile combo's
// close-up (the value stored, the generation loop, messages 202 and 201 posted), message 202
// delivered (the composition rebuild: the 3-D scene from the compiled drawings, the lists, the
// description, the result tabs and the controls' refresh) and the 3-D view repainted. The
// shown window alternates the profile between two values so that every change is real.
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "support/TempDir.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"
#include "support/DisplayBenchMain.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

using namespace fendrel;

QComboBox *ProfileCombo(ui::TSchedaCatalogo &window) {
  const int profile = config::FindAttribute("PROFILO");
  for (const auto &record : window.AttributeControls->Records())
    if (record.AttrIndex == profile) return record.ValueCombo;
  return nullptr;
}

void BM_ValueChangeThroughTheWholeRoad(benchmark::State &state) {
  test::TempDir home;
  test::TMainWindowDemo demo;
  core::LogProc = [](const core::TLogLines &) {};
  std::string error;
  if (!demo.Open(home.Path(), 0, error)) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  test::TMainWindowDemo::InstallSymbols(home.Path());
  {
    ui::TSchedaCatalogo window;
    core::ProgramSettings().Symbols = ".\\Symbols\\";
    window.show();
    QCoreApplication::processEvents();
    window.HandleConfiguratorMessage(ui::kCodeRebuild); // the controls, the drawings compiled
    QCoreApplication::processEvents();
    QComboBox *combo = ProfileCombo(window);
    const int first = combo ? combo->findData(QStringLiteral("SLIM"), ui::kValueTextRole) : -1;
    const int second = combo ? (first == 0 ? 1 : 0) : -1;
    const scene3d::TOJO *scene = window.SymbolDrivePanel()->TJComp();
    if (!combo || first < 0 || combo->count() < 2) {
      state.SkipWithError("the profile combo of FEN24RB was not built");
    } else if (!scene || scene->GetSymbolCount() == 0) {
      state.SkipWithError("the rebuild placed no symbol");
    } else {
      bool flip = false;
      std::int64_t rebuilds = 0;
      window.RebuildCompositionHook = [&rebuilds] { ++rebuilds; };
      for (auto _ : state) {
        flip = !flip;
        combo->setCurrentIndex(flip ? first : second);
        window.AttributeControls->ValueComboCloseUp(combo);
        QCoreApplication::sendPostedEvents(&window, ui::TConfiguratorMessageEvent::Type());
        window.SymbolDrawPanel()->GLPanel()->Redraw();
      }
      // Every change went the whole road.
      if (rebuilds != state.iterations()) state.SkipWithError("a value change did not rebuild");
    }
    window.hide();
  }
  demo.Close();
}

BENCHMARK(BM_ValueChangeThroughTheWholeRoad)->Unit(benchmark::kMillisecond);

} // namespace

// The road ends in the 3-D view's OpenGL repaint, which the offscreen platform cannot do: the
// benchmark runs on a real display (Xvfb with Mesa's software renderer).
int main(int argc, char **argv) { return fendrel::bench::RunDisplayBenchmarks(argc, argv, "rebuild"); }
