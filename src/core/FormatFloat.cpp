/*
 * Formats a double by splitting the picture at semicolons outside quotes, taking one section apart
 * into place counts, rounding the magnitude on its decimal text to that section's fraction places,
 * and then walking the section's text again to emit digits, grouping and decimal separators, an
 * exponent and literal text. Analyse and Render scan the same text with the same rules for quotes,
 * exponents and the first point, so the counts and the output stay in step. The first section
 * serves positive values, a non-empty second one negatives, and a non-empty third one values that
 * round to zero.
 */
#include "core/FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace fendrel::core {

namespace {

// One section of a picture, taken apart.
struct TPicture {
  std::string_view text;
  int integerPlaces = 0;   // 0 and # before the decimal point
  // Example: "#,##0" gives integerPlaces 4 and minInteger 1, while "#0#" gives integerPlaces 3 and
  // minInteger 2, since every place after the first 0 counts.
  int minInteger = 0;      // places from the first 0 to the decimal point
  int maxFraction = 0;     // places after it
  // Example: "0.0#" gives maxFraction 2 and minFraction 1, while "0.#0" gives 2 and 2.
  int minFraction = 0;     // up to the last 0 after it
  bool grouped = false;    // a "," before the decimal point
  bool scientific = false; // E+, E-, e+ or e-
  char exponentChar = 'E';
  bool exponentPlus = false;
  int exponentDigits = 0;
};

// The result always holds at least one section, so sections[0] exists even for an empty picture. A
// ';' between matching quotes of either kind does not split: "0;'a;b'" gives "0" and "'a;b'".
std::vector<std::string_view> Sections(std::string_view picture) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

TPicture Analyse(std::string_view text) {
  TPicture p;
  p.text = text;
  bool afterPoint = false, firstZeroSeen = false;
  int fractionPlace = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = text.find(c, i + 1);
      // An unclosed quote ends the scan, so no places after it are counted; Render stops at the
      // same point.
      if (end == std::string_view::npos) break;
      i = end;
    } else if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
      p.scientific = true;
      p.exponentChar = c;
      p.exponentPlus = text[i + 1] == '+';
      std::size_t j = i + 2;
      while (j < text.size() && text[j] == '0')
        ++j, ++p.exponentDigits;
      // Resumes after the last exponent zero, so those zeros are not counted as digit places.
      i = j - 1;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      p.grouped = true;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++fractionPlace;
        p.maxFraction = fractionPlace;
        if (c == '0') p.minFraction = fractionPlace;
      } else {
        ++p.integerPlaces;
        if (c == '0') firstZeroSeen = true;
        if (firstZeroSeen) ++p.minInteger;
      }
    }
  }
  return p;
}

bool HasPlaces(const TPicture &p) { return p.integerPlaces + p.maxFraction > 0; }

// The digits of |value| rounded half away from zero after `decimals` places, judged on the
// decimal text of the value, split at the point.
void RoundedDigits(double magnitude, int decimals, std::string &whole, std::string &fraction) {
  char buffer[400];
  // Three extra places expose the digit that decides the rounding. For 600.25 with one decimal the
  // text is "600.2500" and fraction[1] is '5', so "6002" is carried to "6003": whole "600",
  // fraction "3".
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 3, magnitude);
  const std::string digits = buffer;
  const std::size_t dot = digits.find('.');
  whole = digits.substr(0, dot);
  fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) && fraction[decimals] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals));
  if (!roundUp) return;
  std::string all = whole + fraction;
  int i = static_cast<int>(all.size()) - 1;
  // Carry runs from the right, with each 9 becoming 0. For 9.96 with one decimal, "99" becomes
  // "00" and i ends at -1.
  for (; i >= 0; --i) {
    if (all[static_cast<std::size_t>(i)] == '9') {
      all[static_cast<std::size_t>(i)] = '0';
    } else {
      ++all[static_cast<std::size_t>(i)];
      break;
    }
  }
  // A carry out of the top digit adds a leading 1: "00" becomes "100", giving whole "10" and
  // fraction "0".
  if (i < 0) all.insert(all.begin(), '1');
  whole = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
  fraction = all.substr(all.size() - static_cast<std::size_t>(decimals));
}

struct TDigits {
  std::string whole, fraction;
  int exponent = 0;
  bool zero = true;
};

TDigits DigitsFor(const TPicture &p, double magnitude) {
  TDigits d;
  if (p.scientific) {
    const int leading = std::max(p.integerPlaces, 1);
    // The scale leaves as many integer digits as the picture has integer places, at least one.
    // 12345 with "0.00E+00" gives exponent 4 and 1.2345; with "00.0E+0" it gives exponent 3 and
    // 12.345.
    int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) - (leading - 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
      RoundedDigits(magnitude / std::pow(10.0, exponent), p.maxFraction, d.whole, d.fraction);
      const std::size_t first = d.whole.find_first_not_of('0');
      const int length = first == std::string::npos ? 0 : static_cast<int>(d.whole.size() - first);
      // Rounding can add a digit. 9.996 with "0.00E+00" gives "10" and "00" at exponent 0, so the
      // second pass uses exponent 1 and gets "1" and "00". Zero needs one pass.
      if (length <= leading || magnitude == 0) break;
      ++exponent; // rounding carried into a new digit
    }
    d.exponent = exponent;
  } else {
    RoundedDigits(magnitude, p.maxFraction, d.whole, d.fraction);
  }
  // Trailing zeros are dropped only down to minFraction. 600 with "#0.#" keeps an empty fraction,
  // so Render writes no decimal separator.
  while (static_cast<int>(d.fraction.size()) > p.minFraction && !d.fraction.empty() &&
         d.fraction.back() == '0')
    d.fraction.pop_back();
  const std::size_t first = d.whole.find_first_not_of('0');
  d.whole = first == std::string::npos ? std::string() : d.whole.substr(first);
  // Leading zeros are stripped first, so a zero integer part is empty. The zero test is made
  // before minInteger pads the part back.
  d.zero = d.whole.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(d.whole.size()) < p.minInteger)
    d.whole.insert(d.whole.begin(), '0');
  if (p.scientific && d.zero) d.exponent = 0;
  return d;
}

