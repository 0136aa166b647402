// The main window's command handlers run inside Qt's signal delivery, where an exception
// must not escape: Guarded runs a handler's body and turns an exception into one line in the
// program's log.
#pragma once

#include "core/Log.h"

#include <exception>
#include <string>

namespace fendrel::ui {

template <class F> void Guarded(const char *handler, F &&body) {
  try {
    body();
  } catch (const std::exception &e) {
    core::LogLine(std::string(handler) + ": " + e.what());
  } catch (...) {
    core::LogLine(std::string(handler) + ": unknown error");
  }
}

} // namespace fendrel::ui
