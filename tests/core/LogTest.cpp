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
