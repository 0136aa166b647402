// The drawing palette of compiled drawings: DXF colour numbers (as the compiled drawing
// records carry them) to the red, green and blue with which the 3-D scene colours lines and
// faces. The palette is the system's own, not the published DXF colour table.
#pragma once

#include <cstdint>

namespace fendrel::dxf {

// The palette entry of colour 0..255, alpha always 255. Numbers outside 0..255 (256, the
// colour of the layer, among them) and 201, which has no entry of its own, give black.
void DxfColorToRgba(int colour, std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue,
                    std::uint8_t &alpha);

} // namespace fendrel::dxf
