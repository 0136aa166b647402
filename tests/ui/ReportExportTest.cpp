// Saving the reports as PDF on the demo catalogue: the file read back with pdfinfo and
// pdftotext, the author in the XMP metadata, the overwrite question for a file but not for a
// folder, a failed page generation that leaves no file (an older one kept), and the button of
// a page that is not shown.
#include "ui/MainWindowDemo.h"

#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Users.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "platform/ShellOpen.h"
#include "ui/ReportExport.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"
#include "ui/widgets/StatusBar.h"

#include "support/FailingWrites.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <system_error>

using namespace fendrel;
namespace fs = std::filesystem;
using ui::report::TReportBand;
using ui::report::TReportError;

namespace {

std::string Output(const std::string &command) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
    out.append(buffer, n);
  return out;
}

// The value of a "Name:   value" line of pdfinfo.
std::string Field(const std::string &info, const std::string &name) {
  const std::size_t at = info.find("\n" + name + ":");
  if (at == std::string::npos) return {};
  const std::size_t start = info.find_first_not_of(' ', at + name.size() + 2);
  return info.substr(start, info.find('\n', start) - start);
}

std::string Quoted(const fs::path &p) { return "'" + p.string() + "'"; }

// Acts on the modal dialog once it is shown, looking at every turn of its event loop.
void WhenModal(std::function<void(QWidget *)> act) {
  auto *poll = new QTimer(QApplication::instance());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(w);
  });
  poll->start(0);
}

// In the print dialog once it shows: the PDF-file printer with file; chosen tells whether the
// dialog offered that printer. Any other modal dialog is rejected.
void ChoosePdfFileInThePrintDialog(const fs::path &file, bool &chosen) {
  WhenModal([&file, &chosen](QWidget *w) {
    auto *dialog = qobject_cast<QPrintDialog *>(w);
    if (!dialog) {
      static_cast<QDialog *>(w)->reject();
      return;
    }
    auto *printers = dialog->findChild<QComboBox *>("printers");
    auto *fileName = dialog->findChild<QLineEdit *>("filename");
    if (printers && fileName) {
      for (int i = 0; i < printers->count(); ++i)
        if (printers->itemText(i).contains("PDF")) printers->setCurrentIndex(i);
      fileName->setText(QString::fromStdString(file.string()));
      chosen = printers->currentText().contains("PDF");
    }
    dialog->accept();
  });
}

class ReportExportOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error)) << error;
    window = std::make_unique<ui::TSchedaCatalogo>();
    config::RunGenerationLoop();
    ComposeElements();
    pages = window->findChild<QTabWidget *>("pc_zV_Conf");
    prompt.shown.clear();
  }
  void TearDown() override {
    window.reset();
    demo.Close();
  }
  void ShowPage(const char *name) {
    pages->setCurrentWidget(window->findChild<QWidget *>(name));
    window->HandleConfiguratorMessage(std::string(name) == "cfReport" ? ui::kCodeReport1
                                                                      : ui::kCodeDrawingReport);
  }
  // A new window in this language (an index), on its report page, as the next start opens it.
  void ReopenOnTheReportIn(int language) {
    window.reset();
    core::ProgramSettings().Lingua = language;
    window = std::make_unique<ui::TSchedaCatalogo>();
    pages = window->findChild<QTabWidget *>("pc_zV_Conf");
    ShowPage("cfReport");
  }
  std::string Author(const std::string &second) {
    std::string stamp, computer, user;
    graphics::GetUserStamp(stamp, computer, user);
    return user + "_" + computer + (second.empty() ? "" : "_" + second);
  }

  // The elements the configuration enables, with their codes, as the composition rebuild
  // leaves them.
  static void ComposeElements() {
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
  QTabWidget *pages = nullptr;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt promptGuard{prompt};
  platform::ScopedShellOpenRecorder opened;
};

} // namespace

