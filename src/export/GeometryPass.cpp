/*
 * Turns the enabled elements of the configured aggregate into export calls, grouping the elements
 * that carry light sources into branches by the global angles that move them. BuildGeometry runs
 * the pass in a fixed order: it collects the enabled elements, the first source active on each
 * element and the first enabled element of each flagged source; it builds two-angle and then
 * single-angle branch records; it exports the standalone elements, then each source slot by the
 * form of its record, and last whatever no step took. The export context's lists are shared state:
 * each export drops its element from RemainingElements and its entry from ElementSources, so later
 * steps skip it. Branch entries are texts "element_angle_position", and the records last only for
 * one pass.
 */
#include "export/GeometryPass.h"

#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "config/EnablingRules.h"
#include "export/DataItemTree.h"
#include "export/ElementExport.h"
#include "export/ElementGeometry.h"
#include "export/ExportContext.h"
#include "export/ExportLog.h"
#include "export/ExportWindow.h"
#include "graphics/geometry/Vectors.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace fendrel::dlx {

namespace {

// Set by ExportStandaloneElements and read by TwoAngleBranchKind, where true turns kinds 5 and 6
// into 7 and 8.
bool nestFlag = false;

config::TAggregateTables &T() { return config::Aggregate(); }

// Record counts of the tables, kept inside the tables' maxima.
int ElementEnd() { return std::clamp(T().counts.elementCount, 1, config::kMaxElements + 1); }
int SourceEnd() { return std::clamp(T().counts.sourceCount, 1, config::kMaxSources + 1); }
int AngleEnd() { return std::clamp(T().counts.angleCount, 1, config::kMaxAngles + 1); }
int ActionEnd(const config::GlobalAngleRecord &angle) {
  return std::clamp(angle.entryCount, 1, config::kAngleEntries + 1);
}
// j counts the angle's action elements from 1.
int ActionElement(const config::GlobalAngleRecord &angle, int j) {
  return angle.elements[static_cast<std::size_t>(j - 1)];
}

bool ValidAngle(int a) { return T().Allocated() && a >= 1 && a < AngleEnd(); }

// The number of the first word (after every "_" became a blank); 0 when there is none.
int FirstNumber(const std::string &text, std::size_t &pos) {
  while (pos < text.size() && (text[pos] == '_' || text[pos] == ' '))
    ++pos;
  int value = 0;
  // A word that does not start with a number gives 0 and leaves pos in place, and the loop below
  // then skips that word. So "12_3_2" yields 12, 3 and 2, and "7" yields 7, 0 and 0.
  const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  if (ec != std::errc()) value = 0;
  pos = static_cast<std::size_t>(end - text.data());
  while (pos < text.size() && text[pos] != '_' && text[pos] != ' ')
    ++pos;
  return value;
}

struct TEntryKey {
  int element = 0, angle = 0, position = 0;
};

TEntryKey ParseEntry(const std::string &text) {
  TEntryKey key;
  std::size_t pos = 0;
  key.element = FirstNumber(text, pos);
  key.angle = FirstNumber(text, pos);
  key.position = FirstNumber(text, pos);
  return key;
}

int EntryElement(const std::string &text) { return ParseEntry(text).element; }

// Builds the text that ParseEntry reads back: element 12, angle 3, position 2 give "12_3_2".
std::string EntryText(int element, int angle, int position) {
  return fmt::format("{}_{}_{}", element, angle, position);
}

// The test compares whole texts, so the same element under two angles stays in the list twice.
void AddUnique(std::vector<std::string> &list, const std::string &entry) {
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Position of element's entry in a list of element numbers; -1 when absent.
int FindElement(const TEntryList &list, int element) {
  // Matches the whole text against the decimal number, so only entries that hold a plain number
  // are found, never "e_a_p" texts.
  const std::string text = std::to_string(element);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].text == text) return static_cast<int>(i);
  return -1;
}

void RemoveElement(TEntryList &list, int element) {
  const int i = FindElement(list, element);
  if (i >= 0) list.erase(list.begin() + i);
}

// The element's position in ElementSources and the source it carries (-1 when absent).
void LookUpSource(int element, int &entryIndex, int &source) {
  const TEntryList &sources = ExportContext().ElementSources;
  entryIndex = FindElement(sources, element);
  // In ElementSources the object field holds the source number.
  source = entryIndex >= 0 ? sources[static_cast<std::size_t>(entryIndex)].object : -1;
}

