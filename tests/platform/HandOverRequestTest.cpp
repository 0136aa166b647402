// The second start's request line: every path comes back as it went, and the reader refuses
// what no second start writes.
#include "platform/HandOverRequest.h"

#include <gtest/gtest.h>

using namespace fendrel::platform;

TEST(HandOverRequest, EveryPathComesBackAsItWent) {
  const std::string paths[] = {
      "/home/anna/Office.zvu", "/home/anna/my lamp (copy) 100%.zvl", "/x/L\xC3\xA4mpe\n\r\t.zvu",
      "/x/\x01\x7F\xFF%41",    "/" + std::string(4095, 'a'),
  };
  for (const std::string &path : paths) {
    const std::string line = EncodeHandOverRequest(path);
    ASSERT_EQ(line.back(), '\n');
    // One line whatever the path holds.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << path;
    EXPECT_LT(line.size(), kHandOverRequestLimit);
    const auto request = DecodeHandOverRequest(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(request) << path;
    EXPECT_EQ(request->file, path);
  }
  EXPECT_EQ(EncodeHandOverRequest(""), "activate\n");
  const auto activate = DecodeHandOverRequest("activate");
  ASSERT_TRUE(activate);
  EXPECT_TRUE(activate->file.empty());
}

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
  };
  for (const auto &c : cases)
    EXPECT_FALSE(DecodeHandOverRequest(c.line)) << c.what;
}
