/*
 * Turns a Qt font into extruded 3-D glyphs for OpenGL display lists. OutlineGlyphsOf reads each
 * code's outline at 64-pixel resolution and scales it to one unit. It then runs the GLU
 * tessellator twice per glyph, for the front face at z 0 and the back at minus the extrusion,
 * recording primitives instead of drawing them. BuildOutlineFont compiles one list per code: both
 * faces, a quad-strip wall around each contour, and a translation by the advance. A prepared
 * tessellation can be passed in, and it is reused only when its font key matches.
 */
#include "scene3d/OutlineFont.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <GL/gl.h>
#include <GL/glu.h>

#include <deque>
#include <vector>

namespace fendrel::scene3d {

namespace {

constexpr double kPixelSize = 64; // the outline's resolution; lists are scaled to one unit

using TPoint = TOutlineGlyphs::TPoint;
using TContour = std::vector<TPoint>;

// What the GLU tessellator gives for one face: its primitives, and the vertices it combines
// (alive until the glyph is done).
struct TFaceRecorder {
  std::vector<TOutlineGlyphs::TPrimitive> *primitives = nullptr;
  // combined is a deque, so addresses handed to GLU stay valid as further vertices are appended.
  std::deque<TPoint> combined;
};

void TessBegin(GLenum type, void *data) {
  // Each begin opens a new primitive with the type GLU chose, and the following vertices append to
  // the last one.
  static_cast<TFaceRecorder *>(data)->primitives->push_back({type, {}});
}
void TessVertex(void *vertex, void *data) {
  const auto *v = static_cast<const GLdouble *>(vertex);
  static_cast<TFaceRecorder *>(data)->primitives->back().vertices.push_back({v[0], v[1], v[2]});
}
void TessEnd(void *) {}
void TessCombine(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *data) {
  auto &combined = static_cast<TFaceRecorder *>(data)->combined;
  combined.push_back({coords[0], coords[1], coords[2]});
  *out = combined.back().data();
}
void TessError(GLenum, void *) {}

void TessellateFace(GLUtesselator *tess, std::vector<TContour> &contours, double z, double normal,
                    TFaceRecorder &recorder) {
  // The z of every point is overwritten in place, so the same contours serve both faces. The back
  // pass sets z to minus the extrusion.
  for (TContour &c : contours)
    for (auto &v : c)
      v[2] = z;
  // The normal's sign tells GLU which way the face points: +1 for the front and -1 for the back.
  gluTessNormal(tess, 0, 0, normal);
  gluTessBeginPolygon(tess, &recorder);
  for (TContour &c : contours) {
    gluTessBeginContour(tess);
    for (auto &v : c)
      gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

void EmitPrimitives(const std::vector<TOutlineGlyphs::TPrimitive> &primitives) {
  for (const auto &primitive : primitives) {
    glBegin(primitive.mode);
    for (const TPoint &v : primitive.vertices)
      glVertex3dv(v.data());
    glEnd();
  }
}

} // namespace

namespace {

TOutlineGlyphs OutlineGlyphsOf(const QFont &qfont) {
  TOutlineGlyphs out;
  // The key is set first, so a result can be matched to its font even when no outline follows.
  out.fontKey = qfont.key();
  const QRawFont raw = QRawFont::fromFont(qfont);
  if (!raw.isValid()) return out;
  QRawFont sized = raw;
  sized.setPixelSize(kPixelSize);
  GLUtesselator *tess = gluNewTess();
  if (!tess) return out;
  // outline becomes true only once the raw font is valid and a tessellator exists. Earlier returns
  // leave it false with no glyphs.
  out.outline = true;
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEnd));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
  // A default tj_font supplies the glyph count and extrusion. BuildOutlineFont resets its font to
  // the same default, so both index the same range.
  const tj_font shape;
  out.glyphs.resize(static_cast<std::size_t>(shape.glyphCount));
  for (int code = 0; code < shape.glyphCount; ++code) {
    TOutlineGlyphs::TGlyph &g = out.glyphs[static_cast<std::size_t>(code)];
    const QList<quint32> glyphs = sized.glyphIndexesForString(QString(QChar(static_cast<char16_t>(code))));
    const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs.front();
    std::vector<TContour> contours;
    // Codes below 32 and characters the font lacks get no contours and keep their default metrics.
    if (code >= 32 && glyph != 0) {
      const QPainterPath path = sized.pathForGlyph(glyph);
      for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        TContour c;
        for (const QPointF &p : polygon)
          c.push_back({p.x() / kPixelSize, -p.y() / kPixelSize, 0});
        // The repeated closing point is dropped, because the wall loop closes each contour itself.
        if (c.size() > 1 && c.front() == c.back()) c.pop_back();
        // A contour with fewer than three points cannot bound an area.
        if (c.size() >= 3) contours.push_back(std::move(c));
      }
      const QList<QPointF> advances = sized.advancesForGlyphIndexes(QList<quint32>{glyph});
      if (!advances.isEmpty()) g.advance = advances.front().x() / kPixelSize;
      const QRectF box = path.boundingRect();
      // The box and advance are scaled to units like the contours, with top negated to match the
      // flipped y.
      g.metrics = {static_cast<float>(box.width() / kPixelSize),
                   static_cast<float>(box.height() / kPixelSize),
                   static_cast<float>(box.left() / kPixelSize),
                   static_cast<float>(-box.top() / kPixelSize),
                   static_cast<float>(g.advance),
                   0};
    }
    if (contours.empty()) continue;
    // The contours are stored before tessellation rewrites their z, so the stored copy keeps z 0
    // for the walls.
    g.contours = contours;
    TFaceRecorder front{&g.front, {}}, back{&g.back, {}};
    TessellateFace(tess, contours, 0, 1, front);
    TessellateFace(tess, contours, -shape.extrusion, -1, back);
  }
  gluDeleteTess(tess);
  return out;
}

} // namespace

