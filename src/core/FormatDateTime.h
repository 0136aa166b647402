// Dates and times printed with a picture such as "dd/mm/yyyy hh:nn" or "dddd d mmmm yyyy c",
// in the pattern language the rule language's BV_FormatDateTime and the listings use: d, dd,
// ddd, dddd (day, two digits, short and long name), ddddd (short date), m..mmmm likewise for the
// month (m right after h or hh is the minute), yy and yyyy, h and hh, n and nn, s and ss, z and
// zzz, am/pm, a/p and ampm for a twelve-hour clock, c (short date and, when there is a time,
// the long time), t and tt (short and long time), "/" and ":" for the regional separators and
// text between quotes copied. Names come from DateNames(); the caller decodes the day count.
#pragma once

#include "platform/RegionalSettings.h"

#include <string>
#include <string_view>

namespace fendrel::core {

struct TDateTimeFields {
  int year = 1899, month = 12, day = 30;
  int dayOfWeek = 7; // 1 Sunday .. 7 Saturday
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// An empty picture prints as "c".
std::string FormatDateTime(std::string_view picture, const TDateTimeFields &when,
                           const platform::RegionalSettings &regional);

} // namespace fendrel::core
