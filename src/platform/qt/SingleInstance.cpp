#include "platform/qt/SingleInstance.h"

#include "platform/Folders.h"
#include "platform/HandOverRequest.h"
#include "platform/Notices.h"
#include "platform/qt/StartupNotification.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>
#include <optional>
#include <utility>

namespace fendrel::platform {

SingleInstance::SingleInstance(const QString &title, QObject *parent)
    : QObject(parent), name_(SocketName(title)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName(const QString &title) {
  // The runtime folder counts only when it passes the temporary folder's privacy check: in a
  // folder another account can write, that account could hold our socket's name and keep
  // the program from starting. Otherwise the socket goes into our checked private temporary
  // folder.
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !IsPrivateFolder(runtime.toStdString())) {
    if (!runtime.isEmpty())
      Notice("The runtime folder " + runtime.toStdString() +
             " is not private to this account; the single-instance socket goes into the temporary folder");
    runtime = QString::fromStdString(OwnTempFolder().string());
  }
  // The title may hold any character; its hash keeps the name a plain, case-sensitive file
  // name of bounded length.
  QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return runtime + QStringLiteral("/zelvoro-fendrel-") + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

namespace {

// Each wait of the second start; the three of them stay under a second together.
constexpr int kWaitMs = 300;

} // namespace

bool SingleInstance::AnotherInstanceRuns(const QString &fileToOpen) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kWaitMs)) return false;
  // The running instance has a current folder of its own.
  const QString file = fileToOpen.isEmpty() ? QString() : QFileInfo(fileToOpen).absoluteFilePath();
  socket.write(QByteArray::fromStdString(
      EncodeHandOverRequest(QFile::encodeName(file).toStdString(), StartupNoticeOfThisStart())));
  socket.waitForBytesWritten(kWaitMs);
  socket.waitForReadyRead(kWaitMs); // the running instance answers once it has the request
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // Nobody answered on it, so the socket is a leftover of a crashed instance.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *client = server_->nextPendingConnection()) {
      auto line = std::make_shared<QByteArray>();
      auto answered = std::make_shared<bool>(false);
      const auto read = [this, client, line, answered] {
        if (*answered) return;
        line->append(client->read(static_cast<qint64>(kHandOverRequestLimit) - line->size()));
        const qsizetype end = line->indexOf('\n');
        if (end < 0 && line->size() < static_cast<qsizetype>(kHandOverRequestLimit)) return;
        *answered = true;
        const std::optional<THandOverRequest> request =
            end < 0 ? std::nullopt : DecodeHandOverRequest(std::string_view(line->constData(), end));
        client->write(request ? "ok\n" : "refused\n");
        client->flush();
        client->disconnectFromServer();
        if (!request) return;
        const QString file = QFile::decodeName(QByteArray::fromStdString(request->file));
        QMetaObject::invokeMethod(
            this, [this, file, notice = request->notice] { TakeRequest(file, notice); },
            Qt::QueuedConnection);
      };
      connect(client, &QLocalSocket::readyRead, client, read);
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      // What arrived before the connection was taken.
      if (client->bytesAvailable() > 0) read();
    }
  });
  return true;
}

void SingleInstance::TakeRequest(const QString &file, const TStartupNotice &notice) {
  PrepareActivationFor(notice);
  if (onActivate) onActivate();
  // The second start is taken over here: the desktop stops showing it as starting.
  EndStartupNotification(notice);
  if (file.isEmpty()) return;
  if (onOpenFile_)
    onOpenFile_(file);
  else
    pendingFiles_.append(file);
}

void SingleInstance::SetOpenFileHandler(std::function<void(const QString &file)> handler) {
  onOpenFile_ = std::move(handler);
  if (!onOpenFile_ || pendingFiles_.isEmpty()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        const QStringList files = std::exchange(pendingFiles_, {});
        for (const QString &file : files)
          if (onOpenFile_) onOpenFile_(file);
      },
      Qt::QueuedConnection);
}

} // namespace fendrel::platform
