// Test main for the painter half of the kernel: fonts, cursors and screens need a Qt GUI
// application (the offscreen platform is enough).
#include "support/ProgramStateGuard.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  fendrel::test::InstallProgramStateGuard();
  return RUN_ALL_TESTS();
}
