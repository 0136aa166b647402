/*
 * Checks the text helpers on blanks, control characters and UTF-8: trimming, cutting a leading
 * word or token off a string in place, and XML escaping.
 */
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace fendrel::core;

TEST(TextHelpers, TrimRemovesBlanksAndControlCharactersOnly) {
  EXPECT_EQ(TrimText(" \t\r\n ab c\x01 "), "ab c");
  EXPECT_EQ(TrimText("  "), "");
  EXPECT_EQ(TrimText("\u00E0 "), "\u00E0");
}

// Leading blanks are skipped, and the rest keeps the blank after the word but loses trailing ones,
// so "  ab  cd " leaves "  cd".
TEST(TextHelpers, CutFirstWordKeepsTheBlankBeforeTheRest) {
  struct Case {
    std::string text, word, rest;
  } cases[] = {
      {"  ab  cd ", "ab", "  cd"},
      {"  cd", "cd", ""},
      {"", "", ""},
      {" \t ", "", ""},
      {"one", "one", ""},
      {"\u00E8 due", "\u00E8", " due"},
  };
  for (auto &c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CutFirstWord(text), c.word) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// The rest, blank included, is cut to 10000 characters: one blank plus 9999 two-byte characters,
// which is 19999 bytes.
TEST(TextHelpers, CutFirstWordCutsTheRestToTenThousandCharacters) {
  std::string rest;
  for (int i = 0; i < 10005; ++i)
    rest += "\u00E9"; // two bytes each: the limit counts characters
  std::string text = "w " + rest;
  EXPECT_EQ(CutFirstWord(text), "w");
  EXPECT_EQ(text, " " + rest.substr(0, 2 * 9999));
}

// With ";" the token keeps its blanks. With a blank or empty separator, or none given, the blanks
// around it are dropped. A leading separator gives a single-blank token, and the old token is
// overwritten in every case.
TEST(TextHelpers, CutFirstToken) {
  struct Case {
    std::string text, sep, token, rest;
  } cases[] = {
      {";abc;d", ";", " ", "abc;d"},
      {"ab;cd", ";", "ab", "cd"},
      {" ab ;cd", ";", " ab ", "cd"},
      {"abc", ";", "abc", ""},
      {"", ";", "", ""},
      {"  ab cd  ", " ", "ab", "cd"},
      {"  ab cd  ", "", "ab", "cd"},
      {"a::b::c", "::", "a", "b::c"},
  };
  for (auto &c : cases) {
    std::string text = c.text, token = "old";
    CutFirstToken(token, text, c.sep);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  std::string text = " x y", token;
  CutFirstToken(token, text);
  EXPECT_EQ(token, "x");
  EXPECT_EQ(text, "y");
}

TEST(TextHelpers, XmlEscapedWritesTheFiveSpecialCharactersAsEntities) {
  EXPECT_EQ(XmlEscaped("a & b < c > d \"e\" 'f'"), "a &amp; b &lt; c &gt; d &quot;e&quot; &apos;f&apos;");
  EXPECT_EQ(XmlEscaped("Zelvoro \xC3\xA8"), "Zelvoro \xC3\xA8"); // UTF-8 passes unchanged
  EXPECT_EQ(XmlEscaped("&amp;"), "&amp;amp;");                  // escaped once more, never skipped
}
