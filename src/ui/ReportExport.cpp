#include "ui/ReportExport.h"

#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/TextHelpers.h"
#include "db/Users.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/painter/StatusMessages.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "platform/ShellOpen.h"
#include "ui/OverwriteQuestion.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"
#include "ui/report/Report.h"

#include <QBuffer>
#include <QDateTime>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace fendrel::ui {

std::string ReportAuthor(const std::string &secondText) {
  std::string stamp, computer, user;
  graphics::GetUserStamp(stamp, computer, user);
  std::string author = user + "_" + computer;
  if (!secondText.empty()) author += "_" + secondText;
  return author;
}

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, written in hex, so no character of the
// text can end the string or the dictionary.
QByteArray PdfTextString(const QString &text) {
  QByteArray bytes("\xFE\xFF", 2);
  for (const QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return "<" + bytes.toHex().toUpper() + ">";
}

// The status bar's note for a written PDF that no program opened: %1 the file.
constexpr platform::TReasonKind kNoViewerNote{961170, "No program could open %1"};

// A PDF file that could not be written, with the system's words for why.
class EPdfWriteError : public std::runtime_error {
public:
  explicit EPdfWriteError(const std::string &reason) : std::runtime_error(reason) {}
};

// Writes the report into the file; raises on any failure, and then the file is untouched.
void WritePdf(report::TReport &report, const std::string &fileName, const std::string &author) {
  QBuffer pages;
  pages.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pages);
    writer.setTitle(report.Title);
    writer.setCreator(QString::fromUtf8(core::kApplicationTitle));
    writer.setDocumentXmpMetadata(
        QByteArray::fromStdString(ReportXmpMetadata(report.Title.toStdString(), author, kPdfProducer)));
    try {
      report.Print(writer);
    } catch (const std::exception &error) {
      core::LogLine("Errore: ReportinPreview.Prepare + " + std::string(error.what()));
      throw;
    }
  }
  QByteArray document = pages.data();
  if (!AppendPdfDocumentInformation(document, report.Title.toStdString(), author, kPdfProducer))
    core::LogLine("Report export: " + fileName + " keeps the writer's document information");
  std::string reason;
  if (!platform::WriteFileAtomically(fileName, std::string_view(document.constData(), document.size()),
                                     reason))
    throw EPdfWriteError(reason);
}

} // namespace

bool AppendPdfDocumentInformation(QByteArray &pdf, const std::string &title, const std::string &author,
                                  const std::string &producer) {
  // The last trailer and the cross-reference section it closes.
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  const qsizetype trailer = pdf.lastIndexOf("trailer", startxref);
  if (startxref < 0 || trailer < 0) return false;
  const QString tail = QString::fromLatin1(pdf.mid(trailer));
  const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
  const QRegularExpressionMatch root =
      QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
  const QRegularExpressionMatch previous =
      QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
  const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("/ID\\s*\\[[^\\]]*\\]")).match(tail);
  if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch()) return false;
  bool ok = false;
  const qlonglong object = size.captured(1).toLongLong(&ok);
  if (!ok || object < 1) return false;

  if (!pdf.endsWith('\n')) pdf.append('\n');
  const qsizetype infoAt = pdf.size();
  pdf.append(
      QByteArray::number(object) + " 0 obj\n<<\n/Title " + PdfTextString(QString::fromStdString(title)) +
      "\n/Author " + PdfTextString(QString::fromStdString(author)) + "\n/Creator " +
      PdfTextString(QString::fromUtf8(core::kApplicationTitle)) + "\n/Producer " +
      PdfTextString(QString::fromStdString(producer)) + "\n/CreationDate (D:" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")\n>>\nendobj\n");
  const qsizetype xrefAt = pdf.size();
  // One cross-reference entry is exactly 20 bytes, its line end included.
  pdf.append("xref\n" + QByteArray::number(object) + " 1\n" +
             QByteArray::number(infoAt).rightJustified(10, '0') + " 00000 n\r\n");
  pdf.append("trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
             root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
             previous.captured(1).toLatin1() + "\n" +
             (id.hasMatch() ? id.captured(0).toLatin1() + "\n" : QByteArray()) + ">>\nstartxref\n" +
             QByteArray::number(xrefAt) + "\n%%EOF\n");
  return true;
}

