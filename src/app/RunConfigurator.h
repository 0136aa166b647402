// The configurator's one start-up path: the program environment (single instance, log), the
// data modules and windows in their fixed order, the message loop and the close. The entry
// point is its one call; the end-to-end test calls it too, passing the callback.
#pragma once

#include <functional>

namespace fendrel::app {

// Runs the program and returns its exit code. onShown, when given, runs once, from the
// message loop, after the main window has been shown (and not at all when the window never
// shows).
int RunConfigurator(int argc, char *argv[], const std::function<void()> &onShown = {});

} // namespace fendrel::app
