// Shows a top-level window without a frame of undrawn content. A newly mapped window shows
// nothing of its own until its first frame arrives, which for the main window (its OpenGL view
// composes the whole window through OpenGL) takes most of a second; X11 leaves such a window
// without a background, so a screen shows black there (the window manager's frame around it).
// Two things cover it: the X server itself fills the window with the window colour from the
// moment it is mapped, under any window manager; and under a compositing window manager (which
// would show that colour all the same) the window is shown fully transparent and made opaque
// once its first paint has been flushed. On Wayland a surface shows only with its first frame:
// neither has any effect there. The entry point shows the main window through it.
#pragma once

class QWidget;

namespace fendrel::ui {

// Shows the window; it becomes opaque once its first paint is on the screen, or after
// fallbackMs at the latest (a window that never paints, such as one started minimised, still
// comes back).
void ShowOncePainted(QWidget *window, int fallbackMs = 3000);

// Has the X server fill the window's native window with its palette's window colour wherever
// nothing of it has been drawn yet (the first frame, a newly exposed strip while it grows). It
// creates the native window when there is none. Nothing on another window system.
void PaintNativeBackground(QWidget *window);

} // namespace fendrel::ui
