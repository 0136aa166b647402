// The panels' rules that need no OpenGL: cursors, mouse kinds, pixel formats, ruler scales,
// the drawing panel's layout arithmetic, texture rows.
#include "graphics/panels/CustPanel.h"
#include "graphics/panels/GLTexture.h"
#include "graphics/panels/OglMouse.h"
#include "graphics/panels/PixelFormat.h"
#include "graphics/panels/RulerScale.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fendrel::graphics;

namespace {

enum class Op { Cross, Pan, Wait, Restore };

// Maps each test operation to one cursor state call: the three setters pass their cursor number,
// and Restore takes none.
void Apply(TBvCursorState &c, Op op) {
  switch (op) {
  case Op::Cross:
    c.Set(crBvCross);
    break;
  case Op::Pan:
    c.Set(crBvPan);
    break;
  case Op::Wait:
    c.Set(crBvWait);
    break;
  case Op::Restore:
    c.Restore();
    break;
  }
}

} // namespace

TEST(CustPanel, CursorSequences) {
  struct Case {
    int start;
    std::vector<Op> ops;
    int current;
    int saved;
  };
  // Each case starts from an assigned cursor, applies the ops in order and checks both the cursor
  // shown and the one kept for a restore.
  const std::vector<Case> cases = {
      // 51, pan, wait, restore: the pan cursor saved by the second setter comes back; a second
      // restore changes nothing.
      {crBvCross, {Op::Pan, Op::Wait, Op::Restore}, crBvPan, 0},
      {crBvCross, {Op::Pan, Op::Wait, Op::Restore, Op::Restore}, crBvPan, 0},
      // Pan on a panel already showing pan keeps the earlier save.
      {crBvCross, {Op::Pan, Op::Pan}, crBvPan, crBvCross},
      // From the default cursor (0) a restore has nothing to bring back.
      {0, {Op::Wait, Op::Restore}, crBvWait, 0},
  };
  for (const Case &c : cases) {
    // A fresh state per case, so no saved cursor carries over from one case to the next.
    TBvCursorState state;
    state.Assign(c.start);
    for (Op op : c.ops)
      Apply(state, op);
    EXPECT_EQ(state.CurrentCursor(), c.current);
    EXPECT_EQ(state.SavedCursor(), c.saved);
  }
}

TEST(CustPanel, WidgetShowsTheCursorOfItsNumber) {
  TBvCustPanel panel;
  panel.SetCursorNumber(crBvCross);
  // The same sequence as the first cursor case, on the widget: cross, pan, wait, restore leaves
  // pan showing.
  panel.SetPanCursor();
  panel.SetWaitCursor();
  panel.RestoreCursor();
  EXPECT_EQ(panel.CurrentCursor(), crBvPan);
  // The attribute shows the cursor was set explicitly on the widget.
  EXPECT_TRUE(panel.testAttribute(Qt::WA_SetCursor));
}

namespace {

// Records what the tracker asks of its panel.
class FakeHost : public TOglMouseHost {
public:
  void BindCanvasAndWorld() override { ++binds; }
  bool Printing() const override { return false; }
  // Device position is the panel position moved by 100,50, and world is device divided by 10, so
  // panel 40,60 becomes device 140,110 and world 14,11.
  void PanelToDevice(int x, int y, int &dx, int &dy) const override {
    dx = x + 100;
    dy = y + 50;
  }
  bool DeviceToWorld(int dx, int dy, double &wx, double &wy) const override {
    wx = dx / 10.0;
    wy = dy / 10.0;
    return true;
  }
  void ReleaseMouseCapture() override {}
  void RubberChanged() override {}
  int CurrentCursorNumber() const override { return cursor; }
  void ShowWaitCursor() override { cursor = crBvWait; }
  void ShowCursorNumber(int n) override { cursor = n; }
  void WriteLogFile(const char *line) override { log.emplace_back(line); }

  int binds = 0;
  // Starts as the cross, so tests can see whether the cursor was put back after a wait cursor.
  int cursor = crBvCross;
  std::vector<std::string> log;
};

} // namespace

