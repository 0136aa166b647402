// Termination signals reach the Qt loop as one call, whatever arrives before the call is set.
#include "platform/qt/TerminationSignals.h"
#include "platform/Interruption.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <csignal>

using fendrel::platform::TerminationSignals;
namespace test = fendrel::test;

namespace {

// Counts the loop's turns to a readable pipe: once the count moves on, the loop has read what a
// signal wrote into it.
class TPipeReads : public QObject {
public:
  TPipeReads() { QCoreApplication::instance()->installEventFilter(this); }
  ~TPipeReads() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::SockAct) ++count;
    return QObject::eventFilter(watched, event);
  }
};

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
    ASSERT_TRUE(test::WaitUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<int>{sig});
    TPipeReads reads;
    ::raise(SIGTERM); // a second signal while closing changes nothing
    ASSERT_TRUE(test::WaitUntil([&] { return reads.count > 0; }));
    EXPECT_EQ(calls.size(), 1u);
  }
}

TEST(TerminationSignals, SignalBeforeTheCallIsHandedOverWhenItIsSet) {
  TerminationSignals handlers;
  ASSERT_TRUE(handlers.Installed());
  ::raise(SIGHUP);
  EXPECT_TRUE(test::WaitUntil([&] { return handlers.Received() != 0; }));
  EXPECT_EQ(handlers.Received(), SIGHUP);
  int got = 0;
  handlers.SetOnTerminate([&](int s) { got = s; });
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return got != 0; }));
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
