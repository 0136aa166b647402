/*
 * Turns the events of the symbol view's GL panel into work on the TOJO scene: rubber-band zoom and
 * pan, live pan and zoom, trackball orbit, Shift-drag arcball, hover picking with a status text,
 * and selection of hooks and insertion points. WireSymbolView sets the scene's display flags and
 * installs the handlers, each run inside core::Guarded with a QPointer to the navigation panel.
 * State shared between events lives in function-local statics: the hover hit and its number, the
 * picked instance id and a drag flag. The mode is the first of five navigation buttons found down.
 * Mouse down starts a rubber band, each move acts on it by mode, and mouse up finishes the mode
 * and releases the zoom or pan button.
 */
#include "scene3d/SymbolView.h"

#include "core/Guarded.h"
#include "core/Log.h"
#include "core/TextLookup.h"
#include "graphics/geometry/Trackball.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/StatusMessages.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "photometry/InstanceStore.h"
#include "photometry/SurfaceNames.h"
#include "platform/ProgramState.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/PointCoordinates.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/SideLengthLabels.h"
#include "scene3d/model/OJO.h"

#include <QPointer>
#include <QWidget>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace fendrel::scene3d {

namespace {

// Texts by number.
constexpr int kAxisText = 70349;           // "Axis"; " Z", " Y" or " X" follows
constexpr int kPlaneText = 70350;          // "Plane"
constexpr int kHorizontalText = 70351;     // "horizontal"
constexpr int kVerticalText = 70352;       // "vertical"
constexpr int kHookText = 70347;           // "Hook"
constexpr int kAdjustableHookText = 70348; // "Adjustable hook"
constexpr int kInsertionPointText = 11326; // "Insertion point"
constexpr int kSourceMarkerText = 70353;   // "Light source"

} // namespace

using graphics::TBvMouseButton;
using graphics::TBvOglPanel;

// Kept between mouse moves: each move clears its kind, and a hover pick that produces a
// description fills it.
tj_hit &SymbolViewHoverHit() {
  static tj_hit hit;
  return hit;
}

// The hit-list entry of the last hover pick, or -1 when no hit of kHoverHitKinds was found.
int &SymbolViewHoverHitNumber() {
  static int number = 0;
  return number;
}

// Set to a drawing symbol's id only when PickedItemText describes a luminaire instance;
// ShowPickedItemInfo puts it back to -1 before every description.
int &PickedInstanceId() {
  static int id = -1;
  return id;
}

// While true, a move without Shift takes the drag branch even when no rubber band is active.
bool &SymbolViewDragFlag() {
  static bool flag = false;
  return flag;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kSymbolViewReset{platform::TStateLayer::kScene3d, "scene3d.SymbolView", [] {
                                               // Only these two are reset; the hover hit and its
                                               // number keep their values.
                                               SymbolViewDragFlag() = false;
                                               PickedInstanceId() = -1;
                                             }};
} // namespace

