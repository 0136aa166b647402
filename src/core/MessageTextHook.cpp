#include "core/MessageTextHook.h"

namespace fendrel::core {

std::function<void(const std::string &)> &MessageTextHook() {
  static std::function<void(const std::string &)> hook;
  return hook;
}

} // namespace fendrel::core