TEST_F(ReportExportOnDemo, EachReportIsWrittenWithTitleAuthorAndTextsThenOpened) {
  const struct {
    const char *page;
    void (ui::TSchedaCatalogo::*button)();
    const char *title;
    const char *text;
  } cases[] = {
      {"cfReport", &ui::TSchedaCatalogo::btPrintPDFClick, "Scheda tecnica", "Riepilogo configurazione"},
      {"cfReportDraw", &ui::TSchedaCatalogo::btPrintPDF2Click, "Scheda disegno", "Gruppo 1"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.page);
    ShowPage(c.page);
    const std::string title = std::string(c.title) + " " + window->ReportSubject();
    const fs::path file = home.Path() / "with blank" / (std::string(c.page) + ".pdf");
    fs::create_directories(file.parent_path());
    prompt.paths.push_back(file.string());
    (window.get()->*c.button)();
    // The save dialog, then where the file was saved, although a program opened it.
    ASSERT_GE(prompt.shown.size(), 2u);
    const auto &dialog = prompt.shown[prompt.shown.size() - 2];
    EXPECT_EQ(dialog.kind, "save");
    EXPECT_EQ(dialog.text, "(*.pdf)|*.pdf");
    EXPECT_EQ(dialog.proposed, title + ".pdf");
    EXPECT_EQ(prompt.shown.back().kind, "message");
    EXPECT_EQ(prompt.shown.back().text, "File salvato nella cartella \"" + file.string() + "\".");
    ASSERT_TRUE(fs::is_regular_file(file));
    ASSERT_FALSE(opened.opened.empty());
    EXPECT_EQ(opened.opened.back(), file.string());

    const std::string info = Output("pdfinfo " + Quoted(file));
    EXPECT_EQ(Field("\n" + info, "Title"), title);
    EXPECT_EQ(Field("\n" + info, "Creator"), "Zelvoro Fendrel Configurator");
    // Author and producer in the document information, not only in the XMP packet.
    EXPECT_EQ(Field("\n" + info, "Author"), Author(""));
    EXPECT_EQ(Field("\n" + info, "Producer"), ui::kPdfProducer);
    EXPECT_EQ(Field("\n" + info, "Page size").substr(0, 9), "595 x 842"); // A4 in points
    EXPECT_GE(std::stoi("0" + Field("\n" + info, "Pages")), 1);
    const std::string meta = Output("pdfinfo -meta " + Quoted(file));
    EXPECT_NE(meta.find("<dc:creator><rdf:Seq><rdf:li>" + Author("") + "</rdf:li>"), std::string::npos)
        << meta;
    EXPECT_NE(meta.find(ui::kPdfProducer), std::string::npos);
    const std::string text = Output("pdftotext -layout " + Quoted(file) + " -");
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    EXPECT_NE(text.find(window->ReportSubject()), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              c.page == std::string("cfReport") ? 1 : 2);
  }
}

TEST_F(ReportExportOnDemo, Report1HoldsEveryCodeOfItsPartList) {
  ShowPage("cfReport");
  const fs::path file = home.Path() / "r1.pdf";
  prompt.paths.push_back(file.string());
  window->btPrintPDFClick();
  const std::string text = Output("pdftotext " + Quoted(file) + " -");
  ASSERT_TRUE(window->PartList() && !window->PartList()->empty());
  for (const auto &entry : *window->PartList())
    EXPECT_NE(text.find(entry->productCode), std::string::npos) << entry->productCode;
}

TEST_F(ReportExportOnDemo, TheAuthorCarriesTheSecondTextWhenTheUserHasOne) {
  EXPECT_EQ(ui::ReportAuthor(""), Author(""));
  EXPECT_EQ(ui::ReportAuthor("Ufficio tecnico"), Author("Ufficio tecnico"));
  db::CurrentUser().secondText = "Ufficio tecnico";
  ShowPage("cfReport");
  const fs::path file = home.Path() / "author.pdf";
  prompt.paths.push_back(file.string());
  window->btPrintPDFClick();
  EXPECT_NE(Output("pdfinfo -meta " + Quoted(file)).find(Author("Ufficio tecnico")), std::string::npos);
}

