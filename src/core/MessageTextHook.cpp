#include "core/MessageTextHook.h"

namespace fendrel::core {

std::function<void(const std::string &text)> MessageTextHook;

} // namespace fendrel::core
