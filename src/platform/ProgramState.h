// The program's global state, reset in one call. Each module that keeps state at namespace
// scope registers the reset of that state beside it, with a TStateReset object in the same
// source file: the registration is linked exactly when the state is. ResetProgramState() runs
// every registered reset; the test guard (tests/support/ProgramStateGuard.h) calls it around
// every test, so no fixture needs to know which modules hold state.
//
// It lives in the lowest layer because every library links it (the interpreter links nothing
// else). Resets run from the top layer down (app first, platform last), the order in which the layers
// were built on each other: a higher layer's state may point into a lower layer's (a form's
// tree item into the configuration, a table into its connection), never the other way, so a
// reset never leaves a pointer to state that is already gone. Inside one layer, a reset whose
// state refers to another of the same layer takes a higher rank and runs first.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fendrel::platform {

// The libraries that hold state, bottom-up; a library sits above every library it links.
enum class TStateLayer {
  kPlatform,
  kCore,
  kLisp,
  kDb,
  kGraphics,
  kDxf,
  kConfig,
  kPhotometry,
  kScene3d,
  kConfigSession,
  kExport,
  kUi,
  kApp,
};

// Adds a reset. Called during static initialisation through TStateReset.
void RegisterStateReset(TStateLayer layer, std::string name, std::function<void()> reset, int rank = 0);

// Runs every registered reset in reverse layer order. With a layer, only the resets of that
// layer and the ones above it run: for a caller (a fuzz target's loop) whose work reaches no
// lower layer's state, which it keeps as it set it up.
void ResetProgramState(TStateLayer lowest = TStateLayer::kPlatform);

// The registered resets' names in the order ResetProgramState runs them.
std::vector<std::string> ProgramStateResetOrder();

// Registers a reset at static initialisation: one namespace-scope object beside the state.
struct TStateReset {
  TStateReset(TStateLayer layer, std::string name, std::function<void()> reset, int rank = 0) {
    RegisterStateReset(layer, std::move(name), std::move(reset), rank);
  }
};

} // namespace fendrel::platform
