// The prompt interface: every message box, self-closing prompt and input box of the program
// goes through it. The GUI installs the Qt implementation at start; tests install a
// ScriptedPrompt that answers from a queue and records what was shown. Core libraries call
// only this interface, never a widget.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::platform {

enum class PromptButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class PromptIcon { None, Error, Question, Warning, Information };
// The numbers are the Windows message-box answers (IDOK..IDNO), which formulas see.
enum class PromptResult : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class IPrompt {
public:
  virtual ~IPrompt() = default;
  // A modal message box.
  virtual PromptResult MessageBox(const std::string& text, const std::string& caption,
                                  PromptButtons buttons, PromptIcon icon) = 0;
  // A plain information message with an OK button (the platform's ShowMessage).
  virtual void ShowMessage(const std::string& text) = 0;
  // An input box; true when the user confirmed, and then value holds the answer.
  virtual bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // A prompt that closes by itself after delayMs milliseconds (or when the user closes it).
  virtual void TimedMessage(const std::string& text, const std::string& caption, int delayMs) = 0;
};

// The installed prompt; a console fallback (stderr, default answers) when none is installed.
IPrompt& Prompt();
// Installs a prompt (not owned); nullptr restores the console fallback.
void SetPrompt(IPrompt* prompt);

// Test double: answers from queues, records every message.
class ScriptedPrompt : public IPrompt {
public:
  struct Shown {
    std::string kind; // "messagebox", "message", "input", "timed"
    std::string text;
    std::string caption;
    PromptButtons buttons = PromptButtons::Ok;
  };

  PromptResult MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                          PromptIcon icon) override;
  void ShowMessage(const std::string& text) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  void TimedMessage(const std::string& text, const std::string& caption, int delayMs) override;

  std::deque<PromptResult> answers;            // next message-box answers (default Ok / first button)
  std::deque<std::optional<std::string>> inputs; // next input answers; nullopt = cancel
  std::vector<Shown> shown;
};

// Installs a prompt for the lifetime of the guard.
class ScopedPrompt {
public:
  explicit ScopedPrompt(IPrompt& prompt);
  ~ScopedPrompt();
  ScopedPrompt(const ScopedPrompt&) = delete;
  ScopedPrompt& operator=(const ScopedPrompt&) = delete;

private:
  IPrompt* previous_;
};

} // namespace fendrel::platform
