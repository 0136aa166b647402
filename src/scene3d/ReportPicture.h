// The main window's 3-D scene rendered into the picture of the drawing report: the graphics
// kernel prints onto the report image's canvas, the scene renders off screen in a temporary
// OpenGL context (an offscreen surface and a framebuffer object of the picture's size) in view
// preset 0 with the white background of printing, the picture is painted onto the canvas and
// the side-length labels go over it; then the on-screen view gets back its GL panel, preset and
// zoom. The drawing report's preview handler calls RenderSymbolViewToCanvas with
// ReportViewCallback.
#pragma once

#include "graphics/kernel/GrControl.h"

#include <QSize>
#include <QSurfaceFormat>

#include <functional>

class QPainter;

namespace fendrel::graphics {
class TBvDrawPanel;
}

namespace fendrel::scene3d {

class TBvDrivePanel;

// The parts of the main window the picture is made from: the navigation panel that owns the
// main scene and the symbol view's drawing panel.
struct TSymbolViewForm {
  TBvDrivePanel *GlTjSimb = nullptr;
  graphics::TBvDrawPanel *BvdSimb = nullptr;
};

// Draws into the canvas, with the temporary context current, within the rectangle.
using TReportDrawCallback =
    std::function<void(QPainter *canvas, const graphics::TGrRect &rect, TSymbolViewForm &form)>;

// Renders the picture through the callback and restores the on-screen view, whatever happened.
void RenderSymbolViewToCanvas(TSymbolViewForm &form, QPainter *canvas, const graphics::TGrRect &rect,
                              const TReportDrawCallback &callback, QSize size);

// Makes the temporary context and its framebuffer of the picture's size current and calls the
// callback with the rectangle (left, top, left + width + 1, top + height + 1); false (the
// callback not called) when the format or the context cannot be made.
bool RenderWithTemporaryContext(TSymbolViewForm &form, QPainter *canvas, const graphics::TGrRect &rect,
                                const TReportDrawCallback &callback, QSize size);

// The temporary context's format for the canvas: compatibility profile, RGBA of 8 bits each,
// depth of the "GR_GLDEPTHBUFFER" bits (none for 0). The format number (1), or -1 when the
// canvas has no device to draw on.
int SetupCanvasPixelFormat(QPainter *canvas, QSurfaceFormat &format);

// The drawing report's draw callback on the main scene: preset 0 fitted to the rectangle's
// viewport, rendered, the picture painted onto the canvas, the labels in printing form on top.
void ReportViewCallback(QPainter *canvas, const graphics::TGrRect &rect, TSymbolViewForm &form);

// Set by tests: the temporary context cannot be made.
bool &FailReportContext();

} // namespace fendrel::scene3d
