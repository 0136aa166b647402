// The drawing primitives of the graphics kernel on the current target: lines, circles,
// rectangles, markers and rotated or control-font text, in world or device coordinates.
// Primitives draw nothing when a conversion fails or the target has no canvas; a screen
// control bound outside its paint is then asked to repaint. The drawing panel, rulers,
// diagrams and report pictures call them.
#pragma once

#include "graphics/kernel/GrControl.h"

#include <cstdint>
#include <string>

namespace fendrel::graphics {

void GrLine(long double x1, long double y1, long double x2, long double y2);
void GrLineDevice(int X1, int Y1, int X2, int Y2);
void GrCircle(long double cx, long double cy, long double rx, long double ry);
void GrRectangle(int X1, int Y1, int X2, int Y2, bool filled);
// Kinds 1 (diagonal cross), 2 (upright cross), 3 (small filled square), 4 (filled square),
// 5 (square frame) and 8 (eight-pointed star); other kinds draw nothing.
void GrMarker(int X, int Y, int kind);

// Text at a device point, its bottom at y, turned by angle radians counter-clockwise.
void GrTextRotated(int x, int y, int width, int height, int fore, int back, double angle,
                   const std::string &text, const std::string &faceName);
void GrTextRotatedRGB(int x, int y, int width, int height, std::int32_t fore, std::int32_t back, double angle,
                      const std::string &text, const std::string &faceName);
void GrTextRotatedFont(int x, int y, int width, int height, int fore, int back, double angle,
                       const std::string &text, const std::string &faceName);
void GrTextQuadrant(int x, int y, int width, int height, int fore, int back, int quarterTurns,
                    const std::string &text);
// Text in the control font of the settings.
void GrTextScreenFont(int x, int y, int fore, int back, int quarterTurns, const std::string &text);
void GrTextScreenFontRGB(int x, int y, std::int32_t fore, std::int32_t back, int quarterTurns,
                         const std::string &text);
// While printing, rotated text in the print face; otherwise the control font.
void GrText(int x, int y, int height, int width, int fore, int back, int quarterTurns,
            const std::string &text);
void GrTextRGB(int x, int y, int height, int width, std::int32_t fore, std::int32_t back, int quarterTurns,
               const std::string &text);
// The width and height in pixels of an unturned text as GrTextRGB draws it with this height
// and width: its print face while printing, the control font on screen. Selects that font.
TGrPoint GrTextRGBExtent(int height, int width, const std::string &text);

} // namespace fendrel::graphics
