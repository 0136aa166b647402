/*
 * Tests the word parsers. TakeWord and TakeField split a leading word, or a field ended by a
 * separator, off a line and leave the remainder in place. TakeDouble, TakeInteger, TakeSingle and
 * TakeByte each take one word and report whether it parsed. CheckNumbers holds the numeric tables
 * and runs twice: once under the default locale and once under a comma-decimal locale. That shows
 * the result never depends on the process locale, and that a word is consumed even when its parse
 * fails.
 */
#include "graphics/geometry/WordParsers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

using namespace fendrel::geometry;

namespace {

// A word, whether TakeDouble accepts it, and the value expected when it does; value is read only
// when ok is true.
struct RealCase {
  const char *word;
  bool ok;
  double value;
};

// Accepted forms include a sign, a missing digit on either side of the point and either case of
// exponent. Rejected ones include a comma decimal, trailing letters, the words inf and nan, hex,
// and "1e400", which overflows a double.
const RealCase RealCases[] = {
    {"1.5", true, 1.5},  {"+2", true, 2},    {"-3e2", true, -300}, {"2.5E-1", true, 0.25},
    {".5", true, 0.5},   {"5.", true, 5},    {"1e+3", true, 1000}, {"1,5", false, 0},
    {"", false, 0},      {"1.5x", false, 0}, {"inf", false, 0},    {"nan", false, 0},
    {"1e", false, 0},    {"+", false, 0},    {"--1", false, 0},    {"0x10", false, 0},
    {"1e400", false, 0}, {".", false, 0},    {"+-1", false, 0},    {"1.2.3", false, 0},
};

struct IntegerCase {
  const char *word;
  bool ok;
  std::int32_t value;
};

// Hex takes a "$", "x", "X" or "0x" prefix, with any sign before the prefix. "$FFFFFFFF" fits 32
// bits and reads as -1, while "$100000000" needs 33 bits and is refused. Decimal 2147483648 is one
// past INT32_MAX.
const IntegerCase IntegerCases[] = {
    {"$1F", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0x1F", true, 31},
    {"-$1F", true, -31},
    {"+7", true, 7},
    {"-7", true, -7},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"$FFFFFFFF", true, -1},
    {"$100000000", false, 0},
    {"1.0", false, 0},
    {"12a", false, 0},
    {"", false, 0},
    {"--1", false, 0},
    {"+-1", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"$-1", false, 0},
    {"1,5", false, 0},
    {"007", true, 7},
};

// Kept out of the TEST bodies so the locale test can repeat exactly the same checks.
void CheckNumbers() {
  for (const auto &c : RealCases) {
    // Blanks around the word and a following word check that leading blanks are skipped and only
    // one word is taken.
    std::string line = std::string("  ") + c.word + "  rest";
    double v = -1;
    EXPECT_EQ(TakeDouble(line, v), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.word;
    }
    // After TakeDouble the next word must be "rest", whether the parse succeeded or not. With the
    // empty word the line is "    rest", so TakeDouble itself takes and rejects "rest", and
    // nothing is left.
    std::string next;
    TakeWord(next, line, false);
    EXPECT_EQ(next, std::string(*c.word ? "rest" : "")) << "the word is consumed: " << c.word;
  }
  for (const auto &c : IntegerCases) {
    std::string line = c.word;
    std::int32_t v = -1;
    EXPECT_EQ(TakeInteger(line, v), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.word;
    }
    // Each integer word stands alone, so any call, failed or not, must empty the line.
    EXPECT_EQ(line, "");
  }
  // 1e39 is beyond the float maximum of about 3.4e38. It is refused but still consumed, so the
  // third call reads -2.5.
  std::string line = "0.1 1e39 -2.5";
  float f = 0;
  EXPECT_TRUE(TakeSingle(line, f));
  EXPECT_EQ(f, 0.1f);
  EXPECT_FALSE(TakeSingle(line, f)); // beyond the range of a Single
  EXPECT_TRUE(TakeSingle(line, f));
  EXPECT_EQ(f, -2.5f);
}

} // namespace

// The word and the blanks before it are removed, while the blanks after it stay: "  ab  cd "
// leaves "  cd". With upper true only ASCII letters change, so the UTF-8 è passes through.
TEST(WordParsers, TakeWordLeavesTheBlankBeforeTheRest) {
  std::string line = "  ab  cd ", word;
  TakeWord(word, line, false);
  EXPECT_EQ(word, "ab");
  EXPECT_EQ(line, "  cd");
  TakeWord(word, line, false);
  EXPECT_EQ(word, "cd");
  EXPECT_EQ(line, "");
  TakeWord(word, line, false);
  EXPECT_EQ(word, "");
  line = "symbol Name\u00E8";
  TakeWord(word, line, true);
  EXPECT_EQ(word, "SYMBOL");
  TakeWord(word, line, true);
  EXPECT_EQ(word, "NAME\u00E8"); // only a..z change
}

// The field comes back trimmed, and the separator plus the blanks after it are dropped from the
// rest. A missing separator makes the whole trimmed line the field. An empty or blank separator
// splits on a word instead. field starts as "old" to show it is overwritten even with "".
TEST(WordParsers, TakeField) {
  struct Case {
    const char *line;
    const char *sep;
    bool upper;
    const char *field;
    const char *rest;
  } cases[] = {
      {";abc;d", ";", false, "", "abc;d"},
      {" ab ; cd ;e", ";", true, "AB", "cd ;e"},
      {"  whole line ", ";", false, "whole line", ""},
      {"", ";", false, "", ""},
      {"  one  two ", "", false, "one", "two"},
      {"  one  two ", " ", false, "one", "two"},
      {"a=>b", "=>", false, "a", "b"},
  };
  for (const auto &c : cases) {
    std::string line = c.line, field = "old";
    TakeField(field, line, c.sep, c.upper);
    EXPECT_EQ(field, c.field) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(WordParsers, Numbers) { CheckNumbers(); }

// The low eight bits are kept: 300 = 256 + 44 gives 44, -1 gives 255, and $1FF = 511 gives 255.
// "256.0" is no integer, so it fails, but it is still consumed and the line ends empty.
TEST(WordParsers, ByteKeepsTheLowEightBits) {
  std::string line = "300 -1 $1FF 256.0";
  std::uint8_t b = 0;
  EXPECT_TRUE(TakeByte(line, b));
  EXPECT_EQ(b, 44);
  EXPECT_TRUE(TakeByte(line, b));
  EXPECT_EQ(b, 255);
  EXPECT_TRUE(TakeByte(line, b));
  EXPECT_EQ(b, 255);
  EXPECT_FALSE(TakeByte(line, b));
  EXPECT_EQ(line, "");
}

// The parsers never follow the process locale: under a comma-decimal locale "." still is the
// decimal separator and "1,5" still is no number.
TEST(WordParsers, NumbersIgnoreACommaDecimalLocale) {
  const char *set = std::setlocale(LC_ALL, "it_IT.UTF-8");
  // setlocale gives null when the locale is absent; asserting keeps the test from passing without
  // having switched locale.
  ASSERT_NE(set, nullptr) << "the it_IT.UTF-8 locale must be installed (scripts/setup generates it)";
  // Confirms the comma really is the decimal point, otherwise the rerun would prove nothing.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  CheckNumbers();
  // Restores the C locale so later tests in the same process run unchanged.
  std::setlocale(LC_ALL, "C");
}
