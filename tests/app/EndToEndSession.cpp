// The end-to-end test's sections inside the program: they run in the child process that
// app::RunConfigurator started, once its main window is shown, and drive the window with
// QTest on its own widgets. The user's answers come from a scripted prompt and documents are
// "opened" into a recorder; clock and timers are the program's own. Each section leaves the
// program as the next one expects it: Start, changes through the controls, the configuration
// file, the code list, the reports and the DIALux export, then the close.
#include "app/EndToEndSession.h"

#include "app/EndToEnd.h"
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "export/SourceLdtFiles.h"
#include "graphics/panels/DrawPanel.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/ShellOpen.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "support/EventWait.h"
#include "support/ExportFileCheck.h"
#include "support/WordSearch.h"
#include "ui/AttributeControls.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace fendrel::test::e2e {

namespace fs = std::filesystem;

namespace {

// What the sections share: the user's answers, the opened documents, the rebuild count.
struct TSession {
  platform::ScriptedPrompt prompt;
  std::unique_ptr<platform::ScopedShellOpenRecorder> opened;
  std::unique_ptr<platform::ScopedPrompt> promptGuard;
  int rebuilds = 0;
  fs::path work;
  // The 3-D view after the start and after each change through the controls.
  std::vector<QImage> grabs;
};
TSession *g_session = nullptr;

// Waits as a user waits: the program's loop and timers run meanwhile.
bool WaitFor(const std::function<bool()> &done, int milliseconds = fendrel::test::kEventWaitLimitMs) {
  return fendrel::test::WaitUntil(done, milliseconds);
}

// Lets the posted follow-up messages of a rebuild run, and those they post.
void Settle() { ASSERT_TRUE(fendrel::test::ServePostedEvents()); }

// The program's main window, among its top-level widgets.
ui::TSchedaCatalogo *MainWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<ui::TSchedaCatalogo *>(widget)) return window;
  return nullptr;
}

class InTheProgram : public ::testing::Test {
protected:
  static ui::TSchedaCatalogo &Window() { return *MainWindow(); }
  static TSession &S() { return *g_session; }
  template <class T> static T *Find(const char *name) { return Window().findChild<T *>(QString(name)); }

  static const ui::TAttributeControlRecord *RecordOf(const std::string &code) {
    if (!Window().AttributeControls()) return nullptr;
    const int a = config::FindAttribute(code);
    for (const auto &r : Window().AttributeControls()->Records())
      if (r.AttrIndex == a) return &r;
    return nullptr;
  }
  static std::string ValueOf(const std::string &code) {
    const int a = config::FindAttribute(code);
    return a > 0 ? config::Aggregate().Attribute(a).currentValue : std::string();
  }

  static scene3d::TOJO *Scene() {
    auto *panel = Window().SymbolDrivePanel();
    return panel ? panel->TJComp() : nullptr;
  }
  static std::set<std::string> SymbolElements() {
    std::set<std::string> names;
    scene3d::TOJO *scene = Scene();
    for (int i = 0; scene && i < scene->GetSymbolCount(); ++i)
      if (const auto *symbol = scene->GetSymbol(i); symbol && symbol->elementNumber > 0)
        names.insert(config::Aggregate().Element(symbol->elementNumber).name);
    return names;
  }
  static int SymbolCount() { return Scene() ? Scene()->GetSymbolCount() : 0; }

  static std::vector<std::string> DescriptionLines() {
    std::vector<std::string> lines;
    auto *list = Find<QListWidget>("ltDescrizione");
    for (int i = 0; list && i < list->count(); ++i)
      lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }

