// The display state of the 3-D scene as values: the colours, line patterns, light set-up and
// face shapes that the rendering pass hands to OpenGL. TOJO computes them (OJODisplay.cpp)
// without a context so that their rules are tested headless; the GL renderer of the GUI half
// (scene3d/SceneRenderer.h) issues the calls.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>

namespace fendrel::scene3d {

struct TRgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const TRgba &) const = default;
  bool HasColour() const { return r != 0 || g != 0 || b != 0; }
};

inline constexpr TRgba kHighlightColour{255, 128, 64, 255};

// glLineStipple's factor and pattern.
struct TLineStipple {
  int factor = 1;
  std::uint16_t pattern = 0xFFFF;
};

// One of the two spot lights.
struct TSpotLight {
  std::array<float, 4> ambient{0.1f, 0.1f, 0.1f, 1};
  std::array<float, 4> diffuse{};
  std::array<float, 4> specular{0.2f, 0.2f, 0.2f, 1};
  std::array<float, 4> position{};
  std::array<float, 3> direction{};
  float cutOff = 0, exponent = 0;
};

// What ApplyLights sets when the scene is lit or grey.
struct TLightSetup {
  std::array<float, 4> modelAmbient{};
  TSpotLight light1, light2;
  bool spotsEnabled = true; // off in rendered mode
};

// The filled shape of one face: one quadrilateral, or up to two triangles split along P2-P4.
struct TFaceShape {
  bool quad = false;
  bool firstTriangle = false;  // P1, P2, P4
  bool secondTriangle = false; // P4, P3, P2
  bool Empty() const { return !quad && !firstTriangle && !secondTriangle; }
};

} // namespace fendrel::scene3d
