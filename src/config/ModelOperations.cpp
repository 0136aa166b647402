/*
 * Implements the small read and write operations on the loaded aggregate: name lookups, attribute
 * values and descriptions, value numbers, product-code checks, the line value, the "none" markers
 * and a language index. Each function reaches the shared tables through Aggregate(). Values of one
 * attribute are contiguous records starting at its firstValue, and value n (1-based) is found by
 * offset from there. Loops over attributes run from 1 to count - 1, capped at kMaxAttributes.
 * Setting a value goes through SetAttributeValue, which updates state and variables before
 * overwriting the current text.
 */
#include "config/ModelOperations.h"

#include "config/AggregateTables.h"
#include "config/FinishColors.h"
#include "config/FormulaVariables.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>

namespace fendrel::config {

namespace {

constexpr std::size_t kCurrentValueLength = 255;
constexpr std::size_t kValueDescriptionLength = 255;
constexpr std::size_t kValueCodeLength = 12;
constexpr int kTextNessuno = 70012;
constexpr int kTextNessuna = 70013;

// Exclusive loop end. It caps the attribute count so index i - 1 stays inside a kMaxAttributes
// array; with a count of 400 and a maximum of 350 it gives 351, so i runs 1..350.
int AttributeEnd() { return std::min(Aggregate().counts.attributeCount, kMaxAttributes + 1); }

bool ReadsAsInteger(std::string_view text) {
  // One leading sign is dropped before parsing, so "-105" and "+105" are tested as "105". A lone
  // sign leaves an empty string and answers false.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "0042" passes, while "12a" stops early and fails.
  return ec == std::errc() && end == text.data() + text.size();
}

// The value record of value n of attribute a, or null for the cases GetAttributeValue
// answers false.
AttributeValueRecord *ValueRecord(int a, int n) {
  if (a < 1 || a > kMaxAttributes || n < 1 || n > kMaxValuesPerAttribute) return nullptr;
  TAggregateTables &t = Aggregate();
  const AttributeRecord &attribute = t.Attribute(a);
  if (n > attribute.valueCount) return nullptr;
  // With firstValue 40, value 3 is record 42.
  return &t.AttributeValue(attribute.firstValue + n - 1);
}

} // namespace

int FindAttribute(std::string_view code) { return Aggregate().FindAttributeIndexed(code); }
int FindElement(std::string_view name) { return Aggregate().FindElementIndexed(name); }
int FindPhotometricTuple(std::string_view name) { return Aggregate().FindPhotometryIndexed(name); }

bool GetAttributeValue(int a, int n, std::string &text, std::uint8_t &selectable) {
  AttributeValueRecord *value = ValueRecord(a, n);
  if (!value) return false;
  text = value->value;
  selectable = value->selectable;
  return true;
}

int FindAttributeValueIndex(int a, std::string_view text) {
  TAggregateTables &t = Aggregate();
  const AttributeRecord &attribute = t.Attribute(a);
  // Measure and text attributes have no value list, so any text maps to a fixed special number.
  if (attribute.kind == akMisura) return kValueAny;
  if (attribute.kind == akTesto) return kValueText;
  // Only the first kValueTextLength characters are compared, matching what a value record keeps;
  // "*" and "N_A" are checked after the cut.
  const std::string cut = platform::Utf8Left(text, kValueTextLength);
  if (cut == "*") return kValueAny;
  if (cut == "N_A") return kValueNA;
  return t.FindValueIndexed(a, cut);
}

void GetAttributeValueIndexes(TValueIndexes &indexes) {
  // Entries past the last attribute stay 0 (kValueAny).
  indexes.fill(0);
  TAggregateTables &t = Aggregate();
  for (int i = 1; i < AttributeEnd(); ++i)
    indexes[static_cast<std::size_t>(i - 1)] = FindAttributeValueIndex(i, t.Attribute(i).currentValue);
}

void SetAttributeValue(int a, std::string_view text) {
  AttributeRecord &attribute = Aggregate().Attribute(a);
  // The comparison must come before AssignText, which overwrites the old value. Only measure and
  // text attributes are marked as changed.
  if ((attribute.kind == akMisura || attribute.kind == akTesto) && attribute.currentValue != text)
    attribute.state = kStateValueChanged;
  // A copy is kept because currentValue is overwritten below, while UpdateOldValueVariables still
  // needs the previous text.
  const std::string old = attribute.currentValue;
  UpdateOldValueVariables(a, old, text);
  AssignText(attribute.currentValue, text, kCurrentValueLength);
}

void SetAttributeValuesFromIndexes(const TValueIndexes &indexes) {
  TAggregateTables &t = Aggregate();
  for (int i = 1; i < AttributeEnd(); ++i) {
    AttributeRecord &attribute = t.Attribute(i);
    // Kinds from akGroupStart to akTesto are skipped and keep their current value.
    if (attribute.kind >= akGroupStart && attribute.kind <= akTesto) continue;
    std::string text;
    std::uint8_t selectable = 0;
    // Special or out-of-range numbers (0, -1, -2, or above the value count) make GetAttributeValue
    // fail, leaving that attribute unchanged.
    if (!GetAttributeValue(i, indexes[static_cast<std::size_t>(i - 1)], text, selectable)) continue;
    SetAttributeValue(i, text);
    attribute.color = FinishCodeToColor(text);
  }
}

bool SetAttributeValueDescription(int a, int n, std::string_view text) {
  AttributeValueRecord *value = ValueRecord(a, n);
  if (!value) return false;
  AssignText(value->description, text, kValueDescriptionLength);
  // Setting any description marks the attribute, and only then does GetAttributeValueDescription
  // return stored descriptions.
  Aggregate().Attribute(a).descriptionsFlag = 1;
  return true;
}

bool GetAttributeValueDescription(int a, int n, std::string &text) {
  AttributeValueRecord *value = ValueRecord(a, n);
  if (!value || Aggregate().Attribute(a).descriptionsFlag == 0) return false;
  text = value->description;
  return true;
}

bool CollectValueCodes(const TValueIndexes &indexes, TValueCodes &codes) {
  // Attributes without a valid value number keep empty text, but their kind is still filled.
  codes.fill({});
  TAggregateTables &t = Aggregate();
  for (int i = 1; i < AttributeEnd(); ++i) {
    TValueCode &code = codes[static_cast<std::size_t>(i - 1)];
    std::string text;
    std::uint8_t selectable = 0;
    if (GetAttributeValue(i, indexes[static_cast<std::size_t>(i - 1)], text, selectable))
      code.text = platform::Utf8Left(text, kValueCodeLength);
    code.kind = t.Attribute(i).kind;
  }
  // Always true.
  return true;
}

bool IsCodeValue(int a) {
  if (a < 1 || a >= AttributeEnd()) return false;
  const AttributeRecord &attribute = Aggregate().Attribute(a);
  // Measure and text attributes always count as code values. Others need a value number of at
  // least 1 whose record is either selectable or a 4-character integer such as "0105".
  if (attribute.kind == akMisura || attribute.kind == akTesto) return true;
  const int n = FindAttributeValueIndex(a, attribute.currentValue);
  std::string text;
  std::uint8_t selectable = 0;
  if (n < 1 || !GetAttributeValue(a, n, text, selectable)) return false;
  if (selectable) return true;
  return text.size() == 4 && ReadsAsInteger(text);
}

int FirstMainAttribute() {
  TAggregateTables &t = Aggregate();
  for (int i = 1; i < AttributeEnd(); ++i)
    if ((t.Attribute(i).flags & 1) != 0 && IsCodeValue(i)) return i;
  // Falls back to attribute 1 when no attribute has flag bit 0 set together with a code value.
  return 1;
}

void CurrentLineValue(std::string &text) {
  TAggregateTables &t = Aggregate();
  if (IsRuleBased()) {
    // In a rule-based aggregate, a "LINEA" attribute takes precedence over the first main
    // attribute.
    if (int linea = FindAttribute("LINEA"); linea > 0) {
      text = t.Attribute(linea).currentValue;
      return;
    }
  }
  text = t.Attribute(FirstMainAttribute()).currentValue;
}

void NoneMarkerText(std::string_view stored, std::string &text) {
  if (stored == "DUMMY")
    text.clear();
  else if (stored == "NESSUNO")
    text = core::TradText(kTextNessuno);
  else if (stored == "NESSUNA")
    text = core::TradText(kTextNessuna);
  else
    text = std::string(stored);
}

// The inverse of NoneMarkerText: empty becomes "DUMMY", and "%" or either translated text becomes
// its stored marker, so stored → shown → stored returns the same marker.
void NoneMarkerFromText(std::string_view shown, std::string &stored) {
  if (shown.empty())
    stored = "DUMMY";
  else if (shown == "%" || shown == core::TradText(kTextNessuno))
    stored = "NESSUNO";
  else if (shown == core::TradText(kTextNessuna))
    stored = "NESSUNA";
  else
    stored = std::string(shown);
}

void FillValueFlags(std::array<std::uint8_t, kMaxValuesPerAttribute> &flags, std::uint8_t flag) {
  flags.fill(flag);
}

int LdsLanguageIndex() {
  // Settings 1 and 2 swap places, 3 and 4 keep their number, and any other value gives 0.
  switch (core::ProgramSettings().Lingua) {
  case 1:
    return 2;
  case 2:
    return 1;
  case 3:
    return 3;
  case 4:
    return 4;
  default:
    return 0;
  }
}

} // namespace fendrel::config
