// Test main for display-free tests that need Qt's event loop (timers, sockets, network
// replies): a core application, no widgets.
#include <QCoreApplication>

#include "support/ProgramStateGuard.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  fendrel::test::InstallProgramStateGuard();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
