// The request to stop long work at once: a termination signal sets it from its handler, so
// that work that keeps the one thread busy (reading and parsing a large configuration file)
// gives up and lets the loop close the program, instead of making the signal wait for its end.
// The signal handler of platform/qt/TerminationSignals sets it; long loops read it.
#pragma once

namespace fendrel::platform {

// Safe in a signal handler: only stores a flag.
void RequestInterruption() noexcept;
// True once a request was made; it stays until the process ends.
bool InterruptionRequested() noexcept;

} // namespace fendrel::platform
