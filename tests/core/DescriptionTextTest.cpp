/*
 * Checks the text helpers used for descriptions. CleanDescriptionText turns rich-text markup into
 * plain text or XML-escaped text. ReplaceAllNoCase replaces text regardless of letter case,
 * including accented letters. The file also covers the "1"/"0" boolean conversion and adding a
 * trailing backslash. The memory figures must equal the process's address-space limit (RLIMIT_AS),
 * which each check sets in a forked child so that the test process keeps its own limit.
 */
#include "core/DescriptionText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fendrel::core;

// Each input is cleaned twice from a fresh copy, once for plain text and once for XML, because
// CleanDescriptionText rewrites its argument in place. The first three cases expect an empty
// result in both modes. An ampersand in plain mode gets a blank on each side, so "a &amp; b" ends
// up with double blanks.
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

TEST(DescriptionText, ReplacementsIgnoreCaseAroundLettersOfEveryKind) {
  struct Case {
    std::string text, from, to, result;
  } cases[] = {
      {"perch\u00E8 <br> \u00C8<BR>", "<br>", "_", "perch\u00E8 _ \u00C8_"},
      {"\u00E8A\u00C8a", "\u00E8a", "x", "xx"},
      {"zlvZLV\u00E8zLv", "ZLV", "", "\u00E8"},
      {"a&amp;\u00E0&AMP;", "&amp;", "&", "a&\u00E0&"},
      {"abc", "abcd", "x", "abc"},
  };
  for (Case &c : cases) {
    ReplaceAllNoCase(c.text, c.from, c.to);
    EXPECT_EQ(c.text, c.result) << c.from;
  }
}

TEST(DescriptionText, BooleansAndBackslashes) {
  EXPECT_EQ(BoolToText(true), "1");
  EXPECT_EQ(BoolToText(false), "0");
  EXPECT_TRUE(TextToBool("1"));
  // Only the exact text "1" counts as true. Blanks around it, "true" and other digits all read as
  // false.
  for (const char *text : {"0", "", " 1", "1 ", "true", "2"})
    EXPECT_FALSE(TextToBool(text)) << text;
  // An empty path gets a lone backslash, and a path that already ends in one is returned
  // unchanged.
  EXPECT_EQ(AddTrailingBackslash(""), "\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\x"), "C:\\x\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\x\\"), "C:\\x\\");
}

namespace {

// Runs the two memory figures in a child process whose address space is limited to `limit`
// bytes; the child's exit code says which figure disagreed (0: both equal the limit).
int FiguresUnderAddressSpaceLimit(rlim_t limit) {
  // The limit is set only in the child, so the test process keeps its own. The child ends with
  // _exit, so it does not run the test framework's exit handlers a second time.
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    rlimit own{};
    if (::getrlimit(RLIMIT_AS, &own) != 0) ::_exit(10);
    // Only the soft limit changes. The hard limit stays as it is, which is why the caller skips
    // any limit above it.
    own.rlim_cur = limit;
    if (::setrlimit(RLIMIT_AS, &own) != 0) ::_exit(11);
    if (TotalMemory() != limit) ::_exit(12);
    if (MaxMemoryBlock() != limit) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  // -1 covers a failed fork, a wait that fails, or a child that did not exit normally. Any of
  // these fails the comparison with 0.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

} // namespace

TEST(DescriptionText, MemoryFiguresAreTheAddressSpace) {
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &own), 0);
  for (rlim_t gib : {1, 3, 6}) {
    const rlim_t limit = gib * (rlim_t{1} << 30) + 4096; // not a round figure a guess could hit
    // A soft limit cannot be raised above the hard limit, so such sizes are skipped rather than
    // reported as failures.
    if (own.rlim_max != RLIM_INFINITY && own.rlim_max < limit) continue;
    SCOPED_TRACE(limit);
    EXPECT_EQ(FiguresUnderAddressSpaceLimit(limit), 0)
        << "10/11: limit not set, 12: TotalMemory, 13: MaxMemoryBlock";
  }
  // This process's own limit, when one is set below the address space, is the figure too.
  if (own.rlim_cur != RLIM_INFINITY && own.rlim_cur < (rlim_t{1} << 40)) {
    EXPECT_EQ(TotalMemory(), own.rlim_cur);
    EXPECT_EQ(MaxMemoryBlock(), own.rlim_cur);
  } else {
    EXPECT_GT(TotalMemory(), std::uint64_t{1} << 40); // no limit: the whole address space
    EXPECT_GT(MaxMemoryBlock(), std::uint64_t{1} << 40);
  }
}
