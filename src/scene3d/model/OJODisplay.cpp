// The scene's display modes, display flags, light values, colours, line patterns and the
// face rules of the rendering pass, as values (see SceneDisplay.h).
#include "core/ProgramSettings.h"
#include "graphics/geometry/Vectors.h"
#include "graphics/kernel/GrTransforms.h"
#include "scene3d/model/OJO.h"

#include <algorithm>
#include <cmath>

namespace fendrel::scene3d {

namespace {
// The button numbers passed through OnModeButton to the navigation panel.
constexpr int kNormalButton = 0, kShadedButton = 1, kRenderedButton = 2;
// An edge length at or below this counts as no edge in PlanFace.
constexpr double kFaceLengthMin = 0.00001;
} // namespace

void TOJO::HideMarkersForShading() {
  // Only the shown copies are cleared; the wireframe copies keep the user's choice so
  // SetWireframeMode can restore it.
  for (TDisplayFlag *flag : {&Display.hooks, &Display.sourceMarkers, &Display.insertionPoints,
                             &Display.insertionMarker, &Display.originArrows})
    flag->shown = false;
  // The shaded modes also drop the current symbol and the hook and insertion-point selection.
  CurrentSymbol = -1;
  selectedHook_ = -1;
  selectedHookFace_ = 0;
  selectedInsertionPoint_ = 0;
  insertionPointSuggested_ = false;
  SetRedrawNeeded(true);
}

void TOJO::SetShadedMode() {
  Display.lit = true, Display.grey = false, Display.textured = false;
  HideMarkersForShading();
  if (OnModeButton) OnModeButton(kShadedButton);
}

void TOJO::SetGreyShadedMode() {
  Display.lit = true, Display.grey = true, Display.textured = false;
  HideMarkersForShading();
  // Grey shading reports the same panel button as colour shading.
  if (OnModeButton) OnModeButton(kShadedButton);
}

void TOJO::SetRenderedMode() {
  Display.lit = true, Display.grey = false, Display.textured = true;
  HideMarkersForShading();
  if (OnModeButton) OnModeButton(kRenderedButton);
}

void TOJO::SetWireframeMode() {
  Display.lit = false, Display.grey = false, Display.textured = false;
  for (TDisplayFlag *flag : {&Display.hooks, &Display.sourceMarkers, &Display.insertionPoints,
                             &Display.insertionMarker, &Display.originArrows})
    flag->shown = flag->wireframe;
  SetRedrawNeeded(true);
  if (OnModeButton) OnModeButton(kNormalButton);
}

// Setting both copies lets the choice survive a switch between the shaded and wireframe modes.
static bool SetBoth(TDisplayFlag &flag, bool value) {
  flag.shown = value;
  flag.wireframe = value;
  return value;
}

bool TOJO::SetShowInsertionPoints(bool flag) { return SetBoth(Display.insertionPoints, flag); }
bool TOJO::SetShowDrawingSymbols(bool flag) { return SetBoth(Display.drawingSymbols, flag); }
bool TOJO::SetShowInsertionMarker(bool flag) { return SetBoth(Display.insertionMarker, flag); }
bool TOJO::SetShowOriginArrows(bool flag) { return SetBoth(Display.originArrows, flag); }

void TOJO::GetLights(double &diffuse, double &light1, double &light2) const {
  diffuse = DiffuseLight, light1 = Light1, light2 = Light2;
}

void TOJO::SetLights(double diffuse, double light1, double light2) {
  auto &settings = core::ProgramSettings();
  // Zero or a negative value leaves that light unchanged; 12.6 is kept as 12.6 and written to the
  // settings as 13.
  if (diffuse > 0) {
    DiffuseLight = diffuse;
    settings.LuceDiffusa = static_cast<int>(std::lround(diffuse));
  }
  if (light1 > 0) {
    Light1 = light1;
    settings.Luce1 = static_cast<int>(std::lround(light1));
  }
  if (light2 > 0) {
    Light2 = light2;
    settings.Luce2 = static_cast<int>(std::lround(light2));
  }
}

TLightSetup TOJO::ComputeLights() const {
  TLightSetup setup;
  const bool rendered = Display.textured;
  // Rendered mode gives both spots the value 0 and doubles the ambient factor: with DiffuseLight
  // 10 the ambient is 10·0.05·1 = 0.5 rendered and 0.25 otherwise.
  const double a = rendered ? 0 : Light1, b = rendered ? 0 : Light2;
  const float ambient = static_cast<float>(DiffuseLight * 0.05 * (rendered ? 1.0 : 0.5));
  setup.modelAmbient = {ambient, ambient, ambient, 1};
  const TVector3 centre{(xmin_ + xmax_) / 2, (ymin_ + ymax_) / 2, (zmin_ + zmax_) / 2};
  auto spot = [&](TSpotLight &light, double value, const TVector3 &position, float cutOff, float exponent) {
    // Diffuse intensity starts at 0.2 and rises 0.04 per light unit, so a value of 20 gives 1.0.
    const float d = static_cast<float>(value * 0.04 + 0.2);
    light.diffuse = {d, d, d, 1};
    light.position = {static_cast<float>(position.x), static_cast<float>(position.y),
                      static_cast<float>(position.z), 1};
    TVector3 direction{0, 0, 0};
    geometry::MATH_DirectionCosines(position, centre, direction);
    light.direction = {static_cast<float>(direction.x), static_cast<float>(direction.y),
                       static_cast<float>(direction.z)};
    light.cutOff = cutOff;
    light.exponent = exponent;
  };
  // Light 1 stands at the box's minimum corner with cut-off 80 and exponent 50; light 2 at (xmax,
  // ymin, zmax) with 90 and 100.
  spot(setup.light1, a, {xmin_, ymin_, zmin_}, 80, 50);
  spot(setup.light2, b, {xmax_, ymin_, zmax_}, 90, 100);
  setup.spotsEnabled = !rendered;
  return setup;
}

std::array<float, 3> TOJO::ClearColour() const {
  if (graphics::GrIsPrinting()) return {1, 1, 1};
  const auto &settings = core::ProgramSettings();
  return {static_cast<float>(settings.BackR), static_cast<float>(settings.BackG),
          static_cast<float>(settings.BackB)};
}

TRgba TOJO::DrawColourFor(TRgba colour) const {
  // Only pure white is swapped and only while printing in wireframe, so white lines do not vanish
  // on the white print background; alpha is kept.
  if (graphics::GrIsPrinting() && IsWireframe() && colour.r == 255 && colour.g == 255 && colour.b == 255)
    return {0, 0, 0, colour.a};
  return colour;
}

// The second value is a 16-bit stipple mask and the first repeats each of its bits; style 1 and
// any unlisted style fall to the solid pattern.
TLineStipple TOJO::LineStippleFor(int style) {
  switch (style) {
  case 2:
    return {4, 0xF3CF};
  case 3:
    return {2, 0xAAAA};
  case 4:
    return {4, 0xD6B5};
  case 5:
    return {4, 0x7ABD};
  default:
    return {1, 0xFFFF};
  }
}

bool TOJO::GetFaceColour(int symbolIndex, int layer, TRgba &colour, const tj_item *item,
                         TRgba drawColour) const {
  // Grey mode overrides every other colour source.
  if (Display.grey) {
    colour = {40, 40, 40, 255};
    return true;
  }
  const tj_symbol *symbol = GetSymbol(symbolIndex);
  if (!symbol) {
    colour = {0, 80, 255, 255};
    return true;
  }
  // An item colour counts only when r, g or b is non-zero, so an item stored as black falls
  // through to the layer or draw colour.
  if (item && (item->r || item->g || item->b)) {
    colour = {item->r, item->g, item->b, item->a};
  } else if (!drawColour.HasColour() && layer >= 0 && layer < kLayerCount) {
    const tj_layer &l = symbol->layers[static_cast<std::size_t>(layer)];
    colour = {l.r, l.g, l.b, l.a};
  } else {
    colour = drawColour;
  }
  return true;
}

bool TOJO::BindLayerTexture(int symbolIndex, int layer) {
  const tj_symbol *symbol = GetSymbol(symbolIndex);
  if (!symbol || layer < 0 || layer >= kLayerCount ||
      symbol->layers[static_cast<std::size_t>(layer)].textureId == 0) {
    BoundTexture = 0;
    return false;
  }
  // No layer of this system receives a texture bitmap.
  BoundTexture = 0;
  return false;
}

TFaceShape TOJO::PlanFace(tj_item &item) const {
  const TVector3 &v = viewDirection_;
  // The normal is flipped only when it faces away from the view direction beyond a small
  // tolerance, and the flip stays in the item.
  const double dot = item.plane[0] * v.x + item.plane[1] * v.y + item.plane[2] * v.z;
  if (dot < -0.00001)
    for (float &c : item.plane)
      c = -c;
  // counts(n) tests edge n (1-based); edges 1, 2, 4 and 5 together make a quad, otherwise
  // triangles (1,5,3) and (3,2,4) each need all three edges, edge 3 being shared by both.
  auto counts = [&](int n) { return item.lengths[static_cast<std::size_t>(n - 1)] > kFaceLengthMin; };
  TFaceShape shape;
  if (counts(1) && counts(2) && counts(4) && counts(5)) {
    shape.quad = true;
    return shape;
  }
  shape.firstTriangle = counts(1) && counts(5) && counts(3);
  shape.secondTriangle = counts(3) && counts(2) && counts(4);
  return shape;
}

bool TOJO::IsSymbolOffScreen(const tj_symbol &symbol) const {
  // The eight corners of the symbol's box are projected; a corner that does not project is
  // skipped.
  const double xs[2] = {symbol.xmin, symbol.xmax}, ys[2] = {symbol.ymin, symbol.ymax},
               zs[2] = {symbol.zmin, symbol.zmax};
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (double x : xs)
    for (double y : ys)
      for (double z : zs) {
        double wx, wy, depth;
        if (!WorldToScreen(x, y, z, wx, wy, depth)) continue;
        if (!any) {
          minX = maxX = wx, minY = maxY = wy;
          any = true;
        } else {
          minX = std::min(minX, wx), maxX = std::max(maxX, wx);
          minY = std::min(minY, wy), maxY = std::max(maxY, wy);
        }
      }
  if (!any) return true;
  // NaN becomes 0 and values beyond the int range clamp to it before truncation.
  auto clampInt = [](double v) -> long long {
    if (!(v == v)) return 0;
    return static_cast<long long>(std::clamp(v, -2147483647.0, 2147483647.0));
  };
  long long left = clampInt(minX), right = clampInt(maxX), top = clampInt(minY), bottom = clampInt(maxY);
  // A box that projects onto one pixel column or row is widened by one so it can still overlap the
  // viewport.
  if (right == left) ++right;
  if (bottom == top) ++bottom;
  // The test uses the viewport captured at the last paint: a box from x = -50 to 10 in a 400 wide
  // view overlaps, as -50 < 400 and 10 > 0.
  const long long width = capturedViewport_[2], height = capturedViewport_[3];
  const bool intersects = left < width && right > 0 && top < height && bottom > 0;
  return !intersects;
}

} // namespace fendrel::scene3d

namespace fendrel::scene3d {

void TOJO::ApplySpinStep() {
  // The step turns about the centre of the scene box (translate there, rotate, translate back) and
  // is multiplied in front of the rotation accumulated so far.
  const TVector3 c{(xmin_ + xmax_) / 2, (ymin_ + ymax_) / 2, (zmin_ + zmax_) / 2};
  TMatrix4 m = GlTranslationMatrix(c.x, c.y, c.z);
  m = GlMultiply(m, GlRotationMatrix(spinAngle_, spinAxis_.x, spinAxis_.y, spinAxis_.z));
  m = GlMultiply(m, GlTranslationMatrix(-c.x, -c.y, -c.z));
  m = GlMultiply(m, accumulatedRotation_);
  accumulatedRotation_ = m;
  // modelView_ takes the whole accumulated rotation, not only this step.
  modelView_ = GlMultiply(modelView_, m);
}

} // namespace fendrel::scene3d
