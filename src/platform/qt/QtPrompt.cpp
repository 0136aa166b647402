#include "platform/qt/QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace fendrel::platform {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::StandardButtons ButtonsOf(PromptButtons b) {
  switch (b) {
  case PromptButtons::Ok: return QMessageBox::Ok;
  case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
  case PromptButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
  case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(PromptIcon i) {
  switch (i) {
  case PromptIcon::None: return QMessageBox::NoIcon;
  case PromptIcon::Error: return QMessageBox::Critical;
  case PromptIcon::Question: return QMessageBox::Question;
  case PromptIcon::Warning: return QMessageBox::Warning;
  case PromptIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

PromptResult ResultOf(int button) {
  switch (button) {
  case QMessageBox::Ok: return PromptResult::Ok;
  case QMessageBox::Abort: return PromptResult::Abort;
  case QMessageBox::Retry: return PromptResult::Retry;
  case QMessageBox::Ignore: return PromptResult::Ignore;
  case QMessageBox::Yes: return PromptResult::Yes;
  case QMessageBox::No: return PromptResult::No;
  default: return PromptResult::Cancel;
  }
}

// "Description(*.ext)|*.ext|..." -> Qt's name filters: the description, with its patterns in
// parentheses unless it already ends with them.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!description.endsWith(QLatin1Char(')'))) description += QStringLiteral(" (") + patterns + QLatin1Char(')');
    out << description;
  }
  if (out.isEmpty() && !filter.empty()) out << Q(filter);
  return out;
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const std::string& filter,
                                         const std::string& defaultExt) {
  dialog.setNameFilters(NameFilters(filter));
  QString suffix = Q(defaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return WithDefaultExtension(dialog.selectedFiles().constFirst().toStdString(), defaultExt);
}

QString Caption(const std::string& caption) {
  return caption.empty() ? QApplication::applicationDisplayName() : Q(caption);
}

} // namespace

PromptResult QtPrompt::MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                                  PromptIcon icon) {
  QMessageBox box(IconOf(icon), Caption(caption), Q(text), ButtonsOf(buttons), QApplication::activeWindow());
  return ResultOf(box.exec());
}

void QtPrompt::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool QtPrompt::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  // The formulas' input box: a word-wrapped prompt over an edit of at most 255 characters
  // whose initial text is selected, with "Ok" and "Cancel".
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Caption(caption));
  auto* label = new QLabel(Q(prompt), &dialog);
  label->setWordWrap(true);
  auto* edit = new QLineEdit(Q(value), &dialog);
  edit->setMaxLength(255);
  edit->selectAll();
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = edit->text().toStdString();
  return true;
}

void QtPrompt::TimedMessage(const std::string& text, const std::string& caption, int delayMs) {
  QMessageBox box(QMessageBox::Information, Caption(caption), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  if (!timedMessageIcon_.isNull()) box.setIconPixmap(QPixmap::fromImage(timedMessageIcon_));
  QTimer::singleShot(delayMs, &box, [&box] { box.done(QMessageBox::Ok); });
  box.exec();
}

std::optional<std::string> QtPrompt::SaveFileName(const std::string& filter, const std::string& defaultExt,
                                                  const std::string& proposedName) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The callers ask their own overwrite question where they have one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!proposedName.empty()) dialog.selectFile(Q(proposedName));
  return RunFileDialog(dialog, filter, defaultExt);
}

std::optional<std::string> QtPrompt::OpenFileName(const std::string& filter, const std::string& defaultExt) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, filter, defaultExt);
}

std::optional<std::string> QtPrompt::FolderName(const std::string& title) {
  const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

} // namespace fendrel::platform
