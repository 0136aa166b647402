// The side lengths written beside the sides of a composed luminaire, in the user's unit: on
// screen by the symbol view's after-draw handler, on the GL panel's painter after the GL work,
// and in printing form over the drawing report's picture (scene3d/ReportPicture.h). Where the
// labels go is the model's part (scene3d/model/SideLabelPlacement.h); this draws them through
// the graphics kernel's text routine. Only the wireframe view shows them.
#pragma once

#include <string>

namespace fendrel::graphics {
class TBvDrawPanel;
}

namespace fendrel::scene3d {

class TBvDrivePanel;

// Draws the labels of all used sides (none while the element-group list does not exist).
void DrawSideLengthLabels(bool printing, graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel);

// Draws one label at the world point (x, y, 0), millimetres: half a text cell right of and
// above the projected point, pulled back inside the view at its right and top edges, 0.8 text
// cells high while printing and 2 cells on screen. Sets the kernel's text font name to
// "Tahoma" whether or not it draws.
void DrawSideLengthLabel(bool printing, graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel, double x,
                         double y, const std::string &text);

} // namespace fendrel::scene3d
