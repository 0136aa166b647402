// The message hook of the application frame: a procedure that shows a text to the user. It
// is empty at start and the program never assigns it, so the routines that report through it
// (a failed photometric calculation while an instance's sources are built) show nothing;
// tests install one to see what would be shown. Callers test it before calling.
#pragma once

#include <functional>
#include <string>

namespace fendrel::core {

extern std::function<void(const std::string &text)> MessageTextHook;

} // namespace fendrel::core
