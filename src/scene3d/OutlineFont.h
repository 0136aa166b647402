// The outline 3-D font of the scene's texts: display lists at base 100, one per code point
// U+0000..U+00FE, each glyph's outline flattened and tessellated (front face at z 0, back face
// at z -0.05, side walls between them), one unit to the em, each list ending with a move by
// the glyph's advance. Built once from the GL panel's font when the panel first makes its
// context; shared contexts keep the lists for the report context. The scene renderer calls it.
// The glyphs' outlines and their tessellation need no context: OutlineGlyphs works them out,
// on another thread if need be, ahead of the lists' build.
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <string>
#include <vector>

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

// The outline of every glyph of the font, ready for its list: the tessellated front and back
// faces as the tessellator gives them (primitive by primitive), the contours the side walls
// join, the metrics and the advance (em units).
struct TOutlineGlyphs {
  using TPoint = std::array<double, 3>;
  struct TPrimitive {
    unsigned mode = 0; // GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP
    std::vector<TPoint> vertices;
  };
  struct TGlyph {
    std::vector<TPrimitive> front, back;
    std::vector<std::vector<TPoint>> contours; // z 0
    double advance = 0;
    tj_font::TGlyphMetrics metrics;
  };
  QString fontKey;            // QFont::key() of the font worked out
  bool outline = false;       // the font has outline data
  std::vector<TGlyph> glyphs; // one per code point, U+0000..U+00FE
};

// Works out the glyphs of the font described by the text (QFont::toString): needs no GL
// context and may run on any thread (the font is made there, not shared with the caller's).
TOutlineGlyphs OutlineGlyphs(const QString &fontDescription);

// Builds the lists into the current context; false when the font exists already or the font
// has no outline data (then no text is ever drawn). With prepared glyphs of the same font
// (QFont::key) it compiles those, otherwise it works them out first.
bool BuildOutlineFont(tj_font &font, const QFont &qfont, const TOutlineGlyphs *prepared = nullptr);

} // namespace fendrel::scene3d
