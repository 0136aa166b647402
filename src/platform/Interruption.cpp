#include "platform/Interruption.h"

#include "platform/ProgramState.h"

#include <csignal>

namespace fendrel::platform {

namespace {
volatile std::sig_atomic_t g_interruptionRequested = 0;
// A request belongs to the run (or test) that made it.
const TStateReset kInterruptionReset{TStateLayer::kPlatform, "platform.Interruption",
                                     [] { g_interruptionRequested = 0; }};
} // namespace

void RequestInterruption() noexcept { g_interruptionRequested = 1; }

bool InterruptionRequested() noexcept { return g_interruptionRequested != 0; }

} // namespace fendrel::platform
