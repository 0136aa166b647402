#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <gtest/gtest.h>

using namespace fendrel::platform;

TEST(TextCodec, Cp1252RoundTripAndReplacement) {
  EXPECT_EQ(Cp1252ToUtf8("\x80\xE8"), "\u20AC\u00E8");
  EXPECT_EQ(Utf8ToCp1252("\u20AC\u00E8"), "\x80\xE8");
  EXPECT_EQ(Utf8ToCp1252("a\u4E2Db"), "a?b"); // outside the code page
}

TEST(TextCodec, DecodeTextBytesHonoursBomThenUtf8ThenCp1252) {
  EXPECT_EQ(DecodeTextBytes("\xEF\xBB\xBF" "caff\xC3\xA8"), "caff\u00E8");
  EXPECT_EQ(DecodeTextBytes(std::string("\xFF\xFE" "a\0\xE8\0", 6)), "a\u00E8");
  EXPECT_EQ(DecodeTextBytes("caff\xC3\xA8"), "caff\u00E8");
  EXPECT_EQ(DecodeTextBytes("caff\xE8"), "caff\u00E8"); // not valid UTF-8: Windows-1252
  // A Windows-1252 line leaves the UTF-8 lines around it alone, with or without a mark.
  EXPECT_EQ(DecodeTextBytes("caff\xC3\xA8\nperch\xE9\r\nn\xC3\xA9"), "caff\u00E8\nperch\u00E9\r\nn\u00E9");
  EXPECT_EQ(DecodeTextBytes("\xEF\xBB\xBF" "a\xE8\nb\xC3\xA8"), "a\u00E8\nb\u00E8");
}

TEST(TextCodec, CharacterCountsNeverSplitCharacters) {
  EXPECT_EQ(Utf8Length("\u00E8\u00E9x"), 3u);
  EXPECT_EQ(Utf8Left("\u00E8\u00E9x", 2), "\u00E8\u00E9");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
}

TEST(TextCodec, CaseMapping) {
  EXPECT_EQ(Utf8Upper("perch\u00E9 \u0161"), "PERCH\u00C9 \u0160");
  EXPECT_TRUE(EqualsNoCase("Descrizione", "DESCRIZIONE"));
  EXPECT_TRUE(EqualsNoCase("\u00E8a", "\u00C8A"));
  EXPECT_FALSE(EqualsNoCase("abc", "abd"));
  // Compared character by character, the answer is the one of the upper-case texts, also for
  // lengths that differ in bytes only, bytes that are no UTF-8 and Windows-1252 letters.
  const char *const texts[] = {"",         "a",        "A",       "\u00E8",       "\u00C8",
                               "\u00E8a",  "\u00C8A",  "\u00E8b", "\xE8",         "\xC8",
                               "\xE8\x61", "\u0161x",  "\u0160X", "\x9Ax",        "\x8AX",
                               "ab\u00E8", "AB\u00C8", "ab",      "\u03B1\u03B2", "\u0391\u0392",
                               "\xC3",     "\xC3\x28", "\u00FF",  "\u0178"};
  for (const char *a : texts)
    for (const char *b : texts)
      EXPECT_EQ(EqualsNoCase(a, b), Utf8Upper(a) == Utf8Upper(b)) << "[" << a << "] [" << b << "]";
}

// The export's code comparisons upper-case with AsciiUpper: only a-z change, whatever the
// process locale, so a UTF-8 character is never cut into a byte of another one.
TEST(TextCodec, AsciiUpperChangesOnlyAsciiLetters) {
  const struct {
    const char *text, *upper;
  } cases[] = {{"", ""},
               {"dummy", "DUMMY"},
               {"Default 12_x", "DEFAULT 12_X"},
               {"perch\u00E9", "PERCH\u00E9"},
               {"\xE8z", "\xE8Z"},
               {"i\u0131", "I\u0131"}};
  for (const auto &c : cases)
    EXPECT_EQ(AsciiUpper(c.text), c.upper) << c.text;
}

// The one trim of the program's texts and the rule language's reader: every byte up to U+0020
// goes at both ends, UTF-8 characters and inner blanks stay.
TEST(TextCodec, TrimViewTakesBlanksAndControlsAtBothEnds) {
  const struct {
    const char *text, *trimmed;
  } cases[] = {{"", ""},           {" \t\r\n", ""},  {"  a b  ", "a b"}, {"\x01x\x1F", "x"},
               {"\u00A0x\u00A0", "\u00A0x\u00A0"}, {"\xE8 ", "\xE8"}};
  for (const auto &c : cases)
    EXPECT_EQ(TrimView(c.text), c.trimmed) << c.text;
}

// The trims of the format readers take off only their format's blanks: a line keeps a carriage
// return at its start and loses the one of its Windows line end; a form feed is a blank only to
// the DXF reader; other controls and UTF-8 characters stay.
TEST(TextCodec, TrimViewTakesTheFormatsBlanks) {
  const struct {
    std::string_view text, blanks, lines, lineBreaks, cSpaces;
  } cases[] = {
      {"", "", "", "", ""},
      {" \t \t", "", "", "", ""},
      {" a b\t", "a b", "a b", "a b", "a b"},
      {"\ra=1 \r", "\ra=1 \r", "\ra=1", "a=1", "a=1"},
      {"x\r\n", "x\r\n", "x\r\n", "x", "x"},
      {"\fx\v", "\fx\v", "\fx\v", "\fx\v", "x"},
      {"\x01x\x1F", "\x01x\x1F", "\x01x\x1F", "\x01x\x1F", "\x01x\x1F"},
      {"\u00A0\xE8 ", "\u00A0\xE8", "\u00A0\xE8", "\u00A0\xE8", "\u00A0\xE8"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TrimView(c.text, kBlanks), c.blanks) << c.text;
    EXPECT_EQ(TrimLineView(c.text), c.lines) << c.text;
    EXPECT_EQ(TrimView(c.text, kLineBreaks), c.lineBreaks) << c.text;
    EXPECT_EQ(TrimView(c.text, kCSpaces), c.cSpaces) << c.text;
  }
}
