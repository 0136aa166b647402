// One running instance per user and window title. A per-user local socket under
// $XDG_RUNTIME_DIR when that folder is private to the user (else in our checked private
// temporary folder), named after the exact
// (case-sensitive) title, stands in for finding the running instance's window by its caption:
// an instance counts as running only when a connection to its socket succeeds; a socket left
// behind by a crash is removed before the new instance listens. The running instance brings
// its window to the front when a second start asks it to.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace fendrel::platform {

class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(const QString& title, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The socket path for a title.
  static QString SocketName(const QString& title);

  // True when another instance answers on the socket of this title; then it has been asked
  // to come to the front.
  bool AnotherInstanceRuns();
  // Starts listening (removing a stale socket); false when that fails.
  bool Listen();

  // Called in the running instance when a second start asks it to come forward.
  std::function<void()> onActivate;

private:
  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

} // namespace fendrel::platform
