// The symbol view: the main window's 3-D view, an OpenGL panel inside its drawing panel driven
// by a navigation panel. These routines turn the GL panel's events into scene operations:
// painting and resizing, hover picking with a status text and the pick-box cursor, selecting
// hooks and insertion points, and navigation by the mouse (arcball, zoom window, pan,
// real-time pan and zoom, orbit, wheel). WireSymbolView installs them on the GL panel when the
// main window is created; the main window's handlers only forward with the navigation panel,
// the GL panel and the main window, which is also the owner of the status bar.
#pragma once

#include "graphics/panels/OglMouse.h"
#include "scene3d/model/SceneRecords.h"

#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;

namespace fendrel::graphics {
class TBvDrawPanel;
class TBvOglPanel;
} // namespace fendrel::graphics

namespace fendrel::scene3d {

class TBvDrivePanel;
class TOJO;

// Hit kinds the hover shows (1, 3, 5, 6, 7, 9, 14) and those a click selects (1, 4, 7, 9).
inline constexpr THitKindSet kHoverHitKinds = HitKindBit(kHitPointHook) | HitKindBit(kHitLineHookPoint) |
                                              HitKindBit(kHitDirectionHook) | HitKindBit(kHitGridNode) |
                                              HitKindBit(kHitSourceMarker) | HitKindBit(kHitSymbolBox) |
                                              HitKindBit(kHitHostItem);
inline constexpr THitKindSet kSelectHitKinds = HitKindBit(kHitPointHook) | HitKindBit(kHitInsertionPoint) |
                                               HitKindBit(kHitSourceMarker) | HitKindBit(kHitSymbolBox);
static_assert(kHoverHitKinds == 17130 && kSelectHitKinds == 658);
// The pick set of the symbol view: hook points, hook lines, line points, insertion points and
// light sources.
inline constexpr THitKindSet kSymbolViewPickSet =
    HitKindBit(kHitPointHook) | HitKindBit(kHitLineHook) | HitKindBit(kHitLineHookPoint) |
    HitKindBit(kHitInsertionPoint) | HitKindBit(kHitSourceMarker);
static_assert(kSymbolViewPickSet == 158);
// A real-time zoom smaller than this many pixels per side does nothing.
inline constexpr int kMinZoomStep = 5;

// The hit under the cursor at the last mouse move (kind 0: nothing) and its number.
tj_hit &SymbolViewHoverHit();
int &SymbolViewHoverHitNumber();
// The luminaire instance whose symbol was hovered last, -1 for none.
int &PickedInstanceId();
// The main window's drag flag: set by the view's mouse-event hook while a drag runs.
bool &SymbolViewDragFlag();

void SymbolViewGLInit(TBvDrivePanel *nav);
void SymbolViewGLDraw(TBvDrivePanel *nav, graphics::TBvOglPanel *panel);
void SymbolViewResize(TBvDrivePanel *nav, graphics::TBvOglPanel *panel);
// shift carries the modifier and held-button bits of the panel's mouse events (ssShift ...).
void SymbolViewMouseDown(TBvDrivePanel *nav, QObject *sender, graphics::TBvMouseButton button,
                         std::uint8_t shift, int x, int y, bool selecting, bool orbit, QObject *owner);
void SymbolViewMouseMove(TBvDrivePanel *nav, QObject *sender, std::uint8_t shift, int x, int y,
                         bool navigation, QWidget *owner);
void SymbolViewMouseUp(TBvDrivePanel *nav, QObject *sender, graphics::TBvMouseButton button,
                       std::uint8_t shift, int x, int y);
// A wheel turn of delta (120 a notch) at (x, y): a real-time zoom of WheelZoomStep(delta)
// pixels per side; always handled.
void SymbolViewMouseWheel(TBvDrivePanel *nav, QObject *sender, std::uint8_t shift, int delta, int x, int y,
                          bool &handled, QWidget *owner);
void SymbolViewMouseWheelUp(TBvDrivePanel *nav);
void SymbolViewMouseWheelDown(TBvDrivePanel *nav);
// (delta div 10) * 3, the division truncating toward zero.
int WheelZoomStep(int delta);
// Selects the hook or insertion point under the cursor; true when the selection changed.
bool SymbolViewSelectAtCursor(TBvDrivePanel *nav, QObject *owner);
// One orbit step of a drag from the rubber band's start (sx, sy) to (x, y): a turn about the
// world z axis for a mainly horizontal motion, else about the view's vertical-motion axis.
void SymbolViewOrbitStep(TOJO &scene, int sx, int sy, int x, int y);

// The status text of hit record hitNumber into hit and panel 4 of the owner's status bar;
// false when no text was composed. The picked instance id is reset first.
bool ShowPickedItemInfo(const TOJO &scene, int hitNumber, tj_hit &hit, QObject *owner);
// The status text of a hit; false when it has none. Sets the picked instance id for a
// luminaire symbol.
bool PickedItemText(const TOJO &scene, const tj_hit &hit, std::string &text);

// The mouse-event hook the main window installs with the handlers (its symbol selection).
using TSymbolViewForeProcess = std::function<void(graphics::TBvOglPanel *panel)>;
// Joins the navigation panel to the drawing panel, binds the scene to the GL panel, sets the
// view's display flags and pick set and installs the ten handlers, owned by owner.
void WireSymbolView(graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel, QWidget *owner,
                    TSymbolViewForeProcess foreProcess);

} // namespace fendrel::scene3d
