// Picture files drawn fitted into a rectangle of a canvas, keeping their aspect ratio. The
// product pictures, the part list and the report bands call DrawImageFileFitted.
#pragma once

#include <QRect>

#include <cstdint>
#include <string>

class QPainter;

namespace fendrel::graphics {

// The raster operations a copy mode names (the system's Windows codes).
inline constexpr std::uint32_t GrCopySource = 0x00CC0020; // SRCCOPY
inline constexpr std::uint32_t GrCopyAnd = 0x008800C6;    // SRCAND
inline constexpr std::uint32_t GrCopyOr = 0x00EE0086;     // SRCPAINT
inline constexpr std::uint32_t GrCopyXor = 0x00660046;    // SRCINVERT

struct TGrSize {
  int width = 0, height = 0;
};

// The largest size with the picture's aspect ratio that fits the box, truncated to whole
// pixels; a picture of height 0 gets the box's size.
TGrSize FitRect(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Fills the rectangle with black and draws the picture stretched to its fitted size at the
// rectangle's top-left corner with the copy mode; the canvas's mode is put back. The box is
// the rectangle's width and height counted inclusively. False without a canvas, for a missing
// file or any error.
bool DrawImageFileFitted(const std::string &fileName, QPainter *canvas, const QRect &rect,
                         std::uint32_t copyMode);

} // namespace fendrel::graphics
