#include "app/FirstStartSplash.h"

#include <QApplication>
#include <QColor>
#include <QEventLoop>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <memory>

// Outside any namespace, as Qt's macro requires.
static void RegisterFirstStartSplashResources() { Q_INIT_RESOURCE(fendrel_splash); }

namespace fendrel::app {

void RunBehindSplash(const QString &message, const std::function<void()> &work) {
  RegisterFirstStartSplashResources();
  QSplashScreen splash(QPixmap(QStringLiteral(":/app/splash.png")));
  // The picture's bottom band is light grey: a dark line reads on it, a white one hardly does.
  splash.showMessage(message, Qt::AlignHCenter | Qt::AlignBottom, QColor(24, 24, 28));
  splash.show();

  std::unique_ptr<QThread> thread(QThread::create(work));
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  thread->start();
  // After QCoreApplication::exit (a termination signal) no loop runs any more: the splash then
  // stays as it was while the work is waited for all the same.
  if (!thread->isFinished()) loop.exec();
  thread->wait();
  splash.close();
}

} // namespace fendrel::app
