// The lines the main window's two reports print: the descriptions of a part list's entries
// (report 1), the code shown in a product row, and the element list of the drawing report
// (group captions with "!-!", attributes as caption + "!_!" + value, side headers). The band
// handlers of the reports call them; tests call them on made-up lists.
#pragma once

#include "config/ElementGroups.h"
#include "config/PartList.h"

#include <string>
#include <vector>

namespace fendrel::ui {

// One description per entry, in list order: the body's description with its data and " - "
// and the colour's description for a three-character colour code; for an entry with only a
// lamp code, the lamp's description; the entry's code becomes the lamp code and its colour code
// is cleared (a lamp has no finish).
void PartListDescriptions(config::TPartList &list, std::vector<std::string> &texts);

// The code of a product row: the code, "." and the colour code when there is one (withColour),
// then a blank (the suffix text is always empty).
std::string ProductRowCode(const config::Lds_partlist_item &entry, bool withColour);

// The drawing report's element list of the groups, from the current aggregate.
void ElementListLines(const config::TElementGroupList &groups, std::vector<std::string> &lines);

} // namespace fendrel::ui