std::string Render(const TPicture &p, const TDigits &d, bool minus, std::string_view decimalSeparator,
                   std::string_view thousandsSeparator) {
  std::string out;
  if (minus) out += '-';
  const int wholeLength = static_cast<int>(d.whole.size());
  int place = 0;         // integer places met so far
  int fractionPlace = 0; // fraction places met so far
  bool afterPoint = false;
  // In a grouped picture, a separator follows each digit that has a positive multiple of three
  // digits to its right, so "1234567" prints as "1,234,567".
  auto emitDigit = [&](int index) { // index into whole, from the left
    out += d.whole[static_cast<std::size_t>(index)];
    const int fromRight = wholeLength - 1 - index;
    if (p.grouped && fromRight > 0 && fromRight % 3 == 0) out += thousandsSeparator;
  };
  for (std::size_t i = 0; i < p.text.size(); ++i) {
    const char c = p.text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = p.text.find(c, i + 1);
      if (end == std::string_view::npos) break;
      out.append(p.text.substr(i + 1, end - i - 1));
      i = end;
    } else if ((c == 'E' || c == 'e') && i + 1 < p.text.size() &&
               (p.text[i + 1] == '+' || p.text[i + 1] == '-')) {
      std::size_t j = i + 2;
      while (j < p.text.size() && p.text[j] == '0')
        ++j;
      out += p.exponentChar;
      if (d.exponent < 0)
        out += '-';
      else if (p.exponentPlus)
        out += '+';
      char buffer[16];
      // The exponent gets a minus sign only when it is negative, and a plus only when the picture
      // used E+.
      std::snprintf(buffer, sizeof buffer, "%0*d", p.exponentDigits, std::abs(d.exponent));
      out += buffer;
      i = j - 1;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      if (!d.fraction.empty()) out += decimalSeparator;
    } else if (c == ',' && !afterPoint) {
      // grouping is placed with the digits
    } else if (c == '0' || c == '#') {
      if (!afterPoint) {
        // The first place also takes the digits the picture has no places for.
        const int firstPlaceDigit = wholeLength - p.integerPlaces + place;
        if (place == 0)
          for (int k = 0; k < firstPlaceDigit; ++k)
            emitDigit(k);
        if (firstPlaceDigit >= 0) emitDigit(firstPlaceDigit);
        ++place;
      } else {
        if (fractionPlace < static_cast<int>(d.fraction.size()))
          out += d.fraction[static_cast<std::size_t>(fractionPlace)];
        ++fractionPlace;
      }
    } else {
      out += c;
    }
  }
  // The whole digits go right after the sign, ahead of any literal text: "#.##" prints 1.5 as
  // "1.5" and 0.5 as ".5".
  if (p.integerPlaces == 0 && afterPoint && d.whole.size() > 0) {
    // "#.##" style pictures with no integer places still print the integer digits first
    std::string prefix = minus ? "-" : "";
    out.insert(prefix.size(), d.whole);
  }
  return out;
}

} // namespace

std::string FormatFloat(std::string_view picture, double value, std::string_view decimalSeparator,
                        std::string_view thousandsSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  const std::vector<std::string_view> sections = Sections(picture);
  TPicture first = Analyse(sections[0]);
  // A picture made of one empty section prints up to 15 significant digits with %g, which may use
  // an exponent; only the point is changed to the decimal separator.
  if (!HasPlaces(first) && sections.size() == 1 && first.text.empty()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string out = buffer;
    const std::size_t dot = out.find('.');
    if (dot != std::string::npos) out.replace(dot, 1, decimalSeparator);
    return out;
  }
  // Choose the section: negative values the second, zero the third, an empty one the first.
  TPicture chosen = first;
  bool sign = value < 0;
  // The second section supplies its own text for negatives, so the minus sign is dropped. An empty
  // second section keeps the first section and the sign.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    chosen = Analyse(sections[1]);
    sign = false;
  }
  TDigits digits = DigitsFor(chosen, std::fabs(value));
  // Zero is judged on the digits already rounded for the chosen section: -0.004 with
  // "0.00;(0.00);zero" rounds to zero in the second section and prints "zero".
  if (digits.zero && sections.size() >= 3 && !sections[2].empty()) {
    chosen = Analyse(sections[2]);
    sign = false;
    digits = DigitsFor(chosen, 0.0);
  }
  // A value that rounds to zero never gets a minus sign: -0.001 with "0.00" prints "0.00".
  if (digits.zero) sign = false;
  std::string out = Render(chosen, digits, sign, decimalSeparator, thousandsSeparator);
  // For example, 0.3 with "#" renders as nothing and becomes "0".
  if (out.empty() || out == "-") out = HasPlaces(chosen) ? "0" : out;
  return out;
}

} // namespace fendrel::core
