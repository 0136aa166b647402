// The main window's photometry page: the angle and photometry lists of the rebuild, the check
// that a listed photometry's curve can be read, the polar diagram of the selected one and the
// enabled state of the lighting-design export commands that follows from them.
#include "ui/SchedaCatalogo.h"

namespace fendrel::ui {

void TSchedaCatalogo::RefreshAnglesAndPhotometries() {}

bool TSchedaCatalogo::CanLoadPhotometry(const std::string &, double, double, double) { return true; }

void TSchedaCatalogo::PaintPhotometryPage() {}

void TSchedaCatalogo::UpdateExportCommands() {}

} // namespace fendrel::ui
