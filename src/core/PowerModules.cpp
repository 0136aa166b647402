/*
 * Keeps one process-wide TPowerModules behind PowerModules(). ResetPowerModules replaces it with a
 * default record and also runs as the core-layer state reset between tests.
 */
#include "core/PowerModules.h"

#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

namespace fendrel::core {

namespace {
TPowerModules g_modules;
}

TPowerModules& PowerModules() { return g_modules; }
void ResetPowerModules() { g_modules = TPowerModules{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kPowerModulesReset{platform::TStateLayer::kCore, "core.PowerModules",
                                               [] { ResetPowerModules(); }};
} // namespace

// This is a linear, case-insensitive scan, so an empty list excludes nothing.
bool IsModuleExcluded(const std::vector<std::string>& list, const std::string& key) {
  for (const auto& item : list)
    if (platform::EqualsNoCase(item, key)) return true;
  return false;
}

} // namespace fendrel::core
