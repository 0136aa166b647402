// The report's layout and painting: a counting pass, then a painting pass on the device.
#include "ui/report/Report.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace fendrel::ui::report {

// ---- controls

TReportControl::TReportControl(TReportBand *band, const QString &name, const QRectF &rect)
    : QObject(band), Rect(rect) {
  setObjectName(name);
}

// The constructor makes the band the QObject parent, so the cast holds for every control built
// through it.
TReportBand *TReportControl::Band() const { return static_cast<TReportBand *>(parent()); }

// Controls that do not grow keep their designed height in millimetres, whatever the device.
double TReportControl::NeededHeight(const QPaintDevice & /*device*/, double /*mmToPx*/) const {
  return Rect.height();
}

TReportLabel::TReportLabel(TReportBand *band, const QString &name, const QRectF &rect, const QString &caption,
                           TLabelKind kind)
    : TReportControl(band, name, rect), Caption(caption), Kind(kind) {}

QFont TReportLabel::Font() const {
  QFont font(FontFamily);
  font.setPointSizeF(PointSize);
  font.setBold(Bold);
  return font;
}

// Page numbers print the page passed in, and dates print today's date. Plain text goes through the
// OnPrint hook, which may rewrite the caption on each print.
QString TReportLabel::PrintedText(int page) const {
  switch (Kind) {
  case TLabelKind::PageNumber:
    return QString::number(page);
  case TLabelKind::Date:
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  case TLabelKind::Text:
    break;
  }
  QString text = Caption;
  if (OnPrint) OnPrint(text);
  return text;
}

namespace {

int TextFlags(const TReportLabel &label) {
  int flags = static_cast<int>(label.Alignment) | Qt::AlignTop;
  if (label.WordWrap) flags |= Qt::TextWordWrap;
  return flags;
}

} // namespace

double TReportLabel::NeededHeight(const QPaintDevice &device, double mmToPx) const {
  // Only wrapping text labels grow; every other label keeps its designed height.
  if (!WordWrap || Kind != TLabelKind::Text) return Rect.height();
  const QFontMetricsF metrics(Font(), &device);
  QString text = Caption;
  if (OnPrint) OnPrint(text);
  if (text.isEmpty()) return Rect.height();
  // The width is turned from millimetres to device pixels, with a very large height so the wrap is
  // never cut. The result is turned back to millimetres and never falls below the design: a 10 mm
  // label whose text needs 15 mm asks for 15.
  const QRectF bounds =
      metrics.boundingRect(QRectF(0, 0, Rect.width() * mmToPx, 1e7), TextFlags(*this), text);
  return std::max(Rect.height(), bounds.height() / mmToPx);
}

void TReportLabel::Paint(QPainter &painter, const QRectF &deviceRect, double /*mmToPx*/, int page,
                         int /*pageCount*/) const {
  painter.setFont(Font());
  painter.setPen(Qt::black);
  painter.drawText(deviceRect, TextFlags(*this), PrintedText(page));
}

TReportImage::TReportImage(TReportBand *band, const QString &name, const QRectF &rect)
    : TReportControl(band, name, rect) {}

void TReportImage::Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int /*page*/,
                         int /*pageCount*/) const {
  // Without a picture, nothing is drawn and the rectangle stays empty.
  if (Picture.isNull()) return;
  if (Stretch) {
    // Stretch fills the whole rectangle and ignores the picture's aspect ratio.
    painter.drawImage(deviceRect, Picture);
    return;
  }
  // A quarter of a millimetre per pixel, kept inside the rectangle.
  QSizeF size(Picture.width() * 0.25 * mmToPx, Picture.height() * 0.25 * mmToPx);
  // Only pictures larger than the rectangle shrink, with their aspect kept; a 200-pixel-wide
  // picture takes 50 mm if it fits.
  if (size.width() > deviceRect.width() || size.height() > deviceRect.height())
    size.scale(deviceRect.size(), Qt::KeepAspectRatio);
  QRectF target(deviceRect.topLeft(), size);
  // Without Center, the picture sits at the rectangle's top-left corner.
  if (Center) target.moveCenter(deviceRect.center());
  painter.drawImage(target, Picture);
}

