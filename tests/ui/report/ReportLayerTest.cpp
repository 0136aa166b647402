// The banded report layer on QImage pages and through QPdfWriter: pagination by band heights
// with page header and footer on every page, the page total known to the first page, loop
// counts a hook changes, disabled and not-printed bands, bands that grow with wrapped text,
// a band taller than a page, and the PDF read back with pdftotext.
#include "support/TempDir.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

using namespace fendrel::ui::report;

namespace {

constexpr double kDpi = 72;

// Dark pixels of the page within a rectangle in millimetres of the sheet.
int DarkPixels(const QImage &page, QRectF mm) {
  const double k = kDpi / 25.4;
  int dark = 0;
  for (int y = int(mm.top() * k); y < int(mm.bottom() * k) && y < page.height(); ++y)
    for (int x = int(mm.left() * k); x < int(mm.right() * k) && x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) ++dark;
  return dark;
}

// A report with a page header, a title with a child, a loop of rows and a page footer with the
// page number and the page total.
struct TSample {
  TReport report{QStringLiteral("Sample")};
  TReportBand *header, *title, *child, *loop, *footer;
  TReportLabel *total;
  int rows = 0;
  std::vector<int> printedRows;
  TSample(int rowCount, double rowHeight) {
    header = new TReportBand(&report, "Header", TBandKind::PageHeader, 10);
    new TReportLabel(header, "HeaderText", {0, 0, 190, 6}, "HEADER");
    title = new TReportBand(&report, "Title", TBandKind::Title, 20);
    new TReportLabel(title, "TitleText", {0, 0, 190, 8}, "TITLE");
    child = new TReportBand(&report, "Child", TBandKind::Child, 8);
    child->Parent = title;
    child->BeforePrint = [this](TReportBand &, bool &) { loop->PrintCount = rows; };
    loop = new TReportBand(&report, "Loop", TBandKind::Loop, rowHeight);
    auto *row = new TReportLabel(loop, "Row", {0, 0, 100, 5});
    loop->BeforePrint = [this, row](TReportBand &band, bool &) {
      row->Caption = QStringLiteral("ROW %1").arg(band.Report()->RowIndex());
    };
    loop->AfterPrint = [this](TReportBand &band, bool printed) {
      if (printed) printedRows.push_back(band.Report()->RowIndex());
    };
    footer = new TReportBand(&report, "Footer", TBandKind::PageFooter, 10);
    new TReportLabel(footer, "Page", {150, 0, 20, 5}, {}, TLabelKind::PageNumber);
    total = new TReportLabel(footer, "Total", {170, 0, 20, 5}, QStringLiteral("/ 1"));
    total->Enabled = false;
    report.OnPageAvailable = [this](int n) {
      total->Enabled = true;
      total->Caption = QStringLiteral("/ %1").arg(n);
    };
    rows = rowCount;
  }
};

} // namespace

