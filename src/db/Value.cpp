/*
 * Converts between TValue, text and the TDateTime day count, and orders values. Calendar dates go
 * through a pair of day-number functions, DaysFromCivil and CivilFromDays. Their own base cancels
 * out because every result is taken relative to kEpochDays, so day 0 is 1899-12-30 and the
 * fraction is the time of day. The text parsers trim blanks and line breaks and must consume the
 * whole text, giving nullopt otherwise; the TValue readers and ConvertToFieldType fall back on
 * them for Text values. ConvertToFieldType picks its target by StorageKindOf(type), and
 * FieldValueText and CompareValues read the stored kinds back.
 */
#include "db/Value.h"

#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fendrel::db {

namespace {

// Days from 0000-03-01 style civil calendar (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts the year from March so that the leap day ends it: January and February belong to the
  // year before, which keeps the day-of-year formula below the same for every year.
  y -= m <= 2;
  // Floors the division for negative years so that each era is a full 400-year cycle of 146097
  // days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Example: March 1 (m 3) gives (153*0+2)/5 + 0 = 0, and January 1 (m 1) gives (153*10+2)/5 =
  // 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int &y, int &m, int &d) {
  // The inverse of DaysFromCivil: the same shift puts the day back on that function's base.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Gets the year of the era from the day of the era by removing the leap days counted every 4,
  // 100 and 400 years.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Maps months counted from March (mp 0) back to 1..12; mp 10 and 11 are January and February,
  // whose year is one more.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// The day number of 1899-12-30 on DaysFromCivil's base; subtracting it makes that date day 0.
const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

// Reads exactly count digits; on failure neither out nor t is changed.
bool ReadDigits(std::string_view &t, std::size_t count, int &out) {
  if (t.size() < count) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  out = v;
  t.remove_prefix(count);
  return true;
}

bool ReadTime(std::string_view &t, TDateTimeParts &p) {
  // Hours and minutes are both required ("HH:MM"); seconds, and then a fraction, follow only after
  // another ':'.
  if (!ReadDigits(t, 2, p.hour) || t.empty() || t.front() != ':') return false;
  t.remove_prefix(1);
  if (!ReadDigits(t, 2, p.minute)) return false;
  if (!t.empty() && t.front() == ':') {
    t.remove_prefix(1);
    if (!ReadDigits(t, 2, p.second)) return false;
    if (!t.empty() && t.front() == '.') {
      t.remove_prefix(1);
      int ms = 0, digits = 0;
      // Only the first three fraction digits count, and the rest are consumed: ".1234" gives 123
      // ms.
      while (!t.empty() && t.front() >= '0' && t.front() <= '9') {
        if (digits < 3) ms = ms * 10 + (t.front() - '0'), ++digits;
        t.remove_prefix(1);
      }
      // Pads a short fraction to milliseconds: ".5" gives 5, then 50, then 500.
      while (digits < 3)
        ms *= 10, ++digits;
      p.millisecond = ms;
    }
  }
  // Ranges are checked only after parsing, so fields already written into p stay there when this
  // returns false.
  return p.hour < 24 && p.minute < 60 && p.second < 60;
}

} // namespace

