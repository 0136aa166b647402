// Shows a top-level window without a frame of undrawn content: under a compositing window
// manager a newly mapped window shows black until its first frame arrives, which for the main
// window (its OpenGL view composes the whole window through OpenGL) takes most of a second.
// The window is shown fully transparent and made opaque once its first paint has been
// flushed. Without a compositor (nothing is shown undrawn) and on Wayland (a surface shows
// only with its first frame) the transparency has no effect. The entry point shows the main
// window through it.
#pragma once

class QWidget;

namespace fendrel::ui {

// Shows the window; it becomes opaque once its first paint is on the screen, or after
// fallbackMs at the latest (a window that never paints, such as one started minimised, still
// comes back).
void ShowOncePainted(QWidget *window, int fallbackMs = 3000);

} // namespace fendrel::ui