TEST(OglMouse, DownKinds) {
  struct Case {
    TBvMouseButton button;
    std::uint8_t shift;
    int kind;
  };
  // The double-click bit gives 3 whatever the button or other bits, Alt alone changes nothing from
  // a plain left press, and both the middle button and right with Shift and Ctrl give 1.
  const Case cases[] = {
      {mbLeft, 0, 1},
      {mbLeft, ssShift, 8},
      {mbLeft, ssCtrl, 9},
      {mbLeft, ssShift | ssCtrl, 10},
      {mbRight, 0, 4},
      {mbRight, ssShift, 5},
      {mbRight, ssCtrl, 6},
      {mbRight, ssShift | ssCtrl, 1},
      {mbMiddle, 0, 1},
      {mbLeft, ssDouble, 3},
      {mbRight, ssDouble | ssShift, 3},
      {mbLeft, ssAlt, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MouseDownKind(c.button, c.shift), c.kind) << int(c.button) << " " << int(c.shift);
}

TEST(OglMouse, ShiftLeftDragCompletesOnlyWithASecondCorner) {
  FakeHost host;
  TOglMouseTracker tracker(host);
  tracker.SetRubberBox();
  std::vector<int> kinds;
  // foreProcess runs for each event the tracker hands on; recording Event().kind there gives the
  // sequence of kinds.
  tracker.foreProcess = [&] { kinds.push_back(tracker.Event().kind); };

  // Press and release without moving: no second corner, the completing event reads 0.
  tracker.MouseDown(10, 20, mbLeft, ssShift);
  // A release with no move hands on kind 0 rather than a completing kind, and no band is drawn.
  tracker.MouseUp(10, 20, mbLeft, ssShift);
  EXPECT_EQ(kinds, (std::vector<int>{8, 0}));
  EXPECT_FALSE(tracker.RubberDrawn());

  // With a move in between the band gets its second corner and the release gives 2.
  kinds.clear();
  tracker.MouseDown(10, 20, mbLeft, ssShift);
  // The move sets the band's second corner from the panel position, so x2 becomes 40.
  tracker.MouseMove(40, 60, ssShift);
  EXPECT_EQ(tracker.Rubber().x2, 40);
  tracker.MouseUp(40, 60, mbLeft, ssShift);
  EXPECT_EQ(kinds, (std::vector<int>{8, 0, 2}));
  EXPECT_TRUE(tracker.RubberDrawn());
  EXPECT_EQ(tracker.LastRubber().x1, 10);
  EXPECT_EQ(tracker.LastRubber().y2, 60);
  // Once the band is complete, LastRubber keeps the corners 10,20 and 40,60 while the live band is
  // reset to kNoCorner.
  EXPECT_EQ(tracker.Rubber().x1, kNoCorner);
  // After a completing event the kind is 0; positions are device and world.
  EXPECT_EQ(tracker.Event().kind, 0);
  // Traced through FakeHost: panel x 40 gives device 140, and panel y 60 gives device 110 and
  // world 11.0.
  EXPECT_EQ(tracker.Event().deviceX, 140);
  EXPECT_DOUBLE_EQ(tracker.Event().worldY, 11.0);
  // The completing event showed the wait cursor and put the cross back.
  EXPECT_EQ(host.cursor, crBvCross);
}

TEST(OglMouse, RightDragCompletesWithKind4WithoutRubberBox) {
  FakeHost host;
  TOglMouseTracker tracker(host);
  std::vector<int> kinds;
  tracker.foreProcess = [&] { kinds.push_back(tracker.Event().kind); };
  tracker.MouseDown(5, 5, mbRight, 0);
  EXPECT_TRUE(tracker.RightDrag());
  // No event is handed on for the move, so kinds holds only 4 from the press and 4 from the
  // release.
  tracker.MouseMove(9, 9, 0); // a right drag only records its position
  tracker.MouseUp(9, 9, mbRight, 0);
  EXPECT_EQ(kinds, (std::vector<int>{4, 4}));
  EXPECT_FALSE(tracker.RightDrag());
}

TEST(OglMouse, RecursiveForeProcessIsRefusedWithItsLine) {
  FakeHost host;
  TOglMouseTracker tracker(host);
  int calls = 0;
  tracker.foreProcess = [&] {
    ++calls;
    // Re-entering from inside foreProcess is refused: the inner call does not run foreProcess
    // again and logs one line instead.
    tracker.HandleForeProcess(false);
  };
  tracker.HandleForeProcess(false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"ogl HandleForeProcess: recursive exit"}));
  // The in-process flag is cleared once the outer call returns.
  EXPECT_FALSE(tracker.InForeProcess());
}

TEST(OglMouse, ForeProcessErrorsStayInside) {
  FakeHost host;
  TOglMouseTracker tracker(host);
  tracker.foreProcess = [] { throw std::runtime_error("scene failed"); };
  // The exception thrown by foreProcess leaves neither MouseDown nor MouseUp; afterwards the flag
  // is cleared and the cross cursor is back.
  EXPECT_NO_THROW(tracker.MouseDown(1, 1, mbLeft, 0));
  EXPECT_NO_THROW(tracker.MouseUp(1, 1, mbLeft, 0));
  EXPECT_FALSE(tracker.InForeProcess());
  EXPECT_EQ(host.cursor, crBvCross);
}