  // The 3-D view as the renderer leaves it.
  static QImage ViewGrab() {
    QWidget *panel = Window().SymbolDrawPanel();
    auto *gl = qobject_cast<QOpenGLWidget *>(panel);
    if (!gl && panel) gl = panel->findChild<QOpenGLWidget *>();
    return gl ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
  }
  // The share of pixels that differ from the colour.
  static double ShareOtherThan(const QImage &image, QColor colour, int tolerance = 6) {
    if (image.isNull()) return 0;
    long other = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) > tolerance ||
            std::abs(c.green() - colour.green()) > tolerance ||
            std::abs(c.blue() - colour.blue()) > tolerance)
          ++other;
      }
    return double(other) / (double(image.width()) * image.height());
  }
  // BackRGB of the demo ini: 0 0 0.
  static QColor Background() { return QColor::fromRgbF(0.f, 0.f, 0.f); }

  // Runs a user action and waits for the composition rebuild it leads to.
  static bool RebuildsAfter(const std::function<void()> &action) {
    const int before = S().rebuilds;
    action();
    const bool rebuilt = WaitFor([before] { return S().rebuilds > before; });
    Settle();
    return rebuilt;
  }

  // Picks the item of a combo as a user does: a click opens the list, the item is chosen with
  // the keyboard and Enter closes it.
  static void Pick(QComboBox *combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
    view->setCurrentIndex(view->model()->index(index, combo->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
  }
  static int IndexOfValue(QComboBox *combo, const char *value) {
    return combo->findData(QString::fromUtf8(value), ui::kValueTextRole);
  }
  // Types a value into an edit and ends the entry with Enter.
  static void Type(QLineEdit *edit, const char *text) {
    QTest::mouseDClick(edit, Qt::LeftButton);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Shows a page of the main window's notebook by clicking its tab.
  static void ShowPage(const char *name) {
    auto *pages = Find<QTabWidget>("pc_zV_Conf");
    const int index = pages->indexOf(Find<QWidget>(name));
    ASSERT_GE(index, 0) << name;
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
    ASSERT_EQ(pages->currentIndex(), index) << name;
    Settle();
  }

  static void Trigger(const char *action) {
    QAction *a = Window().Action(action);
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
};

QString Q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

// ---- Start

TEST_F(InTheProgram, StartLogsInByItselfAndShowsTheDemoLuminaire) {
  // The start's search, generation and first rebuild run from the loop once the window shows.
  EXPECT_TRUE(WaitFor(
      [] {
        auto *page = Find<QWidget>("paMainConf");
        return page && page->isVisible() && Window().AttributeControls() &&
               Window().Composition().PhotometryShown == 1 && Find<QPushButton>("btOk")->isEnabled();
      },
      60000));
  Settle();
  const std::string log = ReadText(fs::path(core::ProgramFolder()) / "fendrel-configurator.LOG");
  EXPECT_NE(log.find("IngressoSistema: "), std::string::npos) << log;
  EXPECT_NE(log.find(" Brivane "), std::string::npos) << "the demo user's log-in";
  // Standing alone: the log's first lines name the test's folders, whose names hold random digits.
  EXPECT_FALSE(test::HasWord(log, "8417")) << "no password in the log:\n" << log;

  EXPECT_EQ(config::Aggregate().Header().name, "FEN24RB");
  EXPECT_EQ(config::Aggregate().Header().ruleBased, 1);
  ASSERT_NE(Find<QWidget>("paMainConf"), nullptr);
  EXPECT_TRUE(Find<QWidget>("paMainConf")->isVisible());

  // The photometry page: the diagram's background and darker curve pixels.
  EXPECT_EQ(Window().Composition().PhotometryShown, 1);
  QWidget *diagram = Find<QWidget>("PaintFotometrica");
  ASSERT_NE(diagram, nullptr);
  const QImage shown = diagram->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shown.isNull());
  int background = 0, darker = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c == QColor(240, 251, 255)) ++background;
      if (c.lightness() < 100) ++darker;
    }
  EXPECT_GT(background, shown.width() * shown.height() / 4);
  EXPECT_GT(darker, 20);
  EXPECT_TRUE(Find<QPushButton>("btOk")->isEnabled());
  EXPECT_GT(SymbolCount(), 0);
  S().grabs.push_back(ViewGrab());
}

TEST_F(InTheProgram, StartShowsTheLuminaireInTheView) {
  ASSERT_FALSE(S().grabs.empty());
  EXPECT_GT(ShareOtherThan(S().grabs.front(), Background()), 0.01);
}

// ---- Changes through the real controls

