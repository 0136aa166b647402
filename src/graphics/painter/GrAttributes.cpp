#include "graphics/painter/GrAttributes.h"

#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/resources/ResourceBitmaps.h"

#include <QBrush>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace fendrel::graphics {

namespace {

TGrState &S() { return *GrCurrentState(); }

std::map<int, QFont> g_fonts;
int g_nextFont = 0;
int g_fontsBuilt = 0;

Qt::PenStyle QtPenStyle(int style) {
  switch (style) {
  case 1:
    return Qt::DashLine;
  case 2:
    return Qt::DotLine;
  case 3:
    return Qt::DashDotLine;
  case 4:
    return Qt::DashDotDotLine;
  default:
    return Qt::SolidLine;
  }
}

void ApplyPen(std::int32_t color) {
  QPainter *c = GrTargetCanvas();
  if (!c) return;
  auto &s = S();
  QPen pen(GrQColor(color));
  pen.setWidth(std::max(1, static_cast<int>(s.penWidth)));
  pen.setStyle(QtPenStyle(s.penStyle));
  c->setCompositionMode(QPainter::CompositionMode_SourceOver);
  c->setPen(pen);
}

// The 8 × 8 fill pattern: its dark (set) pixels take the brush colour, the others the
// background colour when the background is opaque and nothing otherwise.
QBrush PatternBrush(int code, const QColor &color, QPainter *c) {
  QImage mono;
  resources::LoadResourceBitmap(&mono, "MONOBITMAP" + std::to_string(code));
  QImage tile(mono.size(), QImage::Format_ARGB32);
  bool opaque = c->backgroundMode() == Qt::OpaqueMode;
  QRgb background = opaque ? c->background().color().rgba() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < mono.height(); ++y)
    for (int x = 0; x < mono.width(); ++x)
      tile.setPixel(x, y, qGray(mono.pixel(x, y)) < 128 ? color.rgba() : background);
  return QBrush(tile);
}

void ApplyBrush(std::int32_t color) {
  QPainter *c = GrTargetCanvas();
  if (!c) return;
  QColor q = GrQColor(color);
  int code = S().fillStyle < 0 ? 1 : S().fillStyle;
  switch (GrBrushKindOf(code)) {
  case GrBrushKind::Horizontal:
    c->setBrush(QBrush(q, Qt::HorPattern));
    break;
  case GrBrushKind::ForwardDiagonal:
    c->setBrush(QBrush(q, Qt::FDiagPattern));
    break;
  case GrBrushKind::BackwardDiagonal:
    c->setBrush(QBrush(q, Qt::BDiagPattern));
    break;
  case GrBrushKind::Cross:
    c->setBrush(QBrush(q, Qt::CrossPattern));
    break;
  case GrBrushKind::DiagonalCross:
    c->setBrush(QBrush(q, Qt::DiagCrossPattern));
    break;
  case GrBrushKind::Pattern:
    c->setBrush(PatternBrush(code, q, c));
    break;
  case GrBrushKind::Solid:
    c->setBrush(QBrush(q, Qt::SolidPattern));
    break;
  }
}

// Background of the target: a negative index is transparent, else opaque in that colour.
void SetBackground(int index) {
  QPainter *c = GrTargetCanvas();
  if (!c) return;
  if (index < 0) {
    c->setBackgroundMode(Qt::TransparentMode);
    c->setBackground(QBrush(QColor(0, 0, 0)));
    return;
  }
  std::int32_t color = GrPaletteColor(index);
  GrPrintColor(color, false);
  c->setBackgroundMode(Qt::OpaqueMode);
  c->setBackground(QBrush(GrQColor(color)));
}