TReportShape::TReportShape(TReportBand *band, const QString &name, const QRectF &rect, TShapeKind kind)
    : TReportControl(band, name, rect), Kind(kind) {}

void TReportShape::Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int /*page*/,
                         int /*pageCount*/) const {
  QPen pen(Qt::black);
  // The pen width is given in millimetres, so lines keep their thickness at any resolution.
  pen.setWidthF(PenWidthMm * mmToPx);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (Kind == TShapeKind::HorizontalLine) {
    // The line runs through the vertical middle of the rectangle.
    const double y = deviceRect.center().y();
    painter.drawLine(QPointF(deviceRect.left(), y), QPointF(deviceRect.right(), y));
  } else {
    painter.drawRect(deviceRect);
  }
}

// ---- bands

TReportBand::TReportBand(TReport *report, const QString &name, TBandKind kind, double heightMm)
    : QObject(report), Kind(kind), Height(heightMm) {
  setObjectName(name);
}

TReport *TReportBand::Report() const { return static_cast<TReport *>(parent()); }

// Controls come in the order they were added as children of the band; other children are skipped.
std::vector<TReportControl *> TReportBand::Controls() const {
  std::vector<TReportControl *> controls;
  for (QObject *child : children())
    if (auto *control = qobject_cast<TReportControl *>(child)) controls.push_back(control);
  return controls;
}

// ---- report

