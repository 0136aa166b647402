// The message hook of the photometric calculation: a routine taking a text that a failed
// calculation of the instance sources calls. Nothing assigns it, so the calls are skipped
// and the calculation's own log lines are what records the failure.
#pragma once

#include <functional>
#include <string>

namespace fendrel::core {

std::function<void(const std::string &)> &MessageTextHook();

} // namespace fendrel::core
