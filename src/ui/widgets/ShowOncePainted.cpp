#include "ui/widgets/ShowOncePainted.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace fendrel::ui {

namespace {

// Waits for the window's first paint; the flush that puts it on the screen follows within the
// same turn of the loop, so the window turns opaque on the next one.
class TFirstPaint : public QObject {
public:
  explicit TFirstPaint(QWidget *window) : QObject(window), window_(window) {}

  void Reveal() {
    if (window_) window_->setWindowOpacity(1.0);
    deleteLater();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, this, [this] { Reveal(); });
    }
    return false;
  }

private:
  QPointer<QWidget> window_;
  bool painted_ = false;
};

} // namespace

void ShowOncePainted(QWidget *window, int fallbackMs) {
  if (!window) return;
  auto *firstPaint = new TFirstPaint(window);
  window->installEventFilter(firstPaint);
  window->setWindowOpacity(0.0);
  QTimer::singleShot(fallbackMs, firstPaint, [firstPaint] { firstPaint->Reveal(); });
  window->show();
}

} // namespace fendrel::ui
