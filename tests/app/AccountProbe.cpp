// A small program for the shared-machine tests, run as a throw-away second account: it starts
// the program environment (temporary folder, single instance, log in $FENDREL_HOME) with the
// title given as its only argument and reports the folders it chose on standard output.
#include "app/Application.h"
#include "core/ProgramFrame.h"
#include "platform/Folders.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  const QString title = QString::fromLocal8Bit(argv[1]);
  int qargc = 1;
  QApplication application(qargc, argv);
  fendrel::core::HaltProcess = [](int code) {
    std::printf("halted %d\n", code);
    std::fflush(stdout);
    std::exit(code);
  };
  fendrel::app::InitApplication(title.toStdString(), true, true);
  std::printf("temp %s\n", fendrel::platform::OwnTempFolder().c_str());
  std::printf("socket %s\n", fendrel::platform::SingleInstance::SocketName(title).toLocal8Bit().constData());
  std::printf("started\n");
  std::fflush(stdout);
  fendrel::app::ReleaseSingleInstance();
  return 0;
}
