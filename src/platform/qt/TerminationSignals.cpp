#include "platform/qt/TerminationSignals.h"

#include "platform/Interruption.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fendrel::platform {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while no instance is installed.
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  // Work that keeps the loop from reading the pipe stops at its next check.
  RequestInterruption();
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (g_writeEnd >= 0) {
    // A full pipe already holds a request; nothing more is needed.
    [[maybe_unused]] ssize_t n = ::write(g_writeEnd, &byte, 1);
  }
  errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_writeEnd >= 0) return;
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  g_writeEnd = pipe_[1];
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadPipe(); });

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals)
    ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals)
    ::sigaction(s, &action, nullptr);
  g_writeEnd = -1;
  notifier_.reset();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationSignals::SetOnTerminate(std::function<void(int)> onTerminate) {
  onTerminate_ = std::move(onTerminate);
  // Handed over from the loop, so the caller finishes what it is doing first.
  if (received_ != 0 && !delivered_)
    QMetaObject::invokeMethod(
        this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TerminationSignals::ReadPipe() {
  unsigned char bytes[16];
  ssize_t n;
  while ((n = ::read(pipe_[0], bytes, sizeof bytes)) > 0)
    if (received_ == 0) received_ = bytes[0];
  if (received_ != 0) Deliver();
}

void TerminationSignals::Deliver() {
  if (delivered_ || !onTerminate_) return;
  delivered_ = true;
  onTerminate_(received_);
}

} // namespace fendrel::platform
