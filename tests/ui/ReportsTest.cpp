// The main window's two reports on the demo catalogue (FEN24RB): the previews of messages 111
// and 112 with their page totals and spins, the product and element lines, the rows of the
// drawing report (units, bold captions, mounting pictures), and that every line of the list
// being printed gets its row whatever the technical description holds.
#include "ui/MainWindowDemo.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "ui/ReportLines.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"

#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>

using namespace fendrel;
namespace fs = std::filesystem;
using ui::report::TReport;
using ui::report::TReportBand;
using ui::report::TReportImage;
using ui::report::TReportLabel;

namespace {

// Each test starts from the demo catalogue opened in a temporary home, with its mounting pictures
// copied in, a fresh catalogue window, and elements already enabled by the generation and the
// enabling pass.
class ReportsOnDemo : public ::testing::Test {
protected:
  // The order matters: the demo must be open before the aggregate tables are checked, and the
  // drawings folder must be set before any report is built. A fatal assertion here stops the test
  // before its body runs.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error)) << error;
    // The demo's mounting pictures.
    const fs::path drawings = home.Path() / "Drawings" / "MONTAGGIO";
    fs::create_directories(drawings);
    // The recursive option copies the whole picture tree, and overwrite_existing lets the copy
    // succeed even where a file of the same name is already present.
    fs::copy(fs::path(FENDREL_SOURCE_DIR) / "data/demo/files/Drawings/MONTAGGIO", drawings,
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    window = std::make_unique<ui::TSchedaCatalogo>();
    // This points the drawings setting into the temporary home, so the pictures the reports look
    // for are the copies made just above.
    core::ProgramSettings().Drawings = (home.Path() / "Drawings").string();
    // The generation loop and the element evaluation below both index the aggregate tables, so
    // they need them allocated.
    ASSERT_TRUE(config::Aggregate().Allocated());
    // The generation enables the configuration's elements.
    config::RunGenerationLoop();
    ComposeElements();
  }
  void TearDown() override {
    // This undoes SetUp in reverse: the window goes first, then the demo it was built over.
    window.reset();
    demo.Close();
  }

  // This looks up a child of the window by its object name and gives null when no child has that
  // name. Tests that dereference the result therefore depend on the name being present.
  template <class T> T *Find(const char *name) { return window->findChild<T *>(name); }
  // This is the same lookup for bands, searched among the report's children.
  TReportBand *Band(TReport *report, const char *name) { return report->findChild<TReportBand *>(name); }

  // The rows a loop band printed in the painting pass of one output.
  std::vector<int> PrintedRows(TReport *report, const char *loopName) {
    std::vector<int> rows;
    TReportBand *loop = Band(report, loopName);
    // The hook records the report's current row only when the band really printed. Rows where
    // printed is false are not counted.
    loop->AfterPrint = [&rows](TReportBand &band, bool printed) {
      if (printed) rows.push_back(band.Report()->RowIndex());
    };
    // CountPages runs the pass that fires the band hooks, so the rows are collected during this
    // call.
    report->CountPages();
    // The hook captures rows by reference, so it is cleared here. Otherwise a later pass would
    // write into a vector that no longer exists.
    loop->AfterPrint = nullptr;
    return rows;
  }

  // Each line ends with a newline, so an empty list gives an empty string. The result is used only
  // to show context in failure messages.
  static std::string Joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
      text += line + "\n";
    return text;
  }

  // The scan starts at index 1, so 0 never names a found attribute and can serve as the not-found
  // result. The test multiplies four lookups and asserts the product is above 0.
  int AttributeByCode(const std::string &code) {
    for (int a = 1; a < config::Aggregate().counts.attributeCount; ++a)
      if (config::Aggregate().Attribute(a).code == code) return a;
    return 0;
  }

  // The elements the configuration enables, with their codes, as the composition rebuild
  // leaves them.
  static void ComposeElements() {
    // The loop starts at 1, as the attribute scan does, and evaluates every later element once.
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
  }

  // Members are destroyed in reverse order of declaration, so the temporary home outlives the demo
  // opened inside it.
  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
};

} // namespace

