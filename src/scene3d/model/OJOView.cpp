// TOJO's camera: the 23 view presets, the projection set-up, fitting and its refinement,
// zoom and pan, the captured matrices with the world/window conversions, the visible world
// rectangle and the rubber band.
#include "scene3d/model/OJO.h"

#include "core/FormatFloat.h"
#include "graphics/geometry/Vectors.h"
#include "platform/RegionalSettings.h"
#include "scene3d/model/ScenePanel.h"

#include <algorithm>
#include <cmath>

namespace fendrel::scene3d {

namespace {

struct TPresetAngles {
  double x, z;
};

// Angles are in degrees, a tilt about x and a turn about z. Presets 1–4 tilt -70 at turns 45, 135,
// 225 and 315. Presets 5–8 and 15–18 tilt -90 with turns 0, 90, 180 and 270. Presets 11–14 tilt
// -90 at the oblique turns. Preset 3 gives (-70, 225). Preset 20 and unknown numbers give false.
bool PresetAngles(int preset, TPresetAngles &angles) {
  static constexpr double oblique[4] = {45, 135, 225, 315};
  static constexpr double side[4] = {0, 90, 180, 270};
  if (preset == 0 || preset == 10) return angles = {0, 0}, true;
  if (preset >= 1 && preset <= 4) return angles = {-70, oblique[preset - 1]}, true;
  if (preset >= 5 && preset <= 8) return angles = {-90, side[preset - 5]}, true;
  if (preset == 9) return angles = {180, 0}, true;
  if (preset >= 11 && preset <= 14) return angles = {-90, oblique[preset - 11]}, true;
  if (preset >= 15 && preset <= 18) return angles = {-90, side[preset - 15]}, true;
  if (preset == 19) return angles = {0, 180}, true;
  if (preset == 21) return angles = {0, 90}, true;
  if (preset == 22) return angles = {0, -90}, true;
  return false;
}

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// Preset 20 takes the user's angles; a number PresetAngles does not know leaves both angles at 0.
// A redraw is requested only when the preset number changes, not when the user angles move under
// 20.
void TOJO::SetViewPreset(int preset) {
  angleX_ = 0;
  angleZ_ = 0;
  TPresetAngles angles;
  if (preset == 20) {
    angleX_ = userAngleX_;
    angleZ_ = userAngleZ_;
  } else if (PresetAngles(preset, angles)) {
    angleX_ = angles.x;
    angleZ_ = angles.z;
  }
  if (preset != preset_) SetRedrawNeeded(true);
  preset_ = preset;
}

// SetupProjection draws presets 10–19 in perspective and preset 20 and all others
// orthographically.
int TOJO::GetProjectionClass(int preset) {
  if (preset >= 10 && preset <= 19) return 1;
  if (preset == 20) return 2;
  return 0;
}

// The viewport counts as ready only at 20 pixels or more in both directions.
void TOJO::AttachPanel(IScenePanel *panel, int width, int height) {
  panel_ = panel;
  viewportX_ = 0;
  viewportY_ = 0;
  viewportWidth_ = width;
  viewportHeight_ = height;
  ViewportReady = width >= 20 && height >= 20;
}

// The order is y before x.
void TOJO::GetViewport(int &y, int &x, int &width, int &height) const {
  y = viewportY_, x = viewportX_, width = viewportWidth_, height = viewportHeight_;
}

// Builds projection_ and modelView_ from the preset, the zoom and the box, for CaptureMatrices to
// take. The visible window runs from originX_ to originX_ + width · unitsPerPixel_ across, and
// likewise upward from originY_. In pick mode the pick matrix comes first, with y converted from
// window rows (counted down) to GL rows (counted up).
void TOJO::SetupProjection(bool pick, int x, int y, int width, int height) {
  SetViewPreset(preset_);
  const TGlViewport vp{viewportX_, viewportY_, viewportWidth_, viewportHeight_};
  // Each axis of the target is its factor times the sum of that axis's bounds.
  viewTarget_ = {targetFactors_[0] * (xmin_ + xmax_), targetFactors_[1] * (ymin_ + ymax_),
                 targetFactors_[2] * (zmin_ + zmax_)};
  const double E = std::max({xmax_ - xmin_, ymax_ - ymin_, zmax_ - zmin_});
  const double D = 0.7 * E;
  const double left = originX_, right = originX_ + viewportWidth_ * unitsPerPixel_;
  const double bottom = originY_, top = originY_ + viewportHeight_ * unitsPerPixel_;

  TMatrix4 projection = geometry::IdentityMatrix4;
  if (pick) projection = GluPickMatrix(x, viewportHeight_ - y, width, height, vp);
  TMatrix4 modelView = geometry::IdentityMatrix4;
  const TMatrix4 rx = GlRotationMatrix(angleX_, 1, 0, 0), rz = GlRotationMatrix(angleZ_, 0, 0, 1);
  if (GetProjectionClass(preset_) == 1) {
    // The frustum places the world window at the near distance 1.
    projection = GlMultiply(projection, GlFrustumMatrix(left, right, bottom, top, 1, 10000));
    // The camera stands factor · 0.7 · E away along z: with E = 100, that is 400 for presets 11–14
    // and 250 for the others.
    const double factor = (preset_ >= 11 && preset_ <= 14) ? 4.0 : 2.5;
    modelView = GluLookAtMatrix({0, 0, factor * D}, {0, 0, 0}, {0, 1, 0});
    modelView = GlMultiply(GlMultiply(modelView, rx), rz);
    modelView = GlMultiply(modelView, GlTranslationMatrix(-viewTarget_.x, -viewTarget_.y, -viewTarget_.z));
  } else {
    // Depth runs ±2 · max(E, 10), capped at 10000: E = 3 gives ±20, E = 100 gives ±200, and E =
    // 8000 gives ±10000.
    const double d = std::min(std::max(E, 10.0) * 2, 10000.0);
    projection = GlMultiply(projection, GlOrthoMatrix(left, right, bottom, top, -d, d));
    // The world origin is the rotation centre: no translation to the target.
    modelView = GlMultiply(GlMultiply(modelView, rx), rz);
    // Only the orthographic path stores this rotation-only matrix.
    rotationModelView_ = modelView;
  }
  // During an orbit the trackball rotation is applied about the rotation centre: move the centre
  // to the origin, rotate, then move it back.
  if (orbitActive_) {
    const TVector3 c = GetRotationCentre();
    TMatrix4 trackball;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        trackball.m[i][j] = Trackball[0].m[i][j];
    modelView = GlMultiply(modelView, GlTranslationMatrix(c.x, c.y, c.z));
    modelView = GlMultiply(modelView, trackball);
    modelView = GlMultiply(modelView, GlTranslationMatrix(-c.x, -c.y, -c.z));
  }
  projection_ = projection;
  modelView_ = modelView;
}

// Fits at the preset's angles and leaves fitRefinementPending set. RefineFit works on captured
// matrices, which a fit does not update.
void TOJO::FitView() {
  SetRedrawNeeded(true);
  SetViewPreset(preset_);
  FitToExtents();
  Display.fitRefinementPending = true;
}

// Fits the box to the viewport using a hand-built rotation with the same angles. The eight corners
// are rotated and their 2D bounds taken; the units per pixel are then chosen so the bounds fill
// the viewport less 30 pixels on each side. A 660 × 460 viewport with bounds of 300 × 100 gives
// max(300/600, 100/400) = 0.5. The results are also kept as the fitted values that zoom ratios
// refer to.
bool TOJO::FitToExtents() {
  const double a = angleX_ * geometry::DegToRad, c = angleZ_ * geometry::DegToRad;
  const TMatrix4 M{{{std::cos(c), std::cos(a) * std::sin(c), std::sin(a) * std::sin(c), 0},
                    {-std::sin(c), std::cos(a) * std::cos(c), std::sin(a) * std::cos(c), 0},
                    {0, -std::sin(a), std::cos(a), 0},
                    {0, 0, 0, 1}}};
  viewRotation_ = M;
  double minX = kExtentMin, minY = kExtentMin, maxX = kExtentMax, maxY = kExtentMax;
  for (int i = 0; i < 8; ++i) {
    const TVector3 corner{(i & 1) ? xmax_ : xmin_, (i & 2) ? ymax_ : ymin_, (i & 4) ? zmax_ : zmin_};
    const TVector3 p = geometry::MATH_TransformPointRec(corner, M);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const double W = viewportWidth_ - 60.0, H = viewportHeight_ - 60.0;
  // A viewport of 60 pixels or less in either direction cannot be fitted and is marked not ready.
  if (W < 1e-5 || H < 1e-5) {
    ViewportReady = false;
    fitWidth_ = fitHeight_ = 0;
    return false;
  }
  double upp = std::max(std::fabs(maxX - minX) / W, std::fabs(maxY - minY) / H);
  // A box that is flat in view gives a zero scale, which is replaced by 1.
  if (std::fabs(upp) < 1e-5) upp = 1.0;
  // The scene's middle in the viewport's middle: from the lower left corner a long luminaire
  // would lie along the bottom edge with the view empty above it.
  const double ox = 0.5 * (minX + maxX) - 0.5 * viewportWidth_ * upp;
  const double oy = 0.5 * (minY + maxY) - 0.5 * viewportHeight_ * upp;
  if (!AllFinite({upp, ox, oy})) return false;
  unitsPerPixel_ = fittedUnitsPerPixel_ = upp;
  originX_ = fittedOriginX_ = ox;
  originY_ = fittedOriginY_ = oy;
  zoomRatio_ = originXRatio_ = originYRatio_ = 1.0;
  fitWidth_ = viewportWidth_;
  fitHeight_ = viewportHeight_;
  return true;
}

// True only when the last fit succeeded at the current viewport size.
bool TOJO::FitMatchesViewport() const {
  return fitWidth_ > 0 && fitWidth_ == viewportWidth_ && fitHeight_ == viewportHeight_;
}

// Projects the box's corners through the captured matrices and frames their window bounds with
// FrameBox. Corners that do not project are skipped, and the result is false when none does.
bool TOJO::RefineFit() {
  double minX = kExtentMin, minY = kExtentMin, maxX = kExtentMax, maxY = kExtentMax;
  for (int i = 0; i < 8; ++i) {
    double wx, wy, wz;
    if (!WorldToScreen((i & 1) ? xmax_ : xmin_, (i & 2) ? ymax_ : ymin_, (i & 4) ? zmax_ : zmin_, wx, wy, wz))
      continue;
    minX = std::min(minX, wx), maxX = std::max(maxX, wx);
    minY = std::min(minY, wy), maxY = std::max(maxY, wy);
  }
  if (minX == kExtentMin || minY == kExtentMin || maxX == kExtentMax || maxY == kExtentMax) return false;
  const double E = std::max({xmax_ - xmin_, ymax_ - ymin_, zmax_ - zmin_});
  double m;
  // Margins are in pixels: 60 for presets 0, 5–9, 21 and 22 and for class 2. Otherwise they are 10
  // for a box under 10 units, 1 for a perspective preset with a box of 80 or more, and 5 for the
  // rest.
  switch (preset_) {
  case 0:
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 21:
  case 22:
    m = 60;
    break;
  default:
    if (GetProjectionClass(preset_) == 2)
      m = 60;
    else if (E < 10)
      m = 10;
    else if (preset_ >= 10 && preset_ <= 19 && E >= 80)
      m = 1;
    else
      m = 5;
  }
  return FrameBox(minX, minY, maxX, maxY, m);
}

// Refuses further zoom once the diagonal from the lower-left to the upper-right pixel, measured at
// the world origin's depth, is under 0.05 world units.
bool TOJO::ZoomableView() const {
  const double W = viewportWidth_, H = viewportHeight_;
  TVector3 a, b;
  if (!ScreenToWorld(a.x, a.y, a.z, 0, H - 1, originDepth_) ||
      !ScreenToWorld(b.x, b.y, b.z, W - 1, 0, originDepth_))
    return false;
  return geometry::MATH_Distance3D(a, b) >= 0.05;
}

// x1..y2 are window pixels, with y counting down. Example: an 800 × 600 viewport with a 60-pixel
// margin and a 340 × 120-pixel box leaves room of 680 × 480, so the units per pixel halve, a zoom
// of 2.
bool TOJO::FrameBox(double x1, double y1, double x2, double y2, double margin) {
  const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
  // A box that, with its margins, is under 2 pixels in both directions is too small to frame.
  if (!AllFinite({dx, dy}) || (dx + 2 * margin < 2 && dy + 2 * margin < 2)) return false;
  if (!ZoomableView()) return false;
  const double W = viewportWidth_, H = viewportHeight_;
  // The margin is kept in the pixels of the new view, and nothing is taken to whole pixels: the
  // first paint of a perspective preset, fitted as if orthographic, shows the box a pixel or
  // less across, and a margin or a rounding counted at that scale would leave it a fraction
  // of the view. The whole box shows, also where it is larger than the view, with its middle
  // in the view's middle: the direction with room to spare shares it out on both sides.
  const double roomX = W - 2 * margin > 1 ? W - 2 * margin : W;
  const double roomY = H - 2 * margin > 1 ? H - 2 * margin : H;
  const double units = unitsPerPixel_ * std::max(dx / roomX, dy / roomY);
  const double middleX = originX_ + 0.5 * (x1 + x2) * unitsPerPixel_;
  const double middleY = originY_ + (H - 0.5 * (y1 + y2)) * unitsPerPixel_;
  return CommitZoom(units, middleX - 0.5 * W * units, middleY - 0.5 * H * units);
}

// Keeps the zoom and origin as ratios to the fitted values, which SetViewState applies after a new
// fit. A fitted origin of 0 makes a ratio non-finite, and then nothing changes.
bool TOJO::CommitZoom(double units, double originX, double originY) {
  const double zoom = units / fittedUnitsPerPixel_;
  const double ratioX = originX / fittedOriginX_;
  const double ratioY = originY / fittedOriginY_;
  if (!AllFinite({units, originX, originY, zoom, ratioX, ratioY})) return false;
  unitsPerPixel_ = units;
  originX_ = originX;
  originY_ = originY;
  zoomRatio_ = zoom;
  originXRatio_ = ratioX;
  originYRatio_ = ratioY;
  SetRedrawNeeded(true);
  return true;
}

// The rectangle is in window pixels and needs at least 2 in one direction; the origin moves to its
// lower-left corner. A rectangle within the view zooms in by its larger share: 200 × 100 pixels in
// an 800 × 600 view gives max(100/600, 200/800) = 0.25, four times nearer.
bool TOJO::ZoomToRectangle(int x1, int y1, int x2, int y2) {
  const double dx = std::fabs(static_cast<double>(x2) - x1), dy = std::fabs(static_cast<double>(y2) - y1);
  if (dx < 2 && dy < 2) return false;
  if (!ZoomableView()) return false;
  const double W = viewportWidth_, H = viewportHeight_;
  const double left = std::min(x1, x2), bottom = std::max(y1, y2);
  const double ox = originX_ + left * unitsPerPixel_;
  const double oy = originY_ + (H - bottom) * unitsPerPixel_;
  const double s = std::max(dy / H, dx / W);
  // For a rectangle larger than the view, the expression equals unitsPerPixel_ · (1 − 2 · left /
  // W): a rectangle starting half a view width left of the window doubles the units per pixel.
  const double units = s <= 1 ? unitsPerPixel_ * s : (2 * originX_ + W * unitsPerPixel_ - 2 * ox) / W;
  return CommitZoom(units, ox, oy);
}

// Zooms to the rubber band, which needs 5 pixels in one direction; on success the band's start
// moves to its end.
void TOJO::ZoomWindow() {
  const double dx = std::fabs(static_cast<double>(rubberX_) - rubberStartX_);
  const double dy = std::fabs(static_cast<double>(rubberY_) - rubberStartY_);
  if (dx < 5 && dy < 5) return;
  const double W = viewportWidth_, H = viewportHeight_;
  const double left = std::min(rubberStartX_, rubberX_), bottom = std::max(rubberStartY_, rubberY_);
  const double ox = originX_ + left * unitsPerPixel_;
  const double oy = originY_ + (H - bottom) * unitsPerPixel_;
  const double units = unitsPerPixel_ * std::max(dy / H, dx / W);
  if (CommitZoom(units, ox, oy)) {
    rubberStartX_ = rubberX_;
    rubberStartY_ = rubberY_;
  }
}

void TOJO::PanByRubberBand() { PanBy(rubberStartX_, rubberStartY_, rubberX_, rubberY_); }

// The content follows the pointer: a drag 10 pixels right at 0.5 units per pixel moves the origin
// 5 units left, and a drag down moves it up.
void TOJO::PanBy(int x1, int y1, int x2, int y2) {
  const double ox = originX_ - (static_cast<double>(x2) - x1) * unitsPerPixel_;
  const double oy = originY_ + (static_cast<double>(y2) - y1) * unitsPerPixel_;
  if (!AllFinite({ox, oy})) return;
  originX_ = ox;
  originY_ = oy;
  SetRedrawNeeded(true);
}

void TOJO::GetViewState(int &preset, double &zoomRatio, double &originXRatio, double &originYRatio) const {
  preset = preset_, zoomRatio = zoomRatio_, originXRatio = originXRatio_, originYRatio = originYRatio_;
}

// Re-fits to the current viewport and applies the ratios to the new fitted values, so the same
// framing returns after a resize. Non-finite results leave the fresh fit in place.
void TOJO::SetViewState(int preset, double zoomRatio, double originXRatio, double originYRatio) {
  SetViewPreset(preset);
  FitToExtents();
  const double units = fittedUnitsPerPixel_ * zoomRatio;
  const double ox = fittedOriginX_ * originXRatio, oy = fittedOriginY_ * originYRatio;
  if (!AllFinite({units, ox, oy})) return;
  zoomRatio_ = zoomRatio;
  originXRatio_ = originXRatio;
  originYRatio_ = originYRatio;
  unitsPerPixel_ = units;
  originX_ = ox;
  originY_ = oy;
}

void TOJO::CaptureMatrices() {
  CaptureMatrices(modelView_, projection_, {viewportX_, viewportY_, viewportWidth_, viewportHeight_});
}

// Also derives three values from these matrices. The world origin's window depth is used by the
// screen-to-world conversions. The view direction runs from the origin toward a point 0.001 less
// in window depth. The screen-right direction points toward a point one pixel to the right. The +z
// and +y defaults stay where an unprojection fails.
void TOJO::CaptureMatrices(const TMatrix4 &modelView, const TMatrix4 &projection,
                           const TGlViewport &viewport) {
  viewDirection_ = {0, 0, 1};
  screenRight_ = {0, 1, 0};
  capturedModelView_ = modelView;
  capturedProjection_ = projection;
  capturedViewport_ = viewport;
  double wx, wy, wz;
  if (!GluProject({0, 0, 0}, modelView, projection, viewport, wx, wy, wz)) {
    // When the origin cannot be projected, its depth is taken as 0.
    originDepth_ = 0;
    return;
  }
  originDepth_ = wz;
  TVector3 a, b, c;
  if (!GluUnProject(wx, wy, wz, modelView, projection, viewport, a)) return;
  if (GluUnProject(wx, wy, wz - 0.001, modelView, projection, viewport, b))
    geometry::MATH_DirectionCosines(a, b, viewDirection_);
  if (GluUnProject(wx + 1, wy, wz, modelView, projection, viewport, c))
    geometry::MATH_DirectionCosines(a, c, screenRight_);
}

bool TOJO::WorldToScreen(double x, double y, double z, double &winX, double &winY, double &depth) const {
  if (!IsReady()) return false;
  double wx, wy, wz;
  if (!GluProject({x, y, z}, capturedModelView_, capturedProjection_, capturedViewport_, wx, wy, wz))
    return false;
  winX = wx;
  // Window rows count down: in a 600-pixel viewport, GL row 100 becomes 500.
  winY = capturedViewport_[3] - wy;
  depth = wz;
  return true;
}

bool TOJO::ScreenToWorld(double &x, double &y, double &z, double winX, double winY, double depth) const {
  if (!IsReady()) return false;
  TVector3 p;
  if (!GluUnProject(winX, capturedViewport_[3] - winY, depth, capturedModelView_, capturedProjection_,
                    capturedViewport_, p))
    return false;
  x = p.x, y = p.y, z = p.z;
  return true;
}

// Only the axis-aligned presets give a world rectangle: 0, 9, 21 and 22 in x and y, 5 and 7 in x
// and z, 6 and 8 in y and z. Rotation or any other preset gives false.
bool TOJO::GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) const {
  if (!HasSymbols || IsRotating()) return false;
  TVector3 a, b;
  if (!ScreenToWorld(a.x, a.y, a.z, 0, viewportHeight_ - 1, originDepth_) ||
      !ScreenToWorld(b.x, b.y, b.z, viewportWidth_ - 1, 0, originDepth_))
    return false;
  switch (preset_) {
  case 0:
  case 9:
  case 21:
  case 22:
    x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    return true;
  case 5:
  case 7:
    x1 = a.x, y1 = a.z, x2 = b.x, y2 = b.z;
    return true;
  case 6:
  case 8:
    x1 = a.y, y1 = a.z, x2 = b.y, y2 = b.z;
    return true;
  default:
    return false;
  }
}

void TOJO::SetRubberBand(bool active, int x1, int y1, int x2, int y2) {
  rubberActive_ = active;
  rubberStartX_ = x1, rubberStartY_ = y1, rubberX_ = x2, rubberY_ = y2;
}

void TOJO::GetRubberBand(bool &active, int &x1, int &y1, int &x2, int &y2) const {
  active = rubberActive_;
  x1 = rubberStartX_, y1 = rubberStartY_, x2 = rubberX_, y2 = rubberY_;
}

// Only moves the band's end; nothing is drawn here. ZoomWindow and PanByRubberBand read the band.
void TOJO::DrawZoomRectangleXor(int x, int y) {
  rubberX_ = x;
  rubberY_ = y;
}

void TOJO::DrawPanLineXor(int x, int y) {
  rubberX_ = x;
  rubberY_ = y;
}

// The window point is read at the world origin's depth; the result is false during rotation.
bool TOJO::PointCoordinatesText(int x, int y, std::string &text) const {
  if (IsRotating()) return false;
  double wx, wy, wz;
  if (!ScreenToWorld(wx, wy, wz, x, y, originDepth_)) return false;
  const std::string &separator = platform::CurrentRegionalSettings().decimalSeparator;
  auto number = [&](double v) {
    return platform::ApplyDecimalSeparator(core::FormatFloat("#0.##", v), separator);
  };
  text = "x = " + number(wx) + "  y = " + number(wy) + "  z = " + number(wz);
  return true;
}

} // namespace fendrel::scene3d