TDateTime EncodeDateTime(const TDateTimeParts &p) {
  double days = static_cast<double>(
      DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kEpochDays);
  // Example: 1900-01-01 12:00 gives 2 days and 43200000 ms, so the result is 2.5.
  double ms = ((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond;
  return days + ms / 86400000.0;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TDateTimeParts p;
  // A value no calendar date stands for (from a damaged file) decodes as the day zero.
  constexpr double kMaxDays = 3000000.0;
  // 3000000 days is about 8200 years on either side of 1899-12-30.
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) value = 0;
  // Uses floor, not truncation, so a negative value still gets a positive time of day: -0.25 gives
  // day -1 and fraction 0.75, which is 1899-12-29 18:00.
  double dayPart = std::floor(value);
  auto totalMs = static_cast<std::int64_t>(std::llround((value - dayPart) * 86400000.0));
  auto days = static_cast<std::int64_t>(dayPart);
  // Rounding can reach a whole day: 0.9999999999 rounds to 86400000 ms, which becomes 00:00 of the
  // next day rather than hour 24.
  if (totalMs >= 86400000) {
    totalMs -= 86400000;
    ++days;
  }
  CivilFromDays(days + kEpochDays, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(totalMs % 1000);
  totalMs /= 1000;
  p.second = static_cast<int>(totalMs % 60);
  totalMs /= 60;
  p.minute = static_cast<int>(totalMs % 60);
  p.hour = static_cast<int>(totalMs / 60);
  return p;
}

std::string DateTimeToText(TDateTime value, TFieldType type) {
  TDateTimeParts p = DecodeDateTime(value);
  char buf[48];
  // ftDate and ftTime each give one part; every other type, not only ftDateTime, gets both.
  if (type == ftDate) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  } else if (type == ftTime) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
  }
  std::string out(buf);
  // Milliseconds are added only when non-zero, so whole seconds stay as "HH:MM:SS"; ftDate never
  // shows them.
  if (p.millisecond != 0 && type != ftDate) {
    std::snprintf(buf, sizeof buf, ".%03d", p.millisecond);
    out += buf;
  }
  return out;
}

std::optional<TDateTime> TextToDateTime(std::string_view text) {
  std::string_view t = platform::TrimView(text, platform::kBlanks, platform::kLineBreaks);
  TDateTimeParts p;
  // A date's third character is a digit ("2024-"), so a colon at index 2 marks a time on its own.
  if (t.size() >= 5 && t[2] == ':') {
    p = TDateTimeParts{};
    if (!ReadTime(t, p) || !t.empty()) return std::nullopt;
    // A time on its own is just the day fraction with no date: "12:30" gives 45000/86400, about
    // 0.5208.
    return ((p.hour * 60.0 + p.minute) * 60.0 + p.second + p.millisecond / 1000.0) / 86400.0;
  }
  if (!ReadDigits(t, 4, p.year) || t.empty() || t.front() != '-') return std::nullopt;
  t.remove_prefix(1);
  if (!ReadDigits(t, 2, p.month) || t.empty() || t.front() != '-') return std::nullopt;
  t.remove_prefix(1);
  if (!ReadDigits(t, 2, p.day)) return std::nullopt;
  // Month and day ranges are checked before encoding; the year may be any four digits.
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31) return std::nullopt;
  // Clears the time fields so that a date on its own encodes as midnight.
  p.hour = p.minute = p.second = p.millisecond = 0;
  if (!t.empty()) {
    // Takes a single separator, either a blank or 'T'.
    if (t.front() != ' ' && t.front() != 'T') return std::nullopt;
    t.remove_prefix(1);
    if (!ReadTime(t, p) || !t.empty()) return std::nullopt;
  }
  return EncodeDateTime(p);
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buf[64];
  // %.15G gives at most 15 significant digits, drops trailing zeros and writes an uppercase 'E'
  // when it picks the exponent form.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s(buf);
  // The exponent without "+" and leading zeros: "1E+20" -> "1E20", "1.5E-05" -> "1.5E-5".
  auto e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0')
      exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  // A negative zero prints as "-0", so it is replaced by "0".
  if (s == "-0") s = "0";
  return s;
}

