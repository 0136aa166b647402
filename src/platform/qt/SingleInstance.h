// One running instance per user and window title. A per-user local socket under
// $XDG_RUNTIME_DIR when that folder is private to the user (else in our checked private
// temporary folder), named after the exact
// (case-sensitive) title, stands in for finding the running instance's window by its caption:
// an instance counts as running only when a connection to its socket succeeds; a socket left
// behind by a crash is removed before the new instance listens. The running instance brings
// its window to the front when a second start asks it to, and opens the file the second start
// hands over (HandOverRequest.h), and ends the desktop's startup notification of that second
// start (StartupNotification.h), which shows no window to end it. It answers as soon as it has
// the request and acts once its loop turns, so the second start never waits for the file to
// open.
#pragma once

#include "platform/HandOverRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

namespace fendrel::platform {

class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(const QString &title, QObject *parent = nullptr);
  ~SingleInstance() override;

  // The socket path for a title.
  static QString SocketName(const QString &title);

  // True when another instance answers on the socket of this title; then it has been asked
  // to come to the front and, with a file (taken against the current folder), to open it; this
  // start's notice (StartupNoticeOfThisStart) goes with the request. Waits less than a second
  // for the answer: a running instance too busy to answer still finds the request when its loop
  // turns.
  bool AnotherInstanceRuns(const QString &fileToOpen = {});
  // Starts listening (removing a stale socket); false when that fails.
  bool Listen();

  // Called in the running instance when a second start asks it to come forward.
  std::function<void()> onActivate;
  // From now on a handed-over file goes to handler, after onActivate; the files handed over
  // before it was set follow once the loop turns.
  void SetOpenFileHandler(std::function<void(const QString &file)> handler);

private:
  void TakeRequest(const QString &file, const TStartupNotice &notice);

  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void(const QString &)> onOpenFile_;
  QStringList pendingFiles_;
};

} // namespace fendrel::platform
