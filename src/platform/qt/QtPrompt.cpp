#include "platform/qt/QtPrompt.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QScreen>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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
  case PromptButtons::YesNoDefaultNo:
    return QMessageBox::Yes | QMessageBox::No;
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

// The kind of a file dialog: its default extension ("zvu", "pdf"), or its filter's first
// extension when it has none.
std::string DialogKind(const std::string& filter, const std::string& defaultExt) {
  QString kind = Q(defaultExt);
  if (kind.isEmpty()) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    if (parts.size() > 1) kind = parts[1].split(QLatin1Char(';')).constFirst();
  }
  while (!kind.isEmpty() && (kind.front() == QLatin1Char('*') || kind.front() == QLatin1Char('.')))
    kind.remove(0, 1);
  kind = kind.trimmed().toLower();
  return kind.isEmpty() ? std::string("File") : "File." + kind.toStdString();
}

constexpr const char* kFolderDialogKind = "Folder";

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

// The details of a message hold a whole document at most this long; more is cut.
constexpr std::size_t kDetailsCharacters = 65536;

// A message's own text takes at most this many lines of the box, a line counted once for
// every kLineCharacters characters it holds (a long line wraps) and once for every line break
// (LineBreakAt): a longer text (a rule's message, a document quoted whole) shows its start
// and an ellipsis, and the whole text opens from the details. The box and its buttons stay on
// the screen, and the box shows at once: a text of 256 KB took seconds to lay out into a box
// many screens high. A tab takes the width of kTabCharacters characters.
constexpr std::size_t kTextLines = 16;
constexpr std::size_t kLineCharacters = 40;
constexpr std::size_t kTabCharacters = 8;

// The bytes of the line break that starts at text[at], 0 when none does. Every break Qt's
// plain text honours: LF, CR, CR LF (one break), the vertical tab, the Unicode line and
// paragraph separators (U+2028, U+2029), and the two characters its text document takes for
// frame boundaries (U+FDD0, U+FDD1). A damaged file's name of 150 CRs made a box 2,000
// pixels high.
std::size_t LineBreakAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.substr(0, 2) == "\r\n") return 2;
  if (rest[0] == '\n' || rest[0] == '\r' || rest[0] == '\v') return 1;
  for (std::string_view mark : {"\u2028", "\u2029", "\uFDD0", "\uFDD1"})
    if (rest.substr(0, mark.size()) == mark) return mark.size();
  return 0;
}

// The start of text that fits the message's lines, without the line breaks that end it; the
// whole text when it fits.
std::string TextStart(const std::string& text) {
  std::size_t lines = 1, characters = 0;
  std::size_t kept = 0; // the end of the last character shown that is no line break
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t breakBytes = LineBreakAt(text, at)) {
      characters = 0;
      ++lines;
      at += breakBytes;
    } else {
      const std::size_t width = text[at] == '\t' ? kTabCharacters : 1;
      characters += width;
      if (characters > kLineCharacters) {
        characters = width;
        ++lines;
      }
      at += std::max<std::size_t>(1, Utf8Left(std::string_view(text).substr(at), 1).size());
      if (lines <= kTextLines) kept = at;
    }
    if (lines > kTextLines) return text.substr(0, kept) + "\u2026";
  }
  return text;
}

// Every message box shows its text as it stands: texts come from files, the catalogue and
// servers, and markup in them (a picture, a link) is shown, never rendered or loaded. A text
// too long for the box shows its start; the whole text then leads the details.
void SetMessage(QMessageBox& box, const std::string& text, const std::string& details = std::string()) {
  const std::string start = TextStart(text);
  box.setTextFormat(Qt::PlainText);
  box.setText(Q(start));
  std::string all = details;
  // The start and its ellipsis can be exactly as long as the whole text: compared, not measured.
  if (start != text) all = details.empty() ? text : text + "\n\n" + details;
  // The box's own details area: plain text in a scrolling field of fixed height, opened on
  // request, so a long document never pushes the text and the button off the screen.
  if (!all.empty()) {
    std::string shown = Utf8Left(all, kDetailsCharacters);
    if (shown.size() < all.size()) shown += "\n\u2026";
    box.setDetailedText(Q(shown));
  }
}

} // namespace

int QtPrompt::Run(QDialog& dialog) { return dialogRunner_ ? dialogRunner_(dialog) : dialog.exec(); }

