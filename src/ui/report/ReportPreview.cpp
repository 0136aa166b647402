#include "ui/report/ReportPreview.h"

#include <QPainter>
#include <QPrinter>

#include <exception>
#include <string>
#include <utility>

namespace fendrel::ui::report {

TReportPreview::TReportPreview(QWidget *parent) : TReportPreview(std::make_unique<QPrinter>(), parent) {}

TReportPreview::TReportPreview(std::unique_ptr<QPrinter> printer, QWidget *parent)
    : QPrintPreviewWidget(printer.get(), parent), printer_(std::move(printer)) {
  connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *target) { PaintPages(target); });
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::PaintPages(QPrinter *printer) {
  if (!report_) return;
  try {
    report_->Print(*printer);
  } catch (const std::exception &error) {
    if (OnError) OnError(error.what());
  }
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

void TReportPreview::ZoomToPage() { fitInView(); }

void TReportPreview::ZoomToWidth() { fitToWidth(); }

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
