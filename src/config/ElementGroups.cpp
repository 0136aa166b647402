/*
 * Reads the loaded aggregate's attribute table in attribute order to build part-list data: side
 * lengths and groups of attribute numbers, per-attribute listino quantities counted from enabled
 * elements, and a summary of up to five selected values. Attributes are referred to by number,
 * kept as decimal text in groups and sorted lists. The group list is one process-wide pointer,
 * reset with the program state.
 */
#include "config/ElementGroups.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/UnitConversions.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

namespace fendrel::config {

namespace {

// Attribute flags that keep an attribute out of the groups and the long description.
constexpr std::int32_t kHiddenFlags = (1 << 1) | (1 << 9);

// Accepts only a whole, optionally plus-signed integer after trimming: " +12 " gives 12, while
// "12a" or "" give false.
bool ReadInteger(std::string_view text, int &value) {
  const std::string t = core::TrimText(text);
  std::string_view s = t;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// The current value of attribute a, or nothing for a number outside the aggregate.
bool CurrentValueOf(int a, std::string &value) {
  if (a < 1 || a >= Aggregate().counts.attributeCount) return false;
  value = Aggregate().Attribute(a).currentValue;
  return true;
}

// indexes holds one value index per attribute, attribute 1 at position 0, so a must be at least 1.
bool ValueOf(const TValueIndexes &indexes, int a, std::string &text) {
  std::uint8_t selectable = 0;
  return GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable);
}

} // namespace

void FreeRecordList(std::unique_ptr<TElementGroupList> &list, bool freeList) {
  if (!list) return;
  if (freeList)
    list.reset();
  else
    list->clear();
}

void FreeRecordList(TElementGroupList &list) { list.clear(); }

// Reads only what comes before any "(", with a comma taken as the decimal point: "1200,5 (mm)"
// gives 1200.5; text that is not wholly a number gives 0.
double ParseLeadingNumber(std::string_view text) {
  if (const auto bracket = text.find('('); bracket != std::string_view::npos) text = text.substr(0, bracket);
  std::string t = core::TrimText(text);
  std::replace(t.begin(), t.end(), ',', '.');
  std::string_view s = t;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
  return value;
}

std::unique_ptr<TElementGroupList> &ElementGroupList() {
  static std::unique_ptr<TElementGroupList> list;
  return list;
}

namespace {
// Restores the list above for the next test (platform/ProgramState.h): nil, as before the main
// window or a report creates it.
const platform::TStateReset kElementGroupListReset{platform::TStateLayer::kConfig, "config.ElementGroupList",
                                                   [] { ElementGroupList().reset(); }};
} // namespace

// Scans enabled, visible attributes in order. "G02" turns on side reading and "GE00" group
// reading, and their "_END" markers never turn them off. A group opens at a group-start attribute
// and joins list at a group end.
void BuildElementGroupList(TElementGroupList &list) {
  TAggregateTables &t = Aggregate();
  t.partListGroupAngle = 0;
  t.partListLineValue.clear();
  for (TCatLato &side : t.CAT_Lati)
    side = TCatLato{};
  FreeRecordList(list);

  bool sidesMode = false, groupsMode = false;
  const bool imperial = core::ProgramSettings().UnitaMisura == 1;
  std::shared_ptr<ElementGroup> current;
  for (int i = 1; i < t.counts.attributeCount; ++i) {
    if (!EvaluateAttributeEnabling(i)) continue;
    const AttributeRecord &a = t.Attribute(i);
    if ((a.flags & kHiddenFlags) != 0) continue;
    const std::string &c = a.code;
    const std::string &v = a.currentValue;
    if (c == "LINEA") t.partListLineValue = v;
    if (c == "TIPOLAMP") t.partListLampTypeValue = v;
    if (c == "G02") {
      sidesMode = true;
      continue;
    }
    if (c == "GE00") {
      groupsMode = true;
      continue;
    }
    if (c == "G02_END" || c == "GE00_END") continue;
    if (!sidesMode) continue;

    for (int n = 1; n <= 4; ++n)
      if (c == "GRAMO" + std::to_string(n)) {
        std::string length;
        // The length is the current value two attributes after the "GRAMOn" one; past the table it
        // stays empty and the side gets 0. Example: "1200" in imperial units gives MmToFeet(1200).
        CurrentValueOf(i + 2, length);
        // The attribute holds millimetres whatever the unit; the side carries the length in the
        // user's unit, as its label shows it.
        const double mm = ParseLeadingNumber(length);
        t.CAT_Lati[static_cast<std::size_t>(n - 1)] = {true, "LATO" + std::to_string(n),
                                                       imperial ? core::MmToFeet(mm) : mm};
      }

    if (!groupsMode) continue;
    if (a.kind == akGroupStart) {
      current = std::make_shared<ElementGroup>();
      current->groupStart = i;
      continue;
    }
    if (a.kind == akGroupEnd) {
      if (current) list.push_back(current);
      continue;
    }
    // The upper-cased code before its first "_", or empty when there is none: "ger_2" gives "GER".
    const std::string prefix = platform::AsciiUpper(
        std::string_view(c).substr(0, c.find('_') == std::string::npos ? 0 : c.find('_')));
    if (prefix == "GEC") continue;
    if (prefix == "GET" && v == "ANGO") {
      // An angle attribute missing or not holding an integer counts as 0: the scan goes on.
      std::string angle;
      int value = 0;
      if (!CurrentValueOf(i + 3, angle) || !ReadInteger(angle, value)) value = 0;
      t.partListGroupAngle = value;
      continue;
    }
    if (!current) continue;
    if (prefix == "GER") {
      int side = 0;
      // A side that is not an integer in 1 .. 4 falls back to side 1.
      current->side = ReadInteger(v, side) && side >= 1 && side <= 4 ? side : 1;
      continue;
    }
    current->attributes.push_back(std::to_string(i));
  }
}

// Per slot: -1 past the table, 0 for non-listino attributes, 1 for listino mode 1, -2 for other
// modes except 2. Mode 2 starts at 0 and gains one per enabled listino element sharing its colour
// attribute. Example: attribute 12 in mode 2 with colour attribute 7, and two such elements with
// colour attribute 7, give slot 11 the value 2.
void CountAttributeQuantities(const TValueIndexes &indexes, TAttributeQuantities &quantities) {
  TAggregateTables &t = Aggregate();
  const int count = t.counts.attributeCount;
  bool anyAutomatic = false;
  for (int i = 1; i <= kMaxAttributes; ++i) {
    std::int32_t &q = quantities[static_cast<std::size_t>(i - 1)];
    if (i >= count) {
      q = -1;
      continue;
    }
    const AttributeRecord &a = t.Attribute(i);
    if (a.kind != akListino) {
      q = 0;
      continue;
    }
    q = a.listinoMode == 1 ? 1 : a.listinoMode == 2 ? 0 : -2;
    anyAutomatic = anyAutomatic || a.listinoMode == 2;
  }
  if (!anyAutomatic) return;

  std::array<int, kMaxAttributes + 1> automaticOf{};
  for (int j = 1; j < count; ++j) {
    const AttributeRecord &a = t.Attribute(j);
    if (a.kind == akListino && a.listinoMode == 2 && a.colorAttribute >= 1 &&
        a.colorAttribute <= kMaxAttributes)
      automaticOf[static_cast<std::size_t>(a.colorAttribute)] = j;
  }
  for (int e = 1; e < t.counts.elementCount; ++e) {
    if (!ElementEnabledFor(indexes, e)) continue;
    const ElementRecord &element = t.Element(e);
    const int c = element.colorAttribute;
    if (!element.listino || c < 1 || c > kMaxAttributes) continue;
    if (const int j = automaticOf[static_cast<std::size_t>(c)]; j >= 1)
      ++quantities[static_cast<std::size_t>(j - 1)];
  }
}

// Key is priority × 1000 + 1000 − number, highest first: priority 3 at number 40 (3960) goes
// before priority 2 at 5 (2995), then at 7 (2993). Negative priorities and entries naming no
// attribute count as priority 0.
void SortAttributesByPriority(std::vector<std::string> &attributes) {
  TAggregateTables &t = Aggregate();
  std::vector<std::pair<long long, std::string>> keyed;
  keyed.reserve(attributes.size());
  for (std::string &entry : attributes) {
    int i = 0;
    ReadInteger(entry, i);
    const int priority = i >= 1 && i < t.counts.attributeCount ? t.Attribute(i).priority : 0;
    keyed.emplace_back(static_cast<long long>(std::max(priority, 0)) * 1000 + 1000 - i, std::move(entry));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &x, const auto &y) { return x.first > y.first; });
  for (std::size_t k = 0; k < keyed.size(); ++k)
    attributes[k] = std::move(keyed[k].second);
}

