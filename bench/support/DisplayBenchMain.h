// The main of the benchmarks that paint the main window's OpenGL panels: the offscreen platform
// cannot paint them, so they run on a real display (Xvfb with Mesa's software renderer) with
// the program's OpenGL set-up.
#pragma once

#include "graphics/panels/GLSurfaceFormat.h"
#include "support/SharedSetUp.h"

#include <QApplication>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace fendrel::bench {

// what names the benchmark in the message shown without a display.
inline int RunDisplayBenchmarks(int argc, char **argv, const char *what) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "The %s benchmark needs a display (DISPLAY is not set; start Xvfb).\n", what);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  graphics::SetDefaultGLSurfaceFormat();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  EndSharedSetUps();
  benchmark::Shutdown();
  return 0;
}

} // namespace fendrel::bench
