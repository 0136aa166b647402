// Code that Qt or a C library calls (event handlers, slots, timer and GL callbacks) must not
// let an exception escape into the caller's loop: Guarded runs such a body and turns any
// exception into one line in the program's log, named after the handler.
#pragma once

#include "core/Log.h"

#include <exception>
#include <string>

namespace fendrel::core {

template <class F> void Guarded(const char *handler, F &&body) {
  try {
    body();
  } catch (const std::exception &e) {
    LogLine(std::string(handler) + ": " + e.what());
  } catch (...) {
    LogLine(std::string(handler) + ": unknown error");
  }
}

} // namespace fendrel::core
