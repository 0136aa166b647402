// What the main window calls of the symbol view's wiring while that is built beside it: an
// inline no-op that the real declaration replaces when the symbol view's events land.
#pragma once

#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"

#include <QWidget>

namespace fendrel::scene3d {

// Joins the navigation panel to the drawing panel, binds the scene to the GL panel, sets the
// scene's display flags and pick set and the GL panel's event handlers.
inline void WireSymbolView(graphics::TBvDrawPanel * /*drawPanel*/, TBvDrivePanel * /*navPanel*/,
                           QWidget * /*owner*/, graphics::TBvOglPanel::TPanelProc /*foreProcess*/) {}

} // namespace fendrel::scene3d