TEST_F(ReportsOnDemo, Report1PreviewSetsTitlesPageTotalsAndLeavesOutTheCodeList) {
  // The message builds report 1 and its preview. Everything below reads the state this call
  // leaves.
  window->HandleConfiguratorMessage(ui::kCodeReport1);
  TReport *report = window->Report1();
  const int pages = window->ReportPreview()->pageCount();
  ASSERT_GE(pages, 1);
  EXPECT_FALSE(Find<QWidget>("pnInfo")->isHidden());
  // The same "/ N" text is expected in the window's label and in the report's own total label.
  const QString total = QStringLiteral("/ %1").arg(pages);
  EXPECT_EQ(Find<QLabel>("lbCountPageReport")->text(), total);
  auto *totalLabel = report->findChild<TReportLabel *>("qrPageReportTot");
  EXPECT_TRUE(totalLabel->Enabled);
  EXPECT_EQ(totalLabel->Caption, total);
  // The page spin is enabled only when there is more than one page.
  EXPECT_EQ(Find<QSpinBox>("sePagina2")->isEnabled(), pages > 1);
  EXPECT_EQ(Find<QSpinBox>("seVisZoom")->value(), 70);

  const std::string subject = window->ReportSubject();
  EXPECT_FALSE(subject.empty());
  EXPECT_EQ(report->findChild<TReportLabel *>("qrLTitoloRep")->Caption.toStdString(),
            "Scheda tecnica " + subject);
  EXPECT_EQ(report->findChild<TReportLabel *>("qrLRiepConf")->Caption,
            QStringLiteral("Riepilogo configurazione"));
  EXPECT_EQ(report->findChild<TReportLabel *>("qrLProdAcc")->Caption, QStringLiteral("Prodotti e accessori"));
  EXPECT_EQ(report->findChild<TReportLabel *>("QRLabel1")->Caption, QStringLiteral("Codice"));
  // These bands are switched off, which leaves the code list out of report 1.
  for (const char *name : {"StringsBand", "BandaIntestazione3", "LoopComponenti3"})
    EXPECT_FALSE(Band(report, name)->Enabled) << name;
  EXPECT_FALSE(Band(report, "StringsBand")->ForceNewPage);

  // One row per part-list entry, with the code and the entry's quantity.
  const std::vector<int> rows = PrintedRows(report, "LoopComponenti");
  ASSERT_FALSE(window->PartList()->empty());
  // One printed row per part-list entry means no entry is skipped and none is printed twice.
  EXPECT_EQ(rows.size(), window->PartList()->size());
  const std::vector<QImage> images = report->RenderImages(72);
  // One rendered image per preview page is expected.
  EXPECT_EQ(static_cast<int>(images.size()), pages);
  // A pixel value of 0 is fully transparent black. A nonzero corner shows the page was painted.
  EXPECT_NE(images[0].pixel(0, 0), 0u);
}

TEST_F(ReportsOnDemo, EveryLineIsPrintedWhenTheDescriptionIsShorterThanTheList) {
  // The fixture: a second enabled element gets an article of its own, so report 1 lists two
  // products; the drawing report lists the sides and groups.
  auto &t = config::Aggregate();
  // The search starts at 2, so element 1 keeps its own article. Only the first enabled element
  // with no code is changed, because of the break.
  for (int e = 2; e < t.counts.elementCount; ++e)
    if (t.Element(e).enabled && t.Element(e).code.empty()) {
      t.Element(e).code = "FN24.600.840";
      t.Element(e).colorCode = "015";
      t.Element(e).holder2 = 2;
      break;
    }
  auto *description = Find<QListWidget>("ltDescrizione");
  // The description first holds one line and then none. Both are shorter than the part list, which
  // the assertions below require to have at least two entries.
  for (int kept : {1, 0}) {
    SCOPED_TRACE(kept);
    description->clear();
    for (int i = 0; i < kept; ++i)
      description->addItem(QStringLiteral("line"));
    window->HandleConfiguratorMessage(ui::kCodeReport1);
    const std::vector<int> products = PrintedRows(window->Report1(), "LoopComponenti");
    // With more than one entry guaranteed, equal counts show that rows beyond the description's
    // length are still printed.
    ASSERT_GT(window->PartListTexts()->size(), 1u);
    EXPECT_EQ(products.size(), window->PartListTexts()->size());
    // The drawing report refills the part-list texts with element lines, which is why the size is
    // asserted again.
    window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
    const std::vector<int> elements = PrintedRows(window->DrawingReport(), "LoopComponenti2");
    ASSERT_GT(window->PartListTexts()->size(), 1u);
    EXPECT_EQ(elements.size(), window->PartListTexts()->size());
  }
}

