#include "core/Log.h"
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace fendrel::core;

TEST(Log, SinkWritesLinesAsGivenAndSurvivesAClosedFile) {
  fendrel::test::TempDir dir;
  TLogFile& file = LogFile();
  ASSERT_TRUE(file.Create(dir / "Conf.LOG"));
  LogLine("Opening log file x");
  LogLine("");
  LogLine("perch\u00E9");
  std::string text;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(dir / "Conf.LOG", text));
  EXPECT_EQ(text, "Opening log file x\n\nperch\u00E9\n");
  file.Close();
  LogLine("lost, but no error"); // a closed log never reaches the caller
}

// A text from outside (a luminaire code read from a configuration file, a catalogue name) that
// holds a line end or another control character stays in its own entry: the file gets one line
// per entry, with the character visible; a text without one keeps its words.
TEST(Log, AControlCharacterInATextCannotStartALineOfItsOwn) {
  fendrel::test::TempDir dir;
  ASSERT_TRUE(LogFile().Create(dir / "Conf.LOG"));
  const struct {
    std::string given, written;
  } cases[] = {
      {"was saved for \"X\nY\", not for FEN24", "was saved for \"X\\nY\", not for FEN24"},
      {"a\r\nb", "a\\r\\nb"},
      {"tab\there", "tab\\x09here"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"Picture .\\img\\FN24.jpg: perch\u00E9 \u00B0", "Picture .\\img\\FN24.jpg: perch\u00E9 \u00B0"},
  };
  std::string expected;
  for (const auto &c : cases) {
    LogLine(c.given);
    expected += c.written + "\n";
  }
  // Written to the file without the hook, as the drawing compiler writes its lines.
  ASSERT_TRUE(LogFile().WriteLine("In corso lettura A\nB"));
  expected += "In corso lettura A\\nB\n";
  LogFile().Close();
  std::string text;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(dir / "Conf.LOG", text));
  EXPECT_EQ(text, expected);
}

TEST(Log, CaptureReplacesTheHookAndRestoresIt) {
  {
    ScopedLogCapture capture;
    LogLine("one");
    EXPECT_TRUE(capture.Contains("one"));
  }
  ScopedLogCapture outer;
  LogLine("two");
  EXPECT_EQ(outer.Lines().size(), 1u);
}