TEST(ReportLayer, RowsBreakIntoPagesByBandHeightWithHeaderAndFooterOnEach) {
  // Body 277 mm: header 10 and footer 10 leave 257; the title and its child take 28, so 11
  // rows of 20 mm fit on page 1 and the 12th starts page 2, which holds 12.
  const struct {
    int rows;
    int pages;
  } cases[] = {{0, 1}, {11, 1}, {12, 2}, {23, 2}, {24, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    TSample sample(c.rows, 20);
    const std::vector<QImage> pages = sample.report.RenderImages(kDpi);
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
    EXPECT_EQ(sample.report.PageCount(), c.pages);
    EXPECT_EQ(static_cast<int>(sample.printedRows.size()), c.rows * 2); // counting pass and painting pass
    for (const QImage &page : pages) {
      EXPECT_GT(DarkPixels(page, {10, 10, 60, 6}), 0);   // the page header
      EXPECT_GT(DarkPixels(page, {160, 277, 40, 6}), 0); // page number and total
    }
    EXPECT_EQ(sample.total->Caption, QStringLiteral("/ %1").arg(c.pages));
  }
}

TEST(ReportLayer, TheFirstPageShowsThePageTotalOfTheWholeReport) {
  TSample sample(30, 20);
  const std::vector<QImage> pages = sample.report.RenderImages(kDpi);
  ASSERT_EQ(pages.size(), 3u);
  // The total label prints on page 1 already, with the total the counting pass found.
  EXPECT_GT(DarkPixels(pages[0], {180, 277, 20, 6}), 0);
  TSample none(1, 20);
  none.report.OnPageAvailable = nullptr;
  const std::vector<QImage> single = none.report.RenderImages(kDpi);
  EXPECT_EQ(DarkPixels(single[0], {180, 277, 20, 6}), 0); // disabled: not printed
}

TEST(ReportLayer, AHookEndsTheLoopAndDisabledOrRefusedBandsDoNotPrint) {
  TSample sample(10, 6);
  sample.loop->BeforePrint = [&](TReportBand &band, bool &) {
    if (band.Report()->RowIndex() == 3) band.PrintCount = 0;
  };
  sample.report.CountPages();
  EXPECT_EQ(sample.printedRows, (std::vector<int>{0, 1, 2, 3}));

  TSample refused(4, 6);
  refused.loop->BeforePrint = [](TReportBand &band, bool &print) {
    print = band.Report()->RowIndex() % 2 == 0;
  };
  refused.report.CountPages();
  EXPECT_EQ(refused.printedRows, (std::vector<int>{0, 2}));

  // A disabled title takes its child with it: the loop count is never set.
  TSample disabled(4, 6);
  disabled.title->Enabled = false;
  disabled.report.CountPages();
  EXPECT_TRUE(disabled.printedRows.empty());
}

TEST(ReportLayer, ABandTallerThanAPagePrintsOnAPageOfItsOwn) {
  // Page 1 keeps the title; each row then fills a page, cut at its bottom.
  TSample sample(3, 400);
  EXPECT_EQ(sample.report.CountPages(), 4);
  EXPECT_EQ(sample.printedRows, (std::vector<int>{0, 1, 2}));
}

TEST(ReportLayer, WrappedTextGrowsTheBandAndPushesAnchoredControlsDown) {
  TSample sample(1, 6);
  auto *note = new TReportLabel(sample.title, "Note", {0, 9, 40, 4});
  note->WordWrap = true;
  auto *line = new TReportShape(sample.title, "Line", {0, 15, 190, 1}, TShapeKind::HorizontalLine);
  line->AnchorBottom = true;
  note->Caption = QStringLiteral("short");
  std::vector<QImage> pages = sample.report.RenderImages(kDpi);
  EXPECT_GT(DarkPixels(pages[0], {10, 10 + 10 + 15, 190, 1.5}), 100); // the line where it was designed
  QString longText;
  for (int i = 0; i < 40; ++i)
    longText += QStringLiteral("word ");
  note->Caption = longText;
  pages = sample.report.RenderImages(kDpi);
  EXPECT_LT(DarkPixels(pages[0], {50, 10 + 10 + 15, 150, 1.5}), 20);
  EXPECT_GT(DarkPixels(pages[0], {10, 10 + 10 + 20, 190, 60}), 100); // moved down below the text
}

TEST(ReportLayer, StretchedPictureFillsItsRectangle) {
  TReport report(QStringLiteral("Pictures"));
  auto *title = new TReportBand(&report, "Title", TBandKind::Title, 50);
  QImage black(8, 4, QImage::Format_RGB32);
  black.fill(Qt::black);
  auto *picture = new TReportImage(title, "Picture", {0, 0, 100, 40});
  picture->Picture = black;
  picture->Stretch = true;
  new TReportShape(title, "Frame", {110, 0, 50, 40}, TShapeKind::Rectangle);
  const std::vector<QImage> pages = report.RenderImages(kDpi);
  const double area = (100 * kDpi / 25.4) * (40 * kDpi / 25.4);
  EXPECT_GT(DarkPixels(pages[0], {10, 10, 100, 40}), area * 0.95);
  // The rectangle's outline only.
  EXPECT_GT(DarkPixels(pages[0], {120, 10, 50, 40}), 50);
  EXPECT_EQ(DarkPixels(pages[0], {125, 15, 40, 30}), 0);
}

TEST(ReportLayer, APdfWriterGetsEveryPageWithItsTexts) {
  fendrel::test::TempDir dir;
  const std::string file = (dir / "sample.pdf").string();
  TSample sample(25, 20);
  {
    QPdfWriter writer(QString::fromStdString(file));
    EXPECT_EQ(sample.report.Print(writer), 3);
  }
  const std::string command = "pdftotext -layout '" + file + "' -";
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
    text.append(buffer, n);
  for (const char *expected : {"TITLE", "ROW 0", "ROW 24", "HEADER"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  // The page total, which pdftotext joins to its slash.
  std::string compact = text;
  std::erase(compact, ' ');
  EXPECT_EQ(std::count(compact.begin(), compact.end(), '/'), 3);
  EXPECT_NE(compact.find("1/3"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
}

TEST(ReportPreview, ZoomOutsideTenToThreeHundredIsRefused) {
  TReportPreview preview;
  EXPECT_TRUE(preview.SetZoomPercent(150));
  EXPECT_EQ(preview.ZoomPercent(), 150);
  EXPECT_FALSE(preview.SetZoomPercent(5));
  EXPECT_FALSE(preview.SetZoomPercent(310));
  EXPECT_EQ(preview.ZoomPercent(), 150);
}

TEST(ReportPreview, ShowsThePagesOfTheAttachedReport) {
  TSample sample(25, 20);
  TReportPreview preview;
  preview.resize(600, 800);
  preview.SetReport(&sample.report);
  EXPECT_EQ(preview.pageCount(), 3);
  preview.Stop();
  EXPECT_FALSE(preview.HasReport());
  std::string reason;
  EXPECT_FALSE(preview.PrintReport(reason));
}

// A printer that cannot be painted on (no printer installed, no file chosen) fails with a
// reason and is left as it was: the PDF file chosen next is accepted and printed, in the same
// session, on the same printer.
TEST(ReportPreview, APrintThatCannotStartLeavesThePrinterUsable) {
  fendrel::test::TempDir dir;
  TSample sample(25, 20);
  TReportPreview preview;
  preview.SetReport(&sample.report);
  QPrinter &printer = preview.Printer();
  printer.setPrinterName("NoSuchPrinter");
  std::string reason;
  EXPECT_FALSE(preview.PrintReport(reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(preview.PrinterDescription(), "the default printer");
  EXPECT_FALSE(preview.PrintReport(reason));
  EXPECT_NE(printer.printerState(), QPrinter::Active);

  const QString file = QString::fromStdString((dir / "chosen.pdf").string());
  printer.setOutputFileName(file);
  ASSERT_EQ(printer.outputFileName(), file);
  EXPECT_EQ(preview.PrinterDescription(), "the PDF file " + file.toStdString());
  EXPECT_TRUE(preview.PrintReport(reason)) << reason;
  EXPECT_TRUE(reason.empty());
  EXPECT_GT(QFileInfo(file).size(), 1000);
  // A file that cannot be written: a reason, and the next file prints again.
  printer.setOutputFileName(QString::fromStdString((dir / "missing" / "x.pdf").string()));
  EXPECT_FALSE(preview.PrintReport(reason));
  EXPECT_FALSE(reason.empty());
  printer.setOutputFileName(QString::fromStdString((dir / "again.pdf").string()));
  EXPECT_TRUE(preview.PrintReport(reason)) << reason;
}
