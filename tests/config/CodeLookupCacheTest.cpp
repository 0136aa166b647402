// The product-code lookup cache: keys, overwriting, cut answers, exact keys and escaped "%".
#include "config/CodeLookupCache.h"

#include <gtest/gtest.h>

namespace fendrel::config {
namespace {

// Texts are joined with "%", and a leading empty text adds nothing. A "%" or "\" inside a text
// gets a backslash, so {"50%","B"} becomes 50\%%B.
TEST(CodeLookupCacheTest, KeysOfTheQuestion) {
  struct Case {
    std::vector<std::string> texts;
    const char *key;
  } cases[] = {
      {{"A", "", "B"}, "A%%B"},  {{"A", "B"}, "A%B"},       {{"", "B"}, "B"}, {{"B"}, "B"}, {{}, ""},
      {{"50%", "B"}, "50\\%%B"}, {{"A\\", "B"}, "A\\\\%B"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CodeLookupKey(c.texts), c.key);
}

// The cache is shared across tests, so keys carry a "CLC-" prefix and the count is taken relative
// to its earlier value.
TEST(CodeLookupCacheTest, StoresFindsAndOverwrites) {
  std::string answer;
  std::int32_t number = 0;
  EXPECT_FALSE(FindCodeLookup({"CLC-first", "X"}, answer, number));
  StoreCodeLookup({"CLC-first", "X"}, "one", 1);
  const std::size_t count = CodeLookupCount();
  StoreCodeLookup({"CLC-first", "X"}, "two", 2);
  EXPECT_EQ(CodeLookupCount(), count) << "one entry for one key";
  ASSERT_TRUE(FindCodeLookup({"CLC-first", "X"}, answer, number));
  EXPECT_EQ(answer, "two");
  EXPECT_EQ(number, 2);

  // The leading empty text adds nothing to the key: both questions share the entry.
  StoreCodeLookup({"", "CLC-lead"}, "lead", 3);
  ASSERT_TRUE(FindCodeLookup({"CLC-lead"}, answer, number));
  EXPECT_EQ(answer, "lead");
  // {"CLC-lead",""} gives the key CLC-lead%, which differs from CLC-lead.
  EXPECT_FALSE(FindCodeLookup({"CLC-lead", ""}, answer, number)) << "a trailing empty text adds a %";

  StoreCodeLookup({"CLC-long"}, std::string(300, 'x'), 4);
  ASSERT_TRUE(FindCodeLookup({"CLC-long"}, answer, number));
  // A stored answer longer than kCodeAnswerLength comes back cut to that length.
  EXPECT_EQ(answer.size(), kCodeAnswerLength);
}

TEST(CodeLookupCacheTest, KeysAreExactAndAPercentInsideATextIsNoSeparator) {
  std::string answer;
  std::int32_t number = 0;
  StoreCodeLookup({"CLC-case", "fn24"}, "lower", 1);
  EXPECT_FALSE(FindCodeLookup({"CLC-case", "FN24"}, answer, number)) << "letter case counts";
  StoreCodeLookup({"CLC-case", "FN24"}, "upper", 2);
  ASSERT_TRUE(FindCodeLookup({"CLC-case", "fn24"}, answer, number));
  EXPECT_EQ(answer, "lower");

  // The escape keeps the keys apart: {"CLC-pct","A%B"} gives CLC-pct%A\%B, while
  // {"CLC-pct","A","B"} gives CLC-pct%A%B.
  StoreCodeLookup({"CLC-pct", "A%B"}, "one text", 1);
  EXPECT_FALSE(FindCodeLookup({"CLC-pct", "A", "B"}, answer, number));
  StoreCodeLookup({"CLC-pct", "A", "B"}, "two texts", 2);
  ASSERT_TRUE(FindCodeLookup({"CLC-pct", "A%B"}, answer, number));
  EXPECT_EQ(answer, "one text");
}

} // namespace
} // namespace fendrel::config
