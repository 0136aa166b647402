// The one QApplication of a fuzz target that shows widgets: on the offscreen platform, never run
// (no event loop), kept to the end of the process. Used by the targets of platform/qt.
#pragma once

#include <QApplication>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace fendrel::fuzz {

// Qt's warnings of the offscreen platform ("does not support propagateSizeHints()", one for
// every box shown) would fill the run's log; its critical and fatal messages go through.
inline void QuietQtWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

// name: the program name Qt sees (argv[0]); it must outlive the process.
inline QApplication &OffscreenApplication(char *name) {
  static QApplication *app = [name] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1); // never a real window
    qInstallMessageHandler(QuietQtWarnings);
    static int argc = 1;
    static char *argv[] = {name, nullptr};
    auto *made = new QApplication(argc, argv); // kept to the end of the process
    QApplication::setApplicationDisplayName(QStringLiteral("Fendrel"));
    return made;
  }();
  return *app;
}

} // namespace fendrel::fuzz

// Qt's font database keeps fontconfig's patterns to the end of the process, where the leak
// checker finds them unreachable; nothing of ours. Each target is one translation unit, so this
// header is included once per program.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
