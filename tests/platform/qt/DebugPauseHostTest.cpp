#include "platform/qt/DebugPauseHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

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
  // A wait that ignores the quit would hang until the test runner's time-out; the watchdog
  // ends the process at once instead.
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!returned.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
      std::fputs("QuittingTheApplicationEndsTheWait: the wait did not return after the quit\n", stderr);
      std::_Exit(EXIT_FAILURE);
    }
  });

  QtDebugPauseHost host;
  bool quitSent = false;
  QTimer::singleShot(20, [&] {
    quitSent = true;
    QCoreApplication::exit(0);
  });
  QElapsedTimer clock;
  clock.start();
  host.Wait();
  const qint64 waited = clock.elapsed();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();

  EXPECT_TRUE(quitSent); // it waited for the quit, and returned because of it
  EXPECT_LT(waited, 2000);
  // Let later tests run event loops again: the application's own loop clears the quit state.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