bool IsSignificantValue(const TValueIndexes &indexes, int attribute) {
  TAggregateTables &t = Aggregate();
  if (attribute < 1 || attribute >= t.counts.attributeCount) return false;
  const AttributeRecord &a = t.Attribute(attribute);
  // Measures, texts and group starts always count; sources, structures and listini only when their
  // value is not "NESSUNO" or "NESSUNA"; other kinds never do.
  if (a.kind == akMisura || a.kind == akTesto || a.kind == akGroupStart) return true;
  std::string value;
  if (!ValueOf(indexes, attribute, value)) return false;
  if (a.kind == akSorgente || a.kind == akStruttura || a.kind == akListino)
    return value != "NESSUNO" && value != "NESSUNA";
  return false;
}

// Sets attribute values from indexes first, then joins, with "," and no space, up to five values
// of enabled, significant source and listino attributes by priority. Values equal ignoring case
// appear once; a skipped duplicate does not count toward the five.
void ConfigurationSummaryText(const TValueIndexes &indexes, std::string &text) {
  text.clear();
  SetAttributeValuesFromIndexes(indexes);
  TAggregateTables &t = Aggregate();
  std::vector<std::string> selected;
  for (int i = 1; i < t.counts.attributeCount; ++i) {
    const std::uint8_t kind = t.Attribute(i).kind;
    if (kind != akSorgente && kind != akListino) continue;
    std::string value;
    if (!EvaluateAttributeEnablingFor(indexes, i) || !IsSignificantValue(indexes, i) ||
        !ValueOf(indexes, i, value))
      continue;
    selected.push_back(std::to_string(i));
  }
  SortAttributesByPriority(selected);
  std::set<std::string> seen;
  for (const std::string &entry : selected) {
    if (seen.size() == 5) break;
    const int i = std::stoi(entry);
    std::string value;
    ValueOf(indexes, i, value);
    value = core::TrimText(value);
    if (!seen.insert(platform::Utf8Upper(value)).second) continue;
    text += (text.empty() ? "" : ",") + value;
  }
}

} // namespace fendrel::config
