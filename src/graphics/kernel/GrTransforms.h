// Output targets and the exact conversions between world coordinates, device pixels and
// normalized fractions. The drawing panel sets the world window; primitives, rulers and the
// report pictures convert through it. Device coordinates are screen pixels for the screen
// target (the control's client origin included), page pixels for the printer and bitmap
// pixels for the bitmap. No conversion raises: a point beyond ±32500 pixels gives false and
// leaves the outputs as they were. Needs GrState allocated (AllocateGraphicsState).
#pragma once

#include "graphics/kernel/GrControl.h"
#include "graphics/kernel/GrState.h"

class QPainter;

namespace fendrel::graphics {

inline constexpr long GrDeviceLimit = 32500;

// Display tests.
bool GrIs16Colors();
bool GrIs256Colors();
bool GrIsHighColor();
bool GrIsHighRes();
bool GrIsLowResDisplay();
bool GrIs640x480Display();
bool GrIs800x600x16();
bool GrIs800x600x256();

// Targets and canvases. A canvas is a painter active on the target's device.
void GrSetOutputTarget(int target);
int GrGetOutputTarget();
bool GrPrintFlag();
bool GrIsPrinting();
bool GrIsBitmapTarget();
QPainter *GrTargetCanvas();
QPainter *GrTargetDC();
// Binds canvas (may be nil: a control outside its paint) and control to the current target.
void GrSelectCanvas(QPainter *canvas, IGrControl *control);
// Only while the target is the printer: binds the page's canvas and stores the page rectangle.
void GrSelectPrinterCanvas(QPainter *canvas, const TGrRect &page);
// Position and size of the off-screen bitmap target (its offset, pixels and dots per inch).
void GrSetBitmapGeometry(int offsetX, int offsetY, int width, int height, int resolution);
// The bound screen control when it still exists (a destroyed one is forgotten), else nil.
IGrControl *GrScreenControl();
TGrPoint GrTargetOrigin();
TGrPoint GrViewportOrigin();
TGrRect GrViewportRect();
TGrRect GrViewportScreenRect();
void GrAddTargetOrigin(TGrPoint &p);
TGrPoint GrClientToScreen(int x, int y);

// World window and conversions.
bool GrSetWorldWindow(long double x1, long double y1, long double x2, long double y2);
bool GrWorldToDevice(long double x, long double y, int &X, int &Y);
bool GrDeviceToWorld(int X, int Y, long double &x, long double &y);
bool GrDeviceToNormalized(int X, int Y, double &nx, double &ny);
bool GrNormalizedToDevice(double nx, double ny, int &X, int &Y);
bool GrWorldToNormalized(long double x, long double y, double &nx, double &ny);
bool GrNormalizedToWorld(double nx, double ny, long double &x, long double &y);
bool GrWorldRectToDevice(long double x1, long double y1, long double x2, long double y2, int &X1, int &Y1,
                         int &X2, int &Y2);
bool GrWorldRectToNormalized(long double x1, long double y1, long double x2, long double y2, double &nx1,
                             double &ny1, double &nx2, double &ny2);
bool GrDeviceRectToNormalized(int X1, int Y1, int X2, int Y2, double &nx1, double &ny1, double &nx2,
                              double &ny2);

// Round to nearest, ties to even; false when the value does not fit 32 bits or lies beyond
// ±32500.
bool GrRoundDevice(long double v, int &out);

} // namespace fendrel::graphics
