// A small banded report over QPainter: a report holds bands (title, child, page header, loop,
// strings, page footer) and each band holds controls (labels, pictures, lines, rectangles,
// page number, date) placed in millimetres on an A4 page. Printing runs the bands in their
// order, calls their before-print and after-print hooks, breaks pages by band heights and
// paints onto any paged device (a printer, a PDF writer, the preview's printer) or onto
// QImage pages. Every output runs a counting pass first, so labels can show the page total.
// The main window's two reports are built on it; the preview widget shows its pages.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

namespace fendrel::ui::report {

// The A4 page in millimetres.
inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;

class TReport;
class TReportBand;

// One printable element of a band; its rectangle is in millimetres from the band's top-left
// corner. A disabled control is not printed.
class TReportControl : public QObject {
  Q_OBJECT
public:
  TReportControl(TReportBand *band, const QString &name, const QRectF &rect);
  TReportBand *Band() const;
  QRectF Rect;
  bool Enabled = true;
  // Keeps its distance from the band's bottom when the band grows.
  bool AnchorBottom = false;
  // The height the control needs on the device (labels that wrap grow); millimetres.
  virtual double NeededHeight(const QPaintDevice &device, double mmToPx) const;
  virtual void Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int page,
                     int pageCount) const = 0;
};

enum class TLabelKind { Text, PageNumber, Date };

class TReportLabel : public TReportControl {
  Q_OBJECT
public:
  TReportLabel(TReportBand *band, const QString &name, const QRectF &rect, const QString &caption = {},
               TLabelKind kind = TLabelKind::Text);
  QString Caption;
  TLabelKind Kind;
  bool Bold = false;
  bool WordWrap = false; // wraps inside its width and grows downwards
  Qt::Alignment Alignment = Qt::AlignLeft;
  double PointSize = 10;
  QString FontFamily = QStringLiteral("Liberation Sans");
  // Called with the caption about to print (it may change it).
  std::function<void(QString &text)> OnPrint;
  QFont Font() const;
  // The printed text for the page (the page number, the date or the caption).
  QString PrintedText(int page) const;
  double NeededHeight(const QPaintDevice &device, double mmToPx) const override;
  void Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int page,
             int pageCount) const override;
};

class TReportImage : public TReportControl {
  Q_OBJECT
public:
  TReportImage(TReportBand *band, const QString &name, const QRectF &rect);
  QImage Picture;
  bool Stretch = false; // fills the rectangle, else drawn at its size (1 pixel = 0.25 mm)
  bool Center = false;
  void Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int page,
             int pageCount) const override;
};

enum class TShapeKind { HorizontalLine, Rectangle };

class TReportShape : public TReportControl {
  Q_OBJECT
public:
  TReportShape(TReportBand *band, const QString &name, const QRectF &rect, TShapeKind kind);
  TShapeKind Kind;
  double PenWidthMm = 0.3;
  void Paint(QPainter &painter, const QRectF &deviceRect, double mmToPx, int page,
             int pageCount) const override;
};

enum class TBandKind { Title, Child, PageHeader, Loop, Strings, PageFooter };

// A band. Child bands print right after their parent; a loop band prints PrintCount rows; a
// strings band prints once per item. The before-print hook may change the band and its
// controls for the row and say whether it prints.
class TReportBand : public QObject {
  Q_OBJECT
public:
  TReportBand(TReport *report, const QString &name, TBandKind kind, double heightMm);
  TReport *Report() const;
  TBandKind Kind;
  double Height; // millimetres
  bool Enabled = true;
  bool ForceNewPage = false;
  TReportBand *Parent = nullptr; // the band a child band follows
  int PrintCount = 0;            // loop bands; a hook may change it while the loop runs
  QStringList Items;             // strings bands
  std::function<void(TReportBand &band, bool &printBand)> BeforePrint;
  std::function<void(TReportBand &band, bool printed)> AfterPrint;
  // The controls in creation order.
  std::vector<TReportControl *> Controls() const;
};

// Raised by a band hook to stop the page generation.
class TReportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The device of a print that would not start painting, or would not complete its pages.
class TReportDeviceError : public TReportError {
public:
  TReportDeviceError(bool started, const std::string &what) : TReportError(what), Started(started) {}
  bool Started;
};

class TReport : public QObject {
  Q_OBJECT
public:
  explicit TReport(const QString &name, QObject *parent = nullptr);

  QString Title;
  // Page margins in millimetres: left, top, right, bottom.
  double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
  bool FirstPageHeader = true; // the page header prints on the first page as well
  bool LastPageFooter = true;  // the page footer prints on the last page as well

  // The preview event: called by Preview with the report; without it Preview only counts.
  std::function<void(TReport &report)> OnPreview;
  // The pages became available: called after the counting pass of every output with the total.
  std::function<void(int pageCount)> OnPageAvailable;

  std::vector<TReportBand *> Bands() const;
  // The row of the loop band being printed (0 first) and the item index of a strings band.
  int RowIndex() const { return rowIndex_; }
  // The page count of the last output (0 before any).
  int PageCount() const { return pageCount_; }

  // Runs the preview event (the event shows the pages); false without one.
  bool Preview();

  // Counts, then paints every page on the device, which must be open in the painter; newPage
  // starts a new device page. The device's page rectangle is the report's page minus its
  // margins. Any exception of a hook is passed on (the painter stays open).
  int Print(QPainter &painter, QPaintDevice &device, const std::function<void()> &newPage);
  // A paged device: its layout is set to A4 with the report's margins, then Print.
  int Print(QPagedPaintDevice &device);
  // Every page as an image of the whole A4 sheet at the resolution, white background.
  std::vector<QImage> RenderImages(double dpi);
  // Only the counting pass; the page total.
  int CountPages(double dpi = 300);

private:
  struct TPass;
  int RunPass(TPass &pass);
  int rowIndex_ = 0;
  int pageCount_ = 0;
};

} // namespace fendrel::ui::report
