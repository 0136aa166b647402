/*
 * A process-wide flag records a terminate request. RunMessageLoop checks it once, before entering
 * Qt's loop, so a request made after exec has started is not seen here. The app-layer state reset
 * clears the flag.
 */
#include "app/ApplicationTerminate.h"

#include "platform/ProgramState.h"

#include <QApplication>

namespace fendrel::app {

namespace {
bool g_terminateRequested = false;
}

void RequestTerminate() { g_terminateRequested = true; }
bool TerminateRequested() { return g_terminateRequested; }
void ResetTerminateRequest() { g_terminateRequested = false; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kTerminateRequestReset{platform::TStateLayer::kApp, "app.TerminateRequest",
                                                   [] { ResetTerminateRequest(); }};
} // namespace

int RunMessageLoop() {
  if (g_terminateRequested) return 0;
  return QApplication::exec();
}

} // namespace fendrel::app
