// The posted notices between the OpenGL panel and its drawing panel, as custom Qt events
// carrying the system's message numbers.
#pragma once

#include <QEvent>

#include <cstdint>

namespace fendrel::graphics {

// To the GL panel: render now (clears repaint pending).
inline const QEvent::Type kBvEventRender = static_cast<QEvent::Type>(QEvent::User + 0x4A4);
// To the GL panel: a repaint asked for while it is busy.
inline const QEvent::Type kBvEventPaintBusy = static_cast<QEvent::Type>(QEvent::User + 0x4A5);
// To the drawing panel: the mouse moved over the GL panel (position in GL-panel pixels).
inline const QEvent::Type kBvEventMouseTrack = static_cast<QEvent::Type>(QEvent::User + 0x47B);
// To the drawing panel: a rendering finished; take the world window from the scene.
inline const QEvent::Type kBvEventRendered = static_cast<QEvent::Type>(QEvent::User + 0x4E0);

class TBvPanelEvent : public QEvent {
public:
  TBvPanelEvent(QEvent::Type type, std::int32_t lParam = 0) : QEvent(type), lParam_(lParam) {}
  std::int32_t LParam() const { return lParam_; }
  int X() const { return static_cast<std::int16_t>(lParam_ & 0xFFFF); }
  int Y() const { return lParam_ >> 16; }

private:
  std::int32_t lParam_;
};

} // namespace fendrel::graphics
