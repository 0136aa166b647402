#include "platform/qt/DesktopShellOpen.h"

#include "platform/ShellOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace fendrel::platform {

namespace {

// How long the launcher may take to start before the open counts as failed.
constexpr int kLauncherStartMs = 5000;

// Starts the desktop's launcher on a local file and keeps watching it: the launcher hands the
// file to its program and ends, and ends with an error when no program takes it, which only
// its exit tells (QDesktopServices counts a started launcher as success).
bool OpenWithLauncher(const QString &launcher, const std::string &target, const QString &file) {
  auto *process = new QProcess(QCoreApplication::instance());
  process->setProgram(launcher);
  process->setArguments({file});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, target](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     ShellOpenEnded(target, status == QProcess::NormalExit && code == 0);
                   });
  process->start();
  if (process->waitForStarted(kLauncherStartMs)) return true;
  process->disconnect();
  delete process;
  return false;
}

} // namespace

bool DesktopShellOpen(const std::string &target) {
  QString text = QString::fromStdString(target);
  QUrl url = QUrl::fromUserInput(text);
  if (!url.isValid()) return false;
  if (url.isLocalFile()) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!launcher.isEmpty()) return OpenWithLauncher(launcher, target, url.toLocalFile());
  }
  return QDesktopServices::openUrl(url);
}

} // namespace fendrel::platform