TEST_F(ReportsOnDemo, AnEmptyPartListPrintsTheColumnTitlesAndNoRow) {
  // With every element disabled, report 1 has nothing to list.
  for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
    config::Aggregate().Element(e).enabled = 0;
  window->HandleConfiguratorMessage(ui::kCodeReport1);
  TReport *report = window->Report1();
  bool titlesPrinted = false;
  // This hook is installed before PrintedRows because that call runs the only painting pass.
  Band(report, "BandaIntestazione")->AfterPrint = [&](TReportBand &, bool printed) {
    titlesPrinted = printed;
  };
  EXPECT_TRUE(PrintedRows(report, "LoopComponenti").empty());
  EXPECT_TRUE(titlesPrinted);
  // The loop band's count is 0, so it never iterates, and the column titles still print.
  EXPECT_EQ(Band(report, "LoopComponenti")->PrintCount, 0);
}

TEST_F(ReportsOnDemo, PartListLinesDescribeBodiesColoursAndLamps) {
  // The demo's body FN24 in finish 015 (colour "15") and its lamp L840.
  const std::string code = "FN24", colour = "015", lampCode = "L840";
  const int language = config::LanguageNumber();
  const std::string bodyText = config::BodyDescriptionWithData(code, language);
  // The colour is looked up by "15", not by the three-character finish "015".
  const std::string colourText = config::ColorDescription("15", language);
  ASSERT_FALSE(bodyText.empty());
  ASSERT_FALSE(colourText.empty());
  ASSERT_FALSE(config::LampDescription(lampCode, language).empty());

  config::TPartList made;
  // Each item gets quantity 2 and is moved into the list. Its index in made matches its index in
  // texts.
  const auto add = [&made](std::string product, std::string colourCode, std::string lampCodeText) {
    auto e = std::make_unique<config::Lds_partlist_item>();
    e->productCode = std::move(product);
    e->colorCode = std::move(colourCode);
    e->lampCode = std::move(lampCodeText);
    e->quantity = 2;
    made.push_back(std::move(e));
  };
  add(code, colour, "");
  add(code, colour.substr(0, 2), "");
  add(code, colour + "X", "");
  // This item has only a lamp code and no product or finish.
  add("", "", lampCode);
  add("", colour, "T528"); // a lamp item keeps its element's finish in the part list
  std::vector<std::string> texts;
  // PartListDescriptions fills one text per item. As checked below, it also copies the lamp code
  // into the product code of a lamp-only item.
  ui::PartListDescriptions(made, texts);
  ASSERT_EQ(texts.size(), 5u);
  // Only a three-character finish gets its colour description, joined to the body text with " - ".
  EXPECT_EQ(texts[0], bodyText + " - " + colourText);
  EXPECT_EQ(texts[1], bodyText); // two characters: no colour description
  EXPECT_EQ(texts[2], bodyText); // four characters: none either
  EXPECT_EQ(texts[3], config::LampDescription(lampCode, language));
  EXPECT_EQ(made[3]->productCode, lampCode);
  // With colours on, the row code is the product, a dot, the finish exactly as given (two or four
  // characters alike), and a trailing space.
  EXPECT_EQ(ui::ProductRowCode(*made[1], true), code + "." + colour.substr(0, 2) + " ");
  EXPECT_EQ(ui::ProductRowCode(*made[2], true), code + "." + colour + "X ");
  // With colours off, the finish is dropped and only the code and the space remain.
  EXPECT_EQ(ui::ProductRowCode(*made[2], false), code + " ");
  EXPECT_EQ(ui::ProductRowCode(*made[3], true), lampCode + " ");
  // A lamp has no finish: its row names the lamp alone, the article the part list orders.
  EXPECT_EQ(ui::ProductRowCode(*made[4], true), "T528 ");
  EXPECT_EQ(texts[4], config::LampDescription("T528", language));
}