std::optional<double> TextToFloat(std::string_view text) {
  std::string_view t = platform::TrimView(text, platform::kBlanks, platform::kLineBreaks);
  if (t.empty()) return std::nullopt;
  // std::from_chars takes a leading '-' but not '+', so the '+' is stripped first.
  if (t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Partial parses fail: "12abc" stops at 'a' and gives nullopt, and so does a number out of
  // range.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> TextToInt(std::string_view text) {
  std::string_view t = platform::TrimView(text, platform::kBlanks, platform::kLineBreaks);
  if (t.empty()) return std::nullopt;
  if (t.front() == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::int64_t TValue::ToInt() const {
  switch (GetKind()) {
  case Kind::Boolean:
    return Bool() ? 1 : 0;
  case Kind::Integer:
    return Int();
  case Kind::Float:
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(Float());
  case Kind::Text: {
    if (auto i = TextToInt(Text())) return *i;
    // Text that is not a whole integer is tried as a float and rounded: "2.6" gives 3.
    if (auto f = TextToFloat(Text())) return std::llround(*f);
    return 0;
  }
  default:
    return 0;
  }
}

double TValue::ToFloat() const {
  switch (GetKind()) {
  case Kind::Boolean:
    return Bool() ? 1 : 0;
  case Kind::Integer:
    return static_cast<double>(Int());
  case Kind::Float:
    return Float();
  case Kind::Text:
    return TextToFloat(Text()).value_or(0.0);
  default:
    return 0;
  }
}

bool TValue::ToBool() const {
  switch (GetKind()) {
  case Kind::Boolean:
    return Bool();
  case Kind::Integer:
    return Int() != 0;
  case Kind::Float:
    return Float() != 0;
  case Kind::Text:
    // Compares the text as stored, without trimming, so " true" reads as false, and so does "yes".
    return platform::EqualsNoCase(Text(), "true") || Text() == "1" || Text() == "-1";
  default:
    return false;
  }
}

std::string TValue::ToText() const {
  switch (GetKind()) {
  case Kind::Boolean:
    return Bool() ? "True" : "False";
  case Kind::Integer:
    return std::to_string(Int());
  case Kind::Float:
    return FloatToText(Float());
  case Kind::Text:
    return Text();
  default:
    return {};
  }
}

bool ConvertToFieldType(const TValue &in, TFieldType type, TValue &out) {
  // Null converts to null for every field type and counts as success.
  if (in.IsNull()) {
    out = TValue();
    return true;
  }
  switch (StorageKindOf(type)) {
  case TStorageKind::Integer:
    switch (in.GetKind()) {
    case TValue::Kind::Integer:
      out = in;
      return true;
    case TValue::Kind::Boolean:
      out = TValue(in.Bool() ? 1 : 0);
      return true;
    case TValue::Kind::Float:
      // Infinity and NaN have no integer value, so the conversion fails.
      if (!std::isfinite(in.Float())) return false;
      out = TValue(static_cast<std::int64_t>(std::llround(in.Float())));
      return true;
    // Only Text reaches this branch, because null was handled above.
    default: {
      if (auto i = TextToInt(in.Text())) {
        out = TValue(static_cast<std::int64_t>(*i));
        return true;
      }
      // Example: "3.7" is not an integer, so it reads as the float 3.7 and is stored as 4.
      if (auto f = TextToFloat(in.Text()); f && std::isfinite(*f)) {
        out = TValue(static_cast<std::int64_t>(std::llround(*f)));
        return true;
      }
      return false;
    }
    }
  case TStorageKind::Float:
    switch (in.GetKind()) {
    case TValue::Kind::Float:
      out = in;
      return true;
    case TValue::Kind::Integer:
      out = TValue(static_cast<double>(in.Int()));
      return true;
    case TValue::Kind::Boolean:
      out = TValue(in.Bool() ? 1.0 : 0.0);
      return true;
    default:
      // For date and time fields the date forms are tried before a plain number, so "2024-01-02"
      // becomes a day count while "45000.5" is stored as that number.
      if (IsDateTimeType(type)) {
        if (auto d = TextToDateTime(in.Text())) {
          out = TValue(*d);
          return true;
        }
      }
      if (auto f = TextToFloat(in.Text())) {
        out = TValue(*f);
        return true;
      }
      return false;
    }
  case TStorageKind::Boolean:
    switch (in.GetKind()) {
    case TValue::Kind::Boolean:
      out = in;
      return true;
    case TValue::Kind::Integer:
      out = TValue(in.Int() != 0);
      return true;
    case TValue::Kind::Float:
      out = TValue(in.Float() != 0);
      return true;
    default: {
      // Unlike ToBool, this path trims the text and also takes T/Y and F/N in any case.
      std::string_view t = platform::TrimView(in.Text(), platform::kBlanks, platform::kLineBreaks);
      if (platform::EqualsNoCase(t, "true") || t == "1" || t == "-1" || platform::EqualsNoCase(t, "T") ||
          platform::EqualsNoCase(t, "Y")) {
        out = TValue(true);
        return true;
      }
      if (platform::EqualsNoCase(t, "false") || t == "0" || platform::EqualsNoCase(t, "F") ||
          platform::EqualsNoCase(t, "N")) {
        out = TValue(false);
        return true;
      }
      return false;
    }
    }
  default:
    // Text-storage fields keep text as it is, turn a date-typed float into its date text and store
    // anything else in its ToText form.
    if (in.IsText()) {
      out = in;
    } else if (in.GetKind() == TValue::Kind::Float && IsDateTimeType(type)) {
      out = TValue(DateTimeToText(in.Float(), type));
    } else {
      out = TValue(in.ToText());
    }
    return true;
  }
}

std::string FieldValueText(const TValue &value, TFieldType type) {
  if (value.IsNull()) return {};
  if (IsDateTimeType(type) && value.GetKind() == TValue::Kind::Float)
    return DateTimeToText(value.Float(), type);
  return value.ToText();
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    // Stops the byte loop at the first non-ASCII byte, because a multibyte letter cannot be
    // case-folded one byte at a time.
    if (ca >= 0x80 || cb >= 0x80) {
      // Everything before i was ASCII and equal without case: fold the rest by characters.
      std::string la = platform::Utf8Lower(a.substr(i));
      std::string lb = platform::Utf8Lower(b.substr(i));
      int c = la.compare(lb);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // ASCII fold: adding 32 to 'A'..'Z' gives 'a'..'z'.
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When the common part is equal, the shorter text sorts first: "ab" before "abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareValues(const TValue &a, const TValue &b, bool caseInsensitive) {
  auto ka = a.GetKind();
  auto kb = b.GetKind();
  if (ka != kb) {
    if (ka == TValue::Kind::Null) return -1;
    if (kb == TValue::Kind::Null) return 1;
    // Boolean, Integer and Float compare as numbers against each other: true against 0.5 compares
    // 1.0 with 0.5 and gives 1.
    bool na = ka == TValue::Kind::Integer || ka == TValue::Kind::Float || ka == TValue::Kind::Boolean;
    bool nb = kb == TValue::Kind::Integer || kb == TValue::Kind::Float || kb == TValue::Kind::Boolean;
    if (na && nb) {
      double x = a.ToFloat(), y = b.ToFloat();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Other mixed kinds are ordered by their Kind number, so any number sorts before Text.
    return ka < kb ? -1 : 1;
  }
  switch (ka) {
  case TValue::Kind::Null:
    return 0;
  case TValue::Kind::Boolean:
    // false sorts before true.
    return a.Bool() == b.Bool() ? 0 : (a.Bool() ? 1 : -1);
  case TValue::Kind::Integer:
    return a.Int() < b.Int() ? -1 : (a.Int() > b.Int() ? 1 : 0);
  case TValue::Kind::Float:
    return a.Float() < b.Float() ? -1 : (a.Float() > b.Float() ? 1 : 0);
  case TValue::Kind::Text: {
    if (caseInsensitive) return CompareTextNoCase(a.Text(), b.Text());
    int c = a.Text().compare(b.Text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  }
  return 0;
}

} // namespace fendrel::db
