// The prompt interface: every message box, self-closing prompt, input box and file or folder
// dialog of the program goes through it. The GUI installs the Qt implementation at start; tests install a
// ScriptedPrompt that answers from a queue and records what was shown. Core libraries call
// only this interface, never a widget.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::platform {

// YesNoDefaultNo asks Yes or No where No is the answer of Enter, Esc and closing the box: for a
// question whose Yes does what the user may not have meant.
enum class PromptButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };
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
  // The same message with a long text beside it (the document a failure is about), kept out
  // of the main text: the user opens it on request, in an area of bounded size.
  virtual void ShowDetailedMessage(const std::string& text, const std::string& details) = 0;
  // An input box; true when the user confirmed, and then value holds the answer.
  virtual bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // A prompt that closes by itself after delayMs milliseconds (or when the user closes it).
  virtual void TimedMessage(const std::string& text, const std::string& caption, int delayMs) = 0;

  // File dialogs. filter is in the catalogue's form "Description(*.ext)|*.ext", pairs of a
  // description and a pattern joined by "|"; defaultExt (".zvu" or "zvu") is appended to a name
  // chosen without an extension. The save dialog asks no overwrite question of its own: callers
  // that want one ask it. The answer is a UTF-8 path, or nothing when the user cancelled.
  virtual std::optional<std::string> SaveFileName(const std::string& filter, const std::string& defaultExt,
                                                  const std::string& proposedName) = 0;
  virtual std::optional<std::string> OpenFileName(const std::string& filter, const std::string& defaultExt) = 0;
  // An existing folder, chosen under the given title.
  virtual std::optional<std::string> FolderName(const std::string& title) = 0;
};

// name with defaultExt appended when its file name has no extension ("a/b" + ".zvu" -> "a/b.zvu";
// "a/b.zvl" stays). An empty name or extension gives name unchanged.
std::string WithDefaultExtension(const std::string& name, const std::string& defaultExt);

// The installed prompt; a console fallback (stderr, default answers) when none is installed.
IPrompt& Prompt();
// Installs a prompt (not owned); nullptr restores the console fallback.
void SetPrompt(IPrompt* prompt);

// Test double: answers from queues, records every message.
class ScriptedPrompt : public IPrompt {
public:
  struct Shown {
    std::string kind; // "messagebox", "message", "input", "timed", "save", "open", "folder"
    std::string text;    // the dialogs: the filter, or the folder dialog's title
    std::string caption; // the file dialogs: the default extension
    PromptButtons buttons = PromptButtons::Ok;
    std::string proposed; // the save dialog: the proposed name
    std::string details;  // a message's details
  };

  PromptResult MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                          PromptIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ShowDetailedMessage(const std::string& text, const std::string& details) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  void TimedMessage(const std::string& text, const std::string& caption, int delayMs) override;
  std::optional<std::string> SaveFileName(const std::string& filter, const std::string& defaultExt,
                                          const std::string& proposedName) override;
  std::optional<std::string> OpenFileName(const std::string& filter, const std::string& defaultExt) override;
  std::optional<std::string> FolderName(const std::string& title) override;

  std::deque<PromptResult> answers;              // next message-box answers (default: what Enter gives)
  std::deque<std::optional<std::string>> inputs; // next input answers; nullopt = cancel
  // Next file and folder dialog answers; nullopt (or an empty queue) = cancel. The save and open
  // answers get the default extension as the real dialog gives it.
  std::deque<std::optional<std::string>> paths;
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