TOutlineGlyphs OutlineGlyphs(const QString &fontDescription) {
  QFont qfont;
  qfont.fromString(fontDescription);
  return OutlineGlyphsOf(qfont);
}

bool BuildOutlineFont(tj_font &font, const QFont &qfont, const TOutlineGlyphs *prepared) {
  // A font that is already created is left untouched and reported as failure.
  if (font.created) return false;
  font = tj_font{};
  font.name = font.name2 = qfont.family().toStdString();
  font.style = (qfont.bold() ? 1 : 0) | (qfont.italic() ? 2 : 0);
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  struct TRestore {
    // The destructor restores the wait cursor on every return path below.
    ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
  } restore;
  TOutlineGlyphs own;
  // A prepared outline is used only if it came from a font with the same key. Otherwise it is
  // computed here.
  if (!prepared || prepared->fontKey != qfont.key()) {
    own = OutlineGlyphsOf(qfont);
    prepared = &own;
  }
  if (!prepared->outline) return false;
  font.created = true;
  for (int code = 0; code < font.glyphCount; ++code) {
    const TOutlineGlyphs::TGlyph &g = prepared->glyphs[static_cast<std::size_t>(code)];
    font.metrics[static_cast<std::size_t>(code)] = g.metrics;
    // Each code gets list listBase + code. A list is compiled even for a glyph without outline, so
    // every list in the range exists.
    glNewList(static_cast<GLuint>(font.listBase + code), GL_COMPILE);
    if (!g.contours.empty()) {
      glNormal3d(0, 0, 1);
      EmitPrimitives(g.front);
      glNormal3d(0, 0, -1);
      EmitPrimitives(g.back);
      for (const TContour &c : g.contours) {
        glBegin(GL_QUAD_STRIP);
        // i runs to c.size() so the last quad joins the final point back to the first. For
        // example, a 4-point contour emits 5 vertex pairs.
        for (std::size_t i = 0; i <= c.size(); ++i) {
          const auto &v = c[i % c.size()];
          glVertex3d(v[0], v[1], 0);
          glVertex3d(v[0], v[1], -font.extrusion);
        }
        glEnd();
      }
    }
    // The advance translation is part of the list, so calling lists in sequence moves along the
    // baseline.
    glTranslated(g.advance, 0, 0);
    glEndList();
  }
  return true;
}

} // namespace fendrel::scene3d
