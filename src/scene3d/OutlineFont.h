// The outline 3-D font of the scene's texts: display lists at base 100, one per code point
// U+0000..U+00FE, each glyph's outline flattened and tessellated (front face at z 0, back face
// at z -0.05, side walls between them), one unit to the em, each list ending with a move by
// the glyph's advance. Built once from the GL panel's font when the panel first makes its
// context; shared contexts keep the lists for the report context. The scene renderer calls it.
#pragma once

#include <QFont>

#include <array>
#include <string>

namespace fendrel::scene3d {

// tj_font: the outline font record.
struct tj_font {
  bool created = false;
  int reserved1 = 1;
  std::string name, name2;
  int style = 0; // bold 1, italic 2
  int reserved2 = 50;
  double extrusion = 0.05;
  int format = 1; // polygons
  int listBase = 100;
  int firstGlyph = 0;
  int glyphCount = 255;
  struct TGlyphMetrics {
    float blackBoxX = 0, blackBoxY = 0, originX = 0, originY = 0, cellIncX = 0, cellIncY = 0;
  };
  std::array<TGlyphMetrics, 255> metrics{};
  std::array<char16_t, 128> buffer{};
};

// Builds the lists into the current context; false when the font exists already or the font
// has no outline data (then no text is ever drawn).
bool BuildOutlineFont(tj_font &font, const QFont &qfont);

} // namespace fendrel::scene3d
