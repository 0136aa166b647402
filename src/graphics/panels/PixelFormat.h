// The OpenGL panel's pixel-format properties and its choice among candidate formats. The
// flags keep the descriptor values the system stored with its forms; the choice scores a list
// of candidate descriptors, so it is a pure function. The panel feeds it the formats Qt can
// ask for and puts the winner into the widget's surface format.
#pragma once

#include <cstdint>
#include <vector>

namespace fendrel::graphics {

// Descriptor flags.
inline constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x1;
inline constexpr std::uint32_t PFD_STEREO = 0x2;
inline constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x4;
inline constexpr std::uint32_t PFD_DRAW_TO_BITMAP = 0x8;
inline constexpr std::uint32_t PFD_SUPPORT_GDI = 0x10;
inline constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x20;
inline constexpr std::uint32_t PFD_GENERIC_FORMAT = 0x40;
inline constexpr std::uint32_t PFD_NEED_PALETTE = 0x80;
inline constexpr std::uint32_t PFD_NEED_SYSTEM_PALETTE = 0x100;
inline constexpr std::uint32_t PFD_SWAP_EXCHANGE = 0x200;
inline constexpr std::uint32_t PFD_SWAP_COPY = 0x400;
inline constexpr std::uint32_t PFD_GENERIC_ACCELERATED = 0x1000;
inline constexpr std::uint8_t PFD_TYPE_RGBA = 0;
inline constexpr std::uint8_t PFD_TYPE_COLORINDEX = 1;

// Members of the stored GLFlags set, as bit numbers.
enum TPFDFlag : std::uint16_t {
  GLf_DOUBLEBUFFER,
  GLf_STEREO,
  GLf_DRAW_TO_WINDOW,
  GLf_DRAW_TO_BITMAP,
  GLf_SUPPORT_GDI,
  GLf_SUPPORT_OPENGL,
  GLf_GENERIC_FORMAT,
  GLf_NEED_PALETTE,
  GLf_NEED_SYSTEM_PALETTE,
  GLf_SWAP_EXCHANGE,
  GLf_SWAP_COPY,
  GLf_TYPE_RGBA
};
using TPFDFlags = std::uint16_t; // the set: bit n is member n
constexpr TPFDFlags PFDFlagBit(TPFDFlag f) { return static_cast<TPFDFlags>(1u << f); }

enum TPFDPixelType : std::uint8_t { GLp_TYPE_RGBA, GLp_TYPE_COLORINDEX };
using TPFDPixelTypes = std::uint8_t;
enum TPFDLayerType : std::uint8_t { GLL_MAIN_PLANE, GLL_OVERLAY_PLANE, GLL_UNDERLAY_PLANE };
using TPFDLayerTypes = std::uint8_t;

// The constructor's flags: double buffer, draw to window, OpenGL, generic format.
inline constexpr TPFDFlags kOglPanelDefaultFlags = 101;

// GLFlags bits 0..10 to descriptor flags; GLf_TYPE_RGBA adds nothing.
std::uint32_t TranslateGLFlags(TPFDFlags flags);
// RGBA 0, colour index 1; the later member wins.
std::uint8_t TranslateGLPixelType(TPFDPixelTypes types);
// Main plane 0, overlay 1, underlay 255; the later member wins.
std::uint8_t TranslateGLLayerType(TPFDLayerTypes types);

struct TPixelFormatDescriptor {
  std::uint32_t flags = 0;
  std::uint8_t pixelType = PFD_TYPE_RGBA;
  int colorBits = 0;
  int depthBits = 0;
};

// Scores every candidate against the wanted colour bits, acceleration, double buffer and
// depth bits (-1: any) and returns the 1-based index of the best; the first of equal scores
// wins and a score of 0 never does (0 when nothing won). The four wanted values are set to
// the winner's (all -1 when nothing won).
int ChooseBestPixelFormat(const std::vector<TPixelFormatDescriptor> &formats, int &colorBits,
                          int &accelerated, int &doubleBuffer, int &depthBits);
// One candidate's score.
int PixelFormatScore(const TPixelFormatDescriptor &f, int colorBits, int accelerated, int doubleBuffer,
                     int depthBits);

} // namespace fendrel::graphics
