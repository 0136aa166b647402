/*
 * Lays out a panel holding an OpenGL child and two ruler children, keeps the panel's world window
 * in step with the graphics kernel and the 3-D scene, and paints ruler scales, position marks and
 * dimension labels. Each paint event lays out the children, applies the world window and then
 * paints the dimensions; a resize lays out the children again. A rendered event pulls the visible
 * world rectangle through the drive link in WorldFromScene, and a mouse-track event moves the
 * ruler marks. Each ruler paints through the OnPaint callback set in the constructor. The bits of
 * rulerMode_ set in SetSubType choose what is drawn, and every painting method binds its QPainter
 * to the kernel with GrSelectCanvas and unbinds it with a null painter before returning.
 */
#include "graphics/panels/DrawPanel.h"

#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/painter/GrPrimitives.h"
#include "graphics/panels/PanelEvents.h"
#include "graphics/panels/RulerScale.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include <fmt/format.h>

namespace fendrel::graphics {

namespace {

// Unpacks a 0x00BBGGRR value with red in the low byte, green in the next and blue in the third;
// the top byte is ignored. For example, 0x0000FF00 gives pure green.
QColor ColorOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

void PlaceChild(QWidget *child, const TPanelRect &r) {
  // Layout can yield negative sizes, and these are clamped to zero; setGeometry runs only on a
  // real change, so an unchanged layout causes no extra move or resize events.
  const QRect wanted(r.left, r.top, std::max(r.width, 0), std::max(r.height, 0));
  if (child->geometry() != wanted) child->setGeometry(wanted);
}

// fill false leaves the child's background alone: a QPainter opened on an OpenGL widget that
// fills its background clears the whole rendered scene, so the GL panel only takes the colour.
void ColourChild(QWidget *child, std::int32_t value, bool fill = true) {
  const QColor colour = ColorOf(value);
  QPalette palette = child->palette();
  // When both the colour and the fill mode already match, returning early keeps every layout pass
  // from setting the palette again.
  if (palette.color(QPalette::Window) == colour && child->autoFillBackground() == fill) return;
  palette.setColor(QPalette::Window, colour);
  child->setPalette(palette);
  child->setAutoFillBackground(fill);
}

} // namespace

// The rulers and the GL panel are Qt children of this panel; each ruler's paint is routed to
// PaintRuler with its orientation.
TBvDrawPanel::TBvDrawPanel(QWidget *parent) : TBvCustPanel(parent) {
  setAutoFillBackground(true); // the panel paints its whole area in its colour
  auto makeRuler = [this](bool horizontal) {
    auto *ruler = new TBvCustPanel(this);
    ruler->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ruler->setLineWidth(1);
    ruler->OnPaint = [this, ruler, horizontal](QWidget *) { PaintRuler(ruler, horizontal); };
    return ruler;
  };
  horizontalRuler_ = makeRuler(true);
  verticalRuler_ = makeRuler(false);
  glPanel_ = new TBvOglPanel(this, this);
  glPanel_->SetCursorNumber(crBvCross);
}

// The GL panel is deleted here, before the base destructor runs. Qt removes a deleted child from
// its parent, so the parent's own cleanup does not delete it a second time, and the rulers go with
// the parent.
TBvDrawPanel::~TBvDrawPanel() {
  delete glPanel_;
  glPanel_ = nullptr;
}

void TBvDrawPanel::ApplyDesignDefaults() {
  World_x1 = 0;
  World_y1 = 0;
  World_x2 = 100;
  World_y2 = 100;
  BarThick = 22;
  // This also sets all four margins to 10, because SetBarDistance copies the distance into each of
  // them.
  SetBarDistance(10);
  BarColor = 6986751;
  FieldColor = 0;
  // Going through SetSubType keeps rulerMode_ consistent; here it becomes 1.
  SetSubType(PanelSubTypeBit(pan_Scaled));
}

void TBvDrawPanel::Loaded() {
  const auto &s = core::ProgramSettings();
  auto channel = [](double v) {
    // Maps a 0..1 channel to 0..255 by rounding and clamping. For example, 0.5 gives lround(127.5)
    // = 128, and 1.2 clamps to 255.
    return static_cast<std::int32_t>(std::clamp(std::lround(v * 255), 0L, 255L));
  };
  // Packs the channels as 0x00BBGGRR, with red in the low byte, to match ColorOf.
  FieldColor = channel(s.BackR) | (channel(s.BackG) << 8) | (channel(s.BackB) << 16);
}

void TBvDrawPanel::SetBarDistance(int value) {
  barDistance_ = value;
  marginLeft_ = marginRight_ = marginTop_ = marginBottom_ = value;
}

// rulerMode_ is the sum 1 for Scaled, 2 for Labelled and 4 for AutoResize. For example,
// Scaled|Labelled gives 3; pan_Normal and pan_WorldSized add nothing.
void TBvDrawPanel::SetSubType(TPanelSubTypeSet value) {
  subType_ = value;
  rulerMode_ = 0;
  if (value & PanelSubTypeBit(pan_Scaled)) rulerMode_ += 1;
  if (value & PanelSubTypeBit(pan_Labelled)) rulerMode_ += 2;
  if (value & PanelSubTypeBit(pan_AutoResize)) rulerMode_ += 4;
}

void TBvDrawPanel::ApplyWorldWindow() {
  // Nothing happens without a GL panel or kernel state, or while drawing into a bitmap. When
  // printing, the canvas is not rebound to the GL panel, so the print target stays selected.
  if (!glPanel_ || !GrCurrentState() || GrIsBitmapTarget()) return;
  if (!GrIsPrinting()) GrSelectCanvas(nullptr, glPanel_);
  GrSetWorldWindow(World_x1, World_y1, World_x2, World_y2);
  glPanel_->SetWorldWindow(World_x1, World_y1, World_x2, World_y2);
}

void TBvDrawPanel::RubberBandOff() {
  if (glPanel_) glPanel_->RubberBandOff();
}

bool TBvDrawPanel::SetWorld(double x1, double y1, double x2, double y2) {
  // Each coordinate has a tolerance of 1e-6. The new values are stored in every case, but only a
  // change beyond the tolerance returns true; x1 going from 0 to 0.0000005 is stored and returns
  // false.
  const bool changed = std::fabs(World_x1 - x1) > 1e-6 || std::fabs(World_y1 - y1) > 1e-6 ||
                       std::fabs(World_x2 - x2) > 1e-6 || std::fabs(World_y2 - y2) > 1e-6;
  World_x1 = x1;
  World_y1 = y1;
  World_x2 = x2;
  World_y2 = y2;
  return changed;
}

// The rulers are repainted because their scales and labels are derived from the world window.
void TBvDrawPanel::RefreshWorld() {
  ApplyWorldWindow();
  horizontalRuler_->update();
  verticalRuler_->update();
}

bool TBvDrawPanel::RulersVisible() const {
  // Both rulers must exist and neither may be explicitly hidden. isHidden ignores the parent's
  // visibility, so the answer holds even before the panel is shown.
  return horizontalRuler_ && verticalRuler_ && !horizontalRuler_->isHidden() && !verticalRuler_->isHidden();
}

void TBvDrawPanel::SetRulersVisible(bool visible) {
  horizontalRuler_->setVisible(visible);
  verticalRuler_->setVisible(visible);
}

void TBvDrawPanel::GetViewRect(int &x1, int &y1, int &x2, int &y2) {
  // There are three sources. A bitmap target gives its offset rectangle, a print gives the kernel
  // viewport, and otherwise the GL panel's rectangle is given in global screen coordinates. All of
  // them are inclusive, so a 200-pixel-wide GL panel at global x 100 gives x1 100 and x2 299.
  if (auto *s = GrCurrentState(); s && GrIsBitmapTarget()) {
    x1 = s->bitmapOffsetX;
    y1 = s->bitmapOffsetY;
    x2 = s->bitmapOffsetX + s->bitmapWidth - 1;
    y2 = s->bitmapOffsetY + s->bitmapHeight - 1;
    return;
  }
  if (GrCurrentState() && GrIsPrinting()) {
    const TGrRect r = GrViewportRect();
    x1 = r.left;
    y1 = r.top;
    x2 = r.right;
    y2 = r.bottom;
    return;
  }
  // As a side effect, this binds the kernel canvas to the GL panel before its geometry is read.
  if (GrCurrentState()) GrSelectCanvas(nullptr, glPanel_);
  const QPoint origin = glPanel_->mapToGlobal(QPoint(0, 0));
  x1 = origin.x();
  y1 = origin.y();
  x2 = origin.x() + glPanel_->width() - 1;
  y2 = origin.y() + glPanel_->height() - 1;
}

void TBvDrawPanel::LayoutChildren() {
  // Without the Scaled bit, the rulers are hidden and BarThick is forced to 0; setting Scaled
  // again later does not restore the old thickness.
  if (!(subType_ & PanelSubTypeBit(pan_Scaled))) {
    if (BarThick > 0) BarThick = 0;
    if (!horizontalRuler_->isHidden()) horizontalRuler_->hide();
    if (!verticalRuler_->isHidden()) verticalRuler_->hide();
  }
  // Hidden rulers are laid out with zero thickness, so the GL panel takes their space.
  const int t = RulersVisible() ? BarThick : 0;
  const TDrawPanelLayout l =
      LayoutDrawPanel(width(), height(), marginLeft_, marginRight_, marginTop_, marginBottom_, t,
                      subType_ & PanelSubTypeBit(pan_WorldSized), World_x1, World_y1, World_x2, World_y2);
  PlaceChild(horizontalRuler_, l.horizontalRuler);
  PlaceChild(verticalRuler_, l.verticalRuler);
  PlaceChild(glPanel_, l.glPanel);
  ColourChild(horizontalRuler_, BarColor);
  ColourChild(verticalRuler_, BarColor);
  ColourChild(glPanel_, FieldColor, false);
}

void TBvDrawPanel::paintEvent(QPaintEvent *event) {
  // The order matters: the base class paints first, then the layout runs so that PaintDimensions
  // reads the current GL geometry, and the world window is applied before the labels are drawn.
  TBvCustPanel::paintEvent(event);
  LayoutChildren();
  ApplyWorldWindow();
  PaintDimensions();
}

void TBvDrawPanel::PaintDimensions() {
  // Dimensions are drawn only in labelled mode with kernel state; a world of zero width or height
  // draws nothing.
  if (!(rulerMode_ & 2) || !GrCurrentState()) return;
  const double width = std::fabs(World_x1 - World_x2);
  const double height = std::fabs(World_y1 - World_y2);
  if (width == 0 || height == 0) return;
  QPainter painter(this);
  GrSelectCanvas(&painter, this);
  const bool printing = GrIsPrinting();
  const int fore = GrWhiteIndex;
  const int back = printing ? -1 : GrBlackIndex;
  // The target origin shifts panel pixels into the device coordinates that the kernel line and
  // text calls use.
  const TGrPoint o = GrTargetOrigin();
  auto line = [&](int ax, int ay, int bx, int by) { GrLineDevice(ax + o.x, ay + o.y, bx + o.x, by + o.y); };
  const QRect gl = glPanel_->geometry();
  GrSetPenColor(fore);
  GrSetLineWidth(1);
  // Below the GL panel: a 9-pixel stroke at each edge, crossed, and the width between them.
  const int top = gl.bottom() + 3;
  for (int x : {gl.left(), gl.right()}) {
    line(x, top, x, top + 9);
    line(x - 4, top + 4, x + 4, top + 4);
  }
  // Formats with two decimals, so 12.5 becomes "12.50 m.".
  const std::string widthText = fmt::format("{:.2f} m.", width);
  const TGrPoint wExtent = GrTextExtent(widthText);
  // The text is centred under the GL panel. For example, with left 10, width 200 and a text extent
  // of 60, it starts at x 80.
  GrTextScreenFont(gl.left() + (gl.width() - wExtent.x) / 2 + o.x, top + 9 + o.y, fore, back, 0, widthText);
  // Left of it: the same marks at the top and bottom edge and the height, turned a quarter.
  const int left = gl.left() - 3;
  for (int y : {gl.top(), gl.bottom()}) {
    line(left, y, left - 9, y);
    line(left - 4, y - 4, left - 4, y + 4);
  }
  const std::string heightText = fmt::format("{:.2f} m.", height);
  const TGrPoint hExtent = GrTextExtent(heightText);
  // The text is turned (orientation 1), so its length is extent.x along y. With top 10, height 200
  // and length 60, it is placed at y 140.
  GrTextScreenFont(left - 9 + o.x, gl.top() + (gl.height() + hExtent.x) / 2 + o.y, fore, back, 1, heightText);
  // Unbinds the painter from the kernel before the QPainter is destroyed at scope exit.
  GrSelectCanvas(nullptr, this);
}

void TBvDrawPanel::resizeEvent(QResizeEvent *event) {
  TBvCustPanel::resizeEvent(event);
  LayoutChildren();
}

bool TBvDrawPanel::event(QEvent *e) {
  // Both custom events are consumed here by returning true; every other event goes to the base
  // class.
  if (e->type() == kBvEventRendered) {
    WorldFromScene();
    return true;
  }
  if (e->type() == kBvEventMouseTrack) {
    const auto *p = static_cast<TBvPanelEvent *>(e);
    TrackRulerMarks(p->X(), p->Y());
    return true;
  }
  return TBvCustPanel::event(e);
}

void TBvDrawPanel::WorldFromScene() {
  // Nothing happens without a GL panel, a drive link, or a scene on the link.
  if (!glPanel_ || !driveLink_ || !driveLink_->HasScene()) return;
  const bool visible = RulersVisible();
  // The outputs are pre-filled with the current world, so a false return from GetViewWorldWindow
  // leaves the values unchanged.
  double x1 = World_x1, y1 = World_y1, x2 = World_x2, y2 = World_y2;
  bool show;
  // If a window is available, the world is updated and the rulers are shown if they were hidden.
  // If none is available, rulers that are visible are hidden. Either way, visibility is changed
  // only when the Scaled bit is set.
  if (driveLink_->GetViewWorldWindow(x1, y1, x2, y2)) {
    if (SetWorld(x1, y1, x2, y2)) RefreshWorld();
    if (visible) return;
    show = true;
  } else {
    if (!visible) return;
    show = false;
  }
  if (rulerMode_ & 1) {
    // One repaint instead of one per child.
    setUpdatesEnabled(false);
    SetRulersVisible(show);
    setUpdatesEnabled(true);
  }
}

void TBvDrawPanel::TrackRulerMarks(int x, int y) {
  // Tracking is ignored while the rulers are hidden or have no thickness. The moving flags tell
  // the next PaintRuler of each ruler to keep the new mark.
  if (!RulersVisible() || BarThick <= 0) return;
  markX_ = x;
  markY_ = y;
  markMovingX_ = markMovingY_ = true;
  horizontalRuler_->update();
  verticalRuler_->update();
}

void TBvDrawPanel::PaintRuler(TBvCustPanel *ruler, bool horizontal) {
  // A paint that is not a mark move has erased the mark.
  bool &moving = horizontal ? markMovingX_ : markMovingY_;
  // The flag is consumed by every paint, so only the one paint triggered by TrackRulerMarks keeps
  // the mark.
  if (!moving) (horizontal ? markX_ : markY_) = kNoMark;
  moving = false;
  // The mark is already cleared before this early return, even when nothing is drawn.
  if (rulerMode_ <= 0 || !GrCurrentState()) return;
  const double extentX = std::fabs(World_x1 - World_x2);
  const double extentY = std::fabs(World_y1 - World_y2);
  if (extentX == 0 || extentY == 0) return;

  QPainter painter(ruler);
  GrSelectCanvas(&painter, ruler);
  const bool printing = GrIsPrinting();
  const TGrPoint origin = GrTargetOrigin();
  auto line = [&](int ax, int ay, int bx, int by) {
    GrLineDevice(ax + origin.x, ay + origin.y, bx + origin.x, by + origin.y);
  };
  const int rw = ruler->width();
  const int rh = ruler->height();

  if (rulerMode_ & 1) {
    // The on-screen length of the extent, as the GL panel shows it.
    const double pixels = horizontal ? glPanel_->width() : glPanel_->height();
    double px = 0, py = 0;
    // The kernel converts the GL panel's pixel length into points, and the next line scales that
    // result into the value named centimetres.
    GrPixelsToPoints(horizontal ? static_cast<int>(pixels) : 0, horizontal ? 0 : static_cast<int>(pixels), px,
                     py);
    const double centimetres = (horizontal ? px : py) * 0.3514598 * 0.1;
    const int wanted = RulerWantedCount(pixels, centimetres);
    const double lo = horizontal ? std::min(World_x1, World_x2) : std::min(World_y1, World_y2);
    const double hi = horizontal ? std::max(World_x1, World_x2) : std::max(World_y1, World_y2);
    // The step comes from the world range and the wanted tick count, and the label decimals come
    // from the step.
    const double step = RulerStep(hi - lo, wanted);
    const int decimals = RulerLabelDecimals(step);
    const int fore = printing ? GrWhiteIndex : GrBlackIndex;
    const int back = printing ? -1 : GrVgaIndex[11];
    GrSetPenColor(fore);
    GrSetLineWidth(1);
    // Guards against a non-finite or non-positive step and against 100000 or more minor ticks. For
    // example, a range of 100 with a step of 10 gives a tick of 1 and 100 ticks.
    if (std::isfinite(step) && step > 0 && (hi - lo) / (step / 10) < 100000) {
      const double tick = step / 10;
      // The first tick index is at or above lo; the 1e-9 slack keeps an exact multiple from being
      // skipped through rounding. For example, lo 2.5 with tick 1 starts at i 3, and lo 3.0 also
      // starts at 3.
      long long i = static_cast<long long>(std::ceil(lo / tick - 1e-9));
      for (; i * tick <= hi + 1e-9; ++i) {
        const double value = static_cast<double>(i) * tick;
        const double fraction = (value - lo) / (hi - lo);
        // Every tenth tick (a multiple of step) is BarThick - 8 long, which is 14 with a thickness
        // of 22; every fifth is 8 long and the rest are 3. This works for negative i too, since a
        // multiple of 10 has remainder 0.
        int length = 3;
        if (i % 10 == 0)
          length = BarThick - 8;
        else if (i % 5 == 0)
          length = 8;
        if (horizontal) {
          const int x = static_cast<int>(std::lround(fraction * (rw - 1)));
          line(x, rh - 2, x, rh - 2 - length);
          if (i % 10 == 0) {
            // The two neighbouring short lines thicken the major tick to three pixels at its base.
            line(x - 1, rh - 2, x - 1, rh - 6);
            line(x + 1, rh - 2, x + 1, rh - 6);
            GrTextScreenFont(x + 2 + origin.x, rh - 5 + origin.y, fore, back, 0, RulerLabel(value, decimals));
          }
        } else {
          const int y = static_cast<int>(std::lround((1 - fraction) * (rh - 1)));
          line(2, y, 2 + length, y);
          if (i % 10 == 0) {
            line(2, y - 1, 6, y - 1);
            line(2, y + 1, 6, y + 1);
            GrTextScreenFont(5 + origin.x, y + origin.y, fore, back, 0, RulerLabel(value, decimals));
          }
        }
      }
    }
  }
  // The position mark.
  const int mark = horizontal ? markX_ : markY_;
  // The mark uses a plain QPainter, 3 pixels wide in BarColor, in the ruler's own coordinates
  // without the target origin.
  if (mark != kNoMark) {
    painter.setPen(QPen(ColorOf(BarColor), 3));
    if (horizontal)
      painter.drawLine(mark, 1, mark, BarThick - 1);
    else
      painter.drawLine(1, mark, BarThick - 2, mark);
  }
  GrSelectCanvas(nullptr, ruler);
}

void TBvDrawPanel::SetGLCrossCursor() {
  // The cursor forwarders do nothing without a GL panel; GetGLCursor then reports 0.
  if (glPanel_) glPanel_->SetCrossCursor();
}
void TBvDrawPanel::SetGLZoomWindowCursor() {
  if (glPanel_) glPanel_->SetZoomWindowCursor();
}
void TBvDrawPanel::SetGLPanCursor() {
  if (glPanel_) glPanel_->SetPanCursor();
}
void TBvDrawPanel::SetGLPickBoxCursor() {
  if (glPanel_) glPanel_->SetPickBoxCursor();
}
void TBvDrawPanel::SetGLRealTimePanCursor() {
  if (glPanel_) glPanel_->SetRealTimePanCursor();
}
void TBvDrawPanel::SetGLRealTimeZoomCursor() {
  if (glPanel_) glPanel_->SetRealTimeZoomCursor();
}
void TBvDrawPanel::SetGLOrbitCursor() {
  if (glPanel_) glPanel_->SetOrbitCursor();
}
void TBvDrawPanel::RestoreGLCursor() {
  if (glPanel_) glPanel_->RestoreCursor();
}
int TBvDrawPanel::GetGLCursor() const { return glPanel_ ? glPanel_->CurrentCursor() : 0; }

bool TBvDrawPanel::GetGLMouseEvent(int &deviceX, int &deviceY, int &kind, int &rawX, int &rawY,
                                   double &worldX, double &worldY) {
  if (!glPanel_) {
    // Without a GL panel, kind is set to -1 and the other outputs are left untouched.
    kind = -1;
    return false;
  }
  return glPanel_->GetMouseEvent(deviceX, deviceY, kind, rawX, rawY, worldX, worldY);
}

void TBvDrawPanel::GetGLMouseState(TBvOglPanel *&panel, bool &pending, int &rawX, int &rawY,
                                   std::uint8_t &button, std::uint8_t &shift) const {
  if (!glPanel_) {
    // Without a GL panel, every output is reset, so callers read a null panel and a cleared state.
    panel = nullptr;
    pending = false;
    rawX = rawY = 0;
    button = shift = 0;
    return;
  }
  glPanel_->GetMouseState(panel, pending, rawX, rawY, button, shift);
}

void TBvDrawPanel::SetGLCallbacks(TBvOglPanel::TPanelProc foreProcess, TBvOglPanel::TPanelProc afterPaint) {
  if (glPanel_) glPanel_->SetCallbacks(std::move(foreProcess), std::move(afterPaint));
}
void TBvDrawPanel::ClearGLDragShape() {
  if (glPanel_) glPanel_->FreeDragShape();
}
void TBvDrawPanel::SetGLRubberBox() {
  if (glPanel_) glPanel_->SetRubberBox();
}

} // namespace fendrel::graphics
