// A TDateTime as the fields the date-time pictures of core::FormatDateTime read: its calendar
// parts and the day of the week it falls on (1 Sunday .. 7 Saturday). Used wherever a stored
// date is written with a picture: the date host functions and the photometric files.
#pragma once

#include "core/FormatDateTime.h"
#include "db/Value.h"

#include <cmath>

namespace fendrel::db {

// The fields of `value` from its decoded `parts` (callers may have adjusted them).
inline core::TDateTimeFields DateTimeFields(TDateTime value, const TDateTimeParts &parts) {
  core::TDateTimeFields fields;
  fields.year = parts.year;
  fields.month = parts.month;
  fields.day = parts.day;
  const auto days = static_cast<long long>(std::floor(value));
  fields.dayOfWeek = static_cast<int>(((days % 7 + 7) % 7 + 6) % 7 + 1);
  fields.hour = parts.hour;
  fields.minute = parts.minute;
  fields.second = parts.second;
  fields.millisecond = parts.millisecond;
  return fields;
}

inline core::TDateTimeFields DateTimeFields(TDateTime value) { return DateTimeFields(value, DecodeDateTime(value)); }

} // namespace fendrel::db