TEST_F(ReportsOnDemo, ElementLinesMarkSidesGroupsAndAttributesStarGesAndDropNone) {
  // The demo's groups: side 1 with "Gruppo 1", which lists its mounting, and "Potenze".
  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  // Side lines carry no marker, group captions end in "!-!", and "!_!" separates an attribute's
  // caption from its value.
  EXPECT_EQ(*window->PartListTexts(),
            (std::vector<std::string>{"Lato 1", "Gruppo 1!-!", "Montaggio!_!INC", "Potenze!-!"}))
      << Joined(*window->PartListTexts());

  // The fixture: group 1 holds the length of side 1 and the mounting, a second side follows.
  const int length = AttributeByCode("LUNGH1"), mounting = AttributeByCode("MONTAGGIO");
  const int group1 = AttributeByCode("GE01"), group2 = AttributeByCode("GE02");
  // A product above 0 shows all four attribute codes were found, since a missing one returns 0.
  ASSERT_GT(length * mounting * group1 * group2, 0);
  config::TElementGroupList groups;
  // A group lists its attributes as attribute numbers written as strings.
  const auto group = [&groups](int start, int side, std::vector<std::string> attributes) {
    auto g = std::make_shared<config::ElementGroup>();
    g->groupStart = start;
    g->side = side;
    g->attributes = std::move(attributes);
    groups.push_back(g);
  };
  // The "not a number" entry yields no line, as the expected list shows.
  group(group1, 1, {std::to_string(length), std::to_string(mounting), "not a number"});
  // Group 2 is added three times, on sides 1, 2 and 0. The expected lines print "Lato 2" before
  // the side-2 group, but no side line before the side-0 group.
  group(group2, 1, {});
  group(group2, 2, {});
  group(group2, 0, {});
  auto &a = config::Aggregate();
  // A caption is the attribute's text by id in the current language, falling back to its
  // description.
  const auto caption = [&a](int n) {
    return config::TextByIdOrDefault(a.Attribute(n).description, a.Attribute(n).descriptionTextId,
                                     config::LanguageNumber());
  };
  const std::string lengthValue = a.Attribute(length).currentValue;
  const std::string mountingLine =
      caption(mounting) + "!_!" +
      config::AttributeValueDescription(mounting, a.Attribute(mounting).currentValue);
  std::vector<std::string> lines;
  ui::ElementListLines(groups, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Lato 1", "Gruppo 1!-!", caption(length) + "!_!" + lengthValue,
                                             mountingLine, caption(group2) + "!-!", "Lato 2",
                                             caption(group2) + "!-!", caption(group2) + "!-!"}))
      << Joined(lines);

  // Only the code changes here, and that alone appends " *" to the length caption.
  a.Attribute(length).code = "LUNGHGES1";
  lines.clear();
  ui::ElementListLines(groups, lines);
  EXPECT_EQ(lines[2], caption(length) + " *!_!" + lengthValue);
  // A value described as "-none-" (trimmed) is left out.
  a.Attribute(length).currentValue = " -none- ";
  lines.clear();
  ui::ElementListLines(groups, lines);
  EXPECT_EQ(lines[2], mountingLine);
  // Dropping the length line leaves 7 of the original 8 lines.
  EXPECT_EQ(lines.size(), 7u);
}