// Element numbers 1 .. count - 1 that are in EnabledElements.
std::vector<char> EnabledSet() {
  // Indexed by element number. Index 0 and entries that do not parse or fall out of range stay 0.
  std::vector<char> enabled(static_cast<std::size_t>(ElementEnd()), 0);
  for (const TListEntry &entry : ExportContext().EnabledElements) {
    int e = 0;
    const auto [end, ec] = std::from_chars(entry.text.data(), entry.text.data() + entry.text.size(), e);
    if (ec == std::errc() && e >= 1 && e < ElementEnd()) enabled[static_cast<std::size_t>(e)] = 1;
  }
  return enabled;
}

bool Enabled(const std::vector<char> &enabled, int e) {
  return e >= 1 && e < static_cast<int>(enabled.size()) && enabled[static_cast<std::size_t>(e)] != 0;
}

// Adds the entries of angle a for its enabled action elements, each element once.
void AddAngleActions(std::vector<std::string> &list, int a, const std::vector<char> &enabled,
                     std::set<int> &seen) {
  const config::GlobalAngleRecord &angle = T().Angle(a);
  for (int j = 1; j < ActionEnd(angle); ++j) {
    const int e = ActionElement(angle, j);
    // seen skips an element already taken, including the one the caller seeds it with, so an angle
    // that moves an element at several positions adds only its first.
    if (!Enabled(enabled, e) || !seen.insert(e).second) continue;
    AddUnique(list, EntryText(e, a, j));
  }
}

// The placement origin of the entry's element and the letter of its action's axis.
void EntryJointAndAxis(const std::string &entry, geometry::TVector3 &joint, std::string &axis) {
  const TEntryKey key = ParseEntry(entry);
  geometry::TMatrix4 placement = geometry::IdentityMatrix4, rotation = geometry::IdentityMatrix4;
  ElementPlacementMatrix(key.element, false, true, true, placement, rotation);
  // The joint is the element's placement applied to the origin. The axis is set only for a valid
  // angle with a position inside its actions; an unknown axis code leaves axis unchanged.
  joint = geometry::MATH_TransformPointRec({0, 0, 0}, placement);
  if (!ValidAngle(key.angle) || key.position < 1 || key.position >= ActionEnd(T().Angle(key.angle))) return;
  switch (T().Angle(key.angle).rotations[static_cast<std::size_t>(key.position - 1)].axis) {
  case 0:
    axis = "x";
    break;
  case 1:
    axis = "y";
    break;
  case 2:
    axis = "z";
    break;
  default:
    break;
  }
}

bool IsDummyElement(int e) {
  std::string name;
  ElementDisplayName(e, name);
  // The name is upper-cased before the comparison, so "Dummy" counts too.
  return platform::Utf8Upper(name) == "DUMMY";
}

