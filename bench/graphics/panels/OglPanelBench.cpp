// A repaint of an empty scene (the draw event only clears) in a GL panel of the main window's
// size, with and without the rubber-box overlay. Needs a display (Xvfb).
#include "graphics/kernel/GrState.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "graphics/panels/OglPanel.h"

#include <QApplication>

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace fendrel::graphics;

namespace {

void Repaint(benchmark::State &state, bool rubber) {
  TBvOglPanel panel;
  panel.resize(1018, 647);
  panel.OnGLDraw = [](TBvOglPanel *) {
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  panel.show();
  QApplication::processEvents();
  if (rubber) {
    // A band being dragged: the overlay draws it at the end of every paint.
    panel.SetRubberBox();
    panel.Mouse().MouseDown(100, 100, mbLeft, 0);
    panel.Mouse().MouseMove(700, 450, 0);
  }
  for (auto _ : state) {
    QImage frame = panel.grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
}

void BM_EmptySceneRepaint(benchmark::State &state) { Repaint(state, false); }
void BM_EmptySceneRepaintWithRubberBox(benchmark::State &state) { Repaint(state, true); }

} // namespace

BENCHMARK(BM_EmptySceneRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySceneRepaintWithRubberBox)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "fendrel_panels_bench needs a display (start Xvfb and set DISPLAY).\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  fendrel::graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  AllocateGraphicsState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
