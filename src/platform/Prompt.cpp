#include "platform/Prompt.h"

#include <cstdio>

namespace fendrel::platform {

namespace {

PromptResult FirstButton(PromptButtons buttons) {
  switch (buttons) {
  case PromptButtons::Ok:
  case PromptButtons::OkCancel: return PromptResult::Ok;
  case PromptButtons::AbortRetryIgnore: return PromptResult::Abort;
  case PromptButtons::YesNoCancel:
  case PromptButtons::YesNo: return PromptResult::Yes;
  case PromptButtons::RetryCancel: return PromptResult::Retry;
  }
  return PromptResult::Ok;
}

// Used before the GUI installs its prompt (and by command-line tools): prints and answers
// with the first button.
class ConsolePrompt : public IPrompt {
public:
  PromptResult MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                          PromptIcon) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return FirstButton(buttons);
  }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  void TimedMessage(const std::string& text, const std::string& caption, int) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  }
};

ConsolePrompt& Console() {
  static ConsolePrompt console;
  return console;
}

IPrompt* g_prompt = nullptr;

} // namespace

IPrompt& Prompt() { return g_prompt ? *g_prompt : Console(); }

void SetPrompt(IPrompt* prompt) { g_prompt = prompt; }

PromptResult ScriptedPrompt::MessageBox(const std::string& text, const std::string& caption,
                                        PromptButtons buttons, PromptIcon) {
  shown.push_back({"messagebox", text, caption, buttons});
  if (answers.empty()) return FirstButton(buttons);
  PromptResult r = answers.front();
  answers.pop_front();
  return r;
}

void ScriptedPrompt::ShowMessage(const std::string& text) { shown.push_back({"message", text, "", PromptButtons::Ok}); }

bool ScriptedPrompt::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  shown.push_back({"input", prompt, caption, PromptButtons::OkCancel});
  if (inputs.empty()) return false;
  auto answer = inputs.front();
  inputs.pop_front();
  if (!answer) return false;
  value = *answer;
  return true;
}

void ScriptedPrompt::TimedMessage(const std::string& text, const std::string& caption, int) {
  shown.push_back({"timed", text, caption, PromptButtons::Ok});
}

ScopedPrompt::ScopedPrompt(IPrompt& prompt) : previous_(g_prompt) { g_prompt = &prompt; }
ScopedPrompt::~ScopedPrompt() { g_prompt = previous_; }

} // namespace fendrel::platform