// The average character width a face declares the way Arial and Tahoma do, by the older rule of
// the OpenType OS/2 table: the lower-case letters and the space weighted by their frequency in
// English text. The text sizes of the system are chosen against that average; the Liberation faces
// that stand in for them declare the plain average of all their glyphs instead (a third wider,
// accents and symbols included), and a text stretched to that one comes out condensed. Measured on
// a large copy of the face so that hinting does not round the advances.
double DeclaredAverageCharWidth(const QFont &font) {
  static constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                             56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
  constexpr int kSpaceWeight = 166;
  constexpr int kReferencePixels = 2048;
  QFont reference(font);
  reference.setPixelSize(kReferencePixels);
  reference.setStretch(QFont::Unstretched);
  const QFontMetricsF metrics(reference);
  double weighted = kSpaceWeight * metrics.horizontalAdvance(QLatin1Char(' '));
  for (int i = 0; i < 26; ++i)
    weighted += kLetterWeights[i] * metrics.horizontalAdvance(QLatin1Char(static_cast<char>('a' + i)));
  return weighted / 1000.0 * QFontInfo(font).pixelSize() / kReferencePixels;
}

QFont BuildFont(const TGrFontKey &k) {
  GrRegisterFontSubstitutions();
  ++g_fontsBuilt;
  QFont f(QString::fromStdString(k.faceName.empty() ? std::string("Arial") : k.faceName));
  if (k.height != 0) f.setPixelSize(std::abs(k.height));
  if (k.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(k.weight), 1, 1000)));
  f.setItalic(k.italic != 0);
  f.setUnderline(k.underline != 0);
  f.setStrikeOut(k.strikeOut != 0);
  if (k.width > 0) {
    // The width is the average character width: stretch the face to it.
    const double natural = DeclaredAverageCharWidth(f);
    if (natural > 0)
      f.setStretch(std::clamp(static_cast<int>(std::lround(k.width * 100.0 / natural)), 1, 4000));
  }
  return f;
}

} // namespace

QColor GrQColor(std::int32_t color) {
  if (color < 0) return QColor(0, 0, 0);
  return QColor(GrRed(color), GrGreen(color), GrBlue(color));
}

void GrSetPenColor(int index) {
  GrPrintColorIndex(index, false);
  std::int32_t color = GrPaletteColor(index);
  S().penColor = color;
  ApplyPen(color);
}

void GrSetPenColorRGB(std::int32_t rgb) {
  if (rgb < 0) return;
  GrPrintColor(rgb, false);
  S().penColor = rgb;
  ApplyPen(rgb);
}

void GrSetLineStyle(int style, int gapIndex) {
  auto &s = S();
  s.penStyle = static_cast<std::uint8_t>(GrPenStyleFromCode(style));
  GrSetPenColorRGB(s.penColor);
  if (s.penStyle != 0) SetBackground(gapIndex);
}

void GrSetLineWidth(int width) {
  auto &s = S();
  if (width == s.penWidth) return;
  s.penWidth = width;
  GrSetPenColorRGB(s.penColor);
}

void GrPenWidth(int width) { GrSetLineWidth(width); }

void GrSetBrushColor(int index) {
  GrPrintColorIndex(index, false);
  std::int32_t color = GrPaletteColor(index);
  S().brushColor = color;
  ApplyBrush(color);
}

void GrSetBrushColorRGB(std::int32_t rgb) {
  if (rgb < 0) {
    S().brushColor = -1;
    return;
  }
  GrPrintColor(rgb, false);
  S().brushColor = rgb;
  ApplyBrush(rgb);
}

void GrSetFillStyle(int code, int backgroundIndex) {
  auto &s = S();
  s.fillStyle = GrFillCodeFromExternal(code);
  // The pattern brush takes the background it is drawn over, as a monochrome brush does on
  // the device: the background is set before the brush is made.
  SetBackground(backgroundIndex);
  GrSetBrushColorRGB(s.brushColor);
}

void GrSetBackMode(int index) {
  QPainter *c = GrTargetCanvas();
  if (!c) return;
  if (index < 0) {
    c->setBrush(Qt::NoBrush);
    c->setBackgroundMode(Qt::TransparentMode);
  } else {
    c->setBackgroundMode(Qt::OpaqueMode);
  }
}

void GrSetColor(int index) {
  GrSetPenColor(index);
  GrSetBrushColor(index);
}

void GrSetLineColor(int index) { GrSetPenColor(index); }

namespace {

void ClearTextColours() {
  S().textColorIndex = -1;
  S().textBackground = -1;
}

void ClearTextBrush() {
  S().textBackground = -1;
  if (QPainter *c = GrTargetCanvas()) c->setBrush(Qt::NoBrush);
}

} // namespace

