#include "ui/report/ReportPreview.h"

#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>

#include <exception>
#include <string>
#include <utility>

namespace fendrel::ui::report {

TReportPreview::TReportPreview(QWidget *parent) : TReportPreview(std::make_unique<QPrinter>(), parent) {}

TReportPreview::TReportPreview(std::unique_ptr<QPrinter> printer, QWidget *parent)
    : QPrintPreviewWidget(printer.get(), parent), printer_(std::move(printer)) {
  connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *target) { PaintPages(target); });
  connect(this, &QPrintPreviewWidget::previewChanged, this, [this] { PreviewChanged(); });
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::PaintPages(QPrinter *printer) {
  if (!report_) return;
  const QScopedValueRollback<bool> painting(painting_, true);
  try {
    report_->Print(*printer);
  } catch (const std::exception &error) {
    if (OnError) OnError(error.what());
  }
}

// Qt tells every change of its view here, the first one after the pages were made once they
// are laid out. A page asked for meanwhile is shown then; otherwise a page of its own count
// that differs from the one shown is one the user scrolled to.
void TReportPreview::PreviewChanged() {
  if (painting_ || moving_) return;
  if (pendingPage_ != 0) {
    ShowPage(std::exchange(pendingPage_, 0));
    return;
  }
  if (pageCount() == 0 || currentPage() == page_) return;
  page_ = currentPage();
  if (OnPageScrolled) OnPageScrolled(page_);
}

void TReportPreview::ShowPage(int page) {
  if (painting_) {
    pendingPage_ = page;
    return;
  }
  if (page < 1 || page > pageCount()) return;
  const QScopedValueRollback<bool> moving(moving_, true);
  // Qt moves the view only to a page other than the one it counts as current (and only from a
  // page it still holds): a step to another page first brings the view back to the start of
  // the page even when it is the current one.
  if (pageCount() > 1) setCurrentPage(page == 1 ? 2 : 1);
  setCurrentPage(page);
  // Where a neighbour shows as much of itself, the move leaves Qt counting the neighbour; the
  // page asked for is the one shown (the view stays where it is).
  if (currentPage() != page) setCurrentPage(page);
  page_ = page;
}

void TReportPreview::SetReport(TReport *report) {
  report_ = report;
  updatePreview();
}

void TReportPreview::Stop() { report_ = nullptr; }

int TReportPreview::ZoomPercent() const { return qRound(zoomFactor() * 100); }

bool TReportPreview::SetZoomPercent(int percent) {
  if (percent < 10 || percent > 300) return false;
  setZoomMode(QPrintPreviewWidget::CustomZoom);
  setZoomFactor(percent / 100.0);
  return true;
}

// Qt's own fit goes to the page it sees most of, and fits nothing to the whole page when the
// page it counts as current is whole in the view already. Its refit of the current page (as
// after a resize) does neither: it fits the page shown, which is then brought into view.
void TReportPreview::Fit(ZoomMode mode) {
  const int page = page_;
  {
    const QScopedValueRollback<bool> moving(moving_, true);
    setZoomMode(mode);
    setCurrentPage(page);
    setViewMode(SinglePageView);
  }
  ShowPage(page);
}

void TReportPreview::ZoomToPage() { Fit(FitInView); }

void TReportPreview::ZoomToWidth() { Fit(FitToWidth); }

bool TReportPreview::PrintReport(std::string &reason) {
  reason.clear();
  failure_ = TPrintFailure::None;
  const auto fail = [&](TPrintFailure failure, std::string why) {
    failure_ = failure;
    reason = std::move(why);
    return false;
  };
  if (!report_) return fail(TPrintFailure::NoReport, "no report is attached");
  // A PDF-format printer without a file is what Qt leaves when no printer is installed. It
  // cannot be painted on, and a painter that tried would leave it marked active for good,
  // refusing every later setting (the print dialog's choice of a file included).
  if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty())
    return fail(TPrintFailure::NoPrinter, "no printer is installed and no output file is chosen");
  try {
    report_->Print(*printer_);
    return true;
  } catch (const TReportDeviceError &error) {
    fail(error.Started ? TPrintFailure::NotCompleted : TPrintFailure::NotStarted, error.what());
  } catch (const std::exception &error) {
    fail(TPrintFailure::Other, error.what());
  }
  if (OnError) OnError(reason);
  return false;
}

TReportPreview::TPrinterKind TReportPreview::PrinterKind() const {
  if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
    return TPrinterKind::Named;
  if (!printer_->outputFileName().isEmpty()) return TPrinterKind::PdfFile;
  return TPrinterKind::Default;
}

std::string TReportPreview::PrinterDescription() const {
  switch (PrinterKind()) {
  case TPrinterKind::Named:
    return "\"" + printer_->printerName().toStdString() + "\"";
  case TPrinterKind::PdfFile:
    return "the PDF file " + printer_->outputFileName().toStdString();
  case TPrinterKind::Default:
    break;
  }
  return "the default printer";
}

} // namespace fendrel::ui::report