TEST_F(ReportExportOnDemo, AnExistingFileIsOverwrittenOnlyOnYesAndAFolderIsNotAskedAbout) {
  ShowPage("cfReport");
  const fs::path file = home.Path() / "old.pdf";
  std::ofstream(file) << "older";
  // No: nothing written.
  prompt.paths.push_back(file.string());
  prompt.answers.push_back(platform::PromptResult::No);
  window->btPrintPDFClick();
  ASSERT_EQ(prompt.shown.back().kind, "messagebox");
  EXPECT_EQ(prompt.shown.back().text, "Il file esiste già. Sovrascriverlo? \"" + file.string() + " ?");
  EXPECT_EQ(prompt.shown.back().buttons, platform::PromptButtons::YesNo);
  EXPECT_EQ(fs::file_size(file), 5u);
  EXPECT_TRUE(opened.opened.empty());
  // Yes: replaced.
  prompt.paths.push_back(file.string());
  prompt.answers.push_back(platform::PromptResult::Yes);
  window->btPrintPDFClick();
  EXPECT_GT(fs::file_size(file), 1000u);
  // A folder of that name: no question; writing fails and says so.
  const fs::path folder = home.Path() / "folder.pdf";
  fs::create_directories(folder);
  prompt.shown.clear();
  prompt.paths.push_back(folder.string());
  window->btPrintPDFClick();
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].kind, "save");
  EXPECT_EQ(prompt.shown[1].text,
            "Errore nel report\n\n" + folder.string() + ": " + std::generic_category().message(EISDIR));
  EXPECT_TRUE(fs::is_directory(folder));
}

// A PDF that cannot be written shows "Errore nel report", then the file and the system's reason,
// which the user needs to mend it (a full disk); it is logged once, the older file stays whole
// and nothing is opened or announced.
TEST_F(ReportExportOnDemo, AFileThatCannotBeWrittenShowsTheFileAndTheReasonAndKeepsTheOlderOne) {
  ShowPage("cfReport");
  const fs::path kept = home.Path() / "kept.pdf";
  std::ofstream(kept) << "older";
  const struct {
    const char *what;
    fs::path file;
    int error;
    bool fullDisk;
  } cases[] = {{"a full disk", kept, ENOSPC, true},
               {"a missing folder", home / "missing/new.pdf", ENOENT, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    prompt.shown.clear();
    prompt.paths.push_back(c.file.string());
    if (c.fullDisk) {
      prompt.answers.push_back(platform::PromptResult::Yes); // replace the older file
      test::FailWritesOf(c.file, c.error);
    }
    core::ScopedLogCapture log;
    window->btPrintPDFClick();
    platform::FileWriteCall() = nullptr;
    const std::string reason = c.file.string() + ": " + std::generic_category().message(c.error);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().kind, "messagebox");
    EXPECT_EQ(prompt.shown.back().text, "Errore nel report\n\n" + reason);
    EXPECT_EQ(test::LinesNaming(log.Lines(), c.file.string()), 1);
    EXPECT_TRUE(log.Contains("Report export failed: " + reason));
  }
  std::ifstream older(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
  EXPECT_TRUE(opened.opened.empty());
  for (const auto &entry : fs::directory_iterator(home.Path()))
    EXPECT_NE(entry.path().filename().string().rfind("kept.pdf.tmp", 0), 0u) << entry.path();
}

TEST_F(ReportExportOnDemo, AFailedPageGenerationWritesNoFileKeepsTheOlderOneAndSaysSo) {
  ShowPage("cfReport");
  const fs::path file = home.Path() / "kept.pdf";
  std::ofstream(file) << "older";
  window->Report1()->findChild<TReportBand *>("LoopComponenti")->BeforePrint = [](TReportBand &, bool &) {
    throw TReportError("row failed");
  };
  core::ScopedLogCapture log;
  window->SetCurrentExportReport(window->Report1());
  EXPECT_FALSE(ui::ExportReport(window.get(), ui::kExportFromButtons, file.string()));
  EXPECT_EQ(fs::file_size(file), 5u);
  const auto &lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Errore: ReportinPreview.Prepare + row failed"),
            lines.end());
  ASSERT_FALSE(prompt.shown.empty());
  EXPECT_EQ(prompt.shown.back().text, "Errore nel report");
  EXPECT_TRUE(opened.opened.empty());
  // A new file is not made either.
  const fs::path fresh = home.Path() / "fresh.pdf";
  EXPECT_FALSE(ui::ExportReport(window.get(), ui::kExportFromButtons, fresh.string()));
  EXPECT_FALSE(fs::exists(fresh));
  for (const auto &entry : fs::directory_iterator(home.Path()))
    EXPECT_EQ(entry.path().filename().string().find("fresh"), std::string::npos) << entry.path();
}