namespace {

TOJO *SceneOf(TBvDrivePanel *nav) { return nav ? nav->TJComp() : nullptr; }

// nav must not be null; a button the panel does not have counts as up.
bool IsDown(TBvDrivePanel *nav, TViewBtn button) {
  const TViewButton *b = nav->Button(button);
  return b && b->IsDown();
}

// The first of the navigation modes whose button is down; dzmt stands for none.
TViewBtn FirstModeDown(TBvDrivePanel *nav) {
  // The order sets the priority: with the zoom and live-pan buttons both down, dzoo is returned.
  for (TViewBtn b : {TViewBtn::dzoo, TViewBtn::dpan, TViewBtn::dpanrt, TViewBtn::dzoomrt, TViewBtn::dorbit})
    if (IsDown(nav, b)) return b;
  return TViewBtn::dzmt;
}

void RedrawGL(TBvDrivePanel *nav) {
  if (TBvOglPanel *gl = nav->GlComp()) gl->Redraw();
}

// Focus requests never fail the event that makes them.
void FocusQuietly(QWidget *widget) {
  // Any exception from setFocus is swallowed, so the mouse handler goes on.
  if (!widget) return;
  try {
    widget->setFocus(Qt::MouseFocusReason);
  } catch (...) {
  }
}

// The cast gives null for a sender that is not a GL panel, and FocusQuietly then does nothing.
void FocusIfGLPanel(QObject *sender) { FocusQuietly(dynamic_cast<TBvOglPanel *>(sender)); }

// Zooms to the viewport shrunk by step pixels on every side (grown for a negative step).
void ZoomByStep(TOJO &scene, int step) {
  // Steps smaller than kMinZoomStep in size are ignored, so a jitter of a pixel or two does not
  // zoom.
  if (std::abs(step) < kMinZoomStep) return;
  int vy = 0, vx = 0, vw = 0, vh = 0;
  // GetViewport hands back y before x; the names follow that order.
  scene.GetViewport(vy, vx, vw, vh);
  // Example: a 400 by 300 viewport at (0, 0) with step 10 passes (10, 10, 389, 289); step -10
  // passes (-10, -10, 409, 309), a larger area.
  scene.ZoomToRectangle(vx + step, vy + step, vw - step - 1, vh - step - 1);
}

std::string Coordinates(double x, double y, double z) {
  // Each coordinate is rounded to a whole number: (12.4, -3.6, 0) gives " (12,-4,0)".
  return fmt::format(" ({:.0f},{:.0f},{:.0f})", x, y, z);
}

// The axis text of a direction hook by its class.
std::string DirectionHookAxis(int hookClass) {
  // Classes outside 1 to 6 give an empty text, and the hook is then shown with its label alone.
  switch (hookClass) {
  case 1:
    return core::TradText(kAxisText) + " Z";
  case 2:
    return core::TradText(kAxisText) + " Y";
  case 3:
    return core::TradText(kAxisText) + " X";
  case 4:
    return core::TradText(kPlaneText) + " - " + core::TradText(kHorizontalText);
  case 5:
    return core::TradText(kPlaneText) + " - " + core::TradText(kVerticalText);
  case 6:
    return core::TradText(kPlaneText);
  default:
    return {};
  }
}

} // namespace

// Integer division truncates toward zero: 120 gives 36, -120 gives -36, and any delta from -9 to 9
// gives 0.
int WheelZoomStep(int delta) { return (delta / 10) * 3; }

void SymbolViewGLInit(TBvDrivePanel *nav) {
  TOJO *scene = SceneOf(nav);
  if (!scene) return;
  // Points GL's selection mode at the scene's buffer, so later picks write their hit records
  // there; needs the panel's context current.
  glSelectBuffer(static_cast<GLsizei>(scene->SelectionBuffer.size()), scene->SelectionBuffer.data());
}

void SymbolViewGLDraw(TBvDrivePanel *nav, TBvOglPanel *panel) {
  TOJO *scene = SceneOf(nav);
  if (!scene || !panel || !nav->Renderer()) return;
  // The scene is given the panel's current size before each paint, so the projection matches the
  // panel.
  scene->AttachPanel(scene->Panel(), panel->width(), panel->height());
  nav->Renderer()->Render(true);
}

void SymbolViewResize(TBvDrivePanel *nav, TBvOglPanel *panel) {
  TOJO *scene = SceneOf(nav);
  if (!scene || !panel) return;
  // During printing or a GL rendering the resize is ignored, and the scene's size and fit stay as
  // they were.
  if (graphics::GrIsPrinting() || graphics::GlRenderingFlag()) return;
  scene->AttachPanel(scene->Panel(), panel->width(), panel->height());
  scene->FitView();
}

