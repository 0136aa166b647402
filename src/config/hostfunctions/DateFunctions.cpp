// Dates of the rule formulas in the day-count form (days since 30 December 1899, the fraction
// the time of day): BV_FormatDateTime, BV_CompareDateTime, BV_EncodeDateTime and
// BV_DecodeDateTime. The type checks reach the evaluator; a failure of the work answers nil.
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "core/FormatDateTime.h"
#include "db/DateTimeFields.h"
#include "db/Value.h"
#include "lisp/CellMemory.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "platform/RegionalSettings.h"

#include <cmath>

namespace fendrel::config::hostfn {

namespace {

constexpr double kMillisecond = 1.0 / 86400000.0;
// 1 January 0001 and the day after 31 December 9999.
constexpr double kFirstDay = -693593.0;
constexpr double kPastLastDay = 2958466.0;

bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

// The parts of a day count; false for a number no date stands for.
bool Decode(double value, db::TDateTimeParts &parts) {
  if (!std::isfinite(value) || value >= kPastLastDay || value < -kPastLastDay) return false;
  parts = db::DecodeDateTime(value);
  if (value < kFirstDay) parts.year = parts.month = parts.day = 0;
  return true;
}

} // namespace

TBvCell *FormatDateTime(TBvCell *args) {
  lisp::CheckArgCount("BV_FormatDateTime", args, 2);
  const std::string picture = EvalArg("BV_FormatDateTime", args, 0, kString)->Text;
  const double value = EvalArg("BV_FormatDateTime", args, 1, kNumber)->AsReal();
  return Guarded([&]() -> TBvCell * {
    db::TDateTimeParts parts;
    if (!Decode(value, parts) || value < kFirstDay) return nullptr;
    const core::TDateTimeFields fields = db::DateTimeFields(value, parts);
    return NewString(core::FormatDateTime(picture, fields, platform::CurrentRegionalSettings()));
  });
}

TBvCell *CompareDateTime(TBvCell *args) {
  lisp::CheckArgCount("BV_CompareDateTime", args, 2);
  const double a = EvalArg("BV_CompareDateTime", args, 0, kNumber)->AsReal();
  const double b = EvalArg("BV_CompareDateTime", args, 1, kNumber)->AsReal();
  return Guarded([&] {
    if (std::fabs(a - b) < kMillisecond) return NewInteger(0);
    return NewInteger(a < b ? -1 : 1);
  });
}

TBvCell *EncodeDateTime(TBvCell *args) {
  lisp::CheckArgCount("BV_EncodeDateTime", args, 7);
  std::int32_t v[7];
  for (int i = 0; i < 7; ++i)
    v[i] = EvalArg("BV_EncodeDateTime", args, i, kInteger)->IntValue();
  return Guarded([&]() -> TBvCell * {
    // The full values are checked: a month of 65537 is no January.
    const int year = v[0], month = v[1], day = v[2];
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
      return nullptr;
    if (v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59 || v[6] < 0 || v[6] > 999)
      return nullptr;
    return NewReal(db::EncodeDateTime({year, month, day, v[3], v[4], v[5], v[6]}));
  });
}

TBvCell *DecodeDateTime(TBvCell *args) {
  lisp::CheckArgCount("BV_DecodeDateTime", args, 1);
  const double value = EvalArg("BV_DecodeDateTime", args, 0, kNumber)->AsReal();
  return Guarded([&]() -> TBvCell * {
    db::TDateTimeParts parts;
    if (!Decode(value, parts)) return nullptr;
    lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
    for (int part :
         {parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.millisecond})
      list.AddShared(NewInteger(part));
    return list.Head();
  });
}

} // namespace fendrel::config::hostfn
