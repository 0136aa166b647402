// Saving a report of the main window as a PDF document: the button handlers of the two report
// pages call SaveReportAsPdf, which asks for the file (and before overwriting one) and calls
// ExportReport, which writes the pages through QPdfWriter under a temporary name, renames the
// file when it is complete and opens it with the desktop's PDF program.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <string>

namespace fendrel::ui {

class TSchedaCatalogo;
namespace report {
class TReport;
}

// Export flags: 8 writes the PDF, 64 opens it afterwards; the buttons pass both.
inline constexpr std::uint16_t kExportWritePdf = 8;
inline constexpr std::uint16_t kExportOpenFile = 64;
inline constexpr std::uint16_t kExportFromButtons = kExportWritePdf | kExportOpenFile;

// The print margins in millimetres (left, right, top, bottom) every export sets on its report.
inline constexpr std::array<double, 4> kPrintMargins{10.0, 10.0, 10.0, 10.0};

// The program and maker named in the PDF's document information.
inline constexpr const char *kPdfProducer = "Zelvoro Fendrel Configurator - Zelvoro";

// The author of an exported PDF: user + "_" + computer (upper-cased), then "_" + the user's
// second text when that is not empty.
std::string ReportAuthor(const std::string &secondText);

// The save dialog, the overwrite question and the export with flags 72; the report becomes the
// window's current export report.
void SaveReportAsPdf(TSchedaCatalogo *window, report::TReport &report, const std::string &title);

// Writes the window's current export report (flag 8), opens the file (flag 64) and says where it was
// saved; a program that could not be started for it is named in the window's status bar and
// the log.
// False without flag 8, or when the pages or the file could not be made: then no file is
// written (an older one stays), the failure is logged and "Errore nel report" shown, for a file
// that could not be written followed by the file and the system's reason.
bool ExportReport(TSchedaCatalogo *window, std::uint16_t flags, const std::string &fileName);

// Appends to a finished PDF an incremental update whose document information names the title,
// the author, the program as creator and the producer (the PDF writer names itself and no
// author). False, and the document unchanged, when its last trailer cannot be read.
bool AppendPdfDocumentInformation(QByteArray &pdf, const std::string &title, const std::string &author,
                                  const std::string &producer);

// The XMP packet with the title, the author and the producer.
std::string ReportXmpMetadata(const std::string &title, const std::string &author,
                              const std::string &producer);

} // namespace fendrel::ui
