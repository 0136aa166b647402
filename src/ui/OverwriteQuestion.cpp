/*
 * Asks the replace question only when a plain file of the chosen name exists.
 */
#include "ui/OverwriteQuestion.h"

#include "core/FileHelpers.h"
#include "core/ProgramFrame.h"
#include "platform/Prompt.h"
#include "ui/WindowText.h"

namespace fendrel::ui {

namespace {

constexpr int kReplaceQuestionText = 204015;

// TMissingText::Empty: a missing text leaves the question as the quoted name alone.
std::string QuestionText() { return WindowText(kReplaceQuestionText, TMissingText::Empty); }

} // namespace

bool ConfirmReplaceFile(const std::string &fileName) {
  if (!core::FileExistsNoDir(fileName)) return true;
  // The question reads: text, space, quote, the name, then " ?".
  return platform::Prompt().MessageBox(QuestionText() + " \"" + fileName + " ?", core::kApplicationTitle,
                                       platform::PromptButtons::YesNo,
                                       platform::PromptIcon::Information) == platform::PromptResult::Yes;
}

} // namespace fendrel::ui
