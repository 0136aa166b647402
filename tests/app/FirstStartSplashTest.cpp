// The first start's splash: on the screen with its line while the copy runs on a thread of its
// own, and closed when the copy has ended.
#include "app/FirstStartSplash.h"

#include <QApplication>
#include <QSplashScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace fendrel;

namespace {

QSplashScreen *VisibleSplash() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *splash = qobject_cast<QSplashScreen *>(widget); splash && splash->isVisible()) return splash;
  return nullptr;
}

} // namespace

TEST(FirstStartSplashTest, TheSplashShowsWhileTheWorkRunsAndClosesAfterIt) {
  // The work waits until the event loop has seen the splash: it can only see it when the work
  // runs elsewhere while the loop keeps going.
  std::promise<QString> seen;
  std::future<QString> seenMessage = seen.get_future();
  bool told = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (told) return;
    if (QSplashScreen *splash = VisibleSplash()) {
      told = true;
      seen.set_value(splash->message());
    }
  });
  probe.start();
  std::thread::id workThread;
  std::atomic<bool> workEnded{false};
  app::RunBehindSplash(QStringLiteral("Preparing the data home /tmp/home\u2026"), [&] {
    workThread = std::this_thread::get_id();
    // Long enough for any machine: the loop runs its probe many times a second.
    ASSERT_EQ(seenMessage.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    workEnded = true;
  });
  probe.stop();
  EXPECT_TRUE(workEnded) << "returned before the work had ended";
  EXPECT_NE(workThread, std::this_thread::get_id());
  ASSERT_TRUE(told) << "the splash was never on the screen";
  EXPECT_EQ(seenMessage.get(), QStringLiteral("Preparing the data home /tmp/home\u2026"));
  EXPECT_EQ(VisibleSplash(), nullptr);
}
