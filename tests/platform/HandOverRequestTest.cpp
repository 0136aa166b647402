// The second start's request line: every path comes back as it went, and the reader refuses
// what no second start writes.
#include "platform/HandOverRequest.h"

#include <gtest/gtest.h>

using namespace fendrel::platform;

TEST(HandOverRequest, EveryPathComesBackAsItWent) {
  // The paths hold blanks, a percent sign, control bytes, bytes above ASCII, and 4096 bytes in
  // all.
  const std::string paths[] = {
      "/home/anna/Office.zvu", "/home/anna/my lamp (copy) 100%.zvl", "/x/L\xC3\xA4mpe\n\r\t.zvu",
      "/x/\x01\x7F\xFF%41",    "/" + std::string(4095, 'a'),
  };
  for (const std::string &path : paths) {
    const std::string line = EncodeHandOverRequest(path);
    ASSERT_EQ(line.back(), '\n');
    // One line whatever the path holds.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << path;
    // Even the 4096-byte path stays under the request limit.
    EXPECT_LT(line.size(), kHandOverRequestLimit);
    // The decoder takes the line without its newline.
    const auto request = DecodeHandOverRequest(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(request) << path;
    EXPECT_EQ(request->file, path);
  }
  // An empty path encodes as a bare "activate", which decodes back to an empty file.
  EXPECT_EQ(EncodeHandOverRequest(""), "activate\n");
  const auto activate = DecodeHandOverRequest("activate");
  ASSERT_TRUE(activate);
  EXPECT_TRUE(activate->file.empty());
}

// The desktop's start notice travels with the request, whatever bytes it holds; one too long
// to be taken is left out, and the request still goes.
TEST(HandOverRequest, TheStartNoticeComesBackAsItWent) {
  // The cases set either field, both, or neither; the last holds quotes, backslashes, a percent
  // sign and bytes above ASCII, all of which must come back unchanged.
  const TStartupNotice notices[] = {
      {"", ""},
      {"kde-launcher;1702;host_TIME123456", ""},
      {"", "wayland token/+=="},
      {"id with \"quotes\" and \\ blanks%", "t\xC3\xA4"},
  };
  // Each notice is tried both with an empty path and with a real one.
  for (const std::string file : {"", "/home/anna/Office.zvu"})
    for (const TStartupNotice &notice : notices) {
      const std::string line = EncodeHandOverRequest(file, notice);
      EXPECT_EQ(line.find('\n'), line.size() - 1);
      const auto request = DecodeHandOverRequest(std::string_view(line).substr(0, line.size() - 1));
      ASSERT_TRUE(request) << line;
      EXPECT_EQ(request->file, file);
      EXPECT_EQ(request->notice, notice) << line;
    }
  // The first field is one byte over kStartupNoticeLimit; it is dropped while the second field and
  // the request itself still decode.
  const std::string line = EncodeHandOverRequest("/x.zvu", {std::string(kStartupNoticeLimit + 1, 'a'), "t"});
  const auto request = DecodeHandOverRequest(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->notice, (TStartupNotice{"", "t"}));
}

// The reader accepts only the exact shape the encoder writes: single blanks, escapes of two hex
// digits, no escaped NUL, blanks and high bytes only in escaped form, a path that is absolute
// before and after unescaping, known fields each given at most once and non-empty, and lengths
// within both limits.
TEST(HandOverRequest, WhatNoSecondStartWritesIsRefused) {
  const struct {
    const char *what;
    std::string line;
  } cases[] = {
      {"empty", ""},
      {"unknown word", "close"},
      {"activate with more", "activate now"},
      {"open without a path", "open "},
      {"relative path", "open Office.zvu"},
      {"escaped relative path", "open %2E%2E/x.zvu"},
      {"cut escape", "open /x%4"},
      {"escape without digits", "open /x%zz"},
      {"escaped NUL", "open /x%00.zvu"},
      {"raw blank", "open /x y.zvu"},
      {"raw byte above ASCII", "open /x\xC3\xA4.zvu"},
      {"too long", "open /" + std::string(kHandOverRequestLimit, 'a')},
      {"unknown field", "open /x.zvu colour=red"},
      {"field without a blank", "activatestartup-id=a"},
      {"empty notice", "activate startup-id="},
      {"notice twice", "activate startup-id=a startup-id=b"},
      {"notice with a raw blank", "open /x.zvu startup-id=a b"},
      {"notice too long", "activate activation-token=" + std::string(kStartupNoticeLimit + 1, 'a')},
      {"two blanks", "open /x.zvu  startup-id=a"},
  };
  for (const auto &c : cases)
    EXPECT_FALSE(DecodeHandOverRequest(c.line)) << c.what;
}