// The report an export chose goes with its window: a window made later has none to export
// until its own buttons choose one.
TEST_F(ReportExportOnDemo, AWindowMadeLaterExportsNoReportOfAWindowThatWent) {
  ShowPage("cfReport");
  prompt.paths.push_back((home.Path() / "first.pdf").string());
  window->btPrintPDFClick();
  ASSERT_EQ(window->CurrentExportReport(), window->Report1());
  window.reset();
  window = std::make_unique<ui::TSchedaCatalogo>();
  EXPECT_EQ(window->CurrentExportReport(), nullptr);
  prompt.shown.clear();
  const fs::path file = home.Path() / "later.pdf";
  EXPECT_FALSE(ui::ExportReport(window.get(), ui::kExportWritePdf, file.string()));
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Errore nel report");
}

TEST_F(ReportExportOnDemo, WithoutTheWriteFlagNothingIsWrittenAndWithoutOpenTheFolderIsAnnounced) {
  ShowPage("cfReport");
  window->SetCurrentExportReport(window->Report1());
  const fs::path file = home.Path() / "flags.pdf";
  EXPECT_FALSE(ui::ExportReport(window.get(), ui::kExportOpenFile, file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ui::ExportReport(window.get(), ui::kExportWritePdf, file.string()));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(opened.opened.empty());
  ASSERT_FALSE(prompt.shown.empty());
  EXPECT_EQ(prompt.shown.back().text, "File salvato nella cartella \"" + file.string() + "\".");
  // The export removed the preview event; the next message 111 attaches it again.
  EXPECT_FALSE(window->Report1()->OnPreview);
  window->HandleConfiguratorMessage(ui::kCodeReport1);
  EXPECT_TRUE(static_cast<bool>(window->Report1()->OnPreview));
}

TEST_F(ReportExportOnDemo, AWrittenPdfThatNoProgramOpensIsAnnouncedNotReportedAsAnError) {
  ShowPage("cfReport");
  std::vector<std::string> tried;
  platform::SetShellOpenHandler([&tried](const std::string &target) {
    tried.push_back(target);
    return false; // a desktop without a PDF program
  });
  core::ScopedLogCapture log;
  const fs::path file = home.Path() / "unopened.pdf";
  prompt.paths.push_back(file.string());
  window->btPrintPDFClick();
  platform::SetShellOpenHandler(nullptr);
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(tried, std::vector<std::string>{file.string()});
  ASSERT_EQ(prompt.shown.size(), 2u); // the save dialog, then the announcement
  EXPECT_EQ(prompt.shown[1].kind, "message");
  EXPECT_EQ(prompt.shown[1].text, "File salvato nella cartella \"" + file.string() + "\".");
  const auto &lines = log.Lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [&](const std::string &line) { return line.find(file.string()) != std::string::npos; }),
      1);
}

// The file is written, so the user always learns where it lies, whether a viewer started or
// not; one that could not be started is named in the status bar, also when the launcher learns
// it only after the announcement.
TEST_F(ReportExportOnDemo, AWrittenPdfIsAlwaysAnnouncedAndAViewerThatDidNotStartIsInTheStatusBar) {
  ShowPage("cfReport");
  auto *bar = window->findChild<ui::TStatusBar *>("StatusBar");
  ASSERT_NE(bar, nullptr);
  enum class Viewer { Starts, Refused, FailsLater };
  for (const Viewer viewer : {Viewer::Starts, Viewer::Refused, Viewer::FailsLater}) {
    SCOPED_TRACE(static_cast<int>(viewer));
    std::vector<std::string> tried;
    platform::SetShellOpenHandler([&tried, viewer](const std::string &target) {
      tried.push_back(target);
      return viewer != Viewer::Refused;
    });
    bar->SetPanelText(3, "");
    prompt.shown.clear();
    const fs::path file = home.Path() / ("viewer" + std::to_string(static_cast<int>(viewer)) + ".pdf");
    prompt.paths.push_back(file.string());
    window->btPrintPDFClick();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(tried, std::vector<std::string>{file.string()});
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[1].kind, "message");
    EXPECT_EQ(prompt.shown[1].text, "File salvato nella cartella \"" + file.string() + "\".");
    const std::string note = "Nessun programma ha potuto aprire " + file.string();
    EXPECT_EQ(bar->PanelText(3), viewer == Viewer::Refused ? note : "");
    platform::ShellOpenEnded(file.string(), viewer == Viewer::Starts);
    EXPECT_EQ(bar->PanelText(3), viewer == Viewer::Starts ? "" : note);
    platform::SetShellOpenHandler(nullptr);
  }
}

