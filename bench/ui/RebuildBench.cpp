// One value change through the whole road on a demo luminaire: a value combo's close-up (the
// value stored, the generation loop, messages 202 and 201 posted), message 202 delivered (the
// composition rebuild: the 3-D scene from the compiled drawings, the lists with the photometry
// check, the description, the result tabs and the controls' refresh) and the 3-D view
// repainted. The shown window alternates the value between two so that every change is real.
// Cases: FEN24RB's profile; FEN24ST's colour with fluorescent lamps T5 28 W, whose photometry
// is the irregular curve that every rebuild loads and resamples.
//
// BM_RoadStage runs the same road and times one of its stages (ui/RoadStage.h): the value's
// close-up and the generation loop, the rebuild's model and lists (angles, photometries,
// groups, description, code parts, source list, result tabs, controls), the 3-D scene (cleared,
// the symbols from the compiled drawings, the insertion points), the product pictures and the
// polar diagram, and the 3-D view's repaints (the rebuild's and the last one). The clock runs
// only while the road is in that stage, so the five stages add up to the whole road (less the
// clock's own start and stop, about a microsecond each time the road changes stage).
//
// The counter "composes" is the window's composes per change. Qt composes the window (paints
// every dirty widget, then flushes the backing store) at most once a frame: a repaint asked
// sooner becomes a pending update that the next repaint takes along. The repaint stage is
// therefore about one compose's cost times the composes per change, and that count grows with
// the time the other stages take.
#include "config/AggregateTables.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "support/DisplayBenchMain.h"
#include "support/TempDir.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/RoadStage.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Counts the window's composes: each update request the top-level window handles paints every
// dirty widget and flushes the backing store once.
class TComposeCounter : public QObject {
public:
  std::int64_t composes = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::UpdateRequest) ++composes;
    return false;
  }
};

using namespace fendrel;

QComboBox *ValueCombo(ui::TSchedaCatalogo &window, const char *code) {
  const int attribute = config::FindAttribute(code);
  for (const auto &record : window.AttributeControls()->Records())
    if (record.AttrIndex == attribute) return record.ValueCombo;
  return nullptr;
}

// A user's catalogue was written long before the session that reads it: the home's files and
// folders moved an hour back, in their order, so that the road meets them as a session does (a
// picture written in the last two seconds is not remembered, and would be decoded at every
// change).
void AgeHome(const std::filesystem::path &home) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec))
    fs::last_write_time(it->path(), fs::last_write_time(it->path(), ec) - std::chrono::hours(1), ec);
}

struct TRoad {
  int visibilityLevel; // chooses the product the window opens on
  const char *attribute, *value;
  std::vector<std::pair<const char *, const char *>> presets; // set before the first rebuild
};