void SymbolViewMouseDown(TBvDrivePanel *nav, QObject *sender, TBvMouseButton button, std::uint8_t shift,
                         int x, int y, bool selecting, bool orbit, QObject *owner) {
  TOJO *scene = SceneOf(nav);
  if (!scene) return;
  FocusIfGLPanel(sender);
  const bool withShift = shift & graphics::ssShift;
  // Shift with the left button starts an arcball turn and skips everything else, selection
  // included.
  if (withShift && button == graphics::mbLeft) {
    scene->ArcballDown(1, x, y);
    return;
  }
  // The middle button presses the live-pan button, which the mode search below then finds unless
  // dzoo or dpan is already down.
  if (button == graphics::mbMiddle && !withShift) nav->PressPanRT();
  if (!withShift) {
    const TViewBtn mode = FirstModeDown(nav);
    if (mode != TViewBtn::dzmt) {
      // The band starts with both corners at the cursor; its start corner is the reference that
      // later moves measure from.
      scene->SetRubberBand(true, x, y, x, y);
      // The rubber band is set up whatever the mode, so an orbit drag also gets its start point
      // from it.
      if (orbit && IsDown(nav, TViewBtn::dorbit)) scene->BeginOrbit();
    }
  }
  FocusIfGLPanel(sender);
  // Selection runs after the navigation setup, and the panel is redrawn only when the selection
  // changed.
  if (selecting && SymbolViewSelectAtCursor(nav, owner)) RedrawGL(nav);
}

bool SymbolViewSelectAtCursor(TBvDrivePanel *nav, QObject *owner) {
  TOJO *scene = SceneOf(nav);
  if (!scene) return false;
  // Only positions above 0 count as found.
  const int position = scene->FindLastHitOfKinds(kSelectHitKinds);
  const int number = position > 0 ? scene->GetHitListEntry(position) : -1;
  if (!scene->IsReady() || number <= 0) return false;
  tj_hit hit;
  if (!ShowPickedItemInfo(*scene, number, hit, owner)) return false;
  // Picking the hook that is already selected returns false, so no redraw follows.
  if (hit.kind == kHitPointHook && hit.index != scene->GetSelectedHook()) {
    scene->SelectHook(hit.index);
    return true;
  }
  if (hit.kind == kHitInsertionPoint && hit.index != scene->GetSelectedInsertionPoint()) {
    scene->SelectInsertionPoint(hit.index);
    return true;
  }
  return false;
}

void SymbolViewOrbitStep(TOJO &scene, int sx, int sy, int x, int y) {
  int vy = 0, vx = 0, w = 0, h = 0;
  scene.GetViewport(vy, vx, w, h);
  // An empty viewport leaves the trackball untouched.
  if (w <= 0 || h <= 0) return;
  const int dx = std::abs(sx - x), dy = std::abs(sy - y);
  bool changed = false;
  // The larger motion picks the axis; a tie turns horizontally, and no motion at all returns.
  if (dx >= dy) {
    if (dx == 0) return;
    // Pixels are mapped to -1..1: with w = 400, sx = 300 gives 0.5 and x = 100 gives -0.5.
    const float x1 = static_cast<float>((2.0 * sx - w) / w), x2 = static_cast<float>((2.0 * x - w) / w);
    // Horizontal turns build up in Trackball[1] and vertical ones in Trackball[2]; Trackball[0] is
    // their product.
    scene.TrackballQuaternion = geometry::MATH_Trackball(0, x1, 0, x2, 0);
    scene.Trackball[1] = geometry::MATH_MatrixMultiplyF(
        scene.Trackball[1], geometry::MATH_QuatToMatrixF(scene.TrackballQuaternion));
    changed = true;
  } else {
    // The vertical motion turns about the view's second direction as the trackball has
    // turned it, kept horizontal.
    TVector3 right;
    geometry::TMatrix4f current;
    // Without an orbit frame the screen's right direction and the combined matrix are used.
    if (!scene.GetOrbitFrame(right, current)) {
      right = scene.ScreenRightDirection();
      current = scene.Trackball[0];
    }
    double ax = 0, ay = 0, az = 0;
    geometry::MATH_TransformPointF(current, right.x, right.y, right.z, ax, ay, az);
    // z is dropped and the axis normalised in the xy plane; an axis whose xy part is under 1e-12
    // long ends the step.
    const double length = std::hypot(ax, ay);
    if (length < 1e-12) return;
    const geometry::TVector3f axis{static_cast<float>(ax / length), static_cast<float>(ay / length), 0.0f};
    const float y1 = static_cast<float>((2.0 * sy - h) / h), y2 = static_cast<float>((2.0 * y - h) / h);
    scene.TrackballQuaternion = geometry::MATH_Trackball(3, 0, y1, 0, y2, axis);
    scene.Trackball[2] = geometry::MATH_MatrixMultiplyF(
        scene.Trackball[2], geometry::MATH_QuatToMatrixF(scene.TrackballQuaternion));
    changed = true;
  }
  // Both branches reach here with changed set, so the combined matrix is rebuilt after every turn.
  if (changed) scene.Trackball[0] = geometry::MATH_MatrixMultiplyF(scene.Trackball[1], scene.Trackball[2]);
}

