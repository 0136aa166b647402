// The OpenGL panel's mouse input as numbered events: the kind of a button press, the left
// and right drag states, the rectangle rubber band's corners and the fore-process call with
// its re-entry guard. No widget here: the panel feeds the presses, moves and releases and
// answers the few questions of TOglMouseHost; tests answer them with a small stand-in.
#pragma once

#include <cstdint>
#include <functional>

namespace fendrel::graphics {

// Mouse buttons and shift-state bits as the panel records them.
enum TBvMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
inline constexpr std::uint8_t ssShift = 0x01;
inline constexpr std::uint8_t ssAlt = 0x02;
inline constexpr std::uint8_t ssCtrl = 0x04;
// The buttons held during a move or a wheel turn.
inline constexpr std::uint8_t ssLeft = 0x08;
inline constexpr std::uint8_t ssRight = 0x10;
inline constexpr std::uint8_t ssMiddle = 0x20;
inline constexpr std::uint8_t ssDouble = 0x40;

inline constexpr std::int32_t kNoCorner = -32500;

// Kind of a button press: double click 3; left with Shift 8, with Ctrl 9, with both 10;
// right alone 4, with Shift 5, with Ctrl 6; everything else 1.
int MouseDownKind(TBvMouseButton button, std::uint8_t shift);

// What the tracker needs of its panel.
class TOglMouseHost {
public:
  virtual ~TOglMouseHost() = default;
  // Binds the panel's canvas and its world window in the graphics kernel.
  virtual void BindCanvasAndWorld() = 0;
  virtual bool Printing() const = 0;
  // Panel pixels to device pixels (adds the target origin) and device to world.
  virtual void PanelToDevice(int x, int y, int &deviceX, int &deviceY) const = 0;
  virtual bool DeviceToWorld(int deviceX, int deviceY, double &worldX, double &worldY) const = 0;
  virtual void ReleaseMouseCapture() = 0;
  // The rubber band changed (the panel repaints its overlay).
  virtual void RubberChanged() = 0;
  // Cursor protocol for a completing event: the current number, the wait cursor, and back.
  virtual int CurrentCursorNumber() const = 0;
  virtual void ShowWaitCursor() = 0;
  virtual void ShowCursorNumber(int number) = 0;
  // A line straight into the log file.
  virtual void WriteLogFile(const char *line) = 0;
};

struct TOglMouseEvent {
  std::int32_t deviceX = 0, deviceY = 0;
  std::int32_t rawX = 0, rawY = 0;
  std::int32_t kind = -1; // -1 before the first event, 0 after a completing one
  double worldX = 0, worldY = 0;
};

struct TRubberCorners {
  std::int32_t x1 = kNoCorner, y1 = kNoCorner, x2 = kNoCorner, y2 = kNoCorner;
};

class TOglMouseTracker {
public:
  explicit TOglMouseTracker(TOglMouseHost &host) : host_(host) {}

  void MouseDown(int x, int y, TBvMouseButton button, std::uint8_t shift);
  void MouseMove(int x, int y, std::uint8_t shift);
  void MouseUp(int x, int y, TBvMouseButton button, std::uint8_t shift);
  void DispatchMouseEvent(int kind, int x, int y);
  void HandleForeProcess(bool completing);

  // The fore-process callback; its exceptions never leave the tracker.
  std::function<void()> foreProcess;

  void SetRubberBox() { rubberBox_ = true; }
  void RubberBandOff() { rubberBox_ = false; }
  bool RubberBox() const { return rubberBox_; }
  // The band being drawn (second corner kNoCorner until the first move).
  const TRubberCorners &Rubber() const { return rubber_; }
  const TRubberCorners &LastRubber() const { return lastRubber_; }
  bool RubberDrawn() const { return rubberDrawn_; }
  bool LeftDrag() const { return leftDrag_; }
  bool RightDrag() const { return rightDrag_; }
  bool InForeProcess() const { return inForeProcess_; }
  const TOglMouseEvent &Event() const { return event_; }
  std::uint8_t LastButton() const { return lastButton_; }
  std::uint8_t LastShift() const { return lastShift_; }

private:
  void StartRubber(int x, int y);
  void FinishRubber();

  TOglMouseHost &host_;
  TOglMouseEvent event_;
  bool rubberBox_ = false;
  bool rubberDrawn_ = false;
  TRubberCorners rubber_;
  TRubberCorners lastRubber_;
  bool leftDrag_ = false, rightDrag_ = false;
  std::int32_t leftStartX_ = 0, leftStartY_ = 0, leftX_ = 0, leftY_ = 0;
  std::int32_t rightStartX_ = 0, rightStartY_ = 0, rightX_ = 0, rightY_ = 0;
  bool inForeProcess_ = false;
  std::uint8_t lastButton_ = 0, lastShift_ = 0;
};

} // namespace fendrel::graphics
