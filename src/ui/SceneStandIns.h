// What the main window calls of the 3-D view's navigation panel and symbol-view wiring while
// those are built beside it: the navigation panel that owns the scene, the wiring of the
// symbol view and the process-wide scene the drawing command mode acts on. Every function
// here is an inline no-op; the real declarations replace this header when the scene's
// navigation lands.
#pragma once

#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/model/OJO.h"

#include <QWidget>

#include <memory>

namespace fendrel::scene3d {

// The navigation panel beside a 3-D view: it owns the view's scene (TJComp).
class TBvDrivePanel : public QWidget {
public:
  explicit TBvDrivePanel(QWidget *parent = nullptr) : QWidget(parent), scene_(std::make_unique<TOJO>()) {}
  TOJO *TJComp() const { return scene_.get(); }

private:
  std::unique_ptr<TOJO> scene_;
};

// Joins the navigation panel to the drawing panel, binds the scene to the GL panel, sets the
// scene's display flags and pick set and the GL panel's event handlers.
inline void WireSymbolView(graphics::TBvDrawPanel * /*drawPanel*/, TBvDrivePanel * /*navPanel*/,
                           QWidget * /*owner*/, graphics::TBvOglPanel::TPanelProc /*foreProcess*/) {}

// The scene that SetDrawCommandMode acts on (null: none).
inline void SetDrawCommandScene(TOJO * /*scene*/) {}

} // namespace fendrel::scene3d
