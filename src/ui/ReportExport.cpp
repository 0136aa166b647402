#include "ui/ReportExport.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/TextHelpers.h"
#include "db/TextTables.h"
#include "db/Users.h"
#include "graphics/kernel/GraphicEnvironment.h"
#include "platform/Prompt.h"
#include "platform/ShellOpen.h"
#include "ui/report/Report.h"

#include <QPdfWriter>
#include <QSaveFile>

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace fendrel::ui {

report::TReport *&CurrentExportReport() {
  static report::TReport *current = nullptr;
  return current;
}

std::array<double, 4> &PrintMargins() {
  static std::array<double, 4> margins{};
  return margins;
}

std::string ReportAuthor(const std::string &secondText) {
  std::string stamp, computer, user;
  graphics::GetUserStamp(stamp, computer, user);
  std::string author = user + "_" + computer;
  if (!secondText.empty()) author += "_" + secondText;
  return author;
}

namespace {

std::string TextOrEmpty(int id) {
  try {
    return db::TradText(id);
  } catch (const std::exception &) {
    return {};
  }
}

// Writes the report into the file; raises on any failure, and then the file is untouched.
void WritePdf(report::TReport &report, const std::string &fileName, const std::string &author) {
  QSaveFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + fileName);
  {
    QPdfWriter writer(&file);
    writer.setTitle(report.Title);
    writer.setCreator(QString::fromUtf8(core::kApplicationTitle));
    writer.setDocumentXmpMetadata(
        QByteArray::fromStdString(ReportXmpMetadata(report.Title.toStdString(), author, kPdfProducer)));
    try {
      report.Print(writer);
    } catch (const std::exception &error) {
      core::LogLine("Errore: ReportinPreview.Prepare + " + std::string(error.what()));
      file.cancelWriting();
      throw;
    }
  }
  if (!file.commit()) throw std::runtime_error("cannot complete " + fileName);
}

} // namespace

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
  CurrentExportReport() = &report;
  PrintMargins() = {10.0, 10.0, 10.0, 10.0};
  report.MarginLeft = PrintMargins()[0];
  report.MarginRight = PrintMargins()[1];
  report.MarginTop = PrintMargins()[2];
  report.MarginBottom = PrintMargins()[3];
  const std::uint16_t flags = kExportFromButtons;
  report.Title = QString::fromStdString(title);
  auto &prompt = platform::Prompt();
  const auto chosen = prompt.SaveFileName("(*.pdf)|*.pdf", "pdf", title + ".pdf");
  if (!chosen || chosen->empty()) return;
  const std::string file = *chosen;
  if (core::FileExistsNoDir(file) &&
      prompt.MessageBox(TextOrEmpty(204015) + " \"" + file + " ?", core::kApplicationTitle,
                        platform::PromptButtons::YesNo,
                        platform::PromptIcon::Information) != platform::PromptResult::Yes)
    return;
  ExportReport(window, flags, file);
}

bool ExportReport(TSchedaCatalogo * /*window*/, std::uint16_t flags, const std::string &fileName) {
  const std::string author = ReportAuthor(db::CurrentUser().secondText);
  if (!(flags & kExportWritePdf)) return false;
  report::TReport *report = CurrentExportReport();
  auto &prompt = platform::Prompt();
  try {
    if (!report) throw std::runtime_error("no report to export");
    // Generating the pages shows no preview.
    report->OnPreview = nullptr;
    WritePdf(*report, fileName, author);
  } catch (const std::exception &error) {
    core::LogLine("Report export failed: " + fileName + ": " + error.what());
    prompt.MessageBox("Errore nel report", core::kApplicationTitle, platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
    return false;
  }
  try {
    if (flags & kExportOpenFile) {
      if (!platform::ShellOpen(fileName)) throw std::runtime_error("the file could not be opened");
    } else {
      prompt.ShowMessage("File salvato nella cartella \"" + fileName + "\".");
    }
  } catch (const std::exception &) {
    prompt.MessageBox("Errore nel report", core::kApplicationTitle, platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
  }
  return true;
}

} // namespace fendrel::ui
