// The common base of the drawing panel, its two rulers and the OpenGL panel: a paint event
// that runs after the panel has painted itself, and the interaction cursors (numbers of the
// kernel's cursor table) with one saved cursor for restoring. The cursor protocol is a plain
// record so that tests need no display; TBvCustPanelOf puts it on any widget base (a framed
// panel or the OpenGL widget), and every panel is a control the graphics kernel can draw on.
#pragma once

#include "graphics/kernel/GrControl.h"
#include "graphics/painter/GraphicEnvironment.h"

#include <QFrame>
#include <QPoint>
#include <QWidget>

#include <functional>

namespace fendrel::graphics {

// Interaction cursors of the application's cursor table.
inline constexpr int crBvWait = 50;
inline constexpr int crBvCross = 51;
inline constexpr int crBvZoomWindow = 52;
inline constexpr int crBvPan = 53;
inline constexpr int crBvPickBox = 55;
inline constexpr int crBvRealTimePan = 57;
inline constexpr int crBvRealTimeZoom = 58;
inline constexpr int crBvOrbit = 59;

// The current cursor number (0: the default cursor) and the one saved cursor.
class TBvCursorState {
public:
  int CurrentCursor() const { return current_; }
  int SavedCursor() const { return saved_; }
  // A setter: when the current cursor differs from number, it is saved (replacing an earlier
  // save) and the cursor becomes number. False when nothing changed.
  bool Set(int number) {
    if (current_ == number) return false;
    saved_ = current_;
    current_ = number;
    return true;
  }
  // The saved cursor comes back and the save is cleared; a saved 0 counts as nothing saved.
  bool Restore() {
    if (saved_ == 0) return false;
    current_ = saved_;
    saved_ = 0;
    return true;
  }
  // A cursor given outside the protocol (the panel's own cursor property).
  void Assign(int number) { current_ = number; }

private:
  int current_ = 0;
  int saved_ = 0;
};

template <class Base> class TBvCustPanelOf : public Base, public IGrControl {
public:
  using Base::Base;

  // Runs after the panel has painted itself.
  std::function<void(QWidget *sender)> OnPaint;

  void SetWaitCursor() { ApplyCursor(crBvWait); }
  void SetCrossCursor() { ApplyCursor(crBvCross); }
  void SetZoomWindowCursor() { ApplyCursor(crBvZoomWindow); }
  void SetPanCursor() { ApplyCursor(crBvPan); }
  void SetPickBoxCursor() { ApplyCursor(crBvPickBox); }
  void SetRealTimePanCursor() { ApplyCursor(crBvRealTimePan); }
  void SetRealTimeZoomCursor() { ApplyCursor(crBvRealTimeZoom); }
  void SetOrbitCursor() { ApplyCursor(crBvOrbit); }
  void RestoreCursor() {
    if (cursors_.Restore()) ShowCursor();
  }
  int CurrentCursor() const { return cursors_.CurrentCursor(); }
  // Gives the panel a cursor without saving the previous one.
  void SetCursorNumber(int number) {
    cursors_.Assign(number);
    ShowCursor();
  }

  TGrRect GrClientRect() const override { return TGrRect{0, 0, this->width() - 1, this->height() - 1}; }
  TGrPoint GrClientOrigin() const override {
    QPoint p = this->mapToGlobal(QPoint(0, 0));
    return TGrPoint{p.x(), p.y()};
  }
  void GrRequestRepaint() override { this->update(); }
  QObject *GrControlObject() override { return this; }

protected:
  void FireOnPaint() {
    if (OnPaint) OnPaint(this);
  }

private:
  void ApplyCursor(int number) {
    if (cursors_.Set(number)) ShowCursor();
  }
  void ShowCursor() {
    if (cursors_.CurrentCursor() == 0)
      this->unsetCursor();
    else
      this->setCursor(GrCursor(cursors_.CurrentCursor()));
  }

  TBvCursorState cursors_;
};

// The plain framed panel: the drawing panel and its rulers.
class TBvCustPanel : public TBvCustPanelOf<QFrame> {
public:
  explicit TBvCustPanel(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace fendrel::graphics
