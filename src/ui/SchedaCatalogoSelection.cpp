// The main window's symbol selection in the 3-D view: the fore-process of the view's GL panel,
// the mouse events it reads and the pick of the symbols in the dragged rectangle.
#include "config/AggregateRecords.h"
#include "core/Guarded.h"
#include "core/Log.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "platform/ProgramState.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "ui/AttributeControls.h"
#include "ui/SchedaCatalogo.h"
#include "ui/SymbolSelection.h"

#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <exception>

namespace fendrel::ui {

TSymbolViewMouse &SymbolViewMouse() {
  static TSymbolViewMouse mouse;
  return mouse;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h): no press yet.
const platform::TStateReset kSymbolViewMouseReset{platform::TStateLayer::kUi, "ui.SymbolViewMouse",
                                                  [] { SymbolViewMouse() = {}; }};
} // namespace

TPickWindow PickWindowOf(int x1, int y1, int x2, int y2) {
  // The mean rounds half to even.
  const auto mean = [](int a, int b) {
    return static_cast<int>(std::nearbyint((double(a) + double(b)) / 2.0));
  };
  TPickWindow w;
  w.x = mean(x1, x2);
  w.y = mean(y1, y2);
  w.width = std::max(1, std::abs(x2 - x1));
  w.height = std::max(1, std::abs(y2 - y1));
  return w;
}

int FirstDrawingSymbolHit(const scene3d::TOJO &scene, const std::int32_t *hits, int count) {
  for (int i = 0; i < count && hits[i] >= 0; ++i) {
    scene3d::tj_hit hit;
    if (!scene.GetHitRecord(hits[i], hit)) continue;
    const int symbol = scene.GetHitSymbolIndex(hit);
    if (symbol >= 0 && scene.GetSymbolKind(symbol) == scene3d::kDrawingSymbol) return symbol;
  }
  return -1;
}

int PickSymbolsInRectangle(scene3d::TBvDrivePanel *navPanel, int x1, int y1, int x2, int y2) {
  scene3d::TOJO *scene = navPanel ? navPanel->TJComp() : nullptr;
  scene3d::TSceneRenderer *renderer = navPanel ? navPanel->Renderer() : nullptr;
  if (!scene || !renderer) return -1;
  // The list is large; the GUI thread is the only one that picks.
  static std::array<std::int32_t, scene3d::kHitListSize> hits;
  const TPickWindow w = PickWindowOf(x1, y1, x2, y2);
  const int count = renderer->Pick(w.x, w.y, w.width, w.height, hits);
  if (count <= 0) return -1;
  return FirstDrawingSymbolHit(*scene, hits.data(), std::min<int>(count, scene3d::kHitListSize));
}

namespace {

// A release: the branch of the picked drawing symbol becomes the selected one, its symbols are
// highlighted and its node of the branch tree follows as if clicked.
void SelectBranchAt(const TSymbolSelection &s, const TSymbolViewMouse &m) {
  scene3d::TOJO *scene = s.navPanel->TJComp();
  if (!scene) return;
  // The selection's own pick set, for this pick only: the hover and the hook selection go on
  // picking what the view's set names.
  const scene3d::THitKindSet viewSet = scene->PickSet;
  scene->SetPickSet(kSelectionPickSet);
  const int symbolIndex = PickSymbolsInRectangle(s.navPanel, m.pressedRawX, m.pressedRawY, m.rawX, m.rawY);
  scene->SetPickSet(viewSet);
  scene3d::tj_symbol *symbol = nullptr;
  if (symbolIndex < 0 || !scene->GetSymbolRecord(symbolIndex, symbol) || !symbol || !symbol->elementRecord)
    return;
  const int branch = symbol->elementRecord->holder2;
  if (s.selectedBranch) *s.selectedBranch = branch;
  if (!HighlightGroupSymbols(s.drawPanel, s.navPanel, branch)) return;
  if (graphics::TBvOglPanel *gl = s.navPanel->GlComp()) {
    scene->SetRedrawNeeded(true);
    gl->update();
  }
  // Branch 0 belongs to no node: nothing is selected and the branch stays 0.
  if (branch < 1 || !s.branchTree || branch > s.branchTree->topLevelItemCount()) return;
  QTreeWidgetItem *node = s.branchTree->topLevelItem(branch - 1);
  s.branchTree->setCurrentItem(node);
  if (s.branchNodeClicked) s.branchNodeClicked(s.branchTree, node);
}

} // namespace

