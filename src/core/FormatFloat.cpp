#include "core/FormatFloat.h"

#include <cmath>
#include <cstdio>

namespace fendrel::core {

std::string FormatFloat(std::string_view picture, double value, std::string_view decimalSeparator,
                        std::string_view thousandsSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  const std::size_t point = picture.find('.');
  const std::string_view integerPart = picture.substr(0, point);
  const std::string_view fractionPart =
      point == std::string_view::npos ? std::string_view() : picture.substr(point + 1);
  int minInteger = 0;
  bool grouped = false;
  for (char c : integerPart) {
    if (c == '0') ++minInteger;
    if (c == ',') grouped = true;
  }
  int minFraction = 0, maxFraction = 0;
  for (char c : fractionPart) {
    if (c == '0') ++minFraction, ++maxFraction;
    if (c == '#') ++maxFraction;
  }

  // Round half away from zero at maxFraction decimals, through the decimal text of the value.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", maxFraction + 3, std::fabs(value));
  std::string digits = buffer;
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  const bool roundUp = fraction.size() > static_cast<std::size_t>(maxFraction) && fraction[maxFraction] >= '5';
  fraction.resize(maxFraction);
  if (roundUp) {
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - maxFraction);
    fraction = all.substr(all.size() - maxFraction);
  }
  while (static_cast<int>(fraction.size()) > minFraction && !fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  std::size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? std::string() : whole.substr(firstDigit);
  while (static_cast<int>(whole.size()) < minInteger)
    whole.insert(whole.begin(), '0');

  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (value < 0 && !zero) out += '-';
  if (grouped) {
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) out += thousandsSeparator;
      out += whole[i];
    }
  } else {
    out += whole;
  }
  if (!fraction.empty()) {
    out += decimalSeparator;
    out += fraction;
  }
  if (out.empty() || out == "-") out = "0";
  return out;
}

} // namespace fendrel::core
