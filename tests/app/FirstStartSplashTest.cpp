// The first start's splash: on the screen with its line while the copy runs on a thread of its
// own, and closed when the copy has ended.
#include "app/FirstStartSplash.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QSplashScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

using namespace fendrel;

namespace {

QSplashScreen *VisibleSplash() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *splash = qobject_cast<QSplashScreen *>(widget); splash && splash->isVisible()) return splash;
  return nullptr;
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor &a, const QColor &b) {
  const auto luminance = [](const QColor &c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

// The line reads against the picture behind it: its strongest pixel stands out from the
// background beside it as body text must (WCAG AA, 4.5:1).
TEST(FirstStartSplashTest, TheLineReadsAgainstThePicture) {
  std::promise<QImage> seen;
  std::future<QImage> shown = seen.get_future();
  bool told = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (told) return;
    if (QSplashScreen *splash = VisibleSplash()) {
      told = true;
      seen.set_value(splash->grab().toImage());
    }
  });
  probe.start();
  app::RunBehindSplash(QStringLiteral("Preparing the data home /tmp/home\u2026"), [&] {
    ASSERT_EQ(shown.wait_for(std::chrono::minutes(2)), std::future_status::ready);
  });
  probe.stop();
  ASSERT_TRUE(told) << "the splash was never on the screen";
  const QImage image = shown.get();
  ASSERT_FALSE(image.isNull());
  // The line stands centred in the bottom band; the band's left edge is its background.
  const QColor background = image.pixelColor(2, image.height() - 8);
  double best = 1.0;
  for (int y = image.height() - 25; y < image.height(); ++y)
    for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
      best = std::max(best, Contrast(image.pixelColor(x, y), background));
  EXPECT_GE(best, 4.5);
}
