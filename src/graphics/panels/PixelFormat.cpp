/*
 * Converts the panel's stored property sets into descriptor values and ranks candidate
 * descriptors. The Translate functions map set bits to flags and type codes. PixelFormatScore
 * gives each requirement a weight larger than the sum of all weaker ones, and
 * ChooseBestPixelFormat keeps the first highest score and writes the winner's properties back.
 */
#include "graphics/panels/PixelFormat.h"

namespace fendrel::graphics {

std::uint32_t TranslateGLFlags(TPFDFlags flags) {
  std::uint32_t result = 0;
  // Stored bit n becomes descriptor bit n for bits 0 to 10. Bit 11 and higher are dropped.
  for (int bit = 0; bit <= GLf_SWAP_COPY; ++bit)
    if (flags & (1u << bit)) result |= 1u << bit;
  return result;
}

std::uint8_t TranslateGLPixelType(TPFDPixelTypes types) {
  std::uint8_t result = PFD_TYPE_RGBA;
  if (types & (1u << GLp_TYPE_RGBA)) result = PFD_TYPE_RGBA;
  // Checked after RGBA, so a set holding both members yields colour index.
  if (types & (1u << GLp_TYPE_COLORINDEX)) result = PFD_TYPE_COLORINDEX;
  return result;
}

std::uint8_t TranslateGLLayerType(TPFDLayerTypes types) {
  std::uint8_t result = 0;
  if (types & (1u << GLL_MAIN_PLANE)) result = 0;
  if (types & (1u << GLL_OVERLAY_PLANE)) result = 1;
  // The last matching test wins, so underlay beats overlay and overlay beats the main plane.
  if (types & (1u << GLL_UNDERLAY_PLANE)) result = 255;
  return result;
}

namespace {

bool GenericSoftware(const TPixelFormatDescriptor &f) {
  // True only for a generic format without hardware acceleration, which is what the acceleration
  // terms of the score treat as software.
  return (f.flags & PFD_GENERIC_FORMAT) && !(f.flags & PFD_GENERIC_ACCELERATED);
}

} // namespace

int PixelFormatScore(const TPixelFormatDescriptor &f, int C, int A, int B, int D) {
  int score = 0;
  const bool doubleBuffered = (f.flags & PFD_DOUBLEBUFFER) != 0;
  const bool generic = (f.flags & PFD_GENERIC_FORMAT) != 0;
  // Each weight is larger than all lower weights combined (0x4000 and below sum to 0x7CFF). A
  // window-capable OpenGL format therefore beats any format without it, and so on down the list.
  if ((f.flags & PFD_SUPPORT_OPENGL) && (f.flags & PFD_DRAW_TO_WINDOW)) score += 0x8000;
  // Wanted depth -1 accepts anything. For example, with D=24 a 16-bit-depth format gains 0x4000
  // for having depth but not the 0x400 exact-match term.
  if (D == -1 || (D > 0 && f.depthBits > 0)) score += 0x4000;
  if (B == -1 || (B == 0 && !doubleBuffered) || (B == 1 && doubleBuffered)) score += 0x2000;
  if (A == -1 || (A == 0 && GenericSoftware(f)) || (A == 1 && !GenericSoftware(f))) score += 0x1000;
  if (C == -1 || f.colorBits == C) score += 0x800;
  if (D == -1 || f.depthBits == D) score += 0x400;
  if (f.pixelType == PFD_TYPE_RGBA) score += 0x80;
  if (!GenericSoftware(f)) score += 0x40;
  if (f.colorBits >= 16) score += 0x20;
  if (f.depthBits >= 16) score += 0x10;
  if (f.colorBits == 16) score += 8;
  if (f.depthBits == 16) score += 4;
  if (!generic) score += 2;
  if (f.flags & PFD_DRAW_TO_BITMAP) score += 1;
  return score;
}

int ChooseBestPixelFormat(const std::vector<TPixelFormatDescriptor> &formats, int &colorBits,
                          int &accelerated, int &doubleBuffer, int &depthBits) {
  int best = 0;
  int bestScore = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const int score = PixelFormatScore(formats[i], colorBits, accelerated, doubleBuffer, depthBits);
    // A strict comparison keeps the earliest of equal scores and never picks a score of 0, so best
    // stays 0 when every candidate scores 0.
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i) + 1;
    }
  }
  if (best == 0) {
    colorBits = accelerated = doubleBuffer = depthBits = -1;
    return 0;
  }
  const TPixelFormatDescriptor &w = formats[static_cast<std::size_t>(best) - 1];
  colorBits = w.colorBits;
  accelerated = GenericSoftware(w) ? 0 : 1;
  doubleBuffer = (w.flags & PFD_DOUBLEBUFFER) ? 1 : 0;
  depthBits = w.depthBits;
  return best;
}

} // namespace fendrel::graphics
