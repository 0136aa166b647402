// The small operations through which the rest of the configurator reads and changes the
// loaded aggregate: finding records by name, attribute values and their descriptions, value
// numbers and their specials, the line value, the "none" markers and the program's language
// in the order of the aggregate descriptions. The finders and FindAttributeValueIndex run per
// formula, value and pass, so they answer from the tables' name indexes.
//
// Transforms and global angles: ElementTransforms.h; finish codes: FinishColors.h.
#pragma once

#include "config/AggregateRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel::config {

// Special value numbers.
inline constexpr int kValueAny = 0;                 // measure attributes and "*"
inline constexpr int kValueText = 1;                // text attributes
inline constexpr int kValueNA = -2;                 // "N_A"
inline constexpr int kValueMissing = -1;            // not in the list
inline constexpr std::size_t kValueTextLength = 20; // characters a value record keeps

// A whole configuration as value numbers: entry i - 1 for attribute i.
using TValueIndexes = std::array<std::int32_t, kMaxAttributes>;

// The value text (at most 12 characters) and kind of each attribute.
struct TValueCode {
  std::string text;
  std::uint8_t kind = 0;
};
using TValueCodes = std::array<TValueCode, kMaxAttributes>;

// Number of the first attribute, element or photometry (among 1 .. count - 1) of that name;
// 0 when none.
int FindAttribute(std::string_view code);
int FindElement(std::string_view name);
int FindPhotometricTuple(std::string_view name);

// Value n of attribute a: its text and selectable flag. False when a is outside 1..350, n
// outside 1..1000 or above a's value count.
bool GetAttributeValue(int a, int n, std::string &text, std::uint8_t &selectable);
// The value number of text (its first 20 characters) for attribute a.
int FindAttributeValueIndex(int a, std::string_view text);
void GetAttributeValueIndexes(TValueIndexes &indexes);
// Sets the current value (cut to 255 characters): a measure or text attribute whose value
// changes gets state 6; a rule-based aggregate's variables follow the change.
void SetAttributeValue(int a, std::string_view text);
void SetAttributeValuesFromIndexes(const TValueIndexes &indexes);
bool SetAttributeValueDescription(int a, int n, std::string_view text);
bool GetAttributeValueDescription(int a, int n, std::string &text);
bool CollectValueCodes(const TValueIndexes &indexes, TValueCodes &codes);
bool IsCodeValue(int a);
int FirstMainAttribute();
void CurrentLineValue(std::string &text);

// The text shown for a stored value and back ("DUMMY", "NESSUNO", "NESSUNA").
void NoneMarkerText(std::string_view stored, std::string &text);
void NoneMarkerFromText(std::string_view shown, std::string &stored);

void FillValueFlags(std::array<std::uint8_t, kMaxValuesPerAttribute> &flags, std::uint8_t flag);

// The program's language index in the language order of the aggregate descriptions.
int LdsLanguageIndex();

} // namespace fendrel::config
