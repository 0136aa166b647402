// The prompt interface on Qt widgets: message boxes, the self-closing prompt, input boxes and
// the file and folder dialogs, parented to the active window. main() installs it and hands it the program's icon
// for the self-closing prompt.
#pragma once

#include "platform/Prompt.h"

#include <QImage>

namespace fendrel::platform {

class QtPrompt : public IPrompt {
public:
  PromptResult MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                          PromptIcon icon) override;
  void ShowMessage(const std::string& text) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  void TimedMessage(const std::string& text, const std::string& caption, int delayMs) override;
  std::optional<std::string> SaveFileName(const std::string& filter, const std::string& defaultExt,
                                          const std::string& proposedName) override;
  std::optional<std::string> OpenFileName(const std::string& filter, const std::string& defaultExt) override;
  std::optional<std::string> FolderName(const std::string& title) override;

  // The picture the self-closing prompt shows; without one it shows the standard information icon.
  void SetTimedMessageIcon(const QImage &icon) { timedMessageIcon_ = icon; }

private:
  QImage timedMessageIcon_;
};

} // namespace fendrel::platform