TEST_F(InTheProgram, ChangesThroughTheControlsRebuildTheComposition) {
  struct TState {
    std::vector<std::string> description;
    int symbols = 0;
    std::set<std::string> elements;
  };
  auto state = [] { return TState{DescriptionLines(), SymbolCount(), SymbolElements()}; };

  // A colour picked in its combo.
  const auto *colour = RecordOf("COLORE");
  ASSERT_TRUE(colour && colour->ValueCombo);
  const std::string oldColour = ValueOf("COLORE");
  int other = -1;
  for (int i = 0; i < colour->ValueCombo->count() && other < 0; ++i)
    if (colour->ValueCombo->itemData(i, ui::kValueTextRole).toString() != Q(oldColour)) other = i;
  ASSERT_GE(other, 0);
  const std::string newColour =
      colour->ValueCombo->itemData(other, ui::kValueTextRole).toString().toStdString();
  TState before = state();
  ASSERT_TRUE(RebuildsAfter([&] { Pick(colour->ValueCombo, other); }));
  EXPECT_EQ(ValueOf("COLORE"), newColour);
  EXPECT_NE(DescriptionLines(), before.description) << "the description names the finish";
  S().grabs.push_back(ViewGrab());

  // LUNGH1 typed as 1800 and ended with Enter.
  const auto *length = RecordOf("LUNGH1");
  ASSERT_TRUE(length && length->ValueEdit);
  before = state();
  ASSERT_TRUE(RebuildsAfter([&] { Type(length->ValueEdit, "1800"); }));
  EXPECT_EQ(ValueOf("LUNGH1"), "1800");
  EXPECT_NE(DescriptionLines(), before.description);
  S().grabs.push_back(ViewGrab());

  // TOPOLOGIA set to L: the second side comes.
  const auto *topology = RecordOf("TOPOLOGIA");
  ASSERT_TRUE(topology && topology->ValueCombo);
  const int l = IndexOfValue(topology->ValueCombo, "L");
  ASSERT_GE(l, 0);
  before = state();
  ASSERT_TRUE(RebuildsAfter([&] { Pick(topology->ValueCombo, l); }));
  EXPECT_EQ(ValueOf("TOPOLOGIA"), "L");
  EXPECT_NE(DescriptionLines(), before.description);
  ASSERT_NE(RecordOf("TOPOLOGIA"), nullptr);
  EXPECT_EQ(RecordOf("TOPOLOGIA")->ValueCombo->currentData(ui::kValueTextRole).toString(), "L");
  EXPECT_FALSE(before.elements.count("SIDE2"));
  EXPECT_TRUE(SymbolElements().count("SIDE2")) << "the second side with the L topology";
  EXPECT_GT(SymbolCount(), before.symbols);
  S().grabs.push_back(ViewGrab());

  // The redraw button disables the exports until the timed rebuild enables them again.
  auto *ok = Find<QPushButton>("btOk");
  auto *redraw = Find<QPushButton>("btDisegna");
  ASSERT_TRUE(ok && redraw);
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(redraw, Qt::LeftButton);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_FALSE(Window().Action("muUsainDIALux")->isEnabled());
  EXPECT_FALSE(Window().Action("muSalvafileDIALux")->isEnabled());
  EXPECT_TRUE(WaitFor([ok] { return ok->isEnabled(); }));
  EXPECT_TRUE(Window().Action("muSalvafileDIALux")->isEnabled());
}

TEST_F(InTheProgram, ChangesShowInTheView) {
  // The start's picture, then one after each change: colour, length, topology.
  ASSERT_EQ(S().grabs.size(), 4u);
  for (std::size_t i = 0; i < S().grabs.size(); ++i) {
    EXPECT_GT(ShareOtherThan(S().grabs[i], Background()), 0.01) << i;
    if (i > 0) {
      EXPECT_NE(S().grabs[i], S().grabs[i - 1]) << i;
    }
  }
}

// ---- Configuration file

