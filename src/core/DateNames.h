// The month and day names used when dates are formatted: filled from the text table at the
// catalogue start, in the current language. Day 1 is Sunday.
#pragma once

#include <array>
#include <string>

namespace fendrel::core {

struct TDateNames {
  std::array<std::string, 12> shortMonth, longMonth;
  std::array<std::string, 7> shortDay, longDay;
};

TDateNames& DateNames();

// Short month m := text 949 + m, long month m := text 961 + m, short day d := text 973 + d,
// long day d := text 980 + d.
void LoadDateNames();

} // namespace fendrel::core
