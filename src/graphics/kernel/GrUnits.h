// Unit conversions of the graphics kernel: text cells to pixels on each target, screen pixels
// to bitmap pixels or to an output device's pixels, and pixels to typographic points from a
// device's millimetre and pixel extents. The attribute layer and the windows' layout code
// call them. Qt-free; none raises.
#pragma once

namespace fendrel::graphics {

// round(x·bitmap width/(screen width − 1)) and likewise for y; (0, 0) when the screen size is
// unknown.
void GrScreenToBitmapPixels(int x, int y, int &bx, int &by);
// Text cells (the [Interfaccia] cell width and height) to pixels on the current target.
int GrCellsToPixelsX(double cells);
int GrCellsToPixelsY(double cells);
// Points for nx, ny pixels on a device of mmX × mmY millimetres and pixX × pixY pixels; both
// 0 when a pixel extent is 0.
void GrPixelsToPointsMetrics(int mmX, int mmY, int pixX, int pixY, int nx, int ny, double &px, double &py);
// The bitmap target's metrics: its pixels, and millimetres from its resolution.
void GrBitmapMetrics(int &mmX, int &mmY, int &pixX, int &pixY);
// x' = round(x × device pixels per inch ÷ screen pixels per inch), likewise y; false (outputs
// unwritten) when a value overflows or a resolution is unknown.
bool ScreenToDevicePixels(int x, int y, int &dx, int &dy);

} // namespace fendrel::graphics