// The note of a written PDF that no program opened speaks the window's language, in each of the
// five; the log keeps its English line, and the announcement its words.
TEST_F(ReportExportOnDemo, TheNoteOfAPdfNoProgramOpenedIsInTheWindowsLanguage) {
  const struct {
    int language; // index
    const char *note;
  } cases[] = {{0, "Nessun programma ha potuto aprire %1"},
               {1, "No program could open %1"},
               {2, "Kein Programm konnte %1 öffnen"},
               {3, "Aucun programme n'a pu ouvrir %1"},
               {4, "Ningún programa pudo abrir %1"}};
  platform::SetShellOpenHandler([](const std::string &) { return false; });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.note);
    ReopenOnTheReportIn(c.language);
    auto *bar = window->findChild<ui::TStatusBar *>("StatusBar");
    ASSERT_NE(bar, nullptr);
    const fs::path file = home.Path() / ("note" + std::to_string(c.language) + ".pdf");
    prompt.shown.clear();
    prompt.paths.push_back(file.string());
    core::ScopedLogCapture log;
    window->btPrintPDFClick();
    EXPECT_EQ(bar->PanelText(3), ui::FilledText(c.note, file.string()));
    EXPECT_TRUE(
        log.Contains("Report export: No program could open " + file.string() + "; the file is saved"));
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[1].text, "File salvato nella cartella \"" + file.string() + "\".");
  }
  platform::SetShellOpenHandler(nullptr);
}

// Without a printer the print names the printer and the reason and offers the print dialog;
// the PDF-file printer chosen there prints, and the printer serves the next print as well.
TEST_F(ReportExportOnDemo, AFailedPrintIsShownOffersTheDialogAndThePrinterRecovers) {
  ShowPage("cfReport");
  QPrinter &printer = window->ReportPreview()->Printer();
  printer.setPrinterName("NoSuchPrinter");
  ASSERT_TRUE(printer.outputFileName().isEmpty());
  // No: nothing printed, one message.
  prompt.answers = {platform::PromptResult::No};
  window->sbAvviaClick();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].kind, "messagebox");
  EXPECT_EQ(prompt.shown[0].buttons, platform::PromptButtons::YesNo);
  EXPECT_NE(prompt.shown[0].text.find("stampante predefinita"), std::string::npos) << prompt.shown[0].text;
  EXPECT_NE(prompt.shown[0].text.find("non è installata alcuna stampante"), std::string::npos)
      << prompt.shown[0].text;
  EXPECT_EQ(printer.printerState(), QPrinter::Idle);

  // Yes: the print dialog, where the user chooses the PDF-file printer; then it prints.
  const fs::path file = home.Path() / "recovered.pdf";
  prompt.shown.clear();
  // A second failure would be answered No, so a printer that did not recover ends the print.
  prompt.answers = {platform::PromptResult::Yes, platform::PromptResult::No};
  bool chosen = false;
  ChoosePdfFileInThePrintDialog(file, chosen);
  window->sbAvviaClick();
  ASSERT_TRUE(chosen);
  ASSERT_EQ(prompt.shown.size(), 1u) << prompt.shown.back().text;
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_NE(Output("pdftotext -layout " + Quoted(file) + " -").find("Riepilogo configurazione"),
            std::string::npos);
  // The same printer prints again, asking nothing.
  fs::remove(file);
  prompt.shown.clear();
  prompt.answers = {platform::PromptResult::No};
  window->sbAvviaClick();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_TRUE(fs::is_regular_file(file));
}

