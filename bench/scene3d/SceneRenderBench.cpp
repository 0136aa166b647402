// The paint pass of the demo FEN24RB scene in an 800 x 600 GL panel (run under Xvfb: DISPLAY
// set, Mesa's software renderer): a full paint in wireframe and in shaded mode, a depth-only
// repaint with its overlay (each paint read back with grabFramebuffer), a hover pick (10 x
// 10, make-current included), and the scene rendered into a report picture (711 x 446 as the
// drawing report makes it, and 800 x 600) with its side labels, the screen view restored, beside
// the cost of the picture's own context. Run by hand from a Release build.
#include "SceneBenchHome.h"

#include "config/ElementGroups.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/OglScenePanel.h"
#include "scene3d/ReportPicture.h"
#include "scene3d/SceneRenderer.h"

#include <QApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace fendrel;
using namespace fendrel::scene3d;
using namespace fendrel::scene3d::bench;

struct TPaintRig {
  graphics::TBvOglPanel gl;
  TOglScenePanel binding;
  TOJO scene;
  TSceneRenderer renderer{scene, &gl};
  bool ready = false;
  TPaintRig() {
    gl.resize(800, 600);
    BindRendering(renderer, gl);
    gl.show();
    for (int i = 0; i < 50 && !gl.isVisible(); ++i)
      QApplication::processEvents();
    gl.activateWindow();
    QApplication::processEvents();
    AttachPanel(scene, binding, &gl);
    scene.SetShowDrawingSymbols(true);
    ready = Home().loaded && Rebuild(scene) > 0;
    scene.SetViewPreset(12);
    scene.FitView();
  }
};

void FullPaint(benchmark::State &state, bool shaded) {
  TPaintRig rig;
  if (!rig.ready) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  shaded ? rig.scene.SetShadedMode() : rig.scene.SetWireframeMode();
  for (auto _ : state) {
    rig.scene.SetRedrawNeeded(true);
    benchmark::DoNotOptimize(rig.gl.grabFramebuffer());
  }
}

void BM_FullPaintWireframe(benchmark::State &state) { FullPaint(state, false); }
void BM_FullPaintShaded(benchmark::State &state) { FullPaint(state, true); }
BENCHMARK(BM_FullPaintWireframe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintShaded)->Unit(benchmark::kMillisecond);

void BM_DepthOnlyRepaintWithOverlay(benchmark::State &state) {
  TPaintRig rig;
  if (!rig.ready) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  rig.scene.SetShowInsertionMarker(true);
  benchmark::DoNotOptimize(rig.gl.grabFramebuffer());
  rig.scene.SetRubberBand(true, 100, 100, 300, 250);
  for (auto _ : state)
    benchmark::DoNotOptimize(rig.gl.grabFramebuffer());
  state.counters["keptImage"] = rig.renderer.HasKeptImage() && !rig.scene.IsRedrawNeeded() ? 1 : 0;
}
BENCHMARK(BM_DepthOnlyRepaintWithOverlay)->Unit(benchmark::kMillisecond);

void BM_HoverPick(benchmark::State &state) {
  TPaintRig rig;
  if (!rig.ready) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  rig.scene.SetPickSet(158);
  benchmark::DoNotOptimize(rig.gl.grabFramebuffer());
  bool changed = false;
  int x = 300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.renderer.PickCycle(x, 300, changed, 1));
    x = x == 500 ? 300 : x + 1;
  }
}
BENCHMARK(BM_HoverPick)->Unit(benchmark::kMicrosecond);

// The main window's parts: the symbol view's drawing panel and its navigation panel.
struct TReportRig {
  QWidget window;
  graphics::TBvDrawPanel *draw = new graphics::TBvDrawPanel(&window);
  TBvDrivePanel *nav = new TBvDrivePanel(&window);
  bool ready = false;
  TReportRig() {
    window.resize(700, 420);
    draw->setGeometry(0, 0, 640, 420);
    nav->setGeometry(640, 0, 60, 420);
    nav->AttachDrawPanel(draw);
    window.show();
    for (int i = 0; i < 50 && !draw->GLPanel()->isVisible(); ++i)
      QApplication::processEvents();
    TOJO &scene = *nav->TJComp();
    scene.SetShowDrawingSymbols(true);
    ready = Home().loaded && Rebuild(scene) > 0;
    scene.SetViewPreset(12);
    scene.FitView();
    draw->GLPanel()->grabFramebuffer();
    // Two sides labelled, as FEN24RB's GRAMO1 and GRAMO2 give them.
    config::ElementGroupList() = std::make_unique<config::TElementGroupList>();
    config::Aggregate().CAT_Lati[0] = {true, "LATO1", 1200};
    config::Aggregate().CAT_Lati[1] = {true, "LATO2", 600};
  }
  ~TReportRig() { config::ElementGroupList().reset(); }
};

// Warm: the first picture of the run (its offscreen surface) is made before the timing. Each
// picture still makes its own context; BM_MakeReportContext gives that part alone.
void BM_RenderSymbolViewToCanvas(benchmark::State &state) {
  TReportRig rig;
  if (!rig.ready) {
    state.SkipWithError("FEN24RB did not load");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TSymbolViewForm form{rig.nav, rig.draw};
  QImage picture(w, h, QImage::Format_RGB32);
  const auto render = [&] {
    picture.fill(Qt::white);
    QPainter painter(&picture);
    RenderSymbolViewToCanvas(form, &painter, {0, 0, w, h}, ReportViewCallback, {w, h});
  };
  render();
  for (auto _ : state)
    render();
  long drawn = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      drawn += picture.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
  state.counters["nonWhite"] = static_cast<double>(drawn);
}
// 711 x 446: the drawing report's picture.
BENCHMARK(BM_RenderSymbolViewToCanvas)->Args({711, 446})->Args({800, 600})->Unit(benchmark::kMillisecond);

// What each picture pays for its own context: made, current on an offscreen surface, deleted.
void BM_MakeReportContext(benchmark::State &state) {
  QImage picture(8, 8, QImage::Format_RGB32);
  QPainter painter(&picture);
  QSurfaceFormat format;
  if (SetupCanvasPixelFormat(&painter, format) < 0) {
    state.SkipWithError("no format");
    return;
  }
  QOffscreenSurface surface;
  surface.setFormat(format);
  surface.create();
  for (auto _ : state) {
    QOpenGLContext context;
    context.setFormat(format);
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create() || !context.makeCurrent(&surface)) {
      state.SkipWithError("no context");
      return;
    }
    context.doneCurrent();
  }
}
BENCHMARK(BM_MakeReportContext)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "The paint benchmarks need a display (start Xvfb).\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  fendrel::graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  graphics::AllocateGraphicsState();
  graphics::InitPaletteIndexes();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
