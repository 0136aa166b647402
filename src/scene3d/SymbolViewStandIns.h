// Stand-ins for routines the symbol view calls that live in their own module.
#pragma once

namespace fendrel::graphics {
class TBvDrawPanel;
}

namespace fendrel::scene3d {

class TBvDrivePanel;

// The side-length labels of the composition, drawn after every paint of the symbol view.
inline void DrawSideLengthLabels(bool /*printing*/, graphics::TBvDrawPanel * /*drawPanel*/,
                                 TBvDrivePanel * /*navPanel*/) {}

} // namespace fendrel::scene3d