std::string ReportXmpMetadata(const std::string &title, const std::string &author,
                              const std::string &producer) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         core::XmlEscaped(title) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<dc:creator><rdf:Seq><rdf:li>" +
         core::XmlEscaped(author) +
         "</rdf:li></rdf:Seq></dc:creator>\n"
         "<pdf:Producer>" +
         core::XmlEscaped(producer) +
         "</pdf:Producer>\n"
         "<xmp:CreatorTool>" +
         core::XmlEscaped(core::kApplicationTitle) +
         "</xmp:CreatorTool>\n"
         "</rdf:Description>\n"
         "</rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
}

void SaveReportAsPdf(TSchedaCatalogo *window, report::TReport &report, const std::string &title) {
  if (window) window->SetCurrentExportReport(&report);
  report.MarginLeft = kPrintMargins[0];
  report.MarginRight = kPrintMargins[1];
  report.MarginTop = kPrintMargins[2];
  report.MarginBottom = kPrintMargins[3];
  const std::uint16_t flags = kExportFromButtons;
  report.Title = QString::fromStdString(title);
  auto &prompt = platform::Prompt();
  const auto chosen = prompt.SaveFileName("(*.pdf)|*.pdf", "pdf", title + ".pdf");
  if (!chosen || chosen->empty()) return;
  const std::string file = *chosen;
  if (!ConfirmReplaceFile(file)) return;
  ExportReport(window, flags, file);
}

bool ExportReport(TSchedaCatalogo *window, std::uint16_t flags, const std::string &fileName) {
  const std::string author = ReportAuthor(db::CurrentUser().secondText);
  if (!(flags & kExportWritePdf)) return false;
  report::TReport *report = window ? window->CurrentExportReport() : nullptr;
  auto &prompt = platform::Prompt();
  try {
    if (!report) throw std::runtime_error("no report to export");
    // Generating the pages shows no preview.
    report->OnPreview = nullptr;
    WritePdf(*report, fileName, author);
  } catch (const std::exception &error) {
    core::LogLine("Report export failed: " + fileName + ": " + error.what());
    std::string text = "Errore nel report";
    // A file that could not be written: the file and the system's words, which the user needs
    // to mend it (a full disk).
    if (dynamic_cast<const EPdfWriteError *>(&error)) text += "\n\n" + fileName + ": " + error.what();
    prompt.MessageBox(text, core::kApplicationTitle, platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
    return false;
  }
  // The PDF is written, and the user always learns where: a desktop may accept the open and
  // still show nothing (a launcher present, no PDF program behind it). A viewer that could not
  // be started is a note in the status bar, never a failed export.
  // The launcher may learn only later that no program takes the file, when the window may be
  // gone.
  const auto noViewer = [fileName, shown = QPointer<TSchedaCatalogo>(window)] {
    try {
      const platform::TReason note(kNoViewerNote, {fileName});
      core::LogLine("Report export: " + note.English() + "; the file is saved");
      if (TSchedaCatalogo *w = shown.data())
        graphics::ShowTimedStatusMessage(w, WindowReason(note, w->LanguageNumberCache()),
                                         [w](QTimer *timer) { w->StatusTimerElapsed(timer); });
    } catch (const std::exception &) {
    }
  };
  try {
    if ((flags & kExportOpenFile) && !platform::ShellOpen(fileName, noViewer)) noViewer();
    prompt.ShowMessage("File salvato nella cartella \"" + fileName + "\".");
  } catch (const std::exception &error) {
    core::LogLine("Report export: " + fileName + " saved, but not announced: " + error.what());
  }
  return true;
}

} // namespace fendrel::ui
