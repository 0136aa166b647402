// The EULUMDAT check LoadFile makes: header counts against the angles and values that follow.
#include "platform/dialux/EulumdatCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fendrel::platform::dialux;

namespace {

// An EULUMDAT text: header counts as given, the angles and values lines as asked.
std::string Ldt(const std::string &symmetry, const std::string &planes, const std::string &gamma,
                const std::string &lampSets, int angleLines, int valueLines, const char *eol = "\r\n") {
  std::vector<std::string> lines = {"Company", "1", symmetry, planes, "15",    gamma,
                                    "5",       "r", "n",      "no",   "f.LDT", "d"};
  for (int i = 13; i <= 25; ++i)
    lines.push_back("10");
  lines.push_back(lampSets);
  // atoi reads both "0" and "x" as 0, so those cases write no lamp block. At most five blocks of
  // six lines are written, whatever the count says.
  const int sets = std::atoi(lampSets.c_str());
  for (int s = 0; s < sets && s < 5; ++s)
    for (const char *l : {"1", "LED", "1000", "4000", "85", "10"})
      lines.push_back(l);
  // Ten lines come ahead of the angle and value lines. The lines alternate between "7,25" and
  // "12.5", so the check sees a comma decimal as well as a point decimal.
  for (int i = 0; i < 10 + angleLines + valueLines; ++i)
    lines.push_back(i % 2 ? "12.5" : "7,25");
  std::string text;
  for (const auto &l : lines)
    text += l + eol;
  return text;
}

// Worked with 24 C-planes of 181 gamma angles each. Symmetry 0 keeps every plane. Symmetry 1 keeps
// one plane. Symmetries 2 and 3 keep 24/2+1 = 13 planes, and symmetry 4 keeps 24/4+1 = 7. Any
// other symmetry gives -1.
TEST(EulumdatCheckTest, ValueCountsBySymmetry) {
  EXPECT_EQ(EulumdatValueCount(0, 24, 181), 24 * 181);
  EXPECT_EQ(EulumdatValueCount(1, 24, 181), 181);
  EXPECT_EQ(EulumdatValueCount(2, 24, 181), 13 * 181);
  EXPECT_EQ(EulumdatValueCount(3, 24, 181), 13 * 181);
  EXPECT_EQ(EulumdatValueCount(4, 24, 181), 7 * 181);
  EXPECT_EQ(EulumdatValueCount(5, 24, 181), -1);
}

TEST(EulumdatCheckTest, HeaderAgainstTheFile) {
  // Each case takes 4 planes and 3 gamma angles, so 7 angle lines. The value count follows the
  // symmetry: 12 for symmetry 0, 3 for 1, 3·3 = 9 for 2 and 2·3 = 6 for 4. Trailing blank lines
  // and "4.0" are accepted, while "4.5" and an overflowing count are refused.
  struct Case {
    std::string text;
    bool ok;
    const char *message;
  } cases[] = {
      {Ldt("0", "4", "3", "1", 7, 12), true, ""},
      {Ldt("1", "4", "3", "1", 7, 3), true, ""},
      {Ldt("4", "4", "3", "2", 7, 6), true, ""},
      {Ldt("2", "4.0", "3", "1", 7, 9, "\n"), true, ""},
      {Ldt("0", "4", "3", "1", 7, 12) + "\r\n\r\n", true, ""},
      {Ldt("0", "4", "3", "1", 7, 11), false, "announces 12 intensity values, the file holds 11"},
      {Ldt("0", "4", "3", "1", 7, 13), false, "announces 12 intensity values, the file holds 13"},
      {Ldt("0", "4", "3", "1", 5, 0), false, "ends at line"},
      {Ldt("5", "4", "3", "1", 7, 12), false, "line 3: the symmetry"},
      {Ldt("-1", "4", "3", "1", 7, 12), false, "line 3: the symmetry"},
      {Ldt("0", "0", "3", "1", 3, 0), false, "line 4: the number of C-planes"},
      {Ldt("0", "99999999999999999999", "3", "1", 7, 12), false, "line 4"},
      {Ldt("0", "4.5", "3", "1", 7, 12), false, "line 4"},
      {Ldt("0", "4", "nan", "1", 7, 12), false, "line 6"},
      {Ldt("0", "4", "3", "0", 7, 12), false, "line 26"},
      {Ldt("0", "4", "3", "x", 7, 12), false, "line 26"},
      {"Company\r\n1\r\n0\r\n", false, "the header has 3 of its 26 lines"},
      {"", false, "the header has 0"},
  };
  for (const Case &c : cases) {
    std::string message;
    EXPECT_EQ(CheckEulumdat(c.text, message), c.ok) << c.message << " / " << message;
    // Accepted cases expect the message "". find("") always returns 0, so this check passes for
    // them whatever the message holds.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.message << " / " << message;
  }
  std::string text = Ldt("0", "4", "3", "1", 7, 12), message;
  // Only the last value line is turned into a non-number. The counts still agree, so the failure
  // can come only from reading the number.
  text.replace(text.rfind("12.5"), 4, "12.5x");
  EXPECT_FALSE(CheckEulumdat(text, message));
  EXPECT_NE(message.find("is not a number"), std::string::npos) << message;
}

} // namespace
