// A nullable typed value: what one field of one row holds in memory, what a key value or a
// bound SQL parameter carries. Date and time values are TDateTime numbers (days since
// 1899-12-30, local time), as the catalogue's date columns were kept by the original engine.
// Text is UTF-8. Shared by the memory table, the ODBC layer and the helpers.
#pragma once

#include "db/FieldTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fendrel::db {

using TDateTime = double;

struct TDateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime EncodeDateTime(const TDateTimeParts &parts);
TDateTimeParts DecodeDateTime(TDateTime value);
// "YYYY-MM-DD HH:MM:SS" (".zzz" added when there are milliseconds); ftDate gives the date
// part, ftTime the time part.
std::string DateTimeToText(TDateTime value, TFieldType type = ftDateTime);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (blank or 'T' between) and "HH:MM[:SS]".
std::optional<TDateTime> TextToDateTime(std::string_view text);

// The general float-to-text form: up to 15 significant digits, "." as decimal separator,
// exponent form ("1E20", "1.5E-5") for very large or small values.
std::string FloatToText(double value);
// Whole-text parses (surrounding blanks allowed); nullopt when the text is not a number.
std::optional<double> TextToFloat(std::string_view text);
std::optional<std::int64_t> TextToInt(std::string_view text);

class TValue {
public:
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Float, Text };

  TValue() = default;
  TValue(bool v) : v_(v) {}
  TValue(int v) : v_(static_cast<std::int64_t>(v)) {}
  TValue(long v) : v_(static_cast<std::int64_t>(v)) {}
  TValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  TValue(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
  TValue(double v) : v_(v) {}
  TValue(std::string v) : v_(std::move(v)) {}
  TValue(std::string_view v) : v_(std::string(v)) {}
  TValue(const char *v) : v_(std::string(v)) {}

  Kind GetKind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return v_.index() == 0; }
  bool IsText() const { return v_.index() == 4; }

  // Direct access; the kind must match.
  bool Bool() const { return std::get<bool>(v_); }
  std::int64_t Int() const { return std::get<std::int64_t>(v_); }
  double Float() const { return std::get<double>(v_); }
  const std::string &Text() const { return std::get<std::string>(v_); }

  // Loose readings of any kind: null gives 0, false or the empty text; a text that is not a
  // number gives 0.
  std::int64_t ToInt() const;
  double ToFloat() const;
  bool ToBool() const;
  // Integer and float in their plain text forms, Boolean as "True"/"False".
  std::string ToText() const;

  bool operator==(const TValue &other) const = default;

private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string> v_;
};

using TValues = std::vector<TValue>;

// Converts a value to the storage kind of a field type. False when a text cannot be read as
// the field's number, date or Boolean.
bool ConvertToFieldType(const TValue &in, TFieldType type, TValue &out);

// The text of a field's value (its "AsString"): dates in the ISO forms, Booleans as
// "True"/"False", numbers in their plain forms, null as the empty text.
std::string FieldValueText(const TValue &value, TFieldType type);

// Orders two values of the same storage kind; null sorts first. Text compares byte-wise or,
// with caseInsensitive, without regard to letter case.
int CompareValues(const TValue &a, const TValue &b, bool caseInsensitive);
int CompareTextNoCase(std::string_view a, std::string_view b);

} // namespace fendrel::db
