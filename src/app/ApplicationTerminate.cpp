#include "app/ApplicationTerminate.h"

#include <QApplication>

namespace fendrel::app {

namespace {
bool g_terminateRequested = false;
}

void RequestTerminate() { g_terminateRequested = true; }
bool TerminateRequested() { return g_terminateRequested; }
void ResetTerminateRequest() { g_terminateRequested = false; }

int RunMessageLoop() {
  if (g_terminateRequested) return 0;
  return QApplication::exec();
}

} // namespace fendrel::app
