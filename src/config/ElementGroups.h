// Sides and element groups of a composition, read from the marker attributes of the
// aggregate ("G02" … "G02_END" with one "GRAMOn" per side, "GE00" … "GE00_END" with the
// groups), the quantity of each price-list attribute, the attribute order by priority and the
// short summary text of a configuration. The main window lays out the composition and its
// reports from the groups and sides; the part list reads the lamp type found here; the
// technical descriptions use the quantities and the priority order.
#pragma once

#include "config/ModelOperations.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::config {

// One element group: the attribute that opens it, its side (-1 until set) and the numbers
// of its attributes as decimal texts, in attribute order.
struct ElementGroup {
  std::int32_t groupStart = 0;
  std::int32_t side = -1;
  std::vector<std::string> attributes;
};

// The group list. A group-end attribute met twice lists its group twice: the entries share
// the record, which is released once.
using TElementGroupList = std::vector<std::shared_ptr<ElementGroup>>;

// Quantity per attribute: entry i - 1 for attribute i.
using TAttributeQuantities = std::array<std::int32_t, kMaxAttributes>;

// Releases the records of the list; with freeList the list itself goes too, else it is only
// cleared. A null list is ignored.
void FreeRecordList(std::unique_ptr<TElementGroupList> &list, bool freeList);
void FreeRecordList(TElementGroupList &list);

// The configuration model's element-group list: nil until the main window or the reports
// create it; the side-length labels are drawn only while it exists.
std::unique_ptr<TElementGroupList> &ElementGroupList();

// Clears the sides, the line and lamp-type values, the group angle and the list, then scans
// the enabled attributes for the markers.
void BuildElementGroupList(TElementGroupList &list);

// The number the text begins with: the part before the first "(", trimmed, "," read as "."; 0
// when that does not read as a number.
double ParseLeadingNumber(std::string_view text);

void CountAttributeQuantities(const TValueIndexes &indexes, TAttributeQuantities &quantities);

// Higher priority first (a negative one counts as 0), then the lower attribute number.
void SortAttributesByPriority(std::vector<std::string> &attributes);

bool IsSignificantValue(const TValueIndexes &indexes, int attribute);

// Up to five distinct lamp and price-list value texts in priority order, joined by ",". The
// current attribute values are replaced by those of the indexes.
void ConfigurationSummaryText(const TValueIndexes &indexes, std::string &text);

} // namespace fendrel::config
