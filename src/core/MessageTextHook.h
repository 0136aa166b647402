// The message hook of the application frame: a procedure that shows a text to the user, used
// by routines below the windows (a failed photometric calculation while an instance's sources
// are built). The program's start assigns it; it is empty until then, and tests install one to
// see what would be shown. Callers test it before calling.
#pragma once

#include <functional>
#include <string>

namespace fendrel::core {

extern std::function<void(const std::string &text)> MessageTextHook;

} // namespace fendrel::core
