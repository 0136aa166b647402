// A small program for the single-instance tests: it starts the program environment with
// the title given as its first argument and reports what happened on standard output
// ("first", "activated", "open <file>"). With FENDREL_PROBE_BUSY set, its loop is held up for
// two seconds right after "first".
#include "app/Application.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[]) {
  if (argc < 2) return 2;
  const char *title = argv[1];
  // The probe's own arguments after the title are what the program would receive.
  std::vector<char *> args{argv[0]};
  for (int i = 2; i < argc; ++i)
    args.push_back(argv[i]);
  int qargc = static_cast<int>(args.size());
  QApplication application(qargc, args.data());
  fendrel::core::HaltProcess = [](int code) {
    std::printf("halted %d\n", code);
    std::fflush(stdout);
    std::exit(code);
  };
  fendrel::app::InitApplication(title, true, false);
  std::printf("first\n");
  std::fflush(stdout);
  fendrel::app::SingleInstanceChannel()->onActivate = [] {
    std::printf("activated\n");
    std::fflush(stdout);
    QTimer::singleShot(100, [] { QCoreApplication::quit(); });
  };
  fendrel::app::SingleInstanceChannel()->SetOpenFileHandler([](const QString &file) {
    std::printf("open %s\n", file.toUtf8().constData());
    std::fflush(stdout);
  });
  // A running instance busy for longer than a second start waits for its answer.
  if (qEnvironmentVariableIsSet("FENDREL_PROBE_BUSY")) QTimer::singleShot(0, [] { QThread::sleep(2); });
  // A probe nobody activates ends by itself, after the tests' own waits for it (a minute) have
  // given up.
  QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
  return application.exec();
}
