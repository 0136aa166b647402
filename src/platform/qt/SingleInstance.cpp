#include "platform/qt/SingleInstance.h"

#include "platform/Folders.h"
#include "platform/Notices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace fendrel::platform {

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), name_(SocketName(title)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName(const QString& title) {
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

bool SingleInstance::AnotherInstanceRuns() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(1000)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(1000);
  socket.waitForReadyRead(1000); // the running instance answers once it has acted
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
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, client, [this, client] {
        QByteArray line = client->readAll();
        if (line.startsWith("activate") && onActivate) onActivate();
        client->write("ok\n");
        client->flush();
        client->disconnectFromServer();
      });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
  return true;
}

} // namespace fendrel::platform
