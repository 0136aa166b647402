// The 3-D scene's drawing command mode: which command the scene's mouse drives. The
// calculation session puts it to 0 (no command) when it starts; mode 0 also ends what the
// command left on the scene of the process-wide scene reference: its rubber band, the GL
// panel's cursor and the navigation panel's mode buttons.
#pragma once

namespace fendrel::scene3d {

class TOJO;

// The process-wide scene reference that the drawing command acts on; nil at start (and until
// something sets it).
TOJO *&DrawCommandScene();

// Sets the drawing command mode. With 0 and a scene reference: that scene's rubber band off,
// the cross cursor on its GL panel, its navigation panel's buttons released.
void SetDrawCommandMode(int mode);
// The current drawing command mode.
int DrawCommandMode();

} // namespace fendrel::scene3d
