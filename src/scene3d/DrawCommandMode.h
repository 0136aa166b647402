// The 3-D scene's drawing command mode: which command the scene's mouse drives. The
// calculation session puts it to 0 (no command) when it starts. Until the scene's navigation
// exists, the mode is only kept.
#pragma once

namespace fendrel::scene3d {

// Sets the drawing command mode (0: no command).
void SetDrawCommandMode(int mode);
// The current drawing command mode.
int DrawCommandMode();

} // namespace fendrel::scene3d
