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

using TContour = std::vector<std::array<GLdouble, 3>>;

// The GLU tessellator's callbacks; combined vertices live until the glyph is done.
std::deque<std::array<GLdouble, 3>> *gCombined = nullptr;

void TessBegin(GLenum type) { glBegin(type); }
void TessEnd() { glEnd(); }
void TessVertex(void *data) { glVertex3dv(static_cast<const GLdouble *>(data)); }
void TessCombine(GLdouble coords[3], void *[4], GLfloat[4], void **out) {
  gCombined->push_back({coords[0], coords[1], coords[2]});
  *out = gCombined->back().data();
}
void TessError(GLenum) {}

void TessellateFace(GLUtesselator *tess, std::vector<TContour> &contours, double z, double normal) {
  glNormal3d(0, 0, normal);
  for (TContour &c : contours)
    for (auto &v : c)
      v[2] = z;
  gluTessNormal(tess, 0, 0, normal);
  gluTessBeginPolygon(tess, nullptr);
  for (TContour &c : contours) {
    gluTessBeginContour(tess);
    for (auto &v : c)
      gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

} // namespace

bool BuildOutlineFont(tj_font &font, const QFont &qfont) {
  if (font.created) return false;
  font = tj_font{};
  font.name = font.name2 = qfont.family().toStdString();
  font.style = (qfont.bold() ? 1 : 0) | (qfont.italic() ? 2 : 0);
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  struct TRestore {
    ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
  } restore;
  const QRawFont raw = QRawFont::fromFont(qfont);
  if (!raw.isValid()) return false;
  QRawFont sized = raw;
  sized.setPixelSize(kPixelSize);
  GLUtesselator *tess = gluNewTess();
  if (!tess) return false;
  font.created = true;
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&TessBegin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&TessEnd));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&TessVertex));
  gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&TessCombine));
  gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&TessError));
  std::deque<std::array<GLdouble, 3>> combined;
  gCombined = &combined;
  for (int code = 0; code < font.glyphCount; ++code) {
    const QList<quint32> glyphs = sized.glyphIndexesForString(QString(QChar(static_cast<char16_t>(code))));
    const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs.front();
    std::vector<TContour> contours;
    double advance = 0;
    if (code >= 32 && glyph != 0) {
      const QPainterPath path = sized.pathForGlyph(glyph);
      for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        TContour c;
        for (const QPointF &p : polygon)
          c.push_back({p.x() / kPixelSize, -p.y() / kPixelSize, 0});
        if (c.size() > 1 && c.front() == c.back()) c.pop_back();
        if (c.size() >= 3) contours.push_back(std::move(c));
      }
      const QList<QPointF> advances = sized.advancesForGlyphIndexes(QList<quint32>{glyph});
      if (!advances.isEmpty()) advance = advances.front().x() / kPixelSize;
      const QRectF box = path.boundingRect();
      font.metrics[static_cast<std::size_t>(code)] = {static_cast<float>(box.width() / kPixelSize),
                                                      static_cast<float>(box.height() / kPixelSize),
                                                      static_cast<float>(box.left() / kPixelSize),
                                                      static_cast<float>(-box.top() / kPixelSize),
                                                      static_cast<float>(advance),
                                                      0};
    }
    glNewList(static_cast<GLuint>(font.listBase + code), GL_COMPILE);
    if (!contours.empty()) {
      TessellateFace(tess, contours, 0, 1);
      TessellateFace(tess, contours, -font.extrusion, -1);
      for (const TContour &c : contours) {
        glBegin(GL_QUAD_STRIP);
        for (std::size_t i = 0; i <= c.size(); ++i) {
          const auto &v = c[i % c.size()];
          glVertex3d(v[0], v[1], 0);
          glVertex3d(v[0], v[1], -font.extrusion);
        }
        glEnd();
      }
    }
    glTranslated(advance, 0, 0);
    glEndList();
    combined.clear();
  }
  gCombined = nullptr;
  gluDeleteTess(tess);
  return true;
}

} // namespace fendrel::scene3d
