#include "ui/widgets/ShowOncePainted.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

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

// Qt makes the native window anew when the window's way of drawing changes (an OpenGL child
// joining it, for one): the new one gets the background as well.
class TNativeBackground : public QObject {
public:
  explicit TNativeBackground(QWidget *window) : QObject(window) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *window = qobject_cast<QWidget *>(watched);
    if (window && event->type() == QEvent::WinIdChange && window->internalWinId())
      PaintNativeBackground(window);
    return false;
  }
};

struct TFree {
  void operator()(void *p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// The pixel value of colour in the window's visual: only a true-colour visual has one that
// does not depend on a colour map.
std::optional<std::uint32_t> PixelOf(xcb_connection_t *connection, xcb_window_t window,
                                     const QColor &colour) {
  const TReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
  if (!attributes) return std::nullopt;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen))
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
        const xcb_visualtype_t &v = *visual.data;
        if (v.visual_id != attributes->visual) continue;
        if (v._class != XCB_VISUAL_CLASS_TRUE_COLOR && v._class != XCB_VISUAL_CLASS_DIRECT_COLOR)
          return std::nullopt;
        const auto channel = [](std::uint32_t mask, int value) -> std::uint32_t {
          if (!mask) return 0;
          const int shift = std::countr_zero(mask);
          const std::uint32_t top = mask >> shift;
          return (static_cast<std::uint32_t>(std::lround(value * static_cast<double>(top) / 255.0))
                  << shift) &
                 mask;
        };
        std::uint32_t pixel = channel(v.red_mask, colour.red()) | channel(v.green_mask, colour.green()) |
                              channel(v.blue_mask, colour.blue());
        // The bits no colour uses are the alpha of a 32-bit visual: opaque.
        if (depth.data->depth == 32) pixel |= ~(v.red_mask | v.green_mask | v.blue_mask);
        return pixel;
      }
  return std::nullopt;
}

} // namespace

void PaintNativeBackground(QWidget *window) {
  if (!window || !window->isWindow()) return;
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const auto pixel = PixelOf(connection, id, window->palette().color(QPalette::Window));
  if (!pixel) return;
  xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &*pixel);
  xcb_flush(connection);
}

void ShowOncePainted(QWidget *window, int fallbackMs) {
  if (!window) return;
  PaintNativeBackground(window);
  window->installEventFilter(new TNativeBackground(window));
  auto *firstPaint = new TFirstPaint(window);
  window->installEventFilter(firstPaint);
  window->setWindowOpacity(0.0);
  QTimer::singleShot(fallbackMs, firstPaint, [firstPaint] { firstPaint->Reveal(); });
  window->show();
}

} // namespace fendrel::ui