// The whole road, timed whole or, with a stage, only while the road is in that stage.
void RunRoad(benchmark::State &state, const TRoad &road, std::optional<ui::TRoadStage> timed) {
  test::TempDir home;
  test::TMainWindowDemo demo;
  core::LogProc = [](const core::TLogLines &) {};
  std::string error;
  if (!demo.Open(home.Path(), road.visibilityLevel, error)) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  test::TMainWindowDemo::InstallSymbols(home.Path());
  AgeHome(home.Path());
  {
    ui::TSchedaCatalogo window;
    core::ProgramSettings().Symbols = ".\\Symbols\\";
    for (const auto &[code, value] : road.presets)
      config::SetAttributeValue(config::FindAttribute(code), value);
    config::RunGenerationLoop();
    window.show();
    QCoreApplication::processEvents();
    window.HandleConfiguratorMessage(ui::kCodeRebuild); // the controls, the drawings compiled
    QCoreApplication::processEvents();
    QComboBox *combo = ValueCombo(window, road.attribute);
    const int first = combo ? combo->findData(QString::fromUtf8(road.value), ui::kValueTextRole) : -1;
    const int second = combo ? (first == 0 ? 1 : 0) : -1;
    const scene3d::TOJO *scene = window.SymbolDrivePanel()->TJComp();
    bool presetsHeld = true;
    for (const auto &[code, value] : road.presets)
      presetsHeld =
          presetsHeld && config::Aggregate().Attribute(config::FindAttribute(code)).currentValue == value;
    if (!combo || first < 0 || combo->count() < 2) {
      state.SkipWithError("the value combo was not built");
    } else if (!presetsHeld) {
      state.SkipWithError("the preset values did not hold");
    } else if (!scene || scene->GetSymbolCount() == 0) {
      state.SkipWithError("the rebuild placed no symbol");
    } else {
      bool flip = false;
      std::int64_t rebuilds = 0;
      window.TestHooks().rebuildComposition = [&rebuilds] { ++rebuilds; };
      ui::TRoadStages &stages = window.TestHooks().roadStages;
      bool running = true; // the clock runs from the start of each iteration
      const auto clock = [&](bool run) {
        if (run == running) return;
        running = run;
        run ? state.ResumeTiming() : state.PauseTiming();
      };
      if (timed) stages.hook = [&](ui::TRoadStage entered) { clock(entered == *timed); };
      TComposeCounter composes;
      window.installEventFilter(&composes);
      for (auto _ : state) {
        stages.current = ui::TRoadStage::CloseUp;
        if (timed) clock(*timed == ui::TRoadStage::CloseUp);
        flip = !flip;
        combo->setCurrentIndex(flip ? first : second);
        window.AttributeControls()->ValueComboCloseUp(combo);
        QCoreApplication::sendPostedEvents(&window, ui::TConfiguratorMessageEvent::Type());
        {
          const ui::TRoadStageScope repaint(stages, ui::TRoadStage::Repaint);
          window.SymbolDrawPanel()->GLPanel()->Redraw();
        }
        clock(true); // the loop's own end needs the clock running
      }
      stages.hook = nullptr;
      window.removeEventFilter(&composes);
      state.counters["composes"] =
          benchmark::Counter(static_cast<double>(composes.composes), benchmark::Counter::kAvgIterations);
      // Every change went the whole road.
      if (rebuilds != state.iterations()) state.SkipWithError("a value change did not rebuild");
    }
    window.hide();
  }
  demo.Close();
}

const TRoad kProfile{0, "PROFILO", "SLIM", {}};
const TRoad kColour{2, "COLORE", "003", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}}};

void BM_ValueChangeThroughTheWholeRoad(benchmark::State &state, const TRoad &road) {
  RunRoad(state, road, std::nullopt);
}

void BM_RoadStage(benchmark::State &state, const TRoad &road, ui::TRoadStage stage) {
  RunRoad(state, road, stage);
}

BENCHMARK_CAPTURE(BM_ValueChangeThroughTheWholeRoad, FEN24RB_profile, kProfile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ValueChangeThroughTheWholeRoad, FEN24ST_FL_T528_colour, kColour)
    ->Unit(benchmark::kMillisecond);

#define FENDREL_ROAD_STAGE(name, stage)                                                                      \
  BENCHMARK_CAPTURE(BM_RoadStage, FEN24RB_profile_##name, kProfile, ui::TRoadStage::stage)                   \
      ->Unit(benchmark::kMillisecond);                                                                       \
  BENCHMARK_CAPTURE(BM_RoadStage, FEN24ST_FL_T528_colour_##name, kColour, ui::TRoadStage::stage)             \
      ->Unit(benchmark::kMillisecond)
FENDREL_ROAD_STAGE(1_close_up_and_generation, CloseUp);
FENDREL_ROAD_STAGE(2_model_and_lists, ModelAndLists);
FENDREL_ROAD_STAGE(3_scene, Scene);
FENDREL_ROAD_STAGE(4_pictures_and_diagram, PicturesAndDiagram);
FENDREL_ROAD_STAGE(5_repaint, Repaint);
#undef FENDREL_ROAD_STAGE

} // namespace

// The road ends in the 3-D view's OpenGL repaint, which the offscreen platform cannot do: the
// benchmark runs on a real display (Xvfb with Mesa's software renderer).
int main(int argc, char **argv) { return fendrel::bench::RunDisplayBenchmarks(argc, argv, "rebuild"); }
