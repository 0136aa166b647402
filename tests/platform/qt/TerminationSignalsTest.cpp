// Termination signals reach the Qt loop as one call, whatever arrives before the call is set.
#include "platform/qt/TerminationSignals.h"
#include "platform/Interruption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>

using fendrel::platform::TerminationSignals;

namespace {

void ProcessEventsFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(TerminationSignals, EachSignalBecomesOneCallOnTheLoop) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    TerminationSignals handlers;
    ASSERT_TRUE(handlers.Installed());
    std::vector<int> calls;
    handlers.SetOnTerminate([&](int s) { calls.push_back(s); });
    ASSERT_EQ(::raise(sig), 0); // the process lives on
    EXPECT_TRUE(calls.empty()) << "nothing runs inside the handler";
    ProcessEventsFor(200);
    EXPECT_EQ(calls, std::vector<int>{sig});
    ::raise(SIGTERM); // a second signal while closing changes nothing
    ProcessEventsFor(100);
    EXPECT_EQ(calls.size(), 1u);
  }
}

TEST(TerminationSignals, SignalBeforeTheCallIsHandedOverWhenItIsSet) {
  TerminationSignals handlers;
  ASSERT_TRUE(handlers.Installed());
  ::raise(SIGHUP);
  ProcessEventsFor(100);
  EXPECT_EQ(handlers.Received(), SIGHUP);
  int got = 0;
  handlers.SetOnTerminate([&](int s) { got = s; });
  EXPECT_EQ(got, 0);
  ProcessEventsFor(100);
  EXPECT_EQ(got, SIGHUP);
}

// Work that keeps the loop busy cannot wait for the loop to hear of the signal: the handler
// itself asks it to stop.
TEST(TerminationSignals, TheSignalAsksLongWorkToStopBeforeTheLoopRuns) {
  TerminationSignals handlers;
  ASSERT_TRUE(handlers.Installed());
  EXPECT_FALSE(fendrel::platform::InterruptionRequested());
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(fendrel::platform::InterruptionRequested());
}

TEST(TerminationSignals, OnlyOneInstanceHoldsTheSignals) {
  TerminationSignals first;
  TerminationSignals second;
  EXPECT_TRUE(first.Installed());
  EXPECT_FALSE(second.Installed());
}
