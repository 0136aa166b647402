// Test main for tests of Qt widgets: they need an application object.
#include "support/ProgramStateGuard.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Test discovery runs the program outside CTest's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  fendrel::test::InstallProgramStateGuard();
  return RUN_ALL_TESTS();
}
