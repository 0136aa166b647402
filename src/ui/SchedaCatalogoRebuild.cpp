// The main window's composition rebuild: message 202 and the redraw timer rebuild the 3-D
// scene, the angle, photometry and light-source lists, the technical description, the code
// parts, the result tabs and the attribute controls from the current generation.
#include "ui/SchedaCatalogo.h"

namespace fendrel::ui {

void TSchedaCatalogo::RebuildComposition() {
  // TODO: the composition rebuild; until it exists the hook (if any) runs in its place.
  if (RebuildCompositionHook) RebuildCompositionHook();
  IntControlCreate();
}

void TSchedaCatalogo::RefreshSourceList() {}

void TSchedaCatalogo::UpdateProductPictures() {}

void TSchedaCatalogo::BuildResultTabs() {}

} // namespace fendrel::ui
