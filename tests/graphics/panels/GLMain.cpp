// Test main for the OpenGL panels: a real display (Xvfb with Mesa's software renderer) through
// the xcb platform. Listing the tests needs no display.
#include "graphics/panels/GLSurfaceFormat.h"

#include <QApplication>

#include "support/ProgramStateGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  fendrel::test::InstallProgramStateGuard();
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "The OpenGL panel tests need a display (DISPLAY is not set; start Xvfb).\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  fendrel::graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
