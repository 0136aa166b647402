/*
 * Keeps the process's one set of description-table pointers and catalogue lookups, given out by
 * reference for the photometric module to fill. Each wrapper first puts its outputs in the
 * missing-table state and calls its hook only when one is set. A registered state reset clears
 * both before the next test.
 */
#include "config/CatalogueHooks.h"

#include "platform/ProgramState.h"

namespace fendrel::config {

namespace {
TDescriptionTables g_tables;
TCatalogueHooks g_hooks;
} // namespace

TDescriptionTables &DescriptionTables() { return g_tables; }
TCatalogueHooks &CatalogueHooks() { return g_hooks; }

void ResetCatalogueHooks() {
  g_tables = {};
  g_hooks = {};
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCatalogueHooksReset{platform::TStateLayer::kConfig, "config.CatalogueHooks",
                                                 [] { ResetCatalogueHooks(); }};
} // namespace

int FindProductLampCount(const std::vector<std::string> &candidates, const std::string &lamp,
                         bool fromNetwork, bool &lampFound, bool &productFound, int &lampCount) {
  // Preset so that without a hook the caller reads nothing found and one lamp; a set hook starts
  // from these values.
  lampFound = productFound = false;
  lampCount = 1;
  if (!g_hooks.FindProductLampCount) return kLampCountNoTables;
  return g_hooks.FindProductLampCount(candidates, lamp, fromNetwork, lampFound, productFound, lampCount);
}

void LookupLampDescription(const std::string &code, std::string &description) {
  description.clear();
  if (g_hooks.LookupLampDescription) g_hooks.LookupLampDescription(code, description);
}

void LookupBodyDescription(const std::string &code, std::string &description) {
  description.clear();
  if (g_hooks.LookupBodyDescription) g_hooks.LookupBodyDescription(code, description);
}

bool ReadLampRecord(int id, const std::string &lamp, bool fromNetwork, LampRecord &record) {
  // Cleared first, so no values of an earlier lamp reach the hook or, without a hook, the caller.
  record = LampRecord{};
  return g_hooks.ReadLampRecord && g_hooks.ReadLampRecord(id, lamp, fromNetwork, record);
}

} // namespace fendrel::config