void SymbolViewMouseMove(TBvDrivePanel *nav, QObject *sender, std::uint8_t shift, int x, int y,
                         bool navigation, QWidget *owner) {
  (void)sender;
  TOJO *scene = SceneOf(nav);
  if (!scene) return;
  tj_hit &hover = SymbolViewHoverHit();
  // Cleared at every move, so a hover from an earlier position never outlives it.
  hover.kind = 0;
  graphics::TBvDrawPanel *drawPanel = nav->GetDrawPanel();
  if (!drawPanel) return;
  TBvOglPanel *gl = nav->GlComp();
  // Focus is taken only while the owner window is active, so hovering does not pull focus from
  // another window.
  if (owner && owner->isActiveWindow()) FocusQuietly(gl);

  const bool withShift = shift & graphics::ssShift;
  if (!withShift && (SymbolViewDragFlag() || scene->IsRubberBandActive())) {
    // With navigation off, a move during a drag does nothing, not even a hover pick.
    if (!navigation) return;
    bool active = false;
    int sx = 0, sy = 0, cx = 0, cy = 0;
    scene->GetRubberBand(active, sx, sy, cx, cy);
    switch (FirstModeDown(nav)) {
    case TViewBtn::dzoo:
      // Zoom and pan only draw XOR feedback here; the view changes at mouse up.
      scene->DrawZoomRectangleXor(x, y);
      break;
    case TViewBtn::dpan:
      scene->DrawPanLineXor(x, y);
      break;
    case TViewBtn::dpanrt:
      // Pans by the motion since the band start, then restarts the band at the cursor: start (100,
      // 100) and cursor (110, 95) pan by that difference, and the next move measures from (110,
      // 95).
      scene->PanBy(sx, sy, x, y);
      scene->SetRubberBand(active, x, y, x, y);
      RedrawGL(nav);
      break;
    case TViewBtn::dzoomrt:
      // A nonzero stored step zooms once by that amount and releases the buttons, ending the mode
      // after this move.
      if (const int step = nav->GetZoomStep(); step != 0) {
        ZoomByStep(*scene, step);
        scene->SetRubberBand(active, x, y, x, y);
        RedrawGL(nav);
        nav->ReleaseButtons();
      } else {
        // Dragging upward (y below sy) gives a positive step, shrinking the viewport, which zooms
        // in.
        ZoomByStep(*scene, sy - y);
        scene->SetRubberBand(active, x, y, x, y);
        RedrawGL(nav);
      }
      break;
    case TViewBtn::dorbit:
      SymbolViewOrbitStep(*scene, sx, sy, x, y);
      scene->SetRubberBand(active, x, y, x, y);
      // Orbit also marks the scene as needing a redraw, since only the trackball changed.
      scene->SetRedrawNeeded(true);
      RedrawGL(nav);
      break;
    default:
      break;
    }
    ShowPointCoordinates(scene, owner, x, y);
    return;
  }

  // Shift with the left button held keeps the arcball turning.
  if (withShift && (shift & graphics::ssLeft)) {
    scene->ArcballMove(x, y);
    return;
  }
  bool pickBox = false;
  if (!withShift) {
    bool changed = false;
    // A 10 by 10 pick at the cursor refreshes the stored hit list before it is searched.
    if (TSceneRenderer *renderer = nav->Renderer()) renderer->PickCycle(x, y, changed, 1);
    const int position = scene->FindLastHitOfKinds(kHoverHitKinds);
    int &number = SymbolViewHoverHitNumber();
    number = position > 0 ? scene->GetHitListEntry(position) : -1;
    bool composed = false;
    if (scene->IsReady() && number > 0) composed = ShowPickedItemInfo(*scene, number, hover, owner);
    if (composed) {
      // The pick-box cursor is shown only for hover kinds, even when another kind was described.
      if (HitKindSetHas(kHoverHitKinds, hover.kind)) {
        drawPanel->SetGLPickBoxCursor();
        pickBox = true;
      }
    } else {
      hover.kind = 0;
      ShowPointCoordinates(scene, owner, x, y);
    }
  }
  // A pick-box cursor left by an earlier hover is restored when this move did not set it.
  if (!pickBox && drawPanel->GetGLCursor() == graphics::crBvPickBox) drawPanel->RestoreGLCursor();
}