// In a list of more than one entry, the last entry with a "DUMMY" model moves to the end.
// True for a single entry, or for a list of at most two entries that has such an entry.
bool SmallDummyBranch(std::vector<std::string> &list) {
  if (list.size() <= 1) return true;
  for (std::size_t i = list.size(); i-- > 0;)
    if (IsDummyElement(EntryElement(list[i]))) {
      // The rotation moves the dummy entry to the end and keeps the order of the others:
      // ["3_1_1","9_1_2","4_1_3"] with a dummy element 9 becomes ["3_1_1","4_1_3","9_1_2"].
      std::rotate(list.begin() + static_cast<std::ptrdiff_t>(i),
                  list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
      return list.size() <= 2;
    }
  return false;
}

// Records addressed by the position of an ElementSources entry: the first 100 entries.
int RecordedEntries() {
  return std::min(static_cast<int>(ExportContext().ElementSources.size()), kBranchRecords);
}

// Records are numbered from 1: Record(i + 1) belongs to ElementSources entry i.
TBranchRecord &Record(int n) { return ExportContext().BranchRecords[static_cast<std::size_t>(n)]; }

void Export(std::uint8_t kind, int slot, int element, int entryIndex, int source, int level,
            const geometry::TVector3 &joint, bool jointFlag) {
  // A hook that is set takes the call in place of ExportElement; the state reset clears it.
  const TGeometryHooks &hooks = GeometryHooks();
  if (hooks.exportElement)
    hooks.exportElement(kind, slot, element, entryIndex, source, level, joint, jointFlag);
  else
    ExportElement(kind, slot, element, entryIndex, source, level, joint, jointFlag);
}

bool Prepare(int element, int entryIndex, bool jointFlag) {
  const TGeometryHooks &hooks = GeometryHooks();
  return hooks.prepareModel ? hooks.prepareModel(element, entryIndex, jointFlag)
                            : PrepareElementModel(element, entryIndex, jointFlag);
}

// The slot's branch lists as ExportStandaloneElements and the slot loop see them.
bool SimpleSlot(const TBranchRecord &record, int sourceCount, std::size_t elementSources,
                std::size_t sourceElements) {
  // One element-source entry, as many source elements as source slots, and no branch list in the
  // record.
  return sourceCount >= 1 && elementSources == 1 && sourceElements == static_cast<std::size_t>(sourceCount) &&
         record.outerList.empty() && record.singleList.empty();
}

void EmptyLevelsAbove(int base) {
  TExportTree &tree = ExportTree();
  // The levels from base + 1 up lose their item and data. With a base of 1 or more, level 1 keeps
  // what the standalone step put there.
  for (int l = std::max(base + 1, 1); l <= kTreeLevels; ++l) {
    TLevelRecord &level = tree.LevelRecords[static_cast<std::size_t>(l)];
    level.item.reset();
    level.dummyModel = 0;
    level.element = 0;
    level.position = {};
    level.angleNumbers.clear();
  }
}

// The geometry kind stored for each source slot: which branch form exported it, or none.
enum TSlotForm : std::uint8_t { sfSimple = 1, sfSingleAngle = 2, sfTwoAngle = 3, sfNone = 4 };

std::uint8_t ExportSlot(int n, int sourceCount, std::size_t elementSources, std::size_t sourceElements) {
  TExportContext &c = ExportContext();
  TExportTree &tree = ExportTree();
  TBranchRecord &record = Record(n);
  const bool ruleBased = config::IsRuleBased();

  // A rule-based aggregate always takes this path, with one flagged source element per slot.
  if (SimpleSlot(record, sourceCount, elementSources, sourceElements) || ruleBased) {
    // A rule-based aggregate may have more slots than flagged sources: such a slot has no
    // element to export.
    if (static_cast<std::size_t>(n) > c.SourceElements.size()) return sfNone;
    const TListEntry &entry = c.SourceElements[static_cast<std::size_t>(n - 1)];
    const int element = entry.object;
    int source = 0;
    // The entry text holds the source number; a failed parse leaves 0.
    std::from_chars(entry.text.data(), entry.text.data() + entry.text.size(), source);
    // Kind 0 marks the first slot and kind 1 the others.
    Export(n == 1 ? 0 : 1, n, element, element, source, tree.BaseLevel, {}, false);
    if (n == 1) {
      DropElementSourceEntry(0);
      RemoveElement(c.RemainingElements, element);
    } else if (ruleBased) {
      DropElementSourceEntry(element);
      RemoveElement(c.RemainingElements, element);
    }
    return sfSimple;
  }

  if (sourceCount >= 1 && record.outerList.empty() && !record.singleList.empty()) {
    // The kind is computed before the list is copied, because SingleAngleBranchKind may move a
    // dummy entry to the end, and the exports then follow that order.
    const std::uint8_t kind = SingleAngleBranchKind(n);
    const std::vector<std::string> entries = record.singleList;
    for (const std::string &text : entries) {
      const int element = EntryElement(text);
      // One angle acting on two light-source elements puts both into each one's branch: the
      // second branch must not export the first one's element again (without its source).
      if (FindElement(c.RemainingElements, element) < 0) continue;
      int entryIndex = -1, source = -1;
      LookUpSource(element, entryIndex, source);
      // The branch goes one level down when level 1 already holds an item.
      const int level = tree.LevelRecords[1].item ? tree.BaseLevel + 1 : tree.BaseLevel;
      Export(kind, n, element, entryIndex, source, level, record.singleJoint, false);
      DropElementSourceEntry(entryIndex);
      RemoveElement(c.RemainingElements, element);
    }
    return sfSingleAngle;
  }

  if (sourceCount >= 1 && !record.outerList.empty()) {
    const std::uint8_t kind = TwoAngleBranchKind(n);
    const std::vector<std::string> outer = record.outerList, inner = record.innerList;
    const bool shared = record.shared;
    for (std::size_t j = 0; j < outer.size(); ++j) {
      const int element = EntryElement(outer[j]);
      // In a shared record both lists name the same elements. Only the first outer element is
      // exported here, as the joint carrier, and it stays in RemainingElements, so the inner loop
      // exports every element one level down, that one included.
      const bool exported = shared ? j == 0 : FindElement(c.RemainingElements, element) >= 0;
      if (!exported) continue;
      int entryIndex = -1, source = -1;
      LookUpSource(element, entryIndex, source);
      // When preparation fails, the element is still exported and dropped, but its inner branch is
      // skipped.
      const bool ok = Prepare(element, entryIndex, shared);
      Export(kind, n, element, entryIndex, source, tree.BaseLevel, record.outerJoint, shared);
      if (!shared) {
        DropElementSourceEntry(entryIndex);
        RemoveElement(c.RemainingElements, element);
      }
      if (!ok) continue;
      for (const std::string &text : inner) {
        const int e = EntryElement(text);
        if (FindElement(c.RemainingElements, e) < 0) continue;
        int index = -1, s = -1;
        LookUpSource(e, index, s);
        Export(kind, n, e, index, s, tree.BaseLevel + 1, record.innerJoint, false);
        DropElementSourceEntry(index);
        RemoveElement(c.RemainingElements, e);
      }
    }
    return sfTwoAngle;
  }
  return sfNone;
}

} // namespace

