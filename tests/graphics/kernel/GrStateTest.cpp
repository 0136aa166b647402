/*
 * Tests the state helpers. AllocateGraphicsState succeeds once, then refuses and keeps the
 * existing state. GrStoreText cuts a text to a limit without splitting a UTF-8 character. The file
 * also covers file-name splitting, SafeGetMem/SafeFreeMem, and date names filled from the text
 * provider.
 */
#include "graphics/kernel/GrState.h"
#include "core/DateNames.h"
#include "core/TextLookup.h"

#include <gtest/gtest.h>

using namespace fendrel;

TEST(GrState, AllocatedOnceAndTextsCutToTheirLength) {
  EXPECT_TRUE(graphics::AllocateGraphicsState());
  graphics::GrCurrentState()->applicationName = "kept";
  EXPECT_FALSE(graphics::AllocateGraphicsState());
  EXPECT_EQ(graphics::GrCurrentState()->applicationName, "kept");
  std::string field;
  graphics::GrStoreText(field, "configuratore-fendrel-lungo", 20);
  EXPECT_EQ(field, "configuratore-fendre");
  // The limit counts characters, not bytes. Nineteen 'a' plus two è is 21 characters, and the
  // result keeps 20 characters, one è, which is 21 bytes.
  graphics::GrStoreText(field, std::string(19, 'a') + "\u00E8\u00E8", 20);
  EXPECT_EQ(field, std::string(19, 'a') + "\u00E8");
}

TEST(GrState, SplitFileName) {
  // The directory keeps its final "\" or "/". The extension starts at the last dot and includes
  // it. With no separator the directory is empty, and with no dot the extension is empty.
  struct Case {
    const char *path, *dir, *name, *ext;
  } cases[] = {{"C:\\Prog\\Conf.exe", "C:\\Prog\\", "Conf", ".exe"},
               {"/usr/bin/fendrel-configurator", "/usr/bin/", "fendrel-configurator", ""},
               {"a.b.c", "", "a.b", ".c"}};
  for (const auto &c : cases) {
    std::string dir, name, ext;
    graphics::SplitFileName(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ext, c.ext);
  }
}

TEST(GrState, SafeMemory) {
  void *p = nullptr;
  EXPECT_TRUE(graphics::SafeGetMem(p, 64));
  EXPECT_NE(p, nullptr);
  graphics::SafeFreeMem(p);
  // SafeFreeMem resets the pointer, so a second free receives nullptr.
  EXPECT_EQ(p, nullptr);
  graphics::SafeFreeMem(p); // freeing nothing is fine
}

TEST(DateNames, FilledFromTheTextTableWithSundayFirst) {
  core::SetTextProvider([](int id) { return "t" + std::to_string(id); });
  core::LoadDateNames();
  // Text ids run 950 to 961 for short months, 962 to 973 for long months, 974 to 980 for short
  // days and 981 to 987 for long days.
  EXPECT_EQ(core::DateNames().shortMonth[0], "t950");
  EXPECT_EQ(core::DateNames().longMonth[11], "t973");
  EXPECT_EQ(core::DateNames().shortDay[0], "t974");
  EXPECT_EQ(core::DateNames().longDay[6], "t987");
  core::SetTextProvider(nullptr);
  core::LoadDateNames(); // no text table: the names stay empty and nothing fails
  EXPECT_EQ(core::DateNames().longDay[6], "");
}
