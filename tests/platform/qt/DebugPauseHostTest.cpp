#include "platform/qt/DebugPauseHost.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

using fendrel::platform::QtDebugPauseHost;

TEST(DebugPauseHost, WaitServesEventsUntilResumed) {
  QtDebugPauseHost host;
  int served = 0;
  host.Post([&] { ++served; });
  QTimer::singleShot(20, [&] { host.Resume(); });
  host.Wait();
  EXPECT_EQ(served, 1);
}

TEST(DebugPauseHost, QuittingTheApplicationEndsTheWait) {
  QtDebugPauseHost host;
  QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
  host.Wait(); // returns: a paused formula never blocks closing
  // Let later tests run event loops again: the application's own loop clears the quit state.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