TReport::TReport(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

std::vector<TReportBand *> TReport::Bands() const {
  std::vector<TReportBand *> bands;
  for (QObject *child : children())
    if (auto *band = qobject_cast<TReportBand *>(child)) bands.push_back(band);
  return bands;
}

// Returns false when no preview handler is set, leaving the caller to print instead.
bool TReport::Preview() {
  if (!OnPreview) return false;
  OnPreview(*this);
  return true;
}

struct TReport::TPass {
  QPainter *painter = nullptr; // null while counting
  const QPaintDevice *device = nullptr;
  double mmToPx = 1;
  QPointF origin; // device pixels of the body's top-left corner
  std::function<void()> newPage;
  int pageCount = 0;
};

int TReport::RunPass(TPass &pass) {
  // Body sizes are in millimetres, inside the margins; every band position in the pass is measured
  // from the body's top.
  const double bodyHeight = kPageHeightMm - MarginTop - MarginBottom;
  const double bodyWidth = kPageWidthMm - MarginLeft - MarginRight;
  const std::vector<TReportBand *> bands = Bands();
  // Only the first page header and the first page footer are used; the main loop skips every page
  // band.
  TReportBand *header = nullptr, *footer = nullptr;
  for (TReportBand *band : bands) {
    if (band->Kind == TBandKind::PageHeader && !header) header = band;
    if (band->Kind == TBandKind::PageFooter && !footer) footer = band;
  }
  int page = 1;
  double y = 0, pageTop = 0;

  // The band's height on the device: the controls that grow push the ones anchored at the
  // bottom down.
  const auto heightOf = [&](const TReportBand &band) {
    // Example: a 20 mm band holds a label at 2 mm that needs 30 mm and a bottom-anchored line at
    // 15 mm. That gives grown 32 and anchoredTop 15, so the band is max(20, 32 + 5) = 37 mm.
    double grown = 0, anchoredTop = band.Height;
    for (const TReportControl *control : band.Controls()) {
      if (!control->Enabled) continue;
      if (control->AnchorBottom)
        anchoredTop = std::min(anchoredTop, control->Rect.top());
      else
        grown = std::max(grown, control->Rect.top() + control->NeededHeight(*pass.device, pass.mmToPx));
    }
    return std::max(band.Height, grown + (band.Height - anchoredTop));
  };
  const auto paintAt = [&](const TReportBand &band, double top, double height) {
    if (!pass.painter) return;
    for (const TReportControl *control : band.Controls()) {
      if (!control->Enabled) continue;
      QRectF r = control->Rect;
      r.setHeight(control->NeededHeight(*pass.device, pass.mmToPx));
      // Bottom-anchored controls keep their distance to the band's bottom. In the example above,
      // the line moves to 37 - 5 = 32 mm.
      if (control->AnchorBottom) r.moveTop(height - (band.Height - control->Rect.top()));
      r.translate(0, top);
      // Controls are cut at the body's right edge.
      r.setRight(std::min(r.right(), bodyWidth));
      const QRectF deviceRect(pass.origin.x() + r.left() * pass.mmToPx,
                              pass.origin.y() + r.top() * pass.mmToPx, r.width() * pass.mmToPx,
                              r.height() * pass.mmToPx);
      pass.painter->save();
      control->Paint(*pass.painter, deviceRect, pass.mmToPx, page, pass.pageCount);
      pass.painter->restore();
    }
  };
  // The page bands run their hooks as well; a page band not printed leaves its space empty.
  const auto printPageBand = [&](TReportBand *band, bool atBottom) {
    if (!band || !band->Enabled) return;
    bool print = true;
    if (band->BeforePrint) band->BeforePrint(*band, print);
    if (print) {
      const double h = heightOf(*band);
      // The footer is placed so its bottom meets the body's bottom, while the header advances y.
      paintAt(*band, atBottom ? bodyHeight - h : y, h);
      if (!atBottom) y += h;
    }
    if (band->AfterPrint) band->AfterPrint(*band, print);
  };
  // The footer's space is kept free below every band, using its grown height.
  const auto footerHeight = [&] { return footer && footer->Enabled ? heightOf(*footer) : 0.0; };
  const auto startPage = [&] {
    y = 0;
    // The first page shows the header only when FirstPageHeader is set.
    if (page > 1 || FirstPageHeader) printPageBand(header, false);
    pageTop = y;
  };
  const auto nextPage = [&] {
    printPageBand(footer, true);
    // The counting pass has no painter, so it only counts pages and never asks the device for one.
    if (pass.painter && pass.newPage) pass.newPage();
    ++page;
    startPage();
  };
  const auto printBand = [&](TReportBand &band) {
    bool print = true;
    if (band.BeforePrint) band.BeforePrint(band, print);
    if (print) {
      const double h = heightOf(band);
      // A band taller than a whole page prints cut on a page of its own.
      if (y + h > bodyHeight - footerHeight() && y > pageTop) nextPage();
      paintAt(band, y, h);
      y += h;
    }
    if (band.AfterPrint) band.AfterPrint(band, print);
    return print;
  };
  const auto printWithChildren = [&](TReportBand &band) {
    // A forced page break happens only when something has printed since the page's top, so no
    // empty page results.
    if (band.ForceNewPage && y > pageTop) nextPage();
    if (!printBand(band)) return;
    // Children print after their parent, in band order, and only when the parent printed.
    for (TReportBand *child : bands)
      if (child->Kind == TBandKind::Child && child->Parent == &band && child->Enabled) printBand(*child);
  };

  startPage();
  for (TReportBand *band : bands) {
    if (!band->Enabled) continue;
    switch (band->Kind) {
    case TBandKind::Title:
      printWithChildren(*band);
      break;
    case TBandKind::Loop:
      // rowIndex_ holds the number of the current repetition while the band and its children
      // print.
      for (rowIndex_ = 0; rowIndex_ < band->PrintCount; ++rowIndex_)
        printWithChildren(*band);
      break;
    case TBandKind::Strings:
      for (rowIndex_ = 0; rowIndex_ < band->Items.size(); ++rowIndex_)
        printWithChildren(*band);
      break;
    case TBandKind::Child:
    case TBandKind::PageHeader:
    case TBandKind::PageFooter:
      break;
    }
  }
  // rowIndex_ is reset after the walk, so it reads 0 outside a pass.
  rowIndex_ = 0;
  // Pages left through nextPage always get the footer; the last page gets it only with
  // LastPageFooter.
  if (LastPageFooter) printPageBand(footer, true);
  // The last page number is the number of pages.
  return page;
}

int TReport::Print(QPainter &painter, QPaintDevice &device, const std::function<void()> &newPage) {
  TPass counting;
  counting.device = &device;
  // Logical dots per inch are turned into pixels per millimetre, for example 300 dpi gives about
  // 11.81.
  counting.mmToPx = device.logicalDpiX() / 25.4;
  // The counting pass runs first so that page-count labels know the total before anything is
  // painted.
  pageCount_ = RunPass(counting);
  if (OnPageAvailable) OnPageAvailable(pageCount_);
  // The painting pass copies the count's device and scale, so every band grows exactly as it did
  // when counted.
  TPass painting = counting;
  painting.painter = &painter;
  painting.newPage = newPage;
  painting.pageCount = pageCount_;
  RunPass(painting);
  return pageCount_;
}

int TReport::Print(QPagedPaintDevice &device) {
  // The margins go to the device's page layout, while the pass's origin stays at zero.
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(MarginLeft, MarginTop, MarginRight, MarginBottom),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) throw TReportDeviceError(false, "the output device cannot be painted on");
  const int pages = Print(painter, device, [&device] { device.newPage(); });
  if (!painter.end()) throw TReportDeviceError(true, "the output device could not be completed");
  return pages;
}

