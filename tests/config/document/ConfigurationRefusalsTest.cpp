// The reasons a configuration file is not opened, found again in their English words with the
// values they were given: what lets the main window say them in its language.
#include "config/document/ConfigurationRefusals.h"

#include <gtest/gtest.h>

namespace fendrel::config {
namespace {

TEST(ConfigurationRefusals, EachReasonIsFoundAgainWithItsValues) {
  const struct {
    const TRefusalReason *reason;
    std::string first, second;
  } cases[] = {
      {&kMissingFileReason, "", ""},
      {&kNotConfigurationFileReason, "", ""},
      {&kNotRegularFileReason, "", ""},
      {&kLargerThanCapSizeReason, "79936", "104857600"},
      {&kLargerThanCapReason, "79936", ""},
      {&kUnreadableReason, "Permission denied", ""},
      // The system's words may hold brackets of their own.
      {&kUnreadableReason, "Input/output error (EIO)", ""},
      {&kTooManyPairsReason, "350", ""},
      {&kLineValueTooLongReason, "255", ""},
      {&kValueTooLongReason, "COLORE", "255"},
      // A code that holds the words after it, and a mark of its own.
      {&kValueTooLongReason, "A is longer than B", "255"},
      {&kValueTooLongReason, "X%1Y", "255"},
      {&kModuleListTooLongReason, "MODINI", "3"},
  };
  for (const auto &c : cases) {
    const std::string text = RefusalText(*c.reason, c.first, c.second);
    SCOPED_TRACE(text);
    const std::optional<TRefusalWords> words = RefusalWords(text);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(words->reason, c.reason);
    EXPECT_EQ(words->first, c.first);
    EXPECT_EQ(words->second, c.second);
  }
}

TEST(ConfigurationRefusals, OtherTextsAreNoneOfTheReasons) {
  for (const char *text : {"", "the reading was interrupted", "it does not exist!", "it is larger than ",
                           "it is larger than 5 MB", "its value of X",
                           "The configuration file a was not opened: b", "it cannot be read"})
    EXPECT_EQ(RefusalWords(text), std::nullopt) << text;
}

TEST(ConfigurationRefusals, TheWordsAreFilledWithTheValuesAsTheyAre) {
  EXPECT_EQ(RefusalText(kFileNotOpenedReason, "/a/100%2.zvu", "it does not exist"),
            "The configuration file /a/100%2.zvu was not opened: it does not exist");
  EXPECT_EQ(RefusalText("%2 before %1, %3 and 50%", "one", "two"), "two before one, %3 and 50%");
}

} // namespace
} // namespace fendrel::config
