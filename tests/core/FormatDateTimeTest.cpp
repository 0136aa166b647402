// Date-time pictures under the "C" and the Italian locale's regional settings.
#include "core/FormatDateTime.h"
#include "core/DateNames.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

namespace fendrel::core {
namespace {

// Tuesday 5 March 2024, 07:08:09.010 in the afternoon form 19:08.
TDateTimeFields Morning() { return {2024, 3, 5, 3, 7, 8, 9, 10}; }
// Differs from Morning only in the hour, 19 instead of 7, so the 12-hour and AM/PM tokens can be
// checked on an afternoon time.
TDateTimeFields Evening() { return {2024, 3, 5, 3, 19, 8, 9, 10}; }

// Under the "C" settings, "m" right after an hour means minutes ("h:m:s" gives 7:8:9), and "n"
// always means minutes. Text in double or single quotes is copied as it is. "c" drops the time
// when all the time fields are zero, and an empty picture formats like "c".
TEST(FormatDateTimeTest, TokensOfThePatternLanguage) {
  platform::RegionalSettings c;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("C", c));
  struct {
    const char *picture;
    TDateTimeFields when;
    const char *expected;
  } cases[] = {
      {"d/m/yy", Morning(), "5/3/24"},
      {"dd/mm/yyyy", Morning(), "05/03/2024"},
      {"ddd dddd", Morning(), "Tue Tuesday"},
      {"mmm mmmm", Morning(), "Mar March"},
      {"h:m:s", Morning(), "7:8:9"},
      {"hh:mm", Evening(), "19:08"},
      {"hh:nn:ss.zzz z", Morning(), "07:08:09.010 10"},
      {"h am/pm", Evening(), "7 pm"},
      {"h AM/PM", Morning(), "7 AM"},
      {"h a/p", Evening(), "7 p"},
      {"hh ampm", Evening(), "07 PM"},
      {"\"day\" d 'of' mmmm", Morning(), "day 5 of March"},
      {"c", Morning(), "03/05/24 07:08:09"},
      {"c", {2024, 3, 5, 3, 0, 0, 0, 0}, "03/05/24"},
      {"t", Morning(), "07:08"},
      {"tt", Morning(), "07:08:09"},
      {"", Morning(), "03/05/24 07:08:09"},
  };
  for (const auto &test : cases)
    EXPECT_EQ(FormatDateTime(test.picture, test.when, c), test.expected) << test.picture;
}

TEST(FormatDateTimeTest, ItalianLocaleAndLoadedNames) {
  platform::RegionalSettings it;
  // The test needs the locale to be installed, so it is skipped when the settings cannot be read.
  if (!platform::ReadRegionalSettingsOf("it_IT.UTF-8", it)) GTEST_SKIP() << "it_IT.UTF-8 not installed";
  // Names in DateNames take precedence over the locale's own names. Index 2 holds the third month,
  // so "mmmm" prints the name set here.
  DateNames().longMonth[2] = "marzo";
  DateNames().longDay[2] = "martedì";
  EXPECT_EQ(FormatDateTime("dddd d mmmm yyyy", Morning(), it), "martedì 5 marzo 2024");
  EXPECT_EQ(FormatDateTime("c", Morning(), it), "05/03/2024 07:08:09");
  EXPECT_EQ(FormatDateTime("ddddd", Morning(), it), "05/03/2024");
  // The "/" in a picture prints the settings' date separator, so changing the field changes the
  // output.
  it.dateSeparator = ".";
  EXPECT_EQ(FormatDateTime("dd/mm/yy", Morning(), it), "05.03.24");
}

} // namespace
} // namespace fendrel::core
