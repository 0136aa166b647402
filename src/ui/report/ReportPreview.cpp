#include "ui/report/ReportPreview.h"

#include <QPainter>
#include <QPrinter>

#include <exception>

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

bool TReportPreview::PrintReport() {
  if (!report_) return false;
  try {
    report_->Print(*printer_);
    return true;
  } catch (const std::exception &error) {
    if (OnError) OnError(error.what());
    return false;
  }
}

} // namespace fendrel::ui::report