TEST_F(ReportsOnDemo, ElementRowsIndentBoldenConvertUnitsAndShowMountingPictures) {
  // Unit setting 1 turns the "(mm)" in the first caption into "(ft)", as rows[0] checks.
  core::ProgramSettings().UnitaMisura = 1;
  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  TReport *report = window->DrawingReport();
  const std::vector<std::string> given = {
      "Lunghezza lato 1 (mm)!_!1800", "Generali!-!",           "Lato 1", "Montaggio!_!INC",
      "Montaggio!_!../INC",           "Montaggio!_!NOPICTURE",
  };
  // The header band's BeforePrint swaps in the given texts and sets the loop's count. The loop
  // then prints exactly these six rows.
  Band(report, "BandaIntestazione2")->BeforePrint = [&](TReportBand &, bool &) {
    window->TestHooks().PartListTexts() = given;
    Band(report, "LoopComponenti2")->PrintCount = static_cast<int>(given.size());
  };
  struct TRow {
    QString caption;
    double left, height;
    bool bold, codeEnabled, pictureEnabled;
  };
  std::vector<TRow> rows;
  // After each row, this takes a snapshot of the code label's caption, left edge, boldness and
  // enabled state, the band height, and whether the picture is enabled.
  Band(report, "LoopComponenti2")->AfterPrint = [&](TReportBand &band, bool) {
    auto *code = band.findChild<TReportLabel *>("qrCodice2");
    rows.push_back({code->Caption, code->Rect.left(), band.Height, code->Bold, code->Enabled,
                    band.findChild<TReportImage *>("qrImageElement")->Enabled});
  };
  report->CountPages();
  ASSERT_EQ(rows.size(), given.size());
  EXPECT_EQ(rows[0].caption, QStringLiteral("Lunghezza lato 1 (ft)"));
  // The indents step by 6: an attribute sits at 54, a group at 48, a side at 42. Groups and sides
  // are bold.
  EXPECT_EQ(rows[0].left, 54);
  EXPECT_FALSE(rows[0].bold);
  EXPECT_FALSE(rows[0].pictureEnabled);
  // 45 is the plain row height. The non-picture rows 4 and 5 keep it too.
  EXPECT_EQ(rows[0].height, 45);
  EXPECT_EQ(rows[1].caption, QStringLiteral("Generali"));
  EXPECT_EQ(rows[1].left, 48);
  EXPECT_TRUE(rows[1].bold);
  EXPECT_EQ(rows[2].caption, QStringLiteral("Lato 1"));
  EXPECT_EQ(rows[2].left, 42);
  EXPECT_TRUE(rows[2].bold);
  // The demo's mounting picture is 80 pixels high.
  EXPECT_FALSE(rows[3].codeEnabled);
  EXPECT_TRUE(rows[3].pictureEnabled);
  EXPECT_EQ(rows[3].height, 80 + 80);
  // A value that is no plain file name, and a missing picture: the row stays as it stood.
  for (int i : {4, 5}) {
    EXPECT_TRUE(rows[static_cast<std::size_t>(i)].codeEnabled) << i;
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].height, 45) << i;
  }
}

// The drawing sheet of the demo as it comes: its mounting row shows the mounting's picture, and
// the luminaire's picture is opaque, byte for byte.
TEST_F(ReportsOnDemo, TheDemoSheetShowsTheMountingPictureAndAnOpaqueLuminaire) {
  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  TReport *report = window->DrawingReport();
  const std::vector<std::string> &lines = *window->PartListTexts();
  const auto mounting = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
    // The mounting line is the first line that holds "!_!" and starts with text 70136. rfind from
    // position 0 returning 0 is a starts-with test.
    return line.find("!_!") != std::string::npos && line.rfind(core::TradText(70136), 0) == 0;
  });
  ASSERT_NE(mounting, lines.end()) << Joined(lines);
  // With one printed row per line, the line's index matches the report's RowIndex.
  const auto row = static_cast<int>(mounting - lines.begin());
  bool pictured = false;
  Band(report, "LoopComponenti2")->AfterPrint = [&](TReportBand &band, bool) {
    if (band.Report()->RowIndex() != row) return;
    auto *picture = band.findChild<TReportImage *>("qrImageElement");
    pictured = picture->Enabled && !picture->Picture.isNull();
  };
  report->CountPages();
  EXPECT_TRUE(pictured);

  const QImage picture = report->findChild<TReportImage *>("QRImage5")->Picture;
  ASSERT_FALSE(picture.isNull());
  // Only these two formats are read directly as QRgb, where RGB32 always carries alpha 0xFF. Any
  // other format is converted first.
  const QImage argb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                          ? picture
                          : picture.convertToFormat(QImage::Format_ARGB32);
  long transparent = 0;
  for (int y = 0; y < argb.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 0xFF) ++transparent;
  }
  EXPECT_EQ(transparent, 0);
}

