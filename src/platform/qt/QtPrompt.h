// The prompt interface on Qt widgets: message boxes, the self-closing prompt, input boxes and
// the file and folder dialogs, parented to the active window. main() installs it and hands it the program's icon
// for the self-closing prompt. Every text is shown as plain text; a text too long for its box
// shows its start, and a message box then holds the whole text in its details.
#pragma once

#include "platform/Prompt.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>

class QDialog;

namespace fendrel::platform {

class QtPrompt : public IPrompt {
public:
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

  // The picture the self-closing prompt shows; without one it shows the standard information icon.
  void SetTimedMessageIcon(const QImage &icon) { timedMessageIcon_ = icon; }

  // Each kind of file dialog (one per default extension, one for folders) opens where the last
  // one of its kind was accepted, the first time in the user's documents folder. The folders
  // are kept under this key of the current user's registry store; without a key, for the
  // prompt's lifetime only.
  void SetDialogFolderKey(const std::string &key) { dialogFolderKey_ = key; }

  // Shows each message box and input box once built and answers its result code: by default
  // the dialog's exec(). The message-text fuzz target and tests install a runner that looks at
  // the built dialog and answers for the user, without an event loop.
  using TDialogRunner = std::function<int(QDialog &)>;
  void SetDialogRunner(TDialogRunner runner) { dialogRunner_ = std::move(runner); }

private:
  int Run(QDialog &dialog);
  QString StartFolder(const std::string &kind) const;
  void RememberFolder(const std::string &kind, const QString &folder);

  QImage timedMessageIcon_;
  std::string dialogFolderKey_;
  std::map<std::string, QString> dialogFolders_;
  TDialogRunner dialogRunner_;
};

} // namespace fendrel::platform
