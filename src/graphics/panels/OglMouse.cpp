/*
 * Turns the panel's presses, moves and releases into numbered events. MouseDown starts a left or
 * right drag, and a left drag also starts the rubber band; MouseMove extends the band during a
 * left drag; MouseUp ends the drag, keeps the band as the last band and dispatches kind 2 or 4.
 * DispatchMouseEvent fills event_ with raw, device and world coordinates through the host and runs
 * the fore process under its re-entry guard.
 */
#include "graphics/panels/OglMouse.h"

namespace fendrel::graphics {

int MouseDownKind(TBvMouseButton button, std::uint8_t shift) {
  const bool withShift = shift & ssShift;
  const bool withCtrl = shift & ssCtrl;
  // A double click overrides the button and modifiers, and Alt is ignored. Middle, plain left, and
  // right with both Shift and Ctrl all give 1.
  if (shift & ssDouble) return 3;
  if (button == mbLeft) {
    if (withShift && !withCtrl) return 8;
    if (withCtrl && !withShift) return 9;
    if (withShift && withCtrl) return 10;
  }
  if (button == mbRight) {
    if (!withShift && !withCtrl) return 4;
    if (withShift && !withCtrl) return 5;
    if (withCtrl && !withShift) return 6;
  }
  return 1;
}

void TOglMouseTracker::StartRubber(int x, int y) {
  if (!rubberBox_) return;
  // The second corner stays unset until the first move during the drag.
  rubber_ = TRubberCorners{x, y, kNoCorner, kNoCorner};
  host_.RubberChanged();
}

void TOglMouseTracker::FinishRubber() {
  // A band counts as drawn only if a move set its second corner, so a click without movement
  // leaves it undrawn.
  rubberDrawn_ = rubber_.x2 != kNoCorner;
  lastRubber_ = rubber_;
  rubber_ = TRubberCorners{};
  host_.RubberChanged();
}

void TOglMouseTracker::MouseDown(int x, int y, TBvMouseButton button, std::uint8_t shift) {
  lastButton_ = button;
  lastShift_ = shift;
  host_.BindCanvasAndWorld();
  const int kind = MouseDownKind(button, shift);
  if (kind == 4 || kind == 5 || kind == 6) {
    DispatchMouseEvent(kind, x, y);
    // A press repeated during the drag does not reset the start point.
    if (!rightDrag_) {
      rightDrag_ = true;
      leftDrag_ = false;
      rightStartX_ = rightX_ = x;
      rightStartY_ = rightY_ = y;
    }
  } else if (kind == 3) {
    DispatchMouseEvent(kind, x, y);
  } else {
    // The band is started before the dispatch, so it already exists when the event is handled.
    if (!leftDrag_) StartRubber(x, y);
    DispatchMouseEvent(kind, x, y);
    if (!leftDrag_) {
      leftDrag_ = true;
      rightDrag_ = false;
      leftStartX_ = leftX_ = x;
      leftStartY_ = leftY_ = y;
    }
  }
}

void TOglMouseTracker::MouseMove(int x, int y, std::uint8_t shift) {
  lastShift_ = shift;
  if (leftDrag_) {
    DispatchMouseEvent(0, x, y);
    if (rubberBox_ && rubber_.x1 != kNoCorner) {
      rubber_.x2 = x;
      rubber_.y2 = y;
      host_.RubberChanged();
    }
    leftX_ = x;
    leftY_ = y;
  } else if (rightDrag_) {
    // A right drag only records its position and dispatches nothing until the release.
    rightX_ = x;
    rightY_ = y;
  } else {
    DispatchMouseEvent(0, x, y);
  }
}

void TOglMouseTracker::MouseUp(int x, int y, TBvMouseButton button, std::uint8_t shift) {
  lastButton_ = button;
  lastShift_ = shift;
  // The kind follows the drag, not the released button: 2 after a left drag and 4 after a right
  // one. A release without a drag only clears the flags.
  if (leftDrag_) {
    host_.ReleaseMouseCapture();
    FinishRubber();
    DispatchMouseEvent(2, x, y);
  } else if (rightDrag_) {
    host_.ReleaseMouseCapture();
    FinishRubber();
    DispatchMouseEvent(4, x, y);
  }
  leftDrag_ = rightDrag_ = false;
}

void TOglMouseTracker::DispatchMouseEvent(int kind, int x, int y) {
  host_.BindCanvasAndWorld();
  if (host_.Printing()) return;
  // With the rubber box on and no band drawn, a release is dispatched as kind 0.
  if ((kind == 2 || kind == 4) && rubberBox_ && !rubberDrawn_) kind = 0;
  event_.rawX = x;
  event_.rawY = y;
  host_.PanelToDevice(x, y, event_.deviceX, event_.deviceY);
  event_.kind = kind;
  host_.DeviceToWorld(event_.deviceX, event_.deviceY, event_.worldX, event_.worldY);
  // Kinds 2 and above, including 3 and 8 to 10, count as completing: the fore process runs under
  // the wait cursor, and afterwards event_.kind reads 0.
  HandleForeProcess(kind >= 2);
  if (kind >= 2) event_.kind = 0;
  host_.ReleaseMouseCapture();
}

void TOglMouseTracker::HandleForeProcess(bool completing) {
  if (!foreProcess) return;
  // A nested call is logged and skipped, so the fore process never re-enters itself.
  if (inForeProcess_) {
    host_.WriteLogFile("ogl HandleForeProcess: recursive exit");
    return;
  }
  host_.BindCanvasAndWorld();
  inForeProcess_ = true;
  const int cursor = host_.CurrentCursorNumber();
  if (completing) host_.ShowWaitCursor();
  // Catching every exception here guarantees that the cursor is restored and the guard is reset.
  try {
    foreProcess();
  } catch (...) {
    // The fore process's errors stay here: the event handler must finish.
  }
  if (completing) host_.ShowCursorNumber(cursor);
  inForeProcess_ = false;
}

} // namespace fendrel::graphics