void SymbolViewMouseUp(TBvDrivePanel *nav, QObject *sender, TBvMouseButton button, std::uint8_t shift, int x,
                       int y) {
  (void)sender;
  TOJO *scene = SceneOf(nav);
  if (!scene) return;
  const bool withShift = shift & graphics::ssShift;
  // Releasing the middle button ends the live pan that its press started.
  if (button == graphics::mbMiddle && !withShift) {
    nav->ReleaseButtons();
    FocusQuietly(nav->GlComp());
  }
  if (withShift) {
    scene->ArcballUp(1, x, y);
    return;
  }
  bool active = false;
  int sx = 0, sy = 0, cx = 0, cy = 0;
  scene->GetRubberBand(active, sx, sy, cx, cy);
  // The band is cleared before the mode's action, which uses the corners read just before.
  scene->SetRubberBand(false, sx, sy, cx, cy);
  bool ran = true;
  switch (FirstModeDown(nav)) {
  case TViewBtn::dzoo:
    scene->ZoomWindow();
    // Zoom and pan buttons act once and are released; the live modes stay down.
    nav->Button(TViewBtn::dzoo)->SetDown(false);
    break;
  case TViewBtn::dpan:
    scene->PanByRubberBand();
    nav->Button(TViewBtn::dpan)->SetDown(false);
    break;
  case TViewBtn::dpanrt:
    scene->PanBy(sx, sy, x, y);
    scene->SetRubberBand(false, x, y, x, y);
    break;
  case TViewBtn::dzoomrt:
    ZoomByStep(*scene, sy - y);
    scene->SetRubberBand(false, x, y, x, y);
    break;
  default:
    // Orbit also lands here: its moves already redrew, so mouse up does not.
    ran = false;
    break;
  }
  if (ran) RedrawGL(nav);
}

void SymbolViewMouseWheel(TBvDrivePanel *nav, QObject *sender, std::uint8_t shift, int delta, int x, int y,
                          bool &handled, QWidget *owner) {
  TOJO *scene = SceneOf(nav);
  if (!scene) return;
  handled = true;
  // A wheel turn is played as one live-zoom move: the band at the cursor, the zoom button pressed
  // with the step, then a move that applies it.
  scene->SetRubberBand(true, x, y, x, y);
  nav->PressZoomRT(WheelZoomStep(delta));
  SymbolViewMouseMove(nav, sender, shift, x, y, true, owner);
}

void SymbolViewMouseWheelUp(TBvDrivePanel *nav) {
  if (!SceneOf(nav)) return;
  nav->ReleaseButtons();
  FocusQuietly(nav->GlComp());
}

// Both wheel-end events do the same.
void SymbolViewMouseWheelDown(TBvDrivePanel *nav) { SymbolViewMouseWheelUp(nav); }

