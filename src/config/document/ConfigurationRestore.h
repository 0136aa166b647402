// A configuration string (the `conf_save` of a configuration file, ConfSaveReader.h) restored
// into the configuration arrays. The module check lists (MODINI, MODINT) are controls of the
// main window: the restore hands each list it reads to the window through TModuleCheckLists,
// which ui/SchedaCatalogoFiles.cpp implements over the attribute controls.
//
// The main window's open command calls it; the tests call it with a list of their own or none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fendrel::config {

// One entry of a module check list as the file holds it: the item's text ("12W") and its mark.
struct TModuleCheck {
  std::string item;
  bool checked = false;

  bool operator==(const TModuleCheck &) const = default;
};

// The screen's side of the module check lists.
class TModuleCheckLists {
public:
  virtual ~TModuleCheckLists() = default;
  // The check list of the module attribute code ("MODINI" or "MODINT") takes these entries, in
  // order, in place of the ones it shows.
  virtual void Restore(const std::string &code, const std::vector<TModuleCheck> &entries) = 0;
};

// The entries of a check list's text ("12W1-18W0"): each entry's text before its first "W",
// with "W" added, checked when the rest is "1". The walk stops at an empty entry or an empty
// item, and after an entry without its mark. Linear in the text's length.
std::vector<TModuleCheck> ModuleCheckListEntries(std::string_view list);

// Restores the attribute values of a configuration string, to its end: unknown codes are
// skipped, a text attribute takes any value (also the empty text), MODINI and MODINT are set
// from their head before "%" and their check list (when checkLists is given) from the tail. A
// list value must be one of the attribute's values or "N_A", a measure a whole number within
// the limits of the restored configuration: a refused pair keeps the previous value and one
// message lists code, value and reason. lineValue receives the string's line value. Always
// true.
bool ApplyConfigurationText(const std::string &text, std::string &lineValue, TModuleCheckLists *checkLists);

} // namespace fendrel::config
