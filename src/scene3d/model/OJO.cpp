/*
 * Builds, empties and tears down the scene object, and tracks whether it needs a full repaint
 * through the process-wide LastRenderedScene pointer. The constructor puts the selection, pick
 * buffers and display flags in their empty state and reads the three light values from the program
 * settings. ClearScene frees the symbol items, empties the three record stores and repeats most of
 * those resets. SetRedrawNeeded and IsRedrawNeeded share one rule: a scene counts as drawn only
 * while LastRenderedScene names it. The record getters return the store's pointer and report
 * whether it was found.
 */
#include "scene3d/model/OJO.h"

#include "core/ProgramSettings.h"
#include "graphics/geometry/Trackball.h"
#include "scene3d/model/ScenePanel.h"

#include <QTimer>

namespace fendrel::scene3d {

// A function-local static, so every caller shares one pointer that exists before any scene is
// built; the reference return lets callers assign it.
TOJO *&LastRenderedScene() {
  static TOJO *scene = nullptr;
  return scene;
}

// spinTimer_ is created in the initialiser list because ResetArcball, called below, stops and
// disconnects it.
TOJO::TOJO() : spinTimer_(std::make_unique<QTimer>()) {
  HasSymbols = false;
  ViewportReady = false;
  // This clears the shared pointer, so building any scene also makes the scene painted last
  // repaint in full.
  SetRedrawNeeded(true);
  CurrentSymbol = -1;
  selectedHookFace_ = 0;
  preset_ = 1;
  selectedHook_ = -1;
  selectedInsertionPoint_ = 0;
  insertionPointSuggested_ = false;
  rubberActive_ = false;
  const auto &settings = core::ProgramSettings();
  DiffuseLight = settings.LuceDiffusa;
  Light1 = settings.Luce1;
  Light2 = settings.Luce2;
  targetFactors_ = {0.5, 0.5, 0.3};
  HitList.fill(-1);
  for (auto &hit : HitRecords)
    hit.kind = 0;
  PickCycleCursor = -1;
  PickSet = kDefaultPickSet;
  Display = TDisplayFlags{};
  // Four marker flags start shown in both modes; drawingSymbols and insertionMarker keep the false
  // defaults of TDisplayFlags{}.
  for (TDisplayFlag *flag :
       {&Display.sourceMarkers, &Display.hooks, &Display.insertionPoints, &Display.originArrows}) {
    flag->shown = true;
    flag->wireframe = true;
  }
  // The interval is set but the timer stays stopped until StartSpin starts it.
  spinTimer_->setInterval(100);
  spinTimer_->stop();
  ResetArcball();
  TrackballQuaternion = geometry::MATH_Trackball(0, 0, 0, 0, 0);
  Trackball.fill(geometry::MATH_IdentityMatrixF());
  orbitActive_ = false;
}

TOJO::~TOJO() {
  // The pointer is cleared only when it names this scene, so destroying another scene leaves the
  // last rendered one counted as drawn.
  if (LastRenderedScene() == this) LastRenderedScene() = nullptr;
  spinTimer_->stop();
}

void TOJO::ClearScene() {
  // The items are freed while the symbol records that hold them still exist; symbols_.Clear()
  // comes after.
  FreeAllSymbolItems();
  HasSymbols = false;
  CurrentSymbol = -1;
  selectedHookFace_ = 0;
  SetRedrawNeeded(true);
  selectedHook_ = -1;
  selectedInsertionPoint_ = 0;
  insertionPointSuggested_ = false;
  HitList.fill(-1);
  for (auto &hit : HitRecords)
    hit.kind = 0;
  symbols_.Clear();
  hooks_.Clear();
  markers_.Clear();
  PickCycleCursor = -1;
  ResetArcball();
  xmin_ = ymin_ = zmin_ = kExtentMin;
  xmax_ = ymax_ = zmax_ = kExtentMax;
}

void TOJO::SetRedrawNeeded(bool flag) {
  if (flag)
    LastRenderedScene() = nullptr;
  else
    LastRenderedScene() = this;
}

bool TOJO::IsRedrawNeeded() const {
  if (LastRenderedScene() != this) return true;
  // Even as the last rendered scene it needs a repaint while its panel's form is not active; with
  // no panel it answers false.
  return panel_ && !panel_->IsFormActive();
}

bool TOJO::GetSymbolRecord(int index, tj_symbol *&record) const {
  // record is written in every case, nil when the store has no entry, so callers may test either
  // the result or the pointer.
  record = symbols_.Get(index);
  return record != nullptr;
}

bool TOJO::GetHookRecord(int index, tj_hook *&record) const {
  record = hooks_.Get(index);
  return record != nullptr;
}

bool TOJO::GetSourceMarkerRecord(int index, tj_source *&record) const {
  record = markers_.Get(index);
  return record != nullptr;
}

} // namespace fendrel::scene3d
