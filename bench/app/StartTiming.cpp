// The program's start as a user meets it, timed from the exec: the program itself
// (app::RunConfigurator, as src/app/main.cpp runs it, with the connection, the log-in splash
// and the version check inside the figure) on a real display. It prints, in milliseconds
// after the exec:
//   main frame     the main window's first frame is on the screen (its first paint flushed);
//   filled window  the frame after the redraw timer's first rebuild (3-D view, pictures) is
//                  on the screen;
//   redraw timer   when the window started its redraw timer, when the timer ran out and when
//                  its rebuild was done, and the time from the timer running out to the filled
//                  window (the rebuild and its frame: what the user waits for once the timer
//                  has run);
// each with the CPU time the process (all its threads) and its main thread had spent by then,
// a figure the machine's load changes little;
// and then closes the window as File > Exit does. With --log it prints every log line with
// its time as well. The exec's time comes from FENDREL_EXEC_NS (CLOCK_REALTIME in ns, written
// just before the exec by bench/scripts/start-timing); without it, from the process's start
// time in /proc (10 ms steps).
#include "app/RunConfigurator.h"
#include "core/Log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

double g_execMs = 0;  // CLOCK_REALTIME of the exec, ms
bool g_printLog = false;
double g_mainMs = -1, g_applicationMs = -1, g_mainFrameMs = -1, g_rebuildMs = -1, g_filledMs = -1;
// The redraw timer's last start before it ran out, and its running out (before the window's handler).
double g_timerStartMs = -1, g_timeoutMs = -1;

// CPU time (user and system, ms) of the process and of the calling (main) thread.
struct TCpu {
  double process = 0, thread = 0;
  long faults = 0; // the process's page faults (minor: memory first touched, pages mapped)
};
TCpu g_mainFrameCpu, g_filledCpu;

double CpuMs(int who) {
  rusage use{};
  getrusage(who, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}
TCpu CpuNow() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return {CpuMs(RUSAGE_SELF), CpuMs(RUSAGE_THREAD), use.ru_minflt + use.ru_majflt};
}
std::vector<std::pair<double, std::string>> g_log;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The exec's time: given by the caller, else the process's start time (boot-relative ticks).
double ExecMs() {
  if (const char *ns = std::getenv("FENDREL_EXEC_NS"); ns && *ns) return std::strtod(ns, nullptr) / 1e6;
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec boot{}, real{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_REALTIME, &real);
  const double bootMs = static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
  const double realMs = static_cast<double>(real.tv_sec) * 1e3 + static_cast<double>(real.tv_nsec) / 1e6;
  return realMs - bootMs + static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

QWidget *MainWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("SchedaCatalogo")) return w;
  return nullptr;
}

void Finish() {
  std::printf("main frame      %7.0f ms after the exec (CPU %4.0f ms, main thread %4.0f ms, %ld page faults)\n",
              g_mainFrameMs - g_execMs, g_mainFrameCpu.process, g_mainFrameCpu.thread, g_mainFrameCpu.faults);
  std::printf("redraw timer    %7.0f ms (started at %.0f ms, ran out at %.0f ms; its rebuild done)\n",
              g_rebuildMs - g_execMs, g_timerStartMs - g_execMs, g_timeoutMs - g_execMs);
  std::printf("filled window   %7.0f ms after the exec (CPU %4.0f ms, main thread %4.0f ms, %ld page faults)\n",
              g_filledMs - g_execMs, g_filledCpu.process, g_filledCpu.thread, g_filledCpu.faults);
  std::printf(
      "timeout to filled %5.0f ms (the timer running out to the filled window; the rebuild %.0f ms)\n",
      g_filledMs - g_timeoutMs, g_rebuildMs - g_timeoutMs);
  if (g_printLog) {
    std::printf("%7.1f  (main)\n", g_mainMs - g_execMs);
    std::printf("%7.1f  (application object: the platform's start follows)\n", g_applicationMs - g_execMs);
  }
  if (g_printLog)
    for (const auto &[ms, line] : g_log)
      std::printf("%7.1f  %s\n", ms - g_execMs, line.c_str());
  std::fflush(stdout);
  if (QWidget *window = MainWindow()) window->close();
  QApplication::quit();
}

// Watches the main window's frames: the first one flushed, and the first one after the redraw
// timer's rebuild. A frame is on the screen when the update request that painted it returns
// to the loop; a zero timer posted from inside it runs then.
class TFrameWatch : public QObject {
public:
  bool eventFilter(QObject *object, QEvent *event) override {
    // The redraw timer's timer event comes before its timeout signal, so before the rebuild.
    if (event->type() == QEvent::Timer && g_timeoutMs < 0 &&
        object->objectName() == QLatin1String("tmDisegna")) {
      g_timeoutMs = NowMs();
      return false;
    }
    // The first frame comes from the window's exposure, later ones from update requests.
    const bool frame =
        (event->type() == QEvent::UpdateRequest && object->objectName() == QLatin1String("SchedaCatalogo")) ||
        (event->type() == QEvent::Expose && object->objectName() == QLatin1String("SchedaCatalogoWindow"));
    if (!frame) return false;
    if (g_mainFrameMs < 0 && !mainFrameAsked_) {
      mainFrameAsked_ = true;
      QTimer::singleShot(0, [] {
        g_mainFrameMs = NowMs();
        g_mainFrameCpu = CpuNow();
      });
    } else if (g_rebuildMs >= 0 && !filledAsked_) {
      filledAsked_ = true;
      QTimer::singleShot(0, [] {
        g_filledMs = NowMs();
        g_filledCpu = CpuNow();
        Finish();
      });
    }
    return false;
  }

private:
  bool mainFrameAsked_ = false;
  bool filledAsked_ = false;
};

void InstallWatch() {
  g_applicationMs = NowMs();
  QCoreApplication::instance()->installEventFilter(new TFrameWatch);
  // Every log line with its time, and still into the log file.
  fendrel::core::LogProc = [](const fendrel::core::TLogLines &lines) {
    const double now = NowMs();
    for (const auto &line : lines)
      g_log.emplace_back(now, line);
    fendrel::core::WriteLogLines(lines);
  };
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatch)

int main(int argc, char **argv) {
  g_mainMs = NowMs();
  g_execMs = ExecMs();
  std::vector<char *> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--log") == 0)
      g_printLog = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return fendrel::app::RunConfigurator(count, args.data(), [] {
    QWidget *window = MainWindow();
    auto *timer = window ? window->findChild<QTimer *>(QStringLiteral("tmDisegna")) : nullptr;
    if (!timer) {
      std::fprintf(stderr, "start-timing: the main window has no redraw timer\n");
      QApplication::quit();
      return;
    }
    // The timer's last start: it has run for its interval less what remains. The start
    // restarts it no more once the window is shown.
    if (timer->isActive()) g_timerStartMs = NowMs() - (timer->interval() - timer->remainingTime());
    // Connected after the window's own handler: runs once its rebuild is done.
    QObject::connect(timer, &QTimer::timeout, [] {
      if (g_rebuildMs >= 0) return;
      g_rebuildMs = NowMs();
      // A rebuild that paints nothing would leave no frame to wait for.
      QTimer::singleShot(3000, [] {
        if (g_filledMs >= 0) return;
        std::fprintf(stderr, "start-timing: no frame after the rebuild\n");
        g_filledMs = NowMs();
        Finish();
      });
    });
  });
}