TGeometryHooks &GeometryHooks() {
  static TGeometryHooks hooks;
  return hooks;
}

bool &NestFlag() { return nestFlag; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h): the pass hands its
// elements to the export again, and nests none.
const platform::TStateReset kGeometryPassReset{platform::TStateLayer::kExport, "export.GeometryPass", [] {
                                                 GeometryHooks() = {};
                                                 nestFlag = false;
                                               }};
} // namespace

void BuildGeometry() {
  TExportContext &c = ExportContext();
  c.EnabledElements.clear();
  c.RemainingElements.clear();
  c.ElementSources.clear();
  c.SourceElements.clear();
  // Records of an earlier pass are cleared first. Without allocated tables every list stays empty.
  for (TBranchRecord &record : c.BranchRecords)
    record = {};
  if (!T().Allocated()) return;

  // Each enabled element is listed once, and in ElementSources only with the lowest source active
  // on it: element 4 with sources 2 and 5 gives the entry {"4", 2}.
  for (int e = 1; e < ElementEnd(); ++e) {
    if (!config::EvaluateElementEnabling(e)) continue;
    c.EnabledElements.push_back({std::to_string(e), 0});
    c.RemainingElements.push_back({std::to_string(e), 0});
    for (int s = 1; s < SourceEnd(); ++s)
      if (config::SourceActiveOnElement(s, e)) {
        if (FindElement(c.ElementSources, e) < 0) c.ElementSources.push_back({std::to_string(e), s});
      }
  }
  const std::vector<char> enabled = EnabledSet();
  // Each flagged source maps to the lowest enabled element it is active on.
  for (int s = 1; s < SourceEnd(); ++s) {
    if (T().Source(s).exportFlag == 0) continue;
    for (int e = 1; e < ElementEnd(); ++e)
      if (Enabled(enabled, e) && config::SourceActiveOnElement(s, e)) {
        if (FindElement(c.SourceElements, s) < 0) c.SourceElements.push_back({std::to_string(s), e});
      }
  }

  BuildTwoAngleBranches();
  BuildSingleAngleBranches();
  // The sizes are taken before ExportStandaloneElements drops entries, so the slot loop judges
  // SimpleSlot on the same counts that step used.
  const std::size_t elementSources = c.ElementSources.size(), sourceElements = c.SourceElements.size();
  ExportStandaloneElements();

  // The element export may write a source's photometric file again, which counts the slots
  // anew: the loop and its tests keep the count the pass started with.
  const int sourceCount = c.SourceCount;
  const int slots = std::min(sourceCount, kExportSourceSlots);
  for (int n = 1; n <= slots; ++n) {
    EmptyLevelsAbove(ExportTree().BaseLevel);
    c.SourceExports[static_cast<std::size_t>(n)].geometryKind =
        ExportSlot(n, sourceCount, elementSources, sourceElements);
  }

  // The loop runs backwards so that erasing by index leaves the unvisited entries in place.
  // Whatever no branch or slot took is exported as kind 9 at the base level.
  for (std::size_t i = c.RemainingElements.size(); i-- > 0;) {
    const int element = EntryElement(c.RemainingElements[i].text);
    int entryIndex = -1, source = -1;
    LookUpSource(element, entryIndex, source);
    Export(9, -1, element, entryIndex, source, ExportTree().BaseLevel, {}, false);
    DropElementSourceEntry(entryIndex);
    c.RemainingElements.erase(c.RemainingElements.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // The branch records serve only this pass.
  for (TBranchRecord &record : c.BranchRecords)
    record = {};
}

void BuildTwoAngleBranches() {
  TExportContext &c = ExportContext();
  if (!T().Allocated()) return;
  if (c.ElementSources.size() > static_cast<std::size_t>(kBranchRecords))
    AddExportLogLine(fmt::format("BuildTwoAngleBranches: {} elements carry light sources; only the first {} "
                                 "get branch records",
                                 c.ElementSources.size(), kBranchRecords));
  const std::vector<char> enabled = EnabledSet();

  std::set<int> lightElements;
  for (const TListEntry &entry : c.ElementSources)
    lightElements.insert(EntryElement(entry.text));
  std::vector<char> flags(static_cast<std::size_t>(AngleEnd()), 0);
  const IExportWindow *window = ExportWindow();
  for (int a = 1; a < AngleEnd(); ++a) {
    // flags[a] is 1 for an angle that is in use and exportable and that moves at most one
    // light-carrying element. Only such angles can be the second angle B, and without a window
    // none qualifies.
    if (!window || !window->AngleInUse(a) || !AngleExportable(a)) continue;
    const config::GlobalAngleRecord &angle = T().Angle(a);
    std::set<int> named;
    for (int j = 1; j < ActionEnd(angle); ++j)
      if (lightElements.count(ActionElement(angle, j))) named.insert(ActionElement(angle, j));
    flags[static_cast<std::size_t>(a)] = named.size() > 1 ? 0 : 1;
  }

  std::vector<std::string> L1, L2;
  for (int i = 0; i < RecordedEntries(); ++i) {
    TBranchRecord &record = Record(i + 1);
    const int E = EntryElement(c.ElementSources[static_cast<std::size_t>(i)].text);
    L1.clear();
    L2.clear();
    // For each angle A that moves E, L1 gets E's entry and then A's other enabled elements. The
    // first A for which a flagged B also moves E ends the search, with L2 holding the enabled
    // elements of every such B. If there is none, both lists end empty and the single-angle step
    // handles E.
    for (int A = 1; A < AngleEnd(); ++A) {
      int K = -1;
      if (!AngleExportable(A) || !config::FindAngleElementIndex(A, E, K)) continue;
      AddUnique(L1, EntryText(E, A, K));
      std::set<int> seenA{E};
      AddAngleActions(L1, A, enabled, seenA);
      bool found = false;
      for (int B = 1; B < AngleEnd(); ++B) {
        if (B == A || !flags[static_cast<std::size_t>(B)] || !AngleExportable(B)) continue;
        const config::GlobalAngleRecord &angle = T().Angle(B);
        bool acts = false;
        for (int j = 1; j < ActionEnd(angle) && !acts; ++j)
          acts = ActionElement(angle, j) == E && Enabled(enabled, E);
        if (!acts) continue;
        std::set<int> seenB;
        AddAngleActions(L2, B, enabled, seenB);
        found = true;
      }
      if (found) break;
      L1.clear();
      L2.clear();
    }

    // The longer list becomes the outer branch, and on equal lengths A's list stays outside.
    // PairDominant, once any record sets it, later makes the standalone step nest.
    if (L2.size() > L1.size()) {
      ExportTree().PairDominant = true;
      record.outerList = L2;
      record.innerList = L1;
    } else {
      record.outerList = L1;
      record.innerList = L2;
    }
    std::vector<std::string> &outer = record.outerList, &inner = record.innerList;

    std::set<int> S1, S2;
    for (const std::string &entry : outer)
      S1.insert(EntryElement(entry));
    for (const std::string &entry : inner)
      S2.insert(EntryElement(entry));
    bool shared = false;
    // Shared means both lists name the same elements, each of them once: outer ["3_1_1","4_1_2"]
    // and inner ["4_2_1","3_2_2"].
    if (S1.size() == S2.size()) {
      std::size_t c1 = 0, c2 = 0;
      for (int e : S1)
        c1 += S2.count(e);
      for (int e : S2)
        c2 += S1.count(e);
      shared = c1 > 0 && c1 == c2 && inner.size() == c1 && inner.size() == outer.size();
    }
    // When the record is not shared, an element named in both lists leaves only the outer list, so
    // it is exported once, in the inner branch.
    for (std::size_t o = outer.size(); o-- > 0;)
      for (std::size_t k = inner.size(); k-- > 0;)
        if (EntryElement(outer[o]) == EntryElement(inner[k])) {
          if (shared) {
            record.shared = true;
          } else {
            outer.erase(outer.begin() + static_cast<std::ptrdiff_t>(o));
            break;
          }
        }

    if (!outer.empty()) EntryJointAndAxis(outer.front(), record.outerJoint, record.outerAxis);
    if (!inner.empty()) {
      // Only the inner list is sorted before its first entry sets the joint; the outer list keeps
      // its build order.
      SortBranchEntries(inner);
      EntryJointAndAxis(inner.front(), record.innerJoint, record.innerAxis);
    }
  }
}

void BuildSingleAngleBranches() {
  TExportContext &c = ExportContext();
  // Runs only when some record has no two-angle branch.
  if (!T().Allocated() || c.ElementSources.empty() || !AnyBranchWithoutPair()) return;
  const std::vector<char> enabled = EnabledSet();
  std::vector<std::string> L1;
  for (int i = 0; i < RecordedEntries(); ++i) {
    TBranchRecord &record = Record(i + 1);
    if (!record.outerList.empty()) continue;
    const int E = EntryElement(c.ElementSources[static_cast<std::size_t>(i)].text);
    L1.clear();
    bool found = false;
    // Unlike the two-angle step, every exportable angle that moves E adds its entries.
    for (int A = 1; A < AngleEnd(); ++A) {
      int K = -1;
      if (!AngleExportable(A) || !config::FindAngleElementIndex(A, E, K)) continue;
      found = true;
      AddUnique(L1, EntryText(E, A, K));
      std::set<int> seen{E};
      AddAngleActions(L1, A, enabled, seen);
    }
    // An element that no exportable angle moves gets "E_0_0" as its branch. If only one element
    // carries sources, the step returns instead, and this record and all later ones keep no single
    // list.
    if (!found) {
      if (c.ElementSources.size() == 1) return;
      L1.push_back(EntryText(E, 0, 0));
    }
    record.singleList = L1;
    if (!record.singleList.empty()) {
      SortBranchEntries(record.singleList);
      EntryJointAndAxis(record.singleList.front(), record.singleJoint, record.singleAxis);
    }
  }
}

// True when some recorded entry got no two-angle branch.
bool AnyBranchWithoutPair() {
  for (int n = 1; n <= RecordedEntries(); ++n)
    if (Record(n).outerList.empty()) return true;
  return false;
}

void SortBranchEntries(std::vector<std::string> &list) {
  for (std::string &entry : list) {
    const TEntryKey key = ParseEntry(entry);
    // The six-digit prefix angle * 1000 + position sorts by angle, then by position, then by the
    // full text: "5_2_1" under "002001" comes before "3_4_1" under "004001".
    entry = fmt::format("{:06d}", key.angle * 1000 + key.position) + entry;
  }
  std::sort(list.begin(), list.end());
  for (std::string &entry : list)
    entry.erase(0, 6);
}

std::uint8_t SingleAngleBranchKind(int n) {
  if (n < 1 || n > kBranchRecords) return 3;
  // 3 for a small branch (one entry, or at most two with a dummy among them), otherwise 4. The
  // call may reorder the list.
  return SmallDummyBranch(Record(n).singleList) ? 3 : 4;
}

std::uint8_t TwoAngleBranchKind(int n) {
  std::uint8_t kind = 5;
  if (n >= 1 && n <= kBranchRecords && !SmallDummyBranch(Record(n).innerList)) kind = 6;
  // Nesting turns kind 5 into 7 and kind 6 into 8.
  if (NestFlag()) kind = kind == 5 ? 7 : 8;
  return kind;
}

void ExportStandaloneElements() {
  TExportContext &c = ExportContext();
  TExportTree &tree = ExportTree();
  NestFlag() = false;
  tree.BaseLevel = 1;
  // Starts from every element not yet exported and removes those the slots will take.
  c.StandaloneElements = c.RemainingElements;
  if (!T().Allocated()) return;

  const int slots = std::min(c.SourceCount, kBranchRecords);
  for (int n = 1; n <= slots; ++n) {
    const TBranchRecord &record = Record(n);
    if (SimpleSlot(record, c.SourceCount, c.ElementSources.size(), c.SourceElements.size())) {
      // A simple slot takes its source element only in slot 1; the elements of a shared record
      // leave through its inner list.
      if (n == 1 && !c.SourceElements.empty())
        RemoveElement(c.StandaloneElements, c.SourceElements[0].object);
    } else if (record.outerList.empty() && !record.singleList.empty()) {
      for (const std::string &entry : record.singleList)
        RemoveElement(c.StandaloneElements, EntryElement(entry));
    } else if (!record.outerList.empty()) {
      if (!record.shared)
        for (const std::string &entry : record.outerList)
          RemoveElement(c.StandaloneElements, EntryElement(entry));
      for (const std::string &entry : record.innerList)
        RemoveElement(c.StandaloneElements, EntryElement(entry));
    }
  }

  // Nesting follows the aggregate's code list or a dominant second angle, and is cancelled below
  // when no standalone element remains.
  NestFlag() = AggregateNestsStandalone() || tree.PairDominant;

  // Ascending by level, equal levels in list order.
  std::stable_sort(
      c.StandaloneElements.begin(), c.StandaloneElements.end(),
      [](const TListEntry &a, const TListEntry &b) { return CompareElementLevels(a.text, b.text) < 0; });

  const bool ruleBased = config::IsRuleBased();
  int maxLevel = 1;
  for (const TListEntry &entry : c.StandaloneElements) {
    const int element = EntryElement(entry.text);
    int entryIndex = -1, source = -1;
    LookUpSource(element, entryIndex, source);
    int level = ElementLevel(entry.text);
    // A level of 0 or beyond kTreeLevels counts as 1. The highest level becomes the base the slots
    // build on.
    if (level == 0 || level > kTreeLevels) level = 1;
    maxLevel = std::max(maxLevel, level);
    // In a rule-based aggregate a dummy element is not exported, but it still leaves both lists.
    if (!(ruleBased && IsDummyElement(element))) Export(9, -1, element, entryIndex, source, level, {}, false);
    DropElementSourceEntry(entryIndex);
    RemoveElement(c.RemainingElements, element);
  }
  if (c.StandaloneElements.empty()) NestFlag() = false;
  tree.BaseLevel = maxLevel;
}

void DropElementSourceEntry(int n) {
  TEntryList &list = ExportContext().ElementSources;
  // Positions out of range, such as the -1 of a missing entry, are ignored.
  if (n >= 0 && static_cast<std::size_t>(n) < list.size()) list.erase(list.begin() + n);
}

bool AngleExportable(int angle) {
  // Without tables every angle is exportable. The key is the aggregate name and the angle name,
  // joined by a blank and upper-cased: "LX2" and "Tilt" give "LX2 TILT". An invalid angle gives
  // the name followed by a blank.
  if (!T().Allocated()) return true;
  const std::string name = ValidAngle(angle) ? T().Angle(angle).name : std::string();
  const std::string key = platform::Utf8Upper(T().Header().name + " " + name);
  const std::vector<std::string> &keys = ExportContext().ExcludedAngleKeys;
  return std::find(keys.begin(), keys.end(), key) == keys.end();
}

bool AggregateNestsStandalone() {
  if (!T().Allocated()) return false;
  // The upper-cased aggregate name is looked up in NestedAggregateCodes.
  const std::string code = platform::Utf8Upper(T().Header().name);
  const std::vector<std::string> &codes = ExportContext().NestedAggregateCodes;
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace fendrel::dlx
