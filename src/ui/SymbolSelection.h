// Selecting a branch of the composition with the mouse in the main window's 3-D view: a click or
// a left drag picks the symbols in the dragged rectangle, the branch of the first drawing symbol
// among them is highlighted and its node of the branch tree selected. The main window installs
// SymbolViewForeProcess on its symbol view (WireSymbolView), which runs for every mouse event of
// the view before the view's own handling; tests drive SymbolViewMouseEvent with their own parts.
#pragma once

#include "scene3d/model/SceneRecords.h"

#include <array>
#include <cstdint>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fendrel::graphics {
class TBvDrawPanel;
class TBvOglPanel;
} // namespace fendrel::graphics

namespace fendrel::scene3d {
class TBvDrivePanel;
class TOJO;
} // namespace fendrel::scene3d

namespace fendrel::ui {

// The kinds a selection pick looks for: symbol boxes and the two kinds nothing is drawn under.
inline constexpr scene3d::THitKindSet kSelectionPickSet = scene3d::HitKindBit(scene3d::kHitSymbolBox) |
                                                          scene3d::HitKindBit(scene3d::kHitSymbolFace) |
                                                          scene3d::HitKindBit(scene3d::kHitHostItem);

// The symbol view's mouse positions as the selection reads them: where the last press was and
// where the mouse is now, in device pixels and in the panel's own (raw) pixels.
struct TSymbolViewMouse {
  std::int32_t pressedDeviceX = 0, pressedDeviceY = 0, pressedRawX = 0, pressedRawY = 0;
  std::int32_t deviceX = 0, deviceY = 0, rawX = 0, rawY = 0;
};
TSymbolViewMouse &SymbolViewMouse();

// What the selection acts on: the view's panels, the window's selected branch, the branch tree
// and the handler that follows a click on one of its nodes.
struct TSymbolSelection {
  graphics::TBvDrawPanel *drawPanel = nullptr;
  scene3d::TBvDrivePanel *navPanel = nullptr;
  std::int32_t *selectedBranch = nullptr;
  QTreeWidget *branchTree = nullptr;
  std::function<void(QTreeWidget *tree, QTreeWidgetItem *node)> branchNodeClicked;
  // Owner of the status bar that the hover texts go to.
  QWidget *statusOwner = nullptr;
};

// The pick window of a dragged rectangle: its centre (each coordinate the rounded mean of the
// corners) and its width and height, at least one pixel each.
struct TPickWindow {
  int x = 0, y = 0, width = 1, height = 1;
};
TPickWindow PickWindowOf(int x1, int y1, int x2, int y2);

// The symbol of the first hit, in list order, whose symbol is a drawing symbol (kind 2): the
// list holds hit numbers up to the first negative entry. -1 when no hit has one.
int FirstDrawingSymbolHit(const scene3d::TOJO &scene, const std::int32_t *hits, int count);

// Picks in the rectangle between the two raw positions of the GL panel and answers the first
// drawing symbol hit; -1 when the pick finds nothing or no drawing symbol.
int PickSymbolsInRectangle(scene3d::TBvDrivePanel *navPanel, int x1, int y1, int x2, int y2);

// The last mouse event of the GL panel: a move updates the hover and the rubber band, a press
// keeps its position, a release selects the branch of the symbol picked.
void SymbolViewMouseEvent(const TSymbolSelection &selection, graphics::TBvOglPanel *panel);

} // namespace fendrel::ui
