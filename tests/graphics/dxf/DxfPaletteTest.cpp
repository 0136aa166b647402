/*
 * Checks DxfColorToRgba on a table of DXF colour numbers, including both ends of 1..255. The
 * out-of-range values 0, 256, -1 and 100000 all expect black, and alpha must always come back 255.
 */
#include "graphics/dxf/DxfPalette.h"

#include <gtest/gtest.h>

using namespace fendrel::dxf;

TEST(DxfPalette, EdgeNumbers) {
  struct Case {
    int colour;
    int r, g, b;
  } cases[] = {
      {0, 0, 0, 0},      {1, 255, 0, 0},       {7, 255, 255, 255}, {9, 192, 192, 192},   {10, 255, 51, 0},
      {84, 19, 124, 63}, {191, 218, 149, 255}, {200, 159, 0, 255}, {201, 0, 0, 0},       {202, 80, 0, 159},
      {249, 61, 31, 38}, {250, 47, 43, 43},    {251, 47, 43, 43},  {254, 215, 210, 210}, {255, 255, 255, 255},
      {256, 0, 0, 0},    {-1, 0, 0, 0},        {100000, 0, 0, 0},
  };
  for (const auto &c : cases) {
    // Starting the channels at 1 and alpha at 0 shows that every channel is written, even for
    // colours that map to black.
    std::uint8_t r = 1, g = 1, b = 1, a = 0;
    DxfColorToRgba(c.colour, r, g, b, a);
    EXPECT_EQ(r, c.r) << c.colour;
    EXPECT_EQ(g, c.g) << c.colour;
    EXPECT_EQ(b, c.b) << c.colour;
    EXPECT_EQ(a, 255) << c.colour;
  }
}