bool PickedItemText(const TOJO &scene, const tj_hit &hit, std::string &text) {
  // Cleared first, so a false return always leaves the text empty.
  text.clear();
  switch (hit.kind) {
  case kHitPointHook:
  case kHitLineHookPoint: {
    const tj_hook *hook = scene.GetHook(hit.index);
    // A hook with a negative aggregate hook is not described.
    if (!hook || hook->aggregateHook < 0) return false;
    text = core::TradText(kHookText) + " " + std::to_string(hit.index);
    break;
  }
  case kHitDirectionHook: {
    text = core::TradText(kAdjustableHookText);
    const tj_hook *hook = scene.GetHook(hit.index);
    if (hook) {
      const std::string axis = DirectionHookAxis(hook->hookClass);
      if (!axis.empty()) text += ": " + axis;
    }
    break;
  }
  case kHitInsertionPoint: {
    TVector3 p, a1, a2;
    // Index 0 is never described.
    if (hit.index > 0 && scene.GetInsertionPoint(hit.index, p, a1, a2))
      text =
          core::TradText(kInsertionPointText) + " " + std::to_string(hit.index) + Coordinates(p.x, p.y, p.z);
    break;
  }
  case kHitGridNode:
    text = "Nodo griglia " + Coordinates(hit.x, hit.y, hit.z);
    break;
  case kHitSourceMarker: {
    double x = 0, y = 0, z = 0;
    if (scene.SourceMarkerExists(hit.index) && scene.GetSourceMarkerPosition(hit.index, x, y, z))
      text = core::TradText(kSourceMarkerText) + " " + std::to_string(hit.index + 1) + Coordinates(x, y, z);
    break;
  }
  case kHitSymbolBox: {
    const auto *symbol = static_cast<const tj_symbol *>(hit.object);
    if (!symbol) break;
    if (symbol->kind == kDrawingSymbol) {
      photometry::TLuminaireInstance *instance = nullptr;
      photometry::LuminaireTypeRecord *type = nullptr;
      // PickedInstanceId is set only when both the instance and its luminaire type are found.
      if (photometry::InstGetInstance(symbol->id, instance) && instance &&
          photometry::InstGetLuminaireType(instance->luminaireType, type) && type) {
        PickedInstanceId() = symbol->id;
        text = type->aggregateCode;
        if (!type->summary.empty()) text += " : " + type->summary;
        if (!type->description.empty()) text += " : " + type->description;
      }
    } else if (symbol->kind == 5) {
      photometry::ProjectItem *item = nullptr;
      if (photometry::GetProjectItem(symbol->id, item) && item) text = item->name;
    }
    break;
  }
  case kHitHostItem: {
    photometry::ProjectArea *area = nullptr;
    photometry::AreaGeometry *geometry = nullptr;
    photometry::UserSurfaceRecord *surface = nullptr;
    if (photometry::GetProjectArea(photometry::InstanceStore().currentArea, area) && area &&
        photometry::GetAreaGeometry(area->geometry, geometry) && geometry &&
        photometry::GetAreaUserSurface(*geometry, hit.index, surface) && surface)
      text = photometry::TranslatedSurfaceName(hit.index + photometry::kFirstUserSurface);
    break;
  }
  default:
    break;
  }
  // Success is judged by a non-empty text, so a case that builds none fails.
  return !text.empty();
}

bool ShowPickedItemInfo(const TOJO &scene, int hitNumber, tj_hit &hit, QObject *owner) {
  // Reset before the lookup, so a failed or non-luminaire hit leaves no stale instance id.
  PickedInstanceId() = -1;
  if (!scene.GetHitRecord(hitNumber, hit)) return false;
  std::string text;
  if (!PickedItemText(scene, hit, text)) return false;
  // Without an owner nothing is shown, yet the item still counts as described.
  if (owner) graphics::ShowStatus(owner, 4, text);
  return true;
}

namespace {

// The main window's handlers of the symbol view's GL panel.
void OglSimbGLInit(TBvDrivePanel *nav) { SymbolViewGLInit(nav); }

void OglSimbGLDraw(TBvDrivePanel *nav, TBvOglPanel *sender) { SymbolViewGLDraw(nav, sender); }

// The side labels are drawn on screen after the GL work.
void OglSimbGLAfterDraw(TBvDrivePanel *nav) { DrawSideLengthLabels(false, nav->GetDrawPanel(), nav); }

void OglSimbMouseDown(TBvDrivePanel *nav, TBvOglPanel *sender, int x, int y, QWidget *owner) {
  // The panel's last button and shift state are passed on, with selection and orbit both on.
  SymbolViewMouseDown(nav, sender, static_cast<TBvMouseButton>(sender->Mouse().LastButton()),
                      sender->MouseShiftState(), x, y, true, true, owner);
}

void OglSimbMouseMove(TBvDrivePanel *nav, TBvOglPanel *sender, int x, int y, QWidget *owner) {
  SymbolViewMouseMove(nav, sender, sender->MouseShiftState(), x, y, true, owner);
}

void OglSimbMouseUp(TBvDrivePanel *nav, TBvOglPanel *sender, int x, int y) {
  SymbolViewMouseUp(nav, sender, static_cast<TBvMouseButton>(sender->Mouse().LastButton()),
                    sender->MouseShiftState(), x, y);
}

} // namespace

