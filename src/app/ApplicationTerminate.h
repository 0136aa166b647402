// The application's terminate request: the log-in splash sets it after opening a setup
// download, and the entry point, once every window exists, ends with code 0 instead of
// entering the message loop.
#pragma once

namespace fendrel::app {

void RequestTerminate();
bool TerminateRequested();
void ResetTerminateRequest();

// The message loop's result, or 0 at once (the loop never entered) after a terminate request.
int RunMessageLoop();

} // namespace fendrel::app