TEST_F(InTheProgram, TheConfigurationFileIsSavedAndOpenedAgainFromTheMenu) {
  const fs::path file = SavedConfiguration(S().work);
  fs::create_directories(file.parent_path());
  S().prompt.paths.push_back(file.string());
  Trigger("muSave");
  ASSERT_TRUE(fs::is_regular_file(file));

  const TToolRun utf8 = Tool("iconv", {"-f", "UTF-16LE", "-t", "UTF-8", Q(file.string())});
  ASSERT_EQ(utf8.code, 0) << utf8.err;
  std::string xml = utf8.out;
  // The byte-order mark stays a character after the conversion; xmllint reads the document
  // without it, as UTF-8.
  if (xml.rfind("\xEF\xBB\xBF", 0) == 0) xml.erase(0, 3);
  const std::size_t declaration = xml.find("?>");
  if (xml.rfind("<?xml", 0) == 0 && declaration != std::string::npos) xml.erase(0, declaration + 2);
  const TToolRun lint = Tool("xmllint", {"--noout", "-"}, QByteArray::fromStdString(xml));
  EXPECT_EQ(lint.code, 0) << lint.err;
  const TToolRun conf =
      Tool("xmllint", {"--xpath", "string((//conf_save)[last()])", "-"}, QByteArray::fromStdString(xml));
  ASSERT_EQ(conf.code, 0) << conf.err;
  EXPECT_NE(conf.out.find("LUNGH1[1800["), std::string::npos) << conf.out;
  EXPECT_NE(conf.out.find("TOPOLOGIA[L["), std::string::npos) << conf.out;

  // Other values, then the file opened again from the menu.
  const auto *topology = RecordOf("TOPOLOGIA");
  ASSERT_TRUE(topology && topology->ValueCombo);
  ASSERT_TRUE(RebuildsAfter([&] { Pick(topology->ValueCombo, IndexOfValue(topology->ValueCombo, "LIN")); }));
  const auto *length = RecordOf("LUNGH1");
  ASSERT_TRUE(length && length->ValueEdit);
  ASSERT_TRUE(RebuildsAfter([&] { Type(length->ValueEdit, "2400"); }));
  ASSERT_EQ(ValueOf("TOPOLOGIA"), "LIN");
  ASSERT_EQ(ValueOf("LUNGH1"), "2400");
  EXPECT_FALSE(SymbolElements().count("SIDE2"));

  S().prompt.paths.push_back(file.string());
  ASSERT_TRUE(RebuildsAfter([] { Trigger("muOpen"); }));
  EXPECT_EQ(ValueOf("TOPOLOGIA"), "L");
  EXPECT_EQ(ValueOf("LUNGH1"), "1800");
  ASSERT_TRUE(RecordOf("LUNGH1") && RecordOf("LUNGH1")->ValueEdit);
  EXPECT_EQ(RecordOf("LUNGH1")->ValueEdit->text(), "1800");
  EXPECT_EQ(RecordOf("TOPOLOGIA")->ValueCombo->currentData(ui::kValueTextRole).toString(), "L");
  EXPECT_TRUE(SymbolElements().count("SIDE2")) << "the scene comes back";
}

// ---- Code list

TEST_F(InTheProgram, TheCodeListHoldsThePartListsCodes) {
  const fs::path file = CodeListFile(S().work);
  S().prompt.paths.push_back(file.string());
  Trigger("muExportlistcodesforSorbecsv");
  ASSERT_TRUE(fs::is_regular_file(file));
  const TToolRun text = Tool("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", Q(file.string())});
  ASSERT_EQ(text.code, 0) << text.err;
  ASSERT_FALSE(text.out.empty());
  ASSERT_TRUE(text.out.size() >= 2 && text.out.substr(text.out.size() - 2) == "\r\n");
  std::set<std::string> codes;
  std::size_t start = 0;
  while (start < text.out.size()) {
    const std::size_t end = text.out.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = text.out.substr(start, end - start);
    start = end + 2;
    // "code";;qty
    const std::size_t close = line.find("\";;");
    ASSERT_TRUE(line.size() > 4 && line.front() == '"' && close != std::string::npos) << line;
    const std::string quantity = line.substr(close + 3);
    EXPECT_FALSE(quantity.empty()) << line;
    EXPECT_EQ(quantity.find_first_not_of("0123456789"), std::string::npos) << line;
    codes.insert(line.substr(1, close - 1));
  }
  ASSERT_TRUE(Window().PartList());
  for (const auto &entry : *Window().PartList())
    EXPECT_TRUE(codes.count(entry->productCode)) << entry->productCode;
  EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](const std::string &c) {
    return c.rfind("FN24", 0) == 0;
  })) << "the body's code";
}

// ---- Reports

