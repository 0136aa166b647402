/*
 * Every dialog goes through one installed IPrompt held in g_prompt. When nothing is installed, a
 * console implementation prints to stderr and answers as Enter would. ScriptedPrompt records each
 * dialog in shown and takes its answers from its queues, falling back to the same default answer.
 * ScopedPrompt and SetPrompt both write g_prompt, and the registered reset clears it between runs.
 */
#include "platform/Prompt.h"

#include "platform/ProgramState.h"

#include <cstdio>
#include <filesystem>

namespace fendrel::platform {

namespace {

// The answer of Enter: the first button, or No where the box makes No its default.
PromptResult DefaultButton(PromptButtons buttons) {
  // Each case gives the answer Enter gives on that box, so console runs and empty scripted queues
  // behave like a user who only pressed Enter.
  switch (buttons) {
  case PromptButtons::Ok:
  case PromptButtons::OkCancel: return PromptResult::Ok;
  case PromptButtons::AbortRetryIgnore: return PromptResult::Abort;
  case PromptButtons::YesNoCancel:
  case PromptButtons::YesNo: return PromptResult::Yes;
  case PromptButtons::RetryCancel: return PromptResult::Retry;
  case PromptButtons::YesNoDefaultNo:
    return PromptResult::No;
  }
  // Reached only by a value cast from an integer outside the enumerators.
  return PromptResult::Ok;
}

// Used before the GUI installs its prompt (and by command-line tools): prints and answers
// with the default button.
class ConsolePrompt : public IPrompt {
public:
  PromptResult MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                          PromptIcon) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return DefaultButton(buttons);
  }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowDetailedMessage(const std::string& text, const std::string&) override { ShowMessage(text); }
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  void TimedMessage(const std::string& text, const std::string& caption, int) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  }
  std::optional<std::string> SaveFileName(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<std::string> FolderName(const std::string&) override { return std::nullopt; }
};

// A function-local static is built on its first call, so Prompt() works even when it is called
// during another file's static initialisation.
ConsolePrompt& Console() {
  static ConsolePrompt console;
  return console;
}

IPrompt* g_prompt = nullptr;

} // namespace

// A null g_prompt, whether from the start, SetPrompt(nullptr) or the reset, falls back to the
// console.
IPrompt& Prompt() { return g_prompt ? *g_prompt : Console(); }

void SetPrompt(IPrompt* prompt) { g_prompt = prompt; }

namespace {
// A prompt installed by one test (its scripted answers) must not answer the next one's boxes.
const TStateReset kPromptReset{TStateLayer::kPlatform, "platform.Prompt", [] { g_prompt = nullptr; }};
} // namespace

// Worked examples: ("a/b", "zvu") gives "a/b.zvu", and ("a/b.zvl", ".zvu") stays as it is. The
// file name ".hidden" counts as having no extension, so it becomes ".hidden.zvu".
std::string WithDefaultExtension(const std::string& name, const std::string& defaultExt) {
  if (name.empty() || defaultExt.empty() || defaultExt == ".") return name;
  // A trailing slash names a folder, which has no file name to extend.
  if (name.back() == '/') return name;
  if (std::filesystem::path(name).filename().has_extension()) return name;
  return name + (defaultExt.front() == '.' ? defaultExt : "." + defaultExt);
}

PromptResult ScriptedPrompt::MessageBox(const std::string& text, const std::string& caption,
                                        PromptButtons buttons, PromptIcon) {
  shown.push_back({"messagebox", text, caption, buttons});
  // An empty queue answers as Enter would, so a test only has to queue the answers that differ
  // from the default.
  if (answers.empty()) return DefaultButton(buttons);
  PromptResult r = answers.front();
  answers.pop_front();
  return r;
}

void ScriptedPrompt::ShowMessage(const std::string& text) { shown.push_back({"message", text, "", PromptButtons::Ok}); }

void ScriptedPrompt::ShowDetailedMessage(const std::string& text, const std::string& details) {
  shown.push_back({"message", text, "", PromptButtons::Ok, "", details});
}

bool ScriptedPrompt::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  shown.push_back({"input", prompt, caption, PromptButtons::OkCancel});
  if (inputs.empty()) return false;
  auto answer = inputs.front();
  inputs.pop_front();
  // A queued nullopt is still consumed and counts as a cancel, which leaves value untouched.
  if (!answer) return false;
  value = *answer;
  return true;
}

void ScriptedPrompt::TimedMessage(const std::string& text, const std::string& caption, int) {
  shown.push_back({"timed", text, caption, PromptButtons::Ok});
}

namespace {

std::optional<std::string> NextPath(std::deque<std::optional<std::string>>& paths) {
  if (paths.empty()) return std::nullopt;
  auto answer = paths.front();
  paths.pop_front();
  return answer;
}

} // namespace

std::optional<std::string> ScriptedPrompt::SaveFileName(const std::string& filter, const std::string& defaultExt,
                                                        const std::string& proposedName) {
  shown.push_back({"save", filter, defaultExt, PromptButtons::OkCancel, proposedName});
  auto answer = NextPath(paths);
  // The default extension is applied after dequeuing, so a test can queue bare names just as a
  // user would type them.
  if (answer) *answer = WithDefaultExtension(*answer, defaultExt);
  return answer;
}

std::optional<std::string> ScriptedPrompt::OpenFileName(const std::string& filter, const std::string& defaultExt) {
  shown.push_back({"open", filter, defaultExt, PromptButtons::OkCancel, ""});
  auto answer = NextPath(paths);
  if (answer) *answer = WithDefaultExtension(*answer, defaultExt);
  return answer;
}

std::optional<std::string> ScriptedPrompt::FolderName(const std::string& title) {
  shown.push_back({"folder", title, "", PromptButtons::OkCancel, ""});
  // Folder answers share the paths queue with save and open, so a test must queue them in the
  // order the dialogs appear. Folder answers get no extension.
  return NextPath(paths);
}

// The destructor restores whatever was installed at construction, overriding any SetPrompt made
// inside the scope. Nested guards must therefore end in reverse order.
ScopedPrompt::ScopedPrompt(IPrompt& prompt) : previous_(g_prompt) { g_prompt = &prompt; }
ScopedPrompt::~ScopedPrompt() { g_prompt = previous_; }

} // namespace fendrel::platform