TEST(PixelFormat, GLFlagsOfTheConstructor) {
  // The default panel flags give exactly these four descriptor bits; the RGBA type bit gives none,
  // as the pixel type is translated on its own by TranslateGLPixelType.
  EXPECT_EQ(TranslateGLFlags(kOglPanelDefaultFlags),
            PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT);
  EXPECT_EQ(TranslateGLFlags(PFDFlagBit(GLf_TYPE_RGBA)), 0u);
  EXPECT_EQ(TranslateGLFlags(PFDFlagBit(GLf_SWAP_COPY)), PFD_SWAP_COPY);
  EXPECT_EQ(TranslateGLPixelType(3), PFD_TYPE_COLORINDEX);
  // Main plus underlay planes translate to 255, and the overlay plane alone to 1.
  EXPECT_EQ(TranslateGLLayerType(1u << GLL_MAIN_PLANE | 1u << GLL_UNDERLAY_PLANE), 255);
  EXPECT_EQ(TranslateGLLayerType(1u << GLL_OVERLAY_PLANE), 1);
}

TEST(PixelFormat, ScoringAndTies) {
  const std::uint32_t window = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  const TPixelFormatDescriptor hardware{window, PFD_TYPE_RGBA, 24, 16};
  const TPixelFormatDescriptor software{window | PFD_GENERIC_FORMAT, PFD_TYPE_RGBA, 24, 16};
  const TPixelFormatDescriptor bitmapOnly{PFD_DRAW_TO_BITMAP, PFD_TYPE_RGBA, 24, 16};

  // Two equal formats: the lower index wins.
  int c = 24, a = 0, b = 1, d = 16;
  // The four requested values are passed by reference and overwritten with the chosen format's
  // values; indexes count from 1, so 1 is the first of the two equal formats.
  EXPECT_EQ(ChooseBestPixelFormat({hardware, hardware}, c, a, b, d), 1);
  EXPECT_EQ(c, 24);
  // The third value comes back as 1 from the hardware format, and as 0 from the generic one below.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(d, 16);
  // Asking for acceleration 0, generic software outranks hardware.
  c = 24, a = 0, b = 1, d = 16;
  EXPECT_EQ(ChooseBestPixelFormat({hardware, software}, c, a, b, d), 2);
  EXPECT_EQ(a, 0);
  // For the same request, the generic format scores the hardware score plus 0x1000, minus 0x40,
  // minus 2.
  EXPECT_EQ(PixelFormatScore(hardware, 24, 0, 1, 16) + 0x1000 - 0x40 - 2,
            PixelFormatScore(software, 24, 0, 1, 16));
  // Nothing to choose from.
  c = 24, a = 0, b = 1, d = 16;
  EXPECT_EQ(ChooseBestPixelFormat({}, c, a, b, d), 0);
  // With no formats the result is 0, and the first and last values are set to -1.
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, -1);
  // A bitmap-only format still scores, below a window format.
  c = a = b = d = -1;
  // All requests at -1 and a bitmap-only format first: the window format at index 2 still wins.
  EXPECT_EQ(ChooseBestPixelFormat({bitmapOnly, software}, c, a, b, d), 2);
}

TEST(RulerScale, Steps) {
  struct Case {
    double extent;
    int wanted;
    double step;
  };
  const Case cases[] = {
      {37, 5, 10}, // 10 (count 3) and 5 (count 7) are equally near: the first wins
      {100, 10, 10},        {1, 10, 0.1},  {2000, 3, 1000},
      {0.00035, 3, 0.0001}, {1e9, 5, 2e8}, // no candidate below 32500 ticks: the rounded quotient
  };
  // Each expected step is checked against the extent and the wanted tick count; for example 100
  // over 10 gives exactly 10, and 1 over 10 gives 0.1.
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(RulerStep(c.extent, c.wanted), c.step) << c.extent;
}

TEST(RulerScale, TinyExtentGivesAPositiveStep) {
  // Zoomed far in: no candidate qualifies and the rounded quotient would be 0.
  const double step = RulerStep(0.00002, 5);
  EXPECT_GT(step, 0);
  // The step falls back to the plain quotient, 0.00002 / 5 = 0.000004, instead of rounding to
  // zero.
  EXPECT_DOUBLE_EQ(step, 0.00002 / 5);
}

TEST(RulerScale, WantedCounts) {
  // Both out-of-range inputs, 40000 as the first argument or as the second, give 5.
  EXPECT_EQ(RulerWantedCount(300, 7.6), 8);
  EXPECT_EQ(RulerWantedCount(50, 1.2), 3);
  EXPECT_EQ(RulerWantedCount(40000, 12), 5);
  EXPECT_EQ(RulerWantedCount(100, 40000), 5);
}

