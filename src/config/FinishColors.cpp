/*
 * Maps a three-character finish code to a palette colour by searching a fixed table of codes. Each
 * entry points into one of two palette index tables, and an unknown code gets a fixed fallback.
 */
#include "config/FinishColors.h"

#include "graphics/kernel/PaletteIndexes.h"
#include "platform/TextCodec.h"

#include <string>

namespace fendrel::config {

namespace {

struct TFinish {
  const char *code;
  // Selects which palette table index is looked up in.
  bool vga; // a VGA colour index, else a named index field
  int index;
};

// Several codes share one index; for example, "004", "040", "043" and "083" all give
// GrVgaIndex[0].
constexpr TFinish kFinishes[] = {
    {"003", true, 6},   {"004", true, 0},   {"040", true, 0},   {"043", true, 0},   {"083", true, 0},
    {"005", true, 4},   {"006", true, 14},  {"073", true, 14},  {"074", true, 14},  {"007", true, 2},
    {"085", true, 2},   {"008", true, 10},  {"015", true, 8},   {"016", true, 9},   {"044", true, 9},
    {"067", true, 13},  {"084", true, 7},   {"009", false, 33}, {"010", false, 34}, {"051", false, 34},
    {"012", false, 35}, {"014", false, 36}, {"020", false, 37}, {"021", false, 38}, {"022", false, 39},
    {"024", false, 40}, {"028", false, 41}, {"031", false, 43}, {"038", false, 44}, {"039", false, 45},
    {"048", false, 47}, {"058", false, 48}, {"065", false, 49}, {"029", false, 50}, {"069", false, 50},
    {"070", false, 51}, {"081", false, 53}, {"082", false, 54}, {"086", false, 55}, {"087", false, 56},
    {"088", false, 57},
};

} // namespace

std::int32_t FinishCodeToColor(std::string_view code) {
  // Only a code of exactly three characters is searched, compared case-sensitively; the first
  // matching entry wins. For example, "003" gives GrVgaIndex[6].
  if (code.size() == 3)
    for (const TFinish &f : kFinishes)
      if (code == f.code)
        return f.vga ? graphics::GrVgaIndex[static_cast<std::size_t>(f.index)]
                     : graphics::GrNamedIndex[static_cast<std::size_t>(f.index)];
  // Any other code, or one not in the table, falls back to GrVgaIndex[15].
  return graphics::GrVgaIndex[15];
}

std::int32_t TextFinishCodeToColor(std::string_view text) {
  // The text is cut with Utf8Left to 255 first; anything not three characters long falls back to
  // GrVgaIndex[15].
  return FinishCodeToColor(platform::Utf8Left(text, 255));
}

} // namespace fendrel::config