void WireSymbolView(graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel, QWidget *owner,
                    TSymbolViewForeProcess foreProcess) {
  if (!drawPanel || !navPanel) return;
  // The fore-process callback is installed; the second callback does nothing.
  drawPanel->SetGLCallbacks(std::move(foreProcess), [](TBvOglPanel *) {});
  navPanel->AttachDrawPanel(drawPanel);
  TOJO *scene = navPanel->TJComp();
  TBvOglPanel *gl = drawPanel->GLPanel();
  if (!scene || !gl) return;
  scene->AttachPanel(scene->Panel(), gl->width(), gl->height());
  // The symbol view shows drawing symbols but hides insertion points, origin arrows and the
  // insertion marker.
  scene->SetShowInsertionPoints(false);
  scene->SetShowDrawingSymbols(true);
  scene->SetShowOriginArrows(false);
  scene->SetShowInsertionMarker(false);
  scene->SetPickSet(kSymbolViewPickSet);

  // A navigation panel destroyed before its GL panel leaves handlers that do nothing.
  const QPointer<TBvDrivePanel> nav = navPanel;
  // The navigation panel's own init (it follows the GL context for its renderer) still runs.
  gl->OnGLInit = [nav, init = gl->OnGLInit](TBvOglPanel *s) {
    // The earlier init runs first, then the selection buffer is registered.
    if (init) init(s);
    core::Guarded("OglSimbGLInit", [&] { OglSimbGLInit(nav); });
  };
  // Each handler runs inside core::Guarded under its own name.
  gl->OnGLDraw = [nav](TBvOglPanel *s) { core::Guarded("OglSimbGLDraw", [&] { OglSimbGLDraw(nav, s); }); };
  gl->OnGLAfterDraw = [nav](TBvOglPanel *) {
    core::Guarded("OglSimbGLAfterDraw", [&] { OglSimbGLAfterDraw(nav); });
  };
  gl->OnMouseDown = [nav, owner](TBvOglPanel *s, int x, int y) {
    core::Guarded("OglSimbMouseDown", [&] { OglSimbMouseDown(nav, s, x, y, owner); });
  };
  gl->OnMouseMove = [nav, owner](TBvOglPanel *s, int x, int y) {
    core::Guarded("OglSimbMouseMove", [&] { OglSimbMouseMove(nav, s, x, y, owner); });
  };
  gl->OnMouseUp = [nav](TBvOglPanel *s, int x, int y) {
    core::Guarded("OglSimbMouseUp", [&] { OglSimbMouseUp(nav, s, x, y); });
  };
  gl->OnResize = [nav](TBvOglPanel *s) { core::Guarded("OglSimbResize", [&] { SymbolViewResize(nav, s); }); };
  gl->OnMouseWheel = [nav, owner](TBvOglPanel *s, std::uint8_t shift, int delta, int x, int y,
                                  bool &handled) {
    core::Guarded("OglSimbMouseWheel",
                  [&] { SymbolViewMouseWheel(nav, s, shift, delta, x, y, handled, owner); });
  };
  // The wheel-end events ignore their arguments and only end the wheel zoom.
  gl->OnMouseWheelUp = [nav](TBvOglPanel *, std::uint8_t, int, int, bool &) {
    core::Guarded("OglSimbMouseWheelUp", [&] { SymbolViewMouseWheelUp(nav); });
  };
  gl->OnMouseWheelDown = [nav](TBvOglPanel *, std::uint8_t, int, int, bool &) {
    core::Guarded("OglSimbMouseWheelDown", [&] { SymbolViewMouseWheelDown(nav); });
  };
}

} // namespace fendrel::scene3d