namespace {

QImage BlankPage(double dpi) {
  // Millimetres are turned to inches and multiplied by the dots per inch; the dots per metre tell
  // the image its resolution.
  QImage page(qRound(kPageWidthMm / 25.4 * dpi), qRound(kPageHeightMm / 25.4 * dpi), QImage::Format_RGB32);
  page.setDotsPerMeterX(qRound(dpi / 0.0254));
  page.setDotsPerMeterY(qRound(dpi / 0.0254));
  page.fill(Qt::white);
  return page;
}

} // namespace

std::vector<QImage> TReport::RenderImages(double dpi) {
  std::vector<QImage> pages;
  pages.push_back(BlankPage(dpi));
  QPainter painter(&pages.back());
  // This one-pixel image carries the pages' resolution, so text is measured as it will be painted.
  QImage metrics(1, 1, QImage::Format_RGB32);
  metrics.setDotsPerMeterX(pages.back().dotsPerMeterX());
  metrics.setDotsPerMeterY(pages.back().dotsPerMeterY());
  const QPointF origin(MarginLeft / 25.4 * dpi, MarginTop / 25.4 * dpi);
  // The painter is moved by the margins because images have no page layout.
  painter.translate(origin);
  Print(painter, metrics, [&] {
    // The painter ends before push_back, which may move the images in the vector. After begin, the
    // margin translation is set again.
    painter.end();
    pages.push_back(BlankPage(dpi));
    painter.begin(&pages.back());
    painter.translate(origin);
  });
  painter.end();
  return pages;
}

int TReport::CountPages(double dpi) {
  // Counting only needs a device with the resolution for measuring text, so a one-pixel image is
  // enough.
  QImage metrics(1, 1, QImage::Format_RGB32);
  metrics.setDotsPerMeterX(qRound(dpi / 0.0254));
  metrics.setDotsPerMeterY(qRound(dpi / 0.0254));
  TPass counting;
  counting.device = &metrics;
  counting.mmToPx = dpi / 25.4;
  pageCount_ = RunPass(counting);
  return pageCount_;
}

} // namespace fendrel::ui::report
