#include "core/ProgramFrame.h"

#include <cstdlib>

namespace fendrel::core {

std::function<void(int)> HaltProcess = [](int code) { std::exit(code); };

TStartupServices& StartupServices() {
  static TStartupServices services;
  return services;
}

} // namespace fendrel::core
