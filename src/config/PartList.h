// The part list of a configuration: one item per distinct article of the enabled elements,
// with summed quantities and a composed article code, sorted by that code; the lamps of
// traditional (not LED) light sources as separate articles; the code list file for the Sorbe
// tool; the three-part product code of a configuration; the splitting of composite codes.
// The main window shows and exports the list, the technical description and the luminaire
// export read it, the photometric data and the 3-D scene use the code helpers.
#pragma once

#include "config/ModelOperations.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::config {

// One article of the part list.
struct Lds_partlist_item {
  std::string productCode; // empty for a lamp item
  std::string colorCode;
  std::string lampCode;
  std::string articleCode; // the sort key
  std::string key;         // the grouping key
  double quantity = 0;
  std::string holder1; // empty for a lamp item
  std::int32_t holder2 = 0;
  std::int32_t element = 0; // the element that created the item
};

// The list owns its items.
using TPartList = std::vector<std::unique_ptr<Lds_partlist_item>>;

// Empties the list and fills it from the enabled elements, sorted by article code (ordinal).
// True when the list is not empty. A product without a lamp count counts one lamp per
// source.
bool BuildPartList(TPartList &list, bool withHolders);

// Disposes every item; with freeList the list goes too, else it is only cleared. A null list
// is ignored.
void FreePartList(std::unique_ptr<TPartList> &list, bool freeList);

// Writes the code list: per item with a product (else a lamp) code the line "CODE";;N, N the
// quantity rounded to an integer; Windows-1252, CR LF. The file is replaced only when the
// whole list is written; otherwise the old file stays and std::filesystem::filesystem_error
// is raised, for a file that cannot be written with the system's error (a full disk: "No space
// left on device"), and as its second path the file a link at the name leads to, where the
// write failed.
void ExportCodeList(const TPartList &list, const std::filesystem::path &fileName);

// Whether ExportCodeList would write at least one line: an item with a product or a lamp code.
// The command writes no file for a list without one (an empty file would be an order of
// nothing).
bool CodeListHasLines(const TPartList &list);

// Body, second and lamp codes of the configuration, four characters each.
bool ProductCodeParts(const TValueIndexes &indexes, std::string &body, std::string &second,
                      std::string &lamp);
// The same as full value texts; false when the main attribute's text is empty or attribute 1
// is not a price-list attribute.
bool ProductCodePartsText(const TValueIndexes &indexes, std::string &body, std::string &second,
                          std::string &lamp);

// "A.B.C" (or with "," or "+") into its parts; a bare four-character code is its own first and
// third part.
void SplitCompositeCode(const std::string &code, std::string &part1, std::string &part2, std::string &part3);

} // namespace fendrel::config