// The product picture stands in the drawing sheet's frame beside the luminaire's picture, not
// over it: no part of the luminaire, however its sides run, lies under it. Both stay in the
// frame, the frame in its band, and the luminaire's picture is made in the shape it is shown in.
TEST_F(ReportsOnDemo, TheProductPictureLiesBesideTheLuminairesPictureInTheFrame) {
  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  TReport *report = window->DrawingReport();
  auto *frame = report->findChild<ui::report::TReportShape *>("QRShape3");
  auto *product = report->findChild<TReportImage *>("QRImage13");
  auto *luminaire = report->findChild<TReportImage *>("QRImage5");
  ASSERT_TRUE(frame && product && luminaire);
  // The two rectangles must not overlap at all, not even partly.
  EXPECT_FALSE(product->Rect.intersects(luminaire->Rect));
  EXPECT_TRUE(frame->Rect.contains(product->Rect));
  EXPECT_TRUE(frame->Rect.contains(luminaire->Rect));
  // The frame's rectangle is in band coordinates, so its bottom must not pass the title band's
  // height.
  EXPECT_LE(frame->Rect.bottom(), Band(report, "BandaTitolo2")->Height);
  const QImage picture = luminaire->Picture;
  ASSERT_FALSE(picture.isNull());
  // The picture's width-to-height ratio must match the rectangle's within 0.005, so it is drawn
  // without being stretched.
  EXPECT_NEAR(picture.width() / static_cast<double>(picture.height()),
              luminaire->Rect.width() / luminaire->Rect.height(), 0.005);
}

TEST_F(ReportsOnDemo, OnePageDisablesThePageSpinAndMorePagesSetItsRange) {
  auto *spin = Find<QSpinBox>("sePagina2");
  auto *count = Find<QLabel>("lbCountPageReport");
  // Three pages enable the spin, set its maximum to 3, leave its value at 1, and write "/ 3".
  window->PanAnteprimaPageAvailable(3);
  EXPECT_TRUE(spin->isEnabled());
  EXPECT_EQ(spin->maximum(), 3);
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(count->text(), QStringLiteral("/ 3"));
  // With a single page the spin is disabled, and its value stays 1.
  window->PanAnteprimaPageAvailable(1);
  EXPECT_FALSE(spin->isEnabled());
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(count->text(), QStringLiteral("/ 1"));
  // The drawing preview's handler updates both the window's label and the report's own total
  // label.
  window->PanAnteprima2PageAvailable(4);
  EXPECT_EQ(Find<QLabel>("lbCountPageReportDraw")->text(), QStringLiteral("/ 4"));
  EXPECT_EQ(window->DrawingReport()->findChild<TReportLabel *>("qrPageReportDrawTot")->Caption,
            QStringLiteral("/ 4"));
}

TEST_F(ReportsOnDemo, DrawingReportPreviewTitlesThePagesAndZoomControlsFollowThePreview) {
  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  TReport *report = window->DrawingReport();
  EXPECT_EQ(report->findChild<TReportLabel *>("qrLTitoloRepDraw")->Caption.toStdString(),
            "Scheda disegno " + window->ReportSubject());
  EXPECT_FALSE(report->findChild<TReportImage *>("QRImage5")->Picture.isNull());
  const int pages = window->DrawingReportPreview()->pageCount();
  EXPECT_GE(pages, 1);
  EXPECT_EQ(Find<QLabel>("lbCountPageReportDraw")->text(), QStringLiteral("/ %1").arg(pages));

  auto *zoom = Find<QSpinBox>("seVisZoom2");
  // Setting the zoom spin drives the drawing preview's zoom directly.
  zoom->setValue(150);
  EXPECT_EQ(window->DrawingReportPreview()->ZoomPercent(), 150);
  // Fit chooses the preview's zoom itself. The spin then follows it, clamped to its range of 10 to
  // 300.
  window->sbVisFit2Click();
  EXPECT_EQ(zoom->value(), std::clamp(window->DrawingReportPreview()->ZoomPercent(), 10, 300));
}
