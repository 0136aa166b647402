#include "core/DescriptionText.h"

#include <gtest/gtest.h>

#include <string>

using namespace fendrel::core;

TEST(DescriptionText, CleansRichTextForPlainAndXml) {
  struct Case {
    std::string text, plain, xml;
  } cases[] = {
      {"a|b", "", ""},
      {"<p><strong>x</strong></p>", "", ""},
      {"<FONT color=red>x</FONT>", "", ""},
      {"Tom&Jerry", "Tom & Jerry", "Tom&amp;Jerry"},
      {"Tom & Jerry", "Tom & Jerry", "Tom&amp;Jerry"},
      {"a &amp; b", "a  &  b", "a &amp; b"},
      {"<P>Riga<BR>due</P>", "Riga due", "Riga due"},
      {"<ul><li>uno</li></ul>", "uno", "uno"},
      {"  ZLV<<Empty>>testo  ", "testo", "testo"},
      {"1 < 2 &gt; 0", "1 < 2 > 0", "1 &lt; 2 &gt; 0"},
      {"\"quoted\" it's", "\"quoted\" it's", "&quot;quoted&quot; it&apos;s"},
      {"a&nbsp;b&NBx", "a b x", "a b x"},
      {"<P align=JUSTIFY>città</P>", "città", "città"},
  };
  for (const Case &c : cases) {
    std::string plain = c.text;
    CleanDescriptionText(false, plain);
    EXPECT_EQ(plain, c.plain) << c.text;
    std::string xml = c.text;
    CleanDescriptionText(true, xml);
    EXPECT_EQ(xml, c.xml) << c.text;
  }
}

TEST(DescriptionText, BooleansAndBackslashes) {
  EXPECT_EQ(BoolToText(true), "1");
  EXPECT_EQ(BoolToText(false), "0");
  EXPECT_TRUE(TextToBool("1"));
  for (const char *text : {"0", "", " 1", "1 ", "true", "2"})
    EXPECT_FALSE(TextToBool(text)) << text;
  EXPECT_EQ(AddTrailingBackslash(""), "\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\x"), "C:\\x\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\x\\"), "C:\\x\\");
}

TEST(DescriptionText, MemoryFiguresAreTheAddressSpace) {
  EXPECT_GT(TotalMemory(), 0u);
  EXPECT_EQ(MaxMemoryBlock(), TotalMemory());
}
