#include "platform/qt/DebugPauseHost.h"
#include "support/EventWait.h"

#include <QCoreApplication>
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
  // ends the process instead. It waits long enough for any machine, as the test asserts what
  // ended the wait, not how soon.
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!returned.wait_for(lock, std::chrono::milliseconds(2 * fendrel::test::kEventWaitLimitMs),
                           [&] { return done; })) {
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
  // A wait that went on serving the loop after the quit would end by this resume instead.
  bool resumedLater = false;
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&] {
    resumedLater = true;
    host.Resume();
  });
  later.start(fendrel::test::kEventWaitLimitMs);
  host.Wait();
  later.stop();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();

  EXPECT_TRUE(quitSent); // it waited for the quit, and returned because of it
  EXPECT_FALSE(resumedLater) << "the wait went on after the quit";
  // Let later tests run event loops again: the application's own loop clears the quit state.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
