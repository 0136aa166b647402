// The reasons a configuration file is not opened, carried as data: the log's English words
// with their values, and the same values in the words a window's text table gives each kind.
#include "config/document/ConfigurationRefusals.h"

#include <gtest/gtest.h>

#include <map>

namespace fendrel::config {
namespace {

TEST(ConfigurationRefusals, EachReasonKeepsItsValuesInEveryWording) {
  const struct {
    const TReasonKind *kind;
    std::vector<TReason> values;
    std::string english;
  } cases[] = {
      {&kMissingFileReason, {}, "it does not exist"},
      {&kNotConfigurationFileReason, {}, "it is not a configuration file (.zvu or .zvl)"},
      {&kNotRegularFileReason, {}, "it is not a regular file"},
      {&kLargerThanSizeReason, {"79936", "104857600"}, "it is larger than 79936 KB (104857600 bytes)"},
      {&kLargerThanReason, {"79936"}, "it is larger than 79936 KB"},
      // The system's words may hold brackets and marks of their own.
      {&kUnreadableReason,
       {"Input/output error (EIO) %1"},
       "it cannot be read (Input/output error (EIO) %1)"},
      {&kTooManyPairsReason, {"350"}, "it holds more than 350 attribute values"},
      {&kLineValueTooLongReason, {"255"}, "its line value is longer than 255 characters"},
      // A code that holds the words after it, and a mark of its own.
      {&kValueTooLongReason,
       {"A is longer than B", "255"},
       "its value of A is longer than B is longer than 255 characters"},
      {&kValueTooLongReason, {"X%1Y", "255"}, "its value of X%1Y is longer than 255 characters"},
      {&kModuleListTooLongReason,
       {"MODINI", "3"},
       "its MODINI check list holds more entries than the 3 modules of its value"},
  };
  // A language that puts the values first and the second before the first.
  const auto words = [](const TReasonKind &kind) { return "[" + std::to_string(kind.textId) + "] %2|%1"; };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.english);
    const TReason reason(*c.kind, c.values);
    EXPECT_EQ(reason.English(), c.english);
    const std::string first = c.values.size() > 0 ? c.values[0].Text() : "";
    const std::string second = c.values.size() > 1 ? c.values[1].Text() : "";
    EXPECT_EQ(reason.Worded(words), "[" + std::to_string(c.kind->textId) + "] " + second + "|" + first);
  }
}

// The box's words around the file's reason: each part in its own words, a kind the text table
// lacks in English.
TEST(ConfigurationRefusals, TheBoxWordsTheReasonInsideItAndFallsBackToEnglish) {
  const TReason refusal(kFileNotOpenedReason,
                        {"/a/100%2.zvu", TReason(kLargerThanSizeReason, {"79936", "9"})});
  EXPECT_EQ(refusal.English(),
            "The configuration file /a/100%2.zvu was not opened: it is larger than 79936 KB (9 bytes)");
  const std::map<int, std::string> table = {{961140, "Die Konfigurationsdatei %1 wurde nicht geöffnet: %2"}};
  const auto words = [&](const TReasonKind &kind) {
    const auto row = table.find(kind.textId);
    return row == table.end() ? std::string() : row->second;
  };
  EXPECT_EQ(
      refusal.Worded(words),
      "Die Konfigurationsdatei /a/100%2.zvu wurde nicht geöffnet: it is larger than 79936 KB (9 bytes)");
  EXPECT_EQ(platform::FilledReasonText("%3 %2 %1, %4 and 50%", {"one", "two", "three"}),
            "three two one,  and 50%");
  EXPECT_TRUE(TReason().Empty());
  EXPECT_EQ(TReason(), TReason(""));
  EXPECT_FALSE(TReason(kMissingFileReason) == TReason("it does not exist"));
}

} // namespace
} // namespace fendrel::config
