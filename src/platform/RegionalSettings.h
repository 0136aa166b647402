// The regional settings the system read from win.ini [intl] come from the user's locale
// (LC_ALL / LC_NUMERIC / LC_TIME / LANG), read without changing the process locale.
#pragma once

#include <string>

namespace fendrel::platform {

struct RegionalSettings {
  std::string decimalSeparator = ".";   // sDecimal
  std::string thousandsSeparator = "."; // sThousand (the system's default when none is set)
  std::string dateOrder = "DMY";        // "DMY", "MDY" or "YMD"
  std::string dateSeparator = "/";      // sDate: the separator of the short date form
  std::string timeSeparator = ":";      // sTime
  // Date and time pictures in the pattern language of FormatDateTime ("/" and ":" stand for
  // the separators above).
  std::string shortDateFormat = "mm/dd/yy";
  std::string shortTimeFormat = "hh:nn";
  std::string longTimeFormat = "hh:nn:ss";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
};

// Reads the user's locale: the separators of numbers from LC_NUMERIC, the date and time forms
// and separators from LC_TIME (LC_ALL before either, LANG after); a locale that cannot be
// loaded gives the defaults above.
RegionalSettings ReadRegionalSettings();
// Reads the named locale ("it_IT.UTF-8"); false when it cannot be loaded.
bool ReadRegionalSettingsOf(const std::string &localeName, RegionalSettings &out);

// The settings the program uses (read once, replaceable by tests).
const RegionalSettings &CurrentRegionalSettings();
void SetCurrentRegionalSettings(const RegionalSettings &settings);

// Replaces "." in a number printed in the C locale by the regional decimal separator.
std::string ApplyDecimalSeparator(std::string numberText, const std::string &separator);

} // namespace fendrel::platform
