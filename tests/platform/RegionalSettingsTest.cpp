// The regional settings from the user's locale: numbers follow LC_NUMERIC, dates and times
// LC_TIME, each after LC_ALL and before LANG.
#include "platform/RegionalSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace fendrel;

namespace {

// Removes a variable for the guard's lifetime.
class ScopedUnset {
public:
  // The value is copied into old_ before unsetenv, because the pointer getenv returns may be
  // overwritten by later environment changes; a variable that was unset is simply left unset by
  // the destructor.
  explicit ScopedUnset(const char *name) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old;
    ::unsetenv(name);
  }
  ~ScopedUnset() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
  }
  // Copying is deleted so that two guards can never both restore the same variable.
  ScopedUnset(const ScopedUnset &) = delete;
  ScopedUnset &operator=(const ScopedUnset &) = delete;

private:
  const char *name_;
  std::optional<std::string> old_;
};

// Reads each category from the environment and compares it with the settings read directly from a
// named locale.
TEST(RegionalSettings, NumbersFollowLcNumericAndDatesAndTimesLcTime) {
  platform::RegionalSettings italian;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian))
      << "scripts/setup generates it_IT.UTF-8";
  platform::RegionalSettings c;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("C", c));
  // Without a difference between it_IT and C, a category taken from the wrong variable would still
  // pass every EXPECT_EQ below.
  ASSERT_NE(italian.decimalSeparator, c.decimalSeparator);
  ASSERT_NE(italian.dateOrder, c.dateOrder);
  // With LC_ALL removed and LANG set to C, only LC_NUMERIC and LC_TIME decide in the first two
  // blocks.
  ScopedUnset all("LC_ALL");
  test::ScopedEnv lang("LANG", "C");
  {
    test::ScopedEnv numeric("LC_NUMERIC", "it_IT.UTF-8");
    test::ScopedEnv time("LC_TIME", "C");
    const platform::RegionalSettings rs = platform::ReadRegionalSettings();
    EXPECT_EQ(rs.decimalSeparator, italian.decimalSeparator);
    EXPECT_EQ(rs.dateOrder, c.dateOrder);
    EXPECT_EQ(rs.shortDateFormat, c.shortDateFormat);
  }
  {
    test::ScopedEnv numeric("LC_NUMERIC", "C");
    test::ScopedEnv time("LC_TIME", "it_IT.UTF-8");
    const platform::RegionalSettings rs = platform::ReadRegionalSettings();
    EXPECT_EQ(rs.decimalSeparator, c.decimalSeparator);
    EXPECT_EQ(rs.dateOrder, italian.dateOrder);
    EXPECT_EQ(rs.dateSeparator, italian.dateSeparator);
    EXPECT_EQ(rs.timeSeparator, italian.timeSeparator);
    EXPECT_EQ(rs.shortDateFormat, italian.shortDateFormat);
  }
  {
    // LC_ALL decides both.
    test::ScopedEnv numeric("LC_NUMERIC", "C");
    test::ScopedEnv time("LC_TIME", "C");
    // Both categories are C here, so fields that still follow Italian show that LC_ALL overrides
    // them.
    test::ScopedEnv everything("LC_ALL", "it_IT.UTF-8");
    const platform::RegionalSettings rs = platform::ReadRegionalSettings();
    EXPECT_EQ(rs.decimalSeparator, italian.decimalSeparator);
    EXPECT_EQ(rs.dateOrder, italian.dateOrder);
  }
}

} // namespace