namespace {

std::string PdfField(const std::string &info, const std::string &name) {
  const std::string lines = "\n" + info;
  const std::size_t at = lines.find("\n" + name + ":");
  if (at == std::string::npos) return {};
  const std::size_t start = lines.find_first_not_of(' ', at + name.size() + 2);
  return lines.substr(start, lines.find('\n', start) - start);
}

// Page 1 as pixels, drawn by poppler at 72 dots per inch (one pixel per point).
QImage FirstPage(const fs::path &pdf, const fs::path &prefix) {
  const TToolRun run = Tool("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile",
                                         Q(pdf.string()), Q(prefix.string())});
  if (run.code != 0) return {};
  return QImage(Q(prefix.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

int DarkPixels(const QImage &page, QRect area) {
  int dark = 0;
  area &= page.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (page.pixelColor(x, y).lightness() < 80) ++dark;
  return dark;
}

// A rectangle in millimetres on the page, in the pixels of FirstPage.
QRect PagePixels(double left, double top, double width, double height) {
  const double k = 72.0 / 25.4;
  return QRect(int(left * k), int(top * k), int(width * k), int(height * k));
}

} // namespace

class Reports : public InTheProgram {
protected:
  // Shows the page, exports the report with its button and answers the save dialog.
  static void Export(const char *page, const char *button, const fs::path &file) {
    ShowPage(page);
    fs::create_directories(file.parent_path());
    S().prompt.paths.push_back(file.string());
    auto *pdf = Find<QToolButton>(button);
    ASSERT_NE(pdf, nullptr) << button;
    ASSERT_TRUE(pdf->isVisible()) << button;
    QTest::mouseClick(pdf, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&file] { return fs::is_regular_file(file); }));
  }
  static void ExpectTitleAndAuthor(const fs::path &file, const std::string &title) {
    const TToolRun info = Tool("pdfinfo", {Q(file.string())});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_GE(std::atoi(PdfField(info.out, "Pages").c_str()), 1);
    EXPECT_EQ(PdfField(info.out, "Title"), title + " " + Window().ReportSubject());
    const TToolRun meta = Tool("pdfinfo", {"-meta", Q(file.string())});
    EXPECT_NE(meta.out.find("<dc:creator>"), std::string::npos) << meta.out;
    // The author: the account's and the computer's names in capitals.
    std::string author;
    if (const passwd *pw = ::getpwuid(::geteuid())) author = pw->pw_name;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    author += "_" + std::string(host);
    std::transform(author.begin(), author.end(), author.begin(), ::toupper);
    EXPECT_NE(meta.out.find(author), std::string::npos) << author << "\n" << meta.out;
    // The file was opened once written.
    ASSERT_FALSE(S().opened->opened.empty());
    EXPECT_EQ(S().opened->opened.back(), file.string());
  }
};

