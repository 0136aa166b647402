#include "platform/qt/SingleInstance.h"

#include "platform/Folders.h"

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
  // The runtime folder is private to the user by the system's own rule; without one the
  // socket goes into our checked private temporary folder, never into a folder another
  // account could have made first.
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir(runtime).exists())
    runtime = QString::fromStdString(OwnTempFolder().string());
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
