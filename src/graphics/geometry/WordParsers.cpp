/*
 * Splits words and separated fields off a text line and converts them to numbers. The Take
 * functions fetch the first word of the line through the core text helpers and pass it to
 * TextToDouble, TextToSingle or TextToInteger. The real parsers first check the word's shape with
 * CheckRealForm, then convert it with std::from_chars. Every converter writes 0 to its output
 * before any failure can occur.
 */
#include "graphics/geometry/WordParsers.h"

#include "core/TextHelpers.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fendrel::geometry {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the plain real form [+|-] digits [. digits] [(e|E) [+|-] digits] with at least one
// mantissa digit, and strips a leading "+", which from_chars does not take. Words such as
// "inf" or "nan" are not numbers here.
bool CheckRealForm(std::string_view &word) {
  std::size_t i = 0;
  const std::size_t n = word.size();
  if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
  std::size_t digits = 0;
  // Digits before and after the point count together: "1." and ".5" pass, a lone "." does not.
  while (i < n && IsDigit(word[i]))
    ++i, ++digits;
  if (i < n && word[i] == '.') {
    ++i;
    while (i < n && IsDigit(word[i]))
      ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && IsDigit(word[i]))
      ++i, ++expDigits;
    // "1e" and "1e+" fail here.
    if (expDigits == 0) return false;
  }
  // Any other leftover character, such as the comma of "1,5", rejects the word.
  if (i != n) return false;
  if (word.front() == '+') word.remove_prefix(1);
  return true;
}

template <typename T> bool ParseReal(std::string_view word, T &value) {
  value = 0;
  if (!CheckRealForm(word)) return false;
  T v{};
  // from_chars in its general format reads both fixed and exponent forms; a value beyond the
  // target range, such as 1e999 for double, fails through ec.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

} // namespace

void UpperCaseAscii(std::string &text) { text = platform::AsciiUpper(text); }

void TakeWord(std::string &word, std::string &line, bool upper) {
  word = core::CutFirstWord(line);
  if (upper) UpperCaseAscii(word);
}

void TakeField(std::string &field, std::string &line, std::string_view separator, bool upper) {
  core::CutFirstToken(field, line, separator);
  if (upper) UpperCaseAscii(field);
  field = core::TrimText(field);
  line = core::TrimText(line);
}

bool TextToDouble(std::string_view word, double &value) { return ParseReal(word, value); }

bool TextToSingle(std::string_view word, float &value) {
  value = 0;
  long double wide;
  if (!ParseReal(word, wide)) return false;
  // The word is parsed in long double and then narrowed; a result that becomes infinite in float
  // is refused, and value stays 0.
  const float narrow = static_cast<float>(wide);
  if (!std::isfinite(narrow)) return false;
  value = narrow;
  return true;
}

bool TextToInteger(std::string_view word, std::int32_t &value) {
  value = 0;
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  int base = 10;
  // $, x and 0x (in either case) each select hexadecimal; the sign comes before the prefix, as in
  // -$10.
  if (!word.empty() && (word.front() == '$' || word.front() == 'x' || word.front() == 'X')) {
    base = 16;
    word.remove_prefix(1);
  } else if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  // from_chars would take a second sign; the word's own sign has been read above.
  if (word.empty() || word.front() == '+' || word.front() == '-') return false;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  std::int64_t v;
  if (base == 16) {
    // Hexadecimal words are 32-bit patterns: $FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFull) return false;
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  } else {
    // A negative decimal word may reach 2147483648, which negates to the lowest int32.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
    v = static_cast<std::int64_t>(magnitude);
  }
  if (negative) v = -v;
  // Going through unsigned keeps the low 32 bits: $80000000 gives -2147483648, -$1 gives -1 and
  // -$FFFFFFFF gives 1.
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  return true;
}

bool TakeDouble(std::string &line, double &value) {
  std::string word;
  TakeWord(word, line, false);
  return TextToDouble(word, value);
}

bool TakeSingle(std::string &line, float &value) {
  std::string word;
  TakeWord(word, line, false);
  return TextToSingle(word, value);
}

bool TakeInteger(std::string &line, std::int32_t &value) {
  std::string word;
  TakeWord(word, line, false);
  return TextToInteger(word, value);
}

bool TakeByte(std::string &line, std::uint8_t &value) {
  std::int32_t v = 0;
  const bool ok = TakeInteger(line, v);
  // Only the low 8 bits are kept, so 300 gives 44 and -1 gives 255; ok still reports whether the
  // word was an integer.
  value = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF);
  return ok;
}

} // namespace fendrel::geometry