void SymbolViewMouseEvent(const TSymbolSelection &s, graphics::TBvOglPanel *panel) {
  if (!s.drawPanel || !s.navPanel || !panel) return;
  int deviceX = 0, deviceY = 0, kind = -1, rawX = 0, rawY = 0;
  double worldX = 0, worldY = 0;
  s.drawPanel->GetGLMouseEvent(deviceX, deviceY, kind, rawX, rawY, worldX, worldY);
  graphics::TBvOglPanel *statePanel = nullptr;
  bool pending = false;
  int stateX = 0, stateY = 0;
  std::uint8_t button = 0, modifiers = 0;
  s.drawPanel->GetGLMouseState(statePanel, pending, stateX, stateY, button, modifiers);
  // The modifiers with the buttons held, as the view's own handlers read them.
  const std::uint8_t shift = panel->MouseShiftState();
  TSymbolViewMouse &m = SymbolViewMouse();
  m.deviceX = deviceX;
  m.deviceY = deviceY;
  m.rawX = rawX;
  m.rawY = rawY;

  const auto release = [&] {
    SelectBranchAt(s, m);
    m.pressedDeviceX = m.deviceX;
    m.pressedDeviceY = m.deviceY;
    m.pressedRawX = m.rawX;
    m.pressedRawY = m.rawY;
    scene3d::SymbolViewDragFlag() = false;
  };
  const bool leftHeld = (shift & graphics::ssLeft) != 0;
  switch (kind) {
  case 0: {
    // Once the rubber band is on, the panel hands a release without a band drawn (a click that
    // did not move) on as a move; the left button is up by then, and it is a release all the same.
    if (panel->Mouse().LeftDrag() && !leftHeld) {
      release();
      break;
    }
    // The view's own move handler navigates after this one: here the move only hovers.
    scene3d::SymbolViewMouseMove(s.navPanel, panel, shift, rawX, rawY, false, s.statusOwner);
    long double x = 0, y = 0;
    if (graphics::GrDeviceToWorld(m.pressedDeviceX, m.pressedDeviceY, x, y)) s.drawPanel->SetGLRubberBox();
    // A drag runs while the left button is held; a move without it is a hover.
    scene3d::SymbolViewDragFlag() = panel->Mouse().LeftDrag() && leftHeld;
    break;
  }
  case 1:
  case 9:
    m.pressedDeviceX = deviceX;
    m.pressedDeviceY = deviceY;
    m.pressedRawX = rawX;
    m.pressedRawY = rawY;
    break;
  case 2:
    release();
    break;
  default:
    break;
  }
}

void TSchedaCatalogo::SymbolViewForeProcess(graphics::TBvOglPanel *panel) {
  if (!BvdSimb) return;
  BvdSimb->SetGLPanCursor();
  TSymbolSelection s;
  s.drawPanel = BvdSimb;
  s.navPanel = GlTjSimb;
  s.selectedBranch = &selectedBranch_;
  s.statusOwner = this;
  if (TAttributeControls *controls = attributeControls_.get()) {
    s.branchTree = controls->Tree(1);
    s.branchNodeClicked = [controls](QTreeWidget *tree, QTreeWidgetItem *node) {
      controls->TT1MouseDown(tree, node);
    };
  }
  core::Guarded("SymbolViewForeProcess", [&] { SymbolViewMouseEvent(s, panel); });
}

} // namespace fendrel::ui
