// The power-module state that the main window keeps and the module-combination rule
// functions read: the module lengths the user switched off in the MODINI and MODINT check
// lists, applied only while PowerFilterActive is set.
#pragma once

#include <string>
#include <vector>

namespace fendrel::core {

struct TPowerModules {
  std::vector<std::string> CheckedInitialModules;
  std::vector<std::string> CheckedIntermediateModules;
  std::vector<std::string> ExcludedInitialModules;      // no duplicates
  std::vector<std::string> ExcludedIntermediateModules; // no duplicates
  bool InitialModuleChecked = false;
  bool IntermediateModuleChecked = false;
  std::string LastInitialModuleValue;
  std::string LastIntermediateModuleValue;
  bool PowerFilterActive = false;
};

TPowerModules& PowerModules();
void ResetPowerModules();

// Case-insensitive look-up of a two-digit module key ("00" format) in an exclusion list.
bool IsModuleExcluded(const std::vector<std::string>& list, const std::string& key);

} // namespace fendrel::core
