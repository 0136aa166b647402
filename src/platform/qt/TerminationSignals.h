// Termination signals (SIGTERM from logging out or `kill`, SIGINT from Ctrl-C in a terminal,
// SIGHUP when the terminal goes away) turned into an ordinary event of the Qt loop, so the
// program can close as File > Exit closes it: settings written, working folder emptied,
// single-instance socket removed. The signal handler only writes the signal number into a
// pipe and sets the interruption request (platform/Interruption.h), which long work on the
// loop's thread checks so that the loop gets to the pipe soon; a socket notifier on the loop
// reads it and calls onTerminate. The entry point owns the one instance.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace fendrel::platform {

class TerminationSignals : public QObject {
  Q_OBJECT
public:
  // Installs the handlers; a second instance while one exists installs nothing.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the signals back to their default action.
  ~TerminationSignals() override;

  bool Installed() const { return notifier_ != nullptr; }
  // The first signal received (0: none yet).
  int Received() const { return received_; }

  // Called on the Qt loop for the first signal. A signal that came before onTerminate was
  // set is handed over when SetOnTerminate installs it.
  void SetOnTerminate(std::function<void(int signal)> onTerminate);

private:
  void ReadPipe();
  void Deliver();

  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> onTerminate_;
  int received_ = 0;
  bool delivered_ = false;
};

} // namespace fendrel::platform
