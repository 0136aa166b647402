// Finish codes to colours: the three-character code of a surface finish gives the palette
// index of the graphics kernel that draws it. The generation loop colours each attribute's
// value with it; the composition rebuild colours the elements.
#pragma once

#include <cstdint>
#include <string_view>

namespace fendrel::config {

// The palette index of a finish code; VGA 15 (white) for a code not exactly three characters
// long and for every code the table does not name.
std::int32_t FinishCodeToColor(std::string_view code);
// The same for any text (at most 255 characters of it are taken); never fails.
std::int32_t TextFinishCodeToColor(std::string_view text);

} // namespace fendrel::config