TEST_F(Reports, TheDataSheetHoldsItsTitleTheSummaryAndEveryCodeOfTheCodeList) {
  const fs::path file = ReportPdf(S().work, 1);
  Export("cfReport", "btPrintPDF", file);
  // The report subject: the description of the current LINEA value.
  EXPECT_EQ(Window().ReportSubject(), "Fendrel Orlan 24 linear aluminium body, Class II - IP40");
  ExpectTitleAndAuthor(file, "Data sheet");
  const TToolRun text = Tool("pdftotext", {Q(file.string()), "-"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("Data sheet"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Configuration summary"), std::string::npos) << text.out;
  // Every code of the exported code list.
  const std::string list = ReadText(CodeListFile(S().work));
  std::size_t at = 0;
  int codes = 0;
  while ((at = list.find('"', at)) != std::string::npos) {
    const std::size_t close = list.find('"', at + 1);
    const std::string code = list.substr(at + 1, close - at - 1);
    EXPECT_NE(text.out.find(code), std::string::npos) << code;
    ++codes;
    at = list.find('\n', close);
  }
  EXPECT_GT(codes, 0);
  // Text on page 1, inside the 10 mm margins.
  const QImage page = FirstPage(file, S().work / "reports" / "page1");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(DarkPixels(page, PagePixels(10, 10, 190, 277)), 200);
}

TEST_F(Reports, TheDrawingSheetHoldsTheElementGroupsCaptions) {
  const fs::path file = ReportPdf(S().work, 2);
  Export("cfReportDraw", "btPrintPDF2", file);
  ExpectTitleAndAuthor(file, "Drawing sheet");
  const TToolRun text = Tool("pdftotext", {Q(file.string()), "-"});
  ASSERT_EQ(text.code, 0) << text.err;
  // The L topology's two element groups.
  EXPECT_NE(text.out.find("Group 1"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Group 2"), std::string::npos) << text.out;
  const QImage page = FirstPage(file, S().work / "reports" / "drawing1");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(DarkPixels(page, PagePixels(10, 10, 190, 277)), 200);
}

TEST_F(Reports, TheDrawingSheetsPictureShowsTheLuminaire) {
  const fs::path file = ReportPdf(S().work, 2);
  ASSERT_TRUE(fs::is_regular_file(file)) << "written by the drawing sheet's section";
  const QImage page = FirstPage(file, S().work / "reports" / "picture");
  ASSERT_FALSE(page.isNull());
  // The picture's rectangle (1 mm into the title band, 188 x 118 mm), 3 mm inside its frame.
  const QRect inside = PagePixels(10 + 1 + 3, 10 + 1 + 3, 188 - 6, 118 - 6);
  int white = 0, black = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.lightness() > 245) ++white;
      if (c.lightness() < 60) ++black;
    }
  EXPECT_GT(white, inside.width() * inside.height() / 2) << "a white background";
  EXPECT_GT(black, 50) << "black lines of the luminaire";
}

// ---- DIALux

class Dialux : public InTheProgram {};

TEST_F(Dialux, SaveWritesTheFileAndUseSendsItToTheProject) {
  ShowPage("pgMainConf");
  const fs::path uld = DialuxFile(S().work);
  // The export writes its EULUMDAT files into its work folder in the program's own temporary folder.
  const fs::path temp = dlx::ExportTempFolder();
  S().prompt.paths.push_back(uld.string());
  Trigger("muSalvafileDIALux");
  ASSERT_TRUE(WaitFor([&uld] { return fs::is_regular_file(uld); }, 60000));
  const TToolRun lint = Tool("xmllint", {"--noout", Q(uld.string())});
  EXPECT_EQ(lint.code, 0) << lint.err;
  const std::string document = ReadText(uld);
  int sources = 0;
  for (const auto &entry : fs::directory_iterator(temp)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension != ".ldt") continue;
    ++sources;
    const std::vector<std::string> check = CheckLdtFile(entry.path().string());
    EXPECT_TRUE(!check.empty() && check.front() == "ok")
        << entry.path() << (check.empty() ? std::string() : check.front());
    EXPECT_NE(document.find(entry.path().filename().string()), std::string::npos)
        << entry.path().filename() << " embedded in the .uld";
  }
  EXPECT_GE(sources, 1);
  const std::vector<std::string> structure = CheckUldFile(uld.string());
  EXPECT_TRUE(!structure.empty() && structure.back() == "ok")
      << uld << (structure.empty() ? std::string() : structure.back());

  // Use in DIALux: into the stand-in's project folder.
  const fs::path project = fs::path(core::ProgramFolder()) / "DIALux" / "Project";
  Trigger("muUsainDIALux");
  EXPECT_TRUE(WaitFor(
      [&project] {
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(project, ec))
          if (entry.path().extension() == ".uld" || entry.path().extension() == ".ULD") return true;
        return false;
      },
      60000));
}

// ---- The second start's part: the saved file given on the command line

TEST(SecondStart, TheSavedValuesComeBackThroughTheCommandLine) {
  ui::TSchedaCatalogo &window = *MainWindow();
  ASSERT_EQ(window.CommandLineParameters().size(), 2u) << "the path split at its blank";
  // The command-line open posts the rebuild; it runs once the loop turns.
  ASSERT_TRUE(WaitFor([] {
    const int a = config::FindAttribute("LUNGH1");
    return a > 0 && config::Aggregate().Attribute(a).currentValue == "1800";
  }));
  Settle();
  EXPECT_EQ(config::Aggregate().Attribute(config::FindAttribute("TOPOLOGIA")).currentValue, "L");
  ASSERT_TRUE(window.AttributeControls());
  const int a = config::FindAttribute("LUNGH1");
  for (const auto &r : window.AttributeControls()->Records())
    if (r.AttrIndex == a) {
      ASSERT_NE(r.ValueEdit, nullptr);
      EXPECT_EQ(r.ValueEdit->text(), "1800");
    }
}

// ---- the child's run

void PrepareSession(const fs::path &work) {
  g_session = new TSession;
  g_session->work = work;
  g_session->opened = std::make_unique<platform::ScopedShellOpenRecorder>();
  g_session->promptGuard = std::make_unique<platform::ScopedPrompt>(g_session->prompt);
  if (ui::TSchedaCatalogo *window = MainWindow())
    window->TestHooks().rebuildComposition = [] { ++g_session->rebuilds; };
}

void CloseSession() {
  // A work file the close must remove, as every export leaves some.
  const fs::path temp =
      core::ResolveSettingPath(core::WithTrailingSeparator(core::ProgramSettings().TempDir));
  std::printf("%s%s\n", kTempFolderLine, temp.string().c_str());
  std::fflush(stdout);
  std::ofstream(temp / "e2e-work.tmp") << "work";
  // File > Exit.
  if (ui::TSchedaCatalogo *window = MainWindow()) {
    if (QAction *exit = window->Action("muExit")) exit->trigger();
  }
}

void EndSession() {
  if (!g_session) return;
  g_session->promptGuard.reset();
  g_session->opened.reset();
  delete g_session;
  g_session = nullptr;
}

} // namespace fendrel::test::e2e