// The print-failure box speaks the window's language, as the messages beside it do: where the
// print went and why, then the offer of the print dialog.
TEST_F(ReportExportOnDemo, AFailedPrintIsToldInTheWindowsLanguage) {
  const fs::path unwritable = home.Path() / "missing" / "x.pdf";
  const struct {
    int language; // index
    bool toFile;
    std::string text;
  } cases[] = {
      {0, false,
       "Il rapporto non è stato stampato sulla stampante predefinita: non è installata alcuna stampante e "
       "non è stato scelto alcun file.\nScegliere una stampante o un file nella finestra di stampa?"},
      {1, false,
       "The report was not printed on the default printer: no printer is installed and no output file is "
       "chosen.\nChoose a printer or a file in the print dialog?"},
      {1, true,
       "The report was not printed to the PDF file " + unwritable.string() +
           ": the print could not be started.\nChoose a printer or a file in the print dialog?"},
      {2, false,
       "Der Bericht wurde nicht auf dem Standarddrucker gedruckt: es ist kein Drucker installiert und keine "
       "Ausgabedatei gewählt.\nIm Druckdialog einen Drucker oder eine Datei wählen?"},
      {2, true,
       "Der Bericht wurde nicht in die PDF-Datei " + unwritable.string() +
           " gedruckt: der Druck konnte nicht gestartet werden.\nIm Druckdialog einen Drucker oder eine "
           "Datei wählen?"},
      {3, false,
       "Le rapport n'a pas été imprimé sur l'imprimante par défaut : aucune imprimante n'est installée et "
       "aucun fichier de sortie n'est choisi.\nChoisir une imprimante ou un fichier dans la boîte "
       "d'impression ?"},
      {4, false,
       "El informe no se ha impreso en la impresora predeterminada: no hay ninguna impresora instalada ni "
       "se ha elegido un archivo de salida.\n¿Elegir una impresora o un archivo en el cuadro de impresión?"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ReopenOnTheReportIn(c.language);
    QPrinter &printer = window->ReportPreview()->Printer();
    if (c.toFile)
      printer.setOutputFileName(QString::fromStdString(unwritable.string()));
    else
      printer.setPrinterName("NoSuchPrinter");
    prompt.shown.clear();
    prompt.answers = {platform::PromptResult::No};
    window->sbAvviaClick();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.text);
  }
}

TEST_F(ReportExportOnDemo, ThePrinterChosenInTheSetupGetsThePagesOfThePrintButton) {
  const struct {
    const char *page;
    void (ui::TSchedaCatalogo::*setup)();
    void (ui::TSchedaCatalogo::*print)();
    const char *text;
  } cases[] = {{"cfReport", &ui::TSchedaCatalogo::sbImpPrintClick, &ui::TSchedaCatalogo::sbAvviaClick,
                "Riepilogo configurazione"},
               {"cfReportDraw", &ui::TSchedaCatalogo::sbImpPrint2Click, &ui::TSchedaCatalogo::sbAvvia2Click,
                "Gruppo 1"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.page);
    ShowPage(c.page);
    const fs::path file = home.Path() / (std::string(c.page) + "-printed.pdf");
    // In the setup the user chooses the PDF-file printer and its file.
    bool chosen = false;
    ChoosePdfFileInThePrintDialog(file, chosen);
    (window.get()->*c.setup)();
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(fs::exists(file)); // the setup prints nothing
    (window.get()->*c.print)();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_NE(Output("pdftotext -layout " + Quoted(file) + " -").find(c.text), std::string::npos);
  }
}

TEST_F(ReportExportOnDemo, TheButtonOfAPageNotShownDoesNothing) {
  pages->setCurrentWidget(window->findChild<QWidget *>("pgMainConf"));
  prompt.paths.push_back((home.Path() / "never.pdf").string());
  window->btPrintPDFClick();
  window->btPrintPDF2Click();
  ShowPage("cfReport");
  window->btPrintPDF2Click();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(fs::exists(home.Path() / "never.pdf"));
}
