// The preview of a report inside a window: a QPrintPreviewWidget with its own printer that
// shows the pages of the report attached to it, with zoom by percent, to the whole page or to
// the page width, and printing on the same printer. It keeps the page it shows: the page asked
// for, or the one the user scrolled to, which the zooms to the page keep in view. The main
// window's report pages hold one each and attach their report in its preview event.
#pragma once

#include "ui/report/Report.h"

#include <QPointer>
#include <QPrintPreviewWidget>

#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace fendrel::ui::report {

class TReportPreview : public QPrintPreviewWidget {
  Q_OBJECT
public:
  explicit TReportPreview(QWidget *parent = nullptr);
  ~TReportPreview() override;

  // Shows the report's pages (generated now); nullptr shows none.
  void SetReport(TReport *report);
  TReport *Report() const { return report_; }
  // Whether a report is attached (the preview's "report printer").
  bool HasReport() const { return report_ != nullptr; }
  // Detaches the report; its pages stay shown until the next one.
  void Stop();
  QPrinter &Printer() { return *printer_; }

  // The zoom in percent of the page's natural size.
  int ZoomPercent() const;
  // False, and nothing changed, for a value outside 10..300.
  bool SetZoomPercent(int percent);
  // The shown page zoomed whole into the view, or to the view's width from its start.
  void ZoomToPage();
  void ZoomToWidth();

  // Brings the page (from 1) into view from its start, or centred in the whole-page zoom. A page
  // asked for while the pages are being made is shown once they are laid out; a page the
  // preview does not hold is ignored.
  void ShowPage(int page);
  // Prints the attached report on the preview's printer; false without a report or on failure,
  // and then reason says why (in English, for the log) and LastPrintFailure which kind of
  // failure it was (for the user's message). A print that could not start leaves the printer as
  // it was, so the user can choose another one (or a file) and print again.
  bool PrintReport(std::string &reason);
  enum class TPrintFailure { None, NoReport, NoPrinter, NotStarted, NotCompleted, Other };
  TPrintFailure LastPrintFailure() const { return failure_; }
  // The printer as the user knows it: its name, the PDF file it writes, or that none is set.
  std::string PrinterDescription() const;
  enum class TPrinterKind { Named, PdfFile, Default };
  TPrinterKind PrinterKind() const;
  const QPrinter &Printer() const { return *printer_; }

  // A page generation that failed: the error's text (the preview then shows what was made).
  std::function<void(const std::string &message)> OnError;
  // Another page came into view than through ShowPage or the zooms (the user scrolled to it):
  // the page now shown.
  std::function<void(int page)> OnPageScrolled;

private:
  TReportPreview(std::unique_ptr<QPrinter> printer, QWidget *parent);
  void PaintPages(QPrinter *printer);
  void Fit(ZoomMode mode);
  void PreviewChanged();
  std::unique_ptr<QPrinter> printer_;
  QPointer<TReport> report_;
  TPrintFailure failure_ = TPrintFailure::None;
  // The page shown.
  int page_ = 1;
  // A page asked for while the pages were being made.
  int pendingPage_ = 0;
  bool painting_ = false;
  // The view is being moved here, not by the user.
  bool moving_ = false;
};

} // namespace fendrel::ui::report