void GrSetTextColor(int foreIndex, int backIndex) {
  if (backIndex < -1) {
    ClearTextColours();
    return;
  }
  auto &s = S();
  GrPrintColorIndex(foreIndex, false);
  GrPrintColorIndex(backIndex, false);
  s.textColorIndex = foreIndex;
  s.textColor = GrPaletteColor(foreIndex);
  if (backIndex < 0) {
    ClearTextBrush();
  } else {
    // The brush goes through the paper exchange a second time, as the system's brush does;
    // the text's own background is the asked colour exchanged once.
    GrSetBrushColor(backIndex);
    s.textBackground = GrPaletteColor(backIndex);
  }
}

void GrSetTextColorRGB(std::int32_t fore, std::int32_t back) {
  if (back < -1) {
    ClearTextColours();
    return;
  }
  auto &s = S();
  GrPrintColor(fore, false);
  GrPrintColor(back, false);
  s.textColor = fore;
  if (back < 0) {
    ClearTextBrush();
  } else {
    GrSetBrushColorRGB(back);
    s.textBackground = back;
  }
}

int GrCreateFont(const TGrFontKey &key) {
  int handle = ++g_nextFont;
  g_fonts[handle] = BuildFont(key);
  return handle;
}

QFont GrFontOf(int handle) {
  auto it = g_fonts.find(handle);
  return it == g_fonts.end() ? QFont() : it->second;
}

int GrFontsBuilt() { return g_fontsBuilt; }

void GrRegisterFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char *name : {"MS Sans Serif", "Ms Sans Serif", "Arial", "Tahoma"})
    QFont::insertSubstitution(QString::fromLatin1(name), QStringLiteral("Liberation Sans"));
}

int GrSelectFont(int width, int height, int escapement, const std::string &faceName, int pitchAndFamily,
                 int quality, int clipPrecision, int outPrecision, int charset, bool strikeOut,
                 bool underline, bool italic, int weight, int orientation) {
  auto &s = S();
  TGrFontKey key;
  key.width = width;
  key.height = height;
  key.escapement = escapement;
  key.orientation = orientation;
  key.weight = weight;
  key.italic = italic;
  key.underline = underline;
  key.strikeOut = strikeOut;
  key.charset = static_cast<std::uint8_t>(charset);
  key.outPrecision = static_cast<std::uint8_t>(outPrecision);
  key.clipPrecision = static_cast<std::uint8_t>(clipPrecision);
  key.quality = static_cast<std::uint8_t>(quality);
  key.pitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
  key.faceName = faceName;
  if (s.fontHandle == 0 || !s.font.SameFont(key)) {
    bool controlFont = std::find(s.controlFontHandles.begin(), s.controlFontHandles.end(), s.fontHandle) !=
                       s.controlFontHandles.end();
    if (s.fontHandle != 0 && !controlFont) g_fonts.erase(s.fontHandle);
    s.font = key;
    s.fontHandle = GrCreateFont(key);
  }
  if (QPainter *c = GrTargetCanvas()) c->setFont(GrFontOf(s.fontHandle));
  return s.fontHandle;
}

TGrPoint GrTextExtentFont(const std::string &text, int fontHandle) {
  QFontMetrics metrics(GrFontOf(fontHandle));
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

TGrPoint GrTextExtent(const std::string &text) { return GrTextExtentFont(text, S().fontHandle); }

void GrPixelsToPointsDC(QPainter *dc, int nx, int ny, double &px, double &py) {
  int mmX = 0, mmY = 0, pixX = 0, pixY = 0;
  if (S().target == GrBitmap) {
    GrBitmapMetrics(mmX, mmY, pixX, pixY);
  } else if (dc && dc->device()) {
    const QPaintDevice *d = dc->device();
    mmX = d->widthMM();
    mmY = d->heightMM();
    pixX = d->width();
    pixY = d->height();
  }
  GrPixelsToPointsMetrics(mmX, mmY, pixX, pixY, nx, ny, px, py);
}

void GrPixelsToPoints(int nx, int ny, double &px, double &py) {
  GrPixelsToPointsDC(GrTargetDC(), nx, ny, px, py);
}

} // namespace fendrel::graphics
