// Test main with a core application: the scene's spin timer needs an event dispatcher.
#include <QCoreApplication>

#include "support/ProgramStateGuard.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  fendrel::test::InstallProgramStateGuard();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