PromptResult QtPrompt::MessageBox(const std::string& text, const std::string& caption, PromptButtons buttons,
                                  PromptIcon icon) {
  QMessageBox box(IconOf(icon), Caption(caption), QString(), ButtonsOf(buttons), QApplication::activeWindow());
  SetMessage(box, text);
  if (buttons == PromptButtons::YesNoDefaultNo) {
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
  }
  return ResultOf(Run(box));
}

void QtPrompt::ShowMessage(const std::string& text) { ShowDetailedMessage(text, std::string()); }

void QtPrompt::ShowDetailedMessage(const std::string& text, const std::string& details) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), QString(), QMessageBox::Ok,
                  QApplication::activeWindow());
  SetMessage(box, text, details);
  Run(box);
}

bool QtPrompt::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  // The formulas' input box: a word-wrapped prompt over an edit of at most 255 characters
  // whose initial text is selected, with "Ok" and "Cancel". The prompt takes at most two
  // thirds of the screen's width: a word longer than that (a path, a code) is cut at the edge
  // rather than widening the box beyond the screen.
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Caption(caption));
  auto* label = new QLabel(&dialog);
  label->setTextFormat(Qt::PlainText);
  label->setText(Q(TextStart(prompt)));
  label->setWordWrap(true);
  label->setMaximumWidth(std::max(200, dialog.screen()->availableGeometry().width() * 2 / 3));
  // The limit first: a long value is cut before the edit lays it out.
  auto* edit = new QLineEdit(&dialog);
  edit->setMaxLength(255);
  edit->setText(Q(value));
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
  if (Run(dialog) != QDialog::Accepted) return false;
  value = edit->text().toStdString();
  return true;
}

void QtPrompt::TimedMessage(const std::string& text, const std::string& caption, int delayMs) {
  QMessageBox box(QMessageBox::Information, Caption(caption), QString(), QMessageBox::Ok,
                  QApplication::activeWindow());
  SetMessage(box, text);
  if (!timedMessageIcon_.isNull()) box.setIconPixmap(QPixmap::fromImage(timedMessageIcon_));
  QTimer::singleShot(delayMs, &box, [&box] { box.done(QMessageBox::Ok); });
  Run(box);
}

QString QtPrompt::StartFolder(const std::string& kind) const {
  QString folder;
  if (const auto kept = dialogFolders_.find(kind); kept != dialogFolders_.end())
    folder = kept->second;
  else if (!dialogFolderKey_.empty())
    folder = Q(RegistryRead(RegistryRoot::CurrentUser, dialogFolderKey_, kind).value_or(""));
  // A folder removed since, or a value nobody should trust, falls back to the documents.
  if (!folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir()) return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void QtPrompt::RememberFolder(const std::string& kind, const QString& folder) {
  if (folder.isEmpty() || folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r'))) return;
  dialogFolders_[kind] = folder;
  if (!dialogFolderKey_.empty())
    RegistryWrite(RegistryRoot::CurrentUser, dialogFolderKey_, kind, folder.toStdString());
}

std::optional<std::string> QtPrompt::SaveFileName(const std::string& filter, const std::string& defaultExt,
                                                  const std::string& proposedName) {
  const std::string kind = DialogKind(filter, defaultExt);
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The callers ask their own overwrite question where they have one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDirectory(StartFolder(kind));
  if (!proposedName.empty()) dialog.selectFile(Q(proposedName));
  const auto chosen = RunFileDialog(dialog, filter, defaultExt);
  if (chosen) RememberFolder(kind, QFileInfo(Q(*chosen)).absolutePath());
  return chosen;
}

std::optional<std::string> QtPrompt::OpenFileName(const std::string& filter, const std::string& defaultExt) {
  const std::string kind = DialogKind(filter, defaultExt);
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDirectory(StartFolder(kind));
  const auto chosen = RunFileDialog(dialog, filter, defaultExt);
  if (chosen) RememberFolder(kind, QFileInfo(Q(*chosen)).absolutePath());
  return chosen;
}

std::optional<std::string> QtPrompt::FolderName(const std::string& title) {
  QFileDialog dialog(QApplication::activeWindow(), Q(title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(StartFolder(kFolderDialogKind));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  if (folder.isEmpty()) return std::nullopt;
  RememberFolder(kFolderDialogKind, folder);
  return folder.toStdString();
}

} // namespace fendrel::platform
