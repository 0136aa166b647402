// The dialog built-ins against a scripted prompt.
#include "BuiltinCases.h"

#include "platform/Prompt.h"

namespace fendrel::lisp::test {
namespace {

using platform::PromptButtons;
using platform::PromptResult;

// Records the initial text each input box was opened with.
class RecordingPrompt : public platform::ScriptedPrompt {
public:
  // Records the text the box opens with before the scripted base answers, since the base may
  // overwrite value with the next scripted input.
  bool InputBox(const std::string &caption, const std::string &prompt, std::string &value) override {
    initialTexts.push_back(value);
    return ScriptedPrompt::InputBox(caption, prompt, value);
  }
  std::vector<std::string> initialTexts;
};

// prompt is declared before scoped because scoped is built from it. Members are destroyed in
// reverse order, so scoped ends before prompt.
class DialogsTest : public CaseTableFixture {
protected:
  RecordingPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(DialogsTest, ShowMessage) {
  EXPECT_EQ(core.EvalString(R"((showmessage (strcat "a" 1)))"), NilCell());
  // With no argument, showmessage still answers nil but opens no dialog, so only the first call is
  // recorded.
  EXPECT_EQ(core.EvalString("(showmessage)"), NilCell());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].kind, "message");
  EXPECT_EQ(prompt.shown[0].text, "a1");
}

TEST_F(DialogsTest, MessageBoxStylesAndAnswers) {
  struct TCase {
    const char *text;
    PromptResult answer;
    const char *expected;
    PromptButtons buttons;
  };
  const std::vector<TCase> cases = {
      {R"((messagebox "Go on?" "Rules" 0))", PromptResult::Ok, "1", PromptButtons::Ok},
      {R"((messagebox "Go on?" "Rules" 1))", PromptResult::Cancel, "2", PromptButtons::OkCancel},
      {R"((messagebox "Go on?" "Rules" 2))", PromptResult::Ignore, "5", PromptButtons::AbortRetryIgnore},
      {R"((messagebox "Go on?" "Rules" 35))", PromptResult::Cancel, "2", PromptButtons::YesNoCancel},
      {R"((messagebox "Go on?" "Rules" 36))", PromptResult::No, "7", PromptButtons::YesNo},
      {R"((messagebox "Go on?" "Rules" 53))", PromptResult::Retry, "4", PromptButtons::RetryCancel},
  };
  for (const TCase &c : cases) {
    prompt.shown.clear();
    // Each case gets one scripted answer, and the answer's number is the expected result; for
    // example, Cancel gives 2 and No gives 7.
    prompt.answers = {c.answer};
    Check({{c.text, c.expected}});
    ASSERT_EQ(prompt.shown.size(), 1u) << c.text;
    EXPECT_EQ(prompt.shown[0].kind, "messagebox");
    EXPECT_EQ(prompt.shown[0].text, "Go on?");
    EXPECT_EQ(prompt.shown[0].caption, "Rules");
    EXPECT_EQ(prompt.shown[0].buttons, c.buttons) << c.text;
  }
  // Symbols holding texts and the style are accepted; their printed form is shown.
  prompt.shown.clear();
  // m holds the symbol QUESTION, which is shown in its printed, upper-cased form.
  Check({{R"((setq m 'question) (messagebox m "Caption" 4))", "6"}});
  EXPECT_EQ(prompt.shown.at(0).text, "QUESTION");
  Check({
      {R"((messagebox "a" "b"))", "", "MESSAGEBOX:argomenti \"(\"a\" \"b\")\" insufficienti."},
      {R"((messagebox 1 "b" 0))", "", "MESSAGEBOX:Operando 1 non valido"},
      {R"((messagebox "a" "b" "0"))", "", "MESSAGEBOX:Operando \"0\" non valido"},
  });
}

TEST_F(DialogsTest, InputBox) {
  // Scripted inputs are consumed one per box, in order. std::nullopt makes that box report cancel,
  // so its call answers null.
  prompt.inputs = {"typed", "42", " 7 ", "4x", std::nullopt, "anything"};
  Check({{R"((inputbox "Title" "Prompt" 1 "start"))", "typed"}});
  Check({{R"((inputbox "Title" "Prompt" 2 10))", "42"}});
  // For type 2 the input is trimmed and read as an integer: " 7 " gives 7, while "4x" below gives
  // nil.
  Check({{R"((inputbox "Title" "Prompt" 2 10))", "7"}});
  EXPECT_EQ(core.EvalString(R"((inputbox "Title" "Prompt" 2 10))"), NilCell()); // no integer
  EXPECT_EQ(core.EvalString(R"((inputbox "Title" "Prompt" 1 "x"))"), nullptr);  // cancelled
  EXPECT_EQ(core.EvalString(R"((inputbox "Title" "Prompt" 3 nil))"), nullptr);  // other types
  // The default is shown as text: 10 becomes "10" and nil gives an empty string.
  EXPECT_EQ(prompt.initialTexts, (std::vector<std::string>{"start", "10", "10", "10", "x", ""}));
  ASSERT_EQ(prompt.shown.size(), 6u);
  EXPECT_EQ(prompt.shown[0].caption, "Title");
  EXPECT_EQ(prompt.shown[0].text, "Prompt");

  // A wrong argument gives nil without an error report and without a dialog.
  errors.clear();
  // Wrong argument types end the call before any dialog opens, so shown stays at 6 and nothing is
  // reported.
  EXPECT_EQ(core.EvalString(R"((inputbox "Title" "Prompt" 1 5))"), NilCell());
  EXPECT_EQ(core.EvalString(R"((inputbox "Title" 2 1 "x"))"), NilCell());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(prompt.shown.size(), 6u);
  // A missing fourth argument, unlike a wrong one, is reported as an argument-count error.
  Check({{R"((inputbox "Title" "Prompt" 1))", "",
          "inputbox:numero di argomenti errato : \"(\"Title\" \"Prompt\" 1)\""}});
}

} // namespace
} // namespace fendrel::lisp::test