TEST(RulerScale, Labels) {
  // Decimals needed for a step: 10 needs none, 0.5, 0.1 and 2.5 need one, and 0.05 needs two.
  EXPECT_EQ(RulerLabelDecimals(10), 0);
  EXPECT_EQ(RulerLabelDecimals(0.5), 1);
  EXPECT_EQ(RulerLabelDecimals(0.1), 1);
  EXPECT_EQ(RulerLabelDecimals(0.05), 2);
  EXPECT_EQ(RulerLabelDecimals(2.5), 1);
  // Labels drop the zero before the point for magnitudes below 1, round to the given decimals (0.7
  // with none prints 1), and print a value that rounds to zero as 0.
  EXPECT_EQ(RulerLabel(0.5, 1), ".5");
  EXPECT_EQ(RulerLabel(-0.5, 1), "-.5");
  EXPECT_EQ(RulerLabel(1.5, 1), "1.5");
  EXPECT_EQ(RulerLabel(0.0000001, 2), "0");
  EXPECT_EQ(RulerLabel(0.7, 0), "1");
  EXPECT_EQ(RulerLabel(-20, 0), "-20");
  EXPECT_EQ(RulerLabel(0.05, 2), ".05");
}

TEST(DrawPanelLayout, WorldSizedKeepsTheAspectCentred) {
  // A 200 by 100 world in a 300 by 300 area: the width of 300 fixes a height of 150, centred at y
  // (300 - 150) / 2 = 75.
  const TDrawPanelLayout l = LayoutDrawPanel(300, 300, 0, 0, 0, 0, 0, true, 0, 0, 200, 100);
  EXPECT_EQ(l.glPanel, (TPanelRect{0, 75, 300, 150}));
  // With 20 as the seventh argument in a 320 area, 300 by 300 remains for the panel; the
  // horizontal ruler takes y 75 to 95 above it and the vertical ruler x 300 to 320 beside it.
  const TDrawPanelLayout r = LayoutDrawPanel(320, 320, 0, 0, 0, 0, 20, true, 0, 0, 200, 100);
  EXPECT_EQ(r.glPanel, (TPanelRect{0, 20 + 75, 300, 150}));
  EXPECT_EQ(r.horizontalRuler, (TPanelRect{0, 75, 300, 20}));
  EXPECT_EQ(r.verticalRuler, (TPanelRect{300, 95, 20, 150}));
  // Tall world: the height fills the area.
  const TDrawPanelLayout t = LayoutDrawPanel(300, 300, 0, 0, 0, 0, 0, true, 0, 0, 100, 200);
  // A 100 by 200 world: the height of 300 fixes a width of 150, centred at x 75.
  EXPECT_EQ(t.glPanel, (TPanelRect{75, 0, 150, 300}));
}

TEST(GLTexture, RowsAreRgbPaddedToFourBytes) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(2, 0, qRgb(0, 0, 255));
  image.setPixel(0, 1, qRgb(1, 2, 3));
  image.setPixel(1, 1, qRgb(4, 5, 6));
  image.setPixel(2, 1, qRgb(7, 8, 9));
  TGLTexture texture;
  TGLTextureAssignBitmap(texture, image);
  // Filling the source after assignment must leave the rows unchanged, and the rows are read from
  // texture.bitmap.
  image.fill(Qt::white); // the texture holds its own copy
  std::vector<std::uint8_t> rows;
  ASSERT_TRUE(TGLTextureRows(texture.bitmap, rows));
  // Each 3-pixel row is 9 RGB bytes plus 3 zero bytes, which pads it to 12.
  const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                              1,   2, 3, 4, 5,   6, 7, 8, 9,   0, 0, 0};
  EXPECT_EQ(rows, expected);
}

TEST(GLTexture, PicturesBelowEightBitsAreNotUploaded) {
  QImage mono(8, 8, QImage::Format_Mono);
  mono.fill(1);
  std::vector<std::uint8_t> rows;
  // A 1-bit image and an empty image both return false; the mono case also leaves rows empty.
  EXPECT_FALSE(TGLTextureRows(mono, rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(TGLTextureRows(QImage(), rows));
  QImage indexed(4, 1, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30)});
  indexed.fill(0);
  // An 8-bit indexed image is expanded through its colour table, so the first pixel gives 10, 20,
  // 30.
  ASSERT_TRUE(TGLTextureRows(indexed, rows));
  EXPECT_EQ(rows[0], 10);
  EXPECT_EQ(rows[2], 30);
}
