#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace fendrel::platform {
namespace {

TEST(Prompt, DefaultExtensionIsAddedOnlyToANameWithout) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/tmp/conf", ".zvu", "/tmp/conf.zvu"},     // no extension: the default one, whatever the filter
      {"/tmp/conf", "zvu", "/tmp/conf.zvu"},      // given without its dot
      {"/tmp/conf.zvl", ".zvu", "/tmp/conf.zvl"}, // an extension of its own stays
      {"/tmp/a.b/conf", ".zvu", "/tmp/a.b/conf.zvu"}, // a dot in a folder is not an extension
      {"/tmp/conf", "", "/tmp/conf"},
      {"", ".zvu", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.name, c.ext), c.expected) << c.name << " " << c.ext;
}

TEST(Prompt, ScriptedDialogsRecordWhatTheyWereAskedAndAnswerInOrder) {
  ScriptedPrompt prompt;
  prompt.paths = {std::string("/tmp/conf"), std::nullopt, std::string("/tmp/sheets")};
  EXPECT_EQ(prompt.SaveFileName("Configuration (*.zvl)|*.zvl", ".zvu", "FN24"), "/tmp/conf.zvu");
  EXPECT_FALSE(prompt.OpenFileName("Configuration (*.zvl)|*.zvl", ".zvu").has_value());
  EXPECT_EQ(prompt.FolderName("Select a directory"), "/tmp/sheets");
  EXPECT_FALSE(prompt.FolderName("Select a directory").has_value()); // empty queue: cancelled
  ASSERT_EQ(prompt.shown.size(), 4u);
  EXPECT_EQ(prompt.shown[0].kind, "save");
  EXPECT_EQ(prompt.shown[0].text, "Configuration (*.zvl)|*.zvl");
  EXPECT_EQ(prompt.shown[0].caption, ".zvu");
  EXPECT_EQ(prompt.shown[0].proposed, "FN24");
  EXPECT_EQ(prompt.shown[1].kind, "open");
  EXPECT_EQ(prompt.shown[2].kind, "folder");
  EXPECT_EQ(prompt.shown[2].text, "Select a directory");
}

// Without a scripted answer a box answers as Enter would: its default button.
TEST(Prompt, AnUnscriptedBoxAnswersWithItsDefaultButton) {
  ScriptedPrompt prompt;
  const struct {
    PromptButtons buttons;
    PromptResult answer;
  } cases[] = {{PromptButtons::Ok, PromptResult::Ok},
               {PromptButtons::YesNo, PromptResult::Yes},
               {PromptButtons::YesNoCancel, PromptResult::Yes},
               {PromptButtons::YesNoDefaultNo, PromptResult::No}};
  for (const auto &c : cases)
    EXPECT_EQ(prompt.MessageBox("?", "", c.buttons, PromptIcon::Question), c.answer)
        << static_cast<int>(c.buttons);
  prompt.answers = {PromptResult::Yes};
  EXPECT_EQ(prompt.MessageBox("?", "", PromptButtons::YesNoDefaultNo, PromptIcon::Question),
            PromptResult::Yes);
}

} // namespace
} // namespace fendrel::platform
