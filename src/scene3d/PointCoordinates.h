// The status text of the world point under the mouse in a 3-D view: the symbol view's mouse
// handling calls it on every move.
#pragma once

class QObject;

namespace fendrel::scene3d {

class TOJO;

// Shows "x = X  y = Y  z = Z" of the world point under (x, y) through the status line of
// statusTarget's form; nothing without a scene, while it rotates or when the point does not
// unproject.
void ShowPointCoordinates(const TOJO *scene, QObject *statusTarget, int x, int y);

} // namespace fendrel::scene3d
