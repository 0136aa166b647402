// The main window's two reports on the banded report layer: report 1 (the configuration
// summary with its two note blocks, then the products and accessories with quantities) and
// the drawing report (the 3-D picture, then group by group the chosen attributes with their
// mounting pictures); their band handlers, their preview events and the preview controls of
// the two report pages, and the PDF buttons.
#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ElementGroups.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/TextTables.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/WinPath.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/ReportPicture.h"
#include "scene3d/model/OJO.h"
#include "ui/ReportExport.h"
#include "ui/ReportLines.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"

#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QRectF>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <exception>
#include <filesystem>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kSideText = 203995;                 // "Side", before a group's side
constexpr int kMountingText = 70136;              // "Mounting": a caption holding it names a mounting picture
constexpr int kDataSheetText = 91221;             // "Data sheet": title of the configuration report
constexpr int kConfigurationSummaryText = 204019; // "Configuration summary"
constexpr int kProductsAndAccessoriesText = 204005; // "Products and accessories"
constexpr int kDrawingSheetText = 204016;           // "Drawing sheet": title of the drawing report
// A print that failed: where it went ("...on the printer %1: %2.", "...on the default printer:
// %1.", "...to the PDF file %1: %2."), the offer of the print dialog, and why.
constexpr int kNotPrintedOnPrinterText = 961122;
constexpr int kNotPrintedOnDefaultPrinterText = 961123;
constexpr int kNotPrintedToFileText = 961124;
constexpr int kChooseAnotherPrinterText = 961125;
constexpr int kNoPrinterText = 961126;
constexpr int kNoReportText = 961127;
constexpr int kPrintNotStartedText = 961128;
constexpr int kPrintNotCompletedText = 961129;

} // namespace

using report::TBandKind;
using report::TLabelKind;
using report::TReport;
using report::TReportBand;
using report::TReportImage;
using report::TReportLabel;
using report::TReportShape;
using report::TShapeKind;

namespace {

// The body of an A4 page within 10 mm margins.
constexpr double kWidth = 190;
// The maker's web address in the page footers.
constexpr const char *kMakerWebAddress = "www.zelvoro.example";
// The drawing report's frame holds the product picture in its top-right corner and the 3-D
// picture below it, across the frame's whole width: the luminaire fitted into the picture never
// lies under the product picture, however its sides run (an L's corner reaches the picture's
// top-right corner). A straight luminaire, the widest, keeps the whole width.
constexpr double kFrameHeightMm = 120;
// The frame is 190 by 120 mm: the product picture covers x 150 to 188 and y 2 to 22, so the 3-D
// picture starts at y 23, just below it, runs from x 1 to 189 and ends at y 119, inside the
// frame's bottom.
constexpr QRectF kProductPictureMm{150, 2, 38, 20};
// The picture's pixels are 711 by 363, about 1.96 to 1, the same as 188 by 96 mm, so the rendered
// scene is not stretched when the image fills its rectangle.
constexpr double kPictureTopMm = 23, kPictureWidthMm = 188, kPictureHeightMm = 96;
// Its pixels, of the same shape as its rectangle on the page.
constexpr int kPictureWidthPx = 711, kPictureHeightPx = 363;

// Pictures come from the Qt resource prefix ":/ui/"; a name that is not there gives a null QImage.
QImage ResourcePicture(const char *name) { return QImage(QStringLiteral(":/ui/") + name); }

// A label on the band, 9-point, normal weight and left-aligned unless asked otherwise; it is
// returned so the caller can set its caption, word wrap or anchoring.
TReportLabel *Label(TReportBand *band, const char *name, QRectF rect, bool bold = false, double points = 9,
                    Qt::Alignment alignment = Qt::AlignLeft) {
  auto *label = new TReportLabel(band, name, rect);
  label->Bold = bold;
  label->PointSize = points;
  label->Alignment = alignment;
  return label;
}

// An image control on the band; Stretch and Center decide how the picture fills the rectangle, and
// the control is returned so the caller can keep it or change its picture later.
TReportImage *Image(TReportBand *band, const char *name, QRectF rect, const QImage &picture, bool stretch,
                    bool center = false) {
  auto *image = new TReportImage(band, name, rect);
  image->Picture = picture;
  image->Stretch = stretch;
  image->Center = center;
  return image;
}

// The page footer of both reports: the maker's mark, the note lines, page number, page total,
// date and web address.
TReportLabel *AddFooter(TReport *report, const char *band, const char *picture, const char *firstNote,
                        std::initializer_list<const char *> notes, const char *pageNumber,
                        const char *pageTotal, const char *date) {
  // The footer is 24 mm high: the mark is centred at x 70 to 120, the notes are at the left in
  // 6.5-point type, and the page number, total and date are at the right.
  auto *footer = new TReportBand(report, band, TBandKind::PageFooter, 24);
  Image(footer, picture, {70, 0, 50, 8}, ResourcePicture("report_maker.png"), false, true);
  // Without a first note, the notes start at 9 mm, 3.2 mm apart: report 1's three notes sit at 9,
  // 12.2 and 15.4 mm. A first note takes 8.5 mm and moves the others to 11.5 mm.
  double y = 9;
  if (firstNote) Label(footer, firstNote, {0, 8.5, 150, 3.2}, false, 6.5), y = 11.5;
  for (const char *note : notes) {
    Label(footer, note, {0, y, 150, 3.2}, false, 6.5);
    y += 3.2;
  }
  // The page number ends at x 178, where the total starts, so the two read as "n / N" at the right
  // edge.
  auto *number = new TReportLabel(footer, pageNumber, {152, 9, 26, 4.5}, {}, TLabelKind::PageNumber);
  number->Bold = true;
  number->Alignment = Qt::AlignRight;
  auto *total = Label(footer, pageTotal, {178, 9, 12, 4.5}, true, 10, Qt::AlignRight);
  // The total shows "/ 1" and stays disabled until PageAvailable knows the real count and enables
  // it.
  total->Caption = QStringLiteral("/ 1");
  total->Enabled = false;
  auto *day = new TReportLabel(footer, date, {150, 14.5, 40, 4}, {}, TLabelKind::Date);
  day->PointSize = 8;
  day->Alignment = Qt::AlignRight;
  Label(footer, "lbWebAddress", {0, 20.5, kWidth, 3.5}, false, 7, Qt::AlignHCenter)->Caption =
      kMakerWebAddress;
  // The total is returned so the window can keep it and fill it in when the preview reports its
  // pages.
  return total;
}

// An attribute's caption in the current language.
std::string AttributeCaption(int attribute) {
  const config::TAggregateTables &tables = config::Aggregate();
  // Attribute numbers are 1-based and must be below attributeCount; any other number, or an
  // aggregate that is not allocated, gives an empty caption.
  if (!tables.Allocated() || attribute < 1 || attribute >= tables.counts.attributeCount) return {};
  const config::AttributeRecord &a = config::Aggregate().Attribute(attribute);
  return config::TextByIdOrDefault(a.description, a.descriptionTextId, config::LanguageNumber());
}

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a replacement is never searched again: "(mm) x
  // (mm)" becomes "(ft) x (ft)" in two steps.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string CurrentSubject() {
  const config::TAggregateTables &tables = config::Aggregate();
  // The subject is the description of attribute 2's current value. The preview handlers store it
  // in reportSubject_ before they build the report titles.
  if (!tables.Allocated() || tables.counts.attributeCount < 2) return {};
  return config::AttributeValueDescription(2, config::Aggregate().Attribute(2).currentValue);
}

} // namespace

// ---- the two reports

void TSchedaCatalogo::BuildReports() {
  // Both reports are only laid out here; their lists are read from the configuration by the band
  // handlers, each time a report is prepared.
  BuildReport1();
  BuildDrawingReport();
}

void TSchedaCatalogo::BuildReport1() {
  // RepSistemaTARSO keeps the report for its preview, its band handlers and the PDF button.
  auto *r = new TReport(QStringLiteral("RepSistemaTARSO"), this);
  RepSistemaTARSO = r;

  // The 62 mm title band holds the heading at 0, the line picture and the two notes from 9 mm, and
  // the product list's title between lines at 44 and 57 mm.
  auto *title = new TReportBand(r, "BandaTitolo", TBandKind::Title, 62);
  title->ForceNewPage = true;
  Label(title, "qrLRiepConf", {0, 0, kWidth, 7}, true, 12);
  QRImage4 = Image(title, "QRImage4", {0, 9, 55, 30}, ResourcePicture("report_line.png"), true);
  edNoteTARSO = Label(title, "edNoteTARSO", {58, 9, 64, 4}, false, 8);
  edNoteTARSO2 = Label(title, "edNoteTARSO2", {126, 9, 64, 4}, false, 8);
  // Both notes pass their text through edNoteTARSOPrint when they print, as a std::string and
  // back, and wrap so that a long note grows downward.
  for (TReportLabel *note : {edNoteTARSO, edNoteTARSO2}) {
    note->WordWrap = true;
    note->OnPrint = [this](QString &text) {
      std::string t = text.toStdString();
      edNoteTARSOPrint(t);
      text = QString::fromStdString(t);
    };
  }
  // The title of the product list and its lines stay below the notes however long they grow.
  for (report::TReportControl *c : std::initializer_list<report::TReportControl *>{
           new TReportShape(title, "QRShape1", {0, 44, kWidth, 1}, TShapeKind::HorizontalLine),
           Label(title, "qrLProdAcc", {0, 47, kWidth, 7}, true, 12),
           new TReportShape(title, "QRShape2", {0, 57, kWidth, 1}, TShapeKind::HorizontalLine)})
    c->AnchorBottom = true;

  // The child band prints right after the title. Its handler rebuilds the per-element part list
  // and tells the loop how many rows to print.
  auto *header = new TReportBand(r, "BandaIntestazione", TBandKind::Child, 8);
  header->Parent = title;
  Label(header, "QRLabel1", {48, 1.5, 40, 5}, true);
  Label(header, "QRLabel2", {90, 1.5, 75, 5}, true);
  Label(header, "QRLabel4", {165, 1.5, 25, 5}, true, 9, Qt::AlignRight);
  header->BeforePrint = [this](TReportBand &band, bool &print) { BandaIntestazioneBeforePrint(band, print); };

  // The page header repeats the report's title on each page; the caption is set in the preview
  // handler.
  auto *pageHeader = new TReportBand(r, "QRBand2", TBandKind::PageHeader, 9);
  Label(pageHeader, "qrLTitoloRep", {0, 0, kWidth, 4.5}, true, 11);

  // One 6 mm row per part-list entry, in the header's columns at x 48, 90 and 165; the description
  // wraps.
  auto *loop = new TReportBand(r, "LoopComponenti", TBandKind::Loop, 6);
  Label(loop, "qrCodice", {48, 0.5, 40, 5}, false, 8);
  Label(loop, "qrDescrizione", {90, 0.5, 75, 5}, false, 8)->WordWrap = true;
  Label(loop, "qrQta", {165, 0.5, 25, 5}, false, 8, Qt::AlignRight);
  loop->BeforePrint = [this](TReportBand &band, bool &print) { LoopComponentiBeforePrint(band, print); };
  loop->AfterPrint = [this](TReportBand &band, bool printed) { LoopComponentiAfterPrint(band, printed); };

  // The strings band, with its one item, starts the summed list on a new page, under its own line
  // and title. The report 1 preview disables it together with its header and loop.
  auto *strings = new TReportBand(r, "StringsBand", TBandKind::Strings, 13);
  strings->Items = {QStringLiteral("p")};
  strings->ForceNewPage = true;
  new TReportShape(strings, "QRShape4", {0, 1, kWidth, 1}, TShapeKind::HorizontalLine);
  Label(strings, "QRLabel7", {0, 4, kWidth, 7}, true, 12);

  // This header rebuilds the summed list into the same partList_ and partListTexts_ that the first
  // header filled, so each loop prints the list its own header built last.
  auto *header3 = new TReportBand(r, "BandaIntestazione3", TBandKind::Child, 8);
  header3->Parent = strings;
  Label(header3, "QRLabel3", {48, 1.5, 40, 5}, true);
  Label(header3, "QRLabel5", {90, 1.5, 75, 5}, true);
  Label(header3, "QRLabel6", {165, 1.5, 25, 5}, true, 9, Qt::AlignRight);
  header3->BeforePrint = [this](TReportBand &band, bool &print) {
    BandaIntestazione3BeforePrint(band, print);
  };

  auto *loop3 = new TReportBand(r, "LoopComponenti3", TBandKind::Loop, 6);
  Label(loop3, "qrCodice3", {48, 0.5, 40, 5}, false, 8);
  Label(loop3, "qrDesc3", {90, 0.5, 75, 5}, false, 8)->WordWrap = true;
  Label(loop3, "qrQta3", {165, 0.5, 25, 5}, false, 8, Qt::AlignRight);
  loop3->BeforePrint = [this](TReportBand &band, bool &print) { LoopComponenti3BeforePrint(band, print); };
  loop3->AfterPrint = [this](TReportBand &band, bool printed) { LoopComponenti3AfterPrint(band, printed); };

  // Report 1's footer has no first note; its page total is kept in qrPageReportTot.
  qrPageReportTot = AddFooter(r, "PageFooterBand1", "QRImage7", nullptr, {"lbNota1", "lbNota2", "lbNota3"},
                              "QRSysData1", "qrPageReportTot", "QRSysData3");
  // When the report's pages are laid out, the page box, the count label and the footer total are
  // reset.
  r->OnPageAvailable = [this](int pages) { PanAnteprimaPageAvailable(pages); };
}

void TSchedaCatalogo::BuildDrawingReport() {
  auto *r = new TReport(QStringLiteral("RepRisultatiTARSODraw"), this);
  RepRisultatiTARSODraw = r;

  // The 124 mm title band holds the 120 mm frame, its empty 3-D picture, which the preview
  // renders, and the product picture in its corner.
  auto *title = new TReportBand(r, "BandaTitolo2", TBandKind::Title, 124);
  title->ForceNewPage = true;
  new TReportShape(title, "QRShape3", {0, 0, kWidth, kFrameHeightMm}, TShapeKind::Rectangle);
  Image(title, "QRImage5", {1, kPictureTopMm, kPictureWidthMm, kPictureHeightMm}, QImage(), true);
  QRImage13 = Image(title, "QRImage13", kProductPictureMm, ResourcePicture("report_line.png"), true);

  // The header's handler rebuilds the element groups and turns them into the lines that the loop
  // prints.
  auto *header = new TReportBand(r, "BandaIntestazione2", TBandKind::Child, 8);
  header->Parent = title;
  Label(header, "QRLabel21", {42, 1.5, 66, 5}, true);
  Label(header, "QRLabel22", {110, 1.5, 80, 5}, true);
  header->BeforePrint = [this](TReportBand &band, bool &print) {
    BandaIntestazione2BeforePrint(band, print);
  };

  auto *pageHeader = new TReportBand(r, "QRBand7", TBandKind::PageHeader, 9);
  Label(pageHeader, "qrLTitoloRepDraw", {0, 0, kWidth, 4.5}, true, 11);

  // 45 mm rows leave room for the 40 mm element picture; each row's handler resizes the band, or
  // hides the picture, for the kind of line it prints.
  auto *loop = new TReportBand(r, "LoopComponenti2", TBandKind::Loop, 45);
  Label(loop, "qrCodice2", {54, 0.5, 54, 5}, false, 8);
  Label(loop, "qrDescrizione2", {110, 0.5, 80, 5}, false, 8)->WordWrap = true;
  Image(loop, "qrImageElement", {54, 1, 136, 40}, ResourcePicture("report_element.png"), false);
  loop->BeforePrint = [this](TReportBand &band, bool &print) { LoopComponenti2BeforePrint(band, print); };
  loop->AfterPrint = [this](TReportBand &band, bool printed) { LoopComponenti2AfterPrint(band, printed); };

  // The drawing report's footer has a first note, so its notes start lower.
  qrPageReportDrawTot =
      AddFooter(r, "PageFooterBand2", "QRImage14", "lbNota00", {"lbNota11", "lbNota22", "lbNota33"},
                "QRSysData2", "qrPageReportDrawTot", "QRSysData4");
  r->OnPageAvailable = [this](int pages) { PanAnteprima2PageAvailable(pages); };
}

// ---- band handlers

void PartListDescriptions(config::TPartList &list, std::vector<std::string> &texts) {
  // One text per entry, in the list's order, so text i describes entry i; ProductRow depends on
  // this pairing. An entry with neither a product code nor a lamp code gets an empty text.
  const int language = config::LanguageNumber();
  texts.clear();
  for (const auto &entry : list) {
    std::string d;
    if (!entry->productCode.empty()) {
      if (std::string body = config::BodyDescriptionWithData(entry->productCode, language); !body.empty())
        d = body;
      // Only a 3-character colour code adds a colour: its last two characters are looked up, and
      // the colour description is added after " - ".
      if (entry->colorCode.size() == 3)
        if (std::string c = config::ColorDescription(entry->colorCode.substr(1, 2), language); !c.empty())
          d += " - " + c;
    } else if (!entry->lampCode.empty()) {
      // A lamp is ordered without a finish: the colour it took over from its element would
      // name an article that does not exist (T528.015).
      entry->productCode = entry->lampCode;
      entry->colorCode.clear();
      if (std::string lamp = config::LampDescription(entry->lampCode, language); !lamp.empty()) d = lamp;
    }
    texts.push_back(d);
  }
}

std::string ProductRowCode(const config::Lds_partlist_item &entry, bool withColour) {
  // With a colour, product P and colour C give "P.C "; without one, "P ". Either way the caption
  // ends with a space.
  std::string caption = entry.productCode;
  if (withColour && !entry.colorCode.empty()) caption += "." + entry.colorCode;
  return caption + " ";
}

void ElementListLines(const config::TElementGroupList &groups, std::vector<std::string> &lines) {
  const config::TAggregateTables &tables = config::Aggregate();
  // lastSide starts at 0, so groups with side 0 or less never get a side heading, and consecutive
  // groups on the same side share one.
  int lastSide = 0;
  for (const auto &g : groups) {
    if (g->side > 0 && g->side != lastSide) {
      lastSide = g->side;
      lines.push_back(WindowText(kSideText, TMissingText::Empty) + " " + std::to_string(g->side));
    }
    // The markers tell LoopComponenti2BeforePrint the kind of each line: "!-!" ends a group
    // caption, "!_!" separates an attribute's caption from its value, and a line with neither is a
    // side heading.
    lines.push_back(AttributeCaption(g->groupStart) + "!-!");
    for (const std::string &number : g->attributes) {
      int a = 0;
      try {
        // Attribute numbers are stored as text; one that std::stoi cannot read, or that is out of
        // range, is skipped.
        a = std::stoi(number);
      } catch (const std::exception &) {
        continue;
      }
      if (!tables.Allocated() || a < 1 || a >= tables.counts.attributeCount) continue;
      const config::AttributeRecord &attribute = config::Aggregate().Attribute(a);
      std::string caption = AttributeCaption(a);
      // Attributes whose code contains "GES" are marked with " *". A value whose trimmed
      // description is "-none-" leaves its attribute out.
      if (attribute.code.find("GES") != std::string::npos) caption += " *";
      const std::string value = config::AttributeValueDescription(a, attribute.currentValue);
      if (core::TrimText(value) != "-none-") lines.push_back(caption + "!_!" + value);
    }
  }
}

namespace {

// The part list rebuilt for a report: separate entries per element, or summed.
void BuildReportPartList(std::unique_ptr<config::TPartList> &list,
                         std::unique_ptr<std::vector<std::string>> &texts, bool perElement) {
  // The list and its texts are created on first use; after that, the previous list is released and
  // both are rebuilt from the current configuration.
  if (!texts) texts = std::make_unique<std::vector<std::string>>();
  if (!list) list = std::make_unique<config::TPartList>();
  config::FreePartList(list, false);
  texts->clear();
  config::BuildPartList(*list, perElement);
  PartListDescriptions(*list, *texts);
}

} // namespace

void TSchedaCatalogo::BandaIntestazioneBeforePrint(TReportBand & /*band*/, bool & /*printBand*/) {
  BuildReportPartList(partList_, partListTexts_, true);
  // PrintCount tells the loop how many rows to print. If the loop band is not found, its count
  // stays as it was.
  if (auto *loop = RepSistemaTARSO->findChild<TReportBand *>("LoopComponenti"))
    loop->PrintCount = static_cast<int>(partListTexts_->size());
}

void TSchedaCatalogo::BandaIntestazione3BeforePrint(TReportBand & /*band*/, bool & /*printBand*/) {
  BuildReportPartList(partList_, partListTexts_, false);
  if (auto *loop = RepSistemaTARSO->findChild<TReportBand *>("LoopComponenti3"))
    loop->PrintCount = static_cast<int>(partListTexts_->size());
}

namespace {

// One row of a product loop: the code (with the colour code when asked), description and
// quantity. Every line of the list being printed gets its row; a row past the list ends the loop.
void ProductRow(TReportBand &band, bool &printBand, const config::TPartList *list,
                const std::vector<std::string> *texts, const char *code, const char *description,
                const char *quantity, bool withColour) {
  printBand = true;
  // A row with no matching entry, or no list, stops printing and sets PrintCount to 0, which ends
  // the loop.
  const int i = band.Report()->RowIndex();
  if (!list || !texts || i < 0 || i >= static_cast<int>(texts->size()) ||
      i >= static_cast<int>(list->size())) {
    printBand = false;
    band.PrintCount = 0;
    return;
  }
  const config::Lds_partlist_item &e = *(*list)[static_cast<std::size_t>(i)];
  auto *codeLabel = band.findChild<TReportLabel *>(code);
  // The code label is put back at x 48, in normal weight, on each row.
  codeLabel->Rect.moveLeft(48);
  codeLabel->Bold = false;
  codeLabel->Caption = QString::fromStdString(ProductRowCode(e, withColour));
  band.findChild<TReportLabel *>(description)->Caption =
      QString::fromStdString((*texts)[static_cast<std::size_t>(i)]);
  // The quantity is printed with no decimals: 2.6 prints as "3".
  band.findChild<TReportLabel *>(quantity)->Caption = QString::number(e.quantity, 'f', 0);
}

} // namespace

void TSchedaCatalogo::LoopComponentiBeforePrint(TReportBand &band, bool &printBand) {
  ProductRow(band, printBand, partList_.get(), partListTexts_.get(), "qrCodice", "qrDescrizione", "qrQta",
             true);
}

void TSchedaCatalogo::LoopComponenti3BeforePrint(TReportBand &band, bool &printBand) {
  ProductRow(band, printBand, partList_.get(), partListTexts_.get(), "qrCodice3", "qrDesc3", "qrQta3", false);
}

void TSchedaCatalogo::BandaIntestazione2BeforePrint(TReportBand & /*band*/, bool & /*printBand*/) {
  // partListTexts_ holds the drawing lines while this report prints, in place of the product
  // texts.
  if (!partListTexts_) partListTexts_ = std::make_unique<std::vector<std::string>>();
  auto &groups = config::ElementGroupList();
  if (!groups) groups = std::make_unique<config::TElementGroupList>();
  config::FreeRecordList(groups, false);
  partListTexts_->clear();
  config::BuildElementGroupList(*groups);
  ElementListLines(*groups, *partListTexts_);
  if (auto *loop = RepRisultatiTARSODraw->findChild<TReportBand *>("LoopComponenti2"))
    loop->PrintCount = static_cast<int>(partListTexts_->size());
}

void TSchedaCatalogo::LoopComponenti2BeforePrint(TReportBand &band, bool &printBand) {
  printBand = true;
  const int i = band.Report()->RowIndex();
  if (!partListTexts_ || i < 0 || i >= static_cast<int>(partListTexts_->size())) {
    printBand = false;
    band.PrintCount = 0;
    return;
  }
  const std::filesystem::path folder =
      platform::ResolveWinPath(core::ProgramSettings().Drawings, platform::DataHome());
  std::string line = (*partListTexts_)[static_cast<std::size_t>(i)];
  auto *code = band.findChild<TReportLabel *>("qrCodice2");
  auto *description = band.findChild<TReportLabel *>("qrDescrizione2");
  auto *picture = band.findChild<TReportImage *>("qrImageElement");
  // The height and the visibility of all three controls are reset on each row, because the row
  // before may have changed them for a mounting picture.
  band.Height = 45;
  code->Enabled = description->Enabled = picture->Enabled = true;
  if (line.find("!_!") != std::string::npos) {
    std::string caption;
    // caption gets the text before "!_!", and what is left in line is the value.
    core::CutFirstToken(caption, line, "!_!");
    const std::string &value = line;
    const std::string mounting = WindowText(kMountingText, TMissingText::Empty);
    if (!mounting.empty() && caption.find(mounting) != std::string::npos) {
      // The mounting picture, when the value names one picture of the folder.
      if (platform::IsPlainFileName(value))
        if (const auto file = platform::SafeJoin(folder / "MONTAGGIO", value + ".jpg");
            file && std::filesystem::is_regular_file(*file)) {
          QImage image;
          if (image.load(QString::fromStdString(file->string()))) {
            // A loaded mounting picture takes the row alone: both texts are hidden, and the band
            // grows with the picture's height.
            code->Enabled = description->Enabled = false;
            picture->Enabled = true;
            picture->Picture = image;
            picture->Rect.setHeight(image.height() * 0.25);
            band.Height = image.height() + 80;
          } else {
            core::LogLine("Mounting picture not loaded: " + file->string());
          }
        }
    } else {
      // With the unit setting at 1, "(mm)" in the caption reads "(ft)". The attribute line is
      // indented to x 54, under its group caption at 48 and the side heading at 42.
      if (core::ProgramSettings().UnitaMisura == 1) caption = ReplaceAll(caption, "(mm)", "(ft)");
      code->Rect.moveLeft(54);
      code->Bold = false;
      code->Caption = QString::fromStdString(caption);
      description->Caption = QString::fromStdString(value);
      picture->Enabled = false;
    }
  } else if (const std::size_t at = line.find("!-!"); at != std::string::npos) {
    // A group caption is bold, at x 48, without its marker.
    code->Rect.moveLeft(48);
    code->Bold = true;
    code->Caption = QString::fromStdString(line.substr(0, at));
    description->Caption.clear();
    picture->Enabled = false;
  } else {
    // A side heading is bold, at x 42, the leftmost position.
    code->Rect.moveLeft(42);
    code->Bold = true;
    code->Caption = QString::fromStdString(line);
    description->Caption.clear();
    picture->Enabled = false;
  }
}

// The three after-print handlers are connected to the loops but do nothing.
void TSchedaCatalogo::LoopComponentiAfterPrint(TReportBand & /*band*/, bool /*printed*/) {}
void TSchedaCatalogo::LoopComponenti2AfterPrint(TReportBand & /*band*/, bool /*printed*/) {}
void TSchedaCatalogo::LoopComponenti3AfterPrint(TReportBand & /*band*/, bool /*printed*/) {}

// ---- previews

void TSchedaCatalogo::RepSistemaTARSOPreview(TReport &r) {
  // The cached language number is used for the report title and the products title.
  const int w = LanguageNumberCache();
  reportSubject_ = CurrentSubject();
  r.findChild<TReportLabel *>("qrLTitoloRep")->Caption =
      QString::fromStdString(WindowText(kDataSheetText, TMissingText::Empty, w) + " " + ReportSubject());
  r.findChild<TReportLabel *>("qrLRiepConf")->Caption =
      QString::fromStdString(WindowText(kConfigurationSummaryText, TMissingText::Empty));
  r.findChild<TReportLabel *>("qrLProdAcc")->Caption =
      QString::fromStdString(WindowText(kProductsAndAccessoriesText, TMissingText::Empty, w));
  // Report 1 is printed without the global code list.
  auto *strings = r.findChild<TReportBand *>("StringsBand");
  strings->ForceNewPage = false;
  // Report 1 is previewed without the summed list: its strings band, header and loop are disabled.
  for (const char *name : {"StringsBand", "BandaIntestazione3", "LoopComponenti3"})
    r.findChild<TReportBand *>(name)->Enabled = false;
  PanAnteprima->SetReport(&r);
}

void TSchedaCatalogo::RepRisultatiTARSODrawPreview(TReport &r) {
  // The view is fitted to the whole scene before it is rendered into the report's picture.
  if (scene3d::TOJO *scene = GlTjSimb ? GlTjSimb->TJComp() : nullptr) scene->FitView();
  reportSubject_ = CurrentSubject();
  r.findChild<TReportLabel *>("qrLTitoloRepDraw")->Caption = QString::fromStdString(
      WindowText(kDrawingSheetText, TMissingText::Empty, LanguageNumberCache()) + " " + ReportSubject());
  auto *image = r.findChild<TReportImage *>("QRImage5");
  // The picture is filled white first, so any part the render leaves untouched prints white.
  QImage picture(kPictureWidthPx, kPictureHeightPx, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // The painter is scoped so that it ends its painting before the image is copied into QRImage5.
    QPainter canvas(&picture);
    scene3d::TSymbolViewForm form{GlTjSimb, BvdSimb};
    scene3d::RenderSymbolViewToCanvas(form, &canvas, {0, 0, kPictureWidthPx, kPictureHeightPx},
                                      scene3d::ReportViewCallback, QSize(kPictureWidthPx, kPictureHeightPx));
  }
  image->Picture = picture;
  PanAnteprima2->SetReport(&r);
}

// The page box goes back to 1, and the preview with it (once its new pages are laid out).
void TSchedaCatalogo::PageAvailable(report::TReportPreview *preview, QSpinBox *page, QLabel *count,
                                    TReportLabel *total, int n) {
  preview->ShowPage(1);
  // Signals are blocked, so setting the box does not call its change handler and show the page
  // again.
  const QSignalBlocker quiet(page);
  // One page disables the box. Two or more give a range of 1 to n. A count of 0 gives a range of 1
  // to 1 with the box enabled.
  if (n == 1) {
    page->setRange(1, 1);
    page->setValue(1);
    page->setEnabled(false);
  } else {
    page->setEnabled(true);
    page->setRange(1, std::max(n, 1));
    page->setValue(1);
  }
  // Three pages give "/ 3", in the count label and in the footer total, which is enabled here.
  const QString text = QStringLiteral("/ ") + QString::number(n);
  count->setText(text);
  if (total) {
    total->Enabled = true;
    total->Caption = text;
  }
}

void TSchedaCatalogo::PanAnteprimaPageAvailable(int n) {
  // The first preview is paired with sePagina2, and the second preview with sePagina, as in
  // sePaginaChange and sePagina2Change.
  PageAvailable(PanAnteprima, sePagina2, lbCountPageReport, qrPageReportTot, n);
}

void TSchedaCatalogo::PanAnteprima2PageAvailable(int n) {
  PageAvailable(PanAnteprima2, sePagina, lbCountPageReportDraw, qrPageReportDrawTot, n);
}

// ---- preview controls

void TSchedaCatalogo::sbVisFitClick() {
  // The zoom box gets the percent that results; its change signal then applies that same percent
  // again.
  PanAnteprima->ZoomToPage();
  seVisZoom->setValue(PanAnteprima->ZoomPercent());
}

void TSchedaCatalogo::sbVisFit2Click() {
  PanAnteprima2->ZoomToPage();
  seVisZoom2->setValue(PanAnteprima2->ZoomPercent());
}

void TSchedaCatalogo::sbVisPagClick() {
  PanAnteprima->ZoomToWidth();
  seVisZoom->setValue(PanAnteprima->ZoomPercent());
}

void TSchedaCatalogo::sbVisPag2Click() {
  PanAnteprima2->ZoomToWidth();
  seVisZoom2->setValue(PanAnteprima2->ZoomPercent());
}

namespace {

// Why a print failed and where it went, in the window's language; a reason the report layer
// does not know (a failure of the report's own hooks) as it came.
std::string PrintFailureText(const report::TReportPreview &preview, const std::string &reason,
                             int languageNumber) {
  using TFailure = report::TReportPreview::TPrintFailure;
  using TPrinter = report::TReportPreview::TPrinterKind;
  // Texts missing from the language are shown with IdMarker, not left empty as in the report
  // titles.
  const auto text = [languageNumber](int id) {
    return WindowText(id, TMissingText::IdMarker, languageNumber);
  };
  // A failure kind the report layer knows replaces the reason; None and Other keep the reason as
  // it came.
  std::string why = reason;
  switch (preview.LastPrintFailure()) {
  case TFailure::NoReport:
    why = text(kNoReportText);
    break;
  case TFailure::NoPrinter:
    why = text(kNoPrinterText);
    break;
  case TFailure::NotStarted:
    why = text(kPrintNotStartedText);
    break;
  case TFailure::NotCompleted:
    why = text(kPrintNotCompletedText);
    break;
  case TFailure::None:
  case TFailure::Other:
    break;
  }
  // A named printer is quoted and a PDF file is named by its path; the default printer has only
  // the reason.
  switch (preview.PrinterKind()) {
  case TPrinter::Named:
    return FilledText(text(kNotPrintedOnPrinterText),
                      "\"" + preview.Printer().printerName().toStdString() + "\"", why);
  case TPrinter::PdfFile:
    return FilledText(text(kNotPrintedToFileText), preview.Printer().outputFileName().toStdString(), why);
  case TPrinter::Default:
    break;
  }
  return FilledText(text(kNotPrintedOnDefaultPrinterText), why);
}

// Prints the preview's report; a print that fails names the printer and the reason and offers
// the print dialog, from which the user can print elsewhere, as often as it fails.
void PrintPreviewReport(QWidget *window, report::TReportPreview *preview, int languageNumber) {
  // Each failure is logged. A No answer, or a print dialog that is cancelled, ends the loop; an
  // accepted dialog changes the preview's printer, and the print is tried again.
  for (;;) {
    std::string reason;
    if (preview->PrintReport(reason)) return;
    core::LogLine("Print: the report was not printed on " + preview->PrinterDescription() + ": " + reason);
    const std::string text = PrintFailureText(*preview, reason, languageNumber) + "\n" +
                             WindowText(kChooseAnotherPrinterText, TMissingText::IdMarker, languageNumber);
    if (platform::Prompt().MessageBox(text, "", platform::PromptButtons::YesNo,
                                      platform::PromptIcon::Warning) != platform::PromptResult::Yes)
      return;
    QPrintDialog dialog(&preview->Printer(), window);
    if (dialog.exec() != QDialog::Accepted) return;
  }
}

} // namespace

// Each print button prints the report in its own preview, with the cached language for any failure
// text.
void TSchedaCatalogo::sbAvviaClick() { PrintPreviewReport(this, PanAnteprima, LanguageNumberCache()); }
void TSchedaCatalogo::sbAvvia2Click() { PrintPreviewReport(this, PanAnteprima2, LanguageNumberCache()); }

// The printer setup: the print dialog, where the user chooses the printer (or a file) and its
// settings; the preview's print button then prints there. Nothing is printed from here.
void TSchedaCatalogo::sbImpPrintClick() {
  // The dialog edits the preview's printer in place; whether it is accepted or not is ignored.
  QPrintDialog dialog(&PanAnteprima->Printer(), this);
  dialog.exec();
}

void TSchedaCatalogo::sbImpPrint2Click() {
  QPrintDialog dialog(&PanAnteprima2->Printer(), this);
  dialog.exec();
}

void TSchedaCatalogo::seVisZoomChange() {
  // A percent the preview refuses gives 100% instead, while the box keeps showing the refused
  // value.
  if (!PanAnteprima->SetZoomPercent(seVisZoom->value())) PanAnteprima->SetZoomPercent(100);
}

void TSchedaCatalogo::seVisZoom2Change() {
  if (!PanAnteprima2->SetZoomPercent(seVisZoom2->value())) PanAnteprima2->SetZoomPercent(100);
}

// Each page box shows its page in the preview it is paired with in PageAvailable.
void TSchedaCatalogo::sePaginaChange() { PanAnteprima2->ShowPage(sePagina->value()); }
void TSchedaCatalogo::sePagina2Change() { PanAnteprima->ShowPage(sePagina2->value()); }

void TSchedaCatalogo::btPrintPDFClick() {
  // The PDF is saved only while that report's page is shown, and its name starts from the report
  // title and the subject.
  if (pc_zV_Conf->currentWidget() != cfReport) return;
  SaveReportAsPdf(this, *RepSistemaTARSO,
                  WindowText(kDataSheetText, TMissingText::Empty, LanguageNumberCache()) + " " +
                      ReportSubject());
}

void TSchedaCatalogo::btPrintPDF2Click() {
  if (pc_zV_Conf->currentWidget() != cfReportDraw) return;
  SaveReportAsPdf(this, *RepRisultatiTARSODraw,
                  WindowText(kDrawingSheetText, TMissingText::Empty, LanguageNumberCache()) + " " +
                      ReportSubject());
}

void TSchedaCatalogo::ConnectReportControls() {
  // A button that is not found is left unconnected.
  const auto button = [this](const char *name, void (TSchedaCatalogo::*handler)()) {
    if (auto *b = findChild<QToolButton *>(name)) connect(b, &QToolButton::clicked, this, handler);
  };
  button("sbVisFit", &TSchedaCatalogo::sbVisFitClick);
  button("sbVisFit2", &TSchedaCatalogo::sbVisFit2Click);
  button("sbVisPag", &TSchedaCatalogo::sbVisPagClick);
  button("sbVisPag2", &TSchedaCatalogo::sbVisPag2Click);
  button("sbAvvia", &TSchedaCatalogo::sbAvviaClick);
  button("sbAvvia2", &TSchedaCatalogo::sbAvvia2Click);
  button("sbImpPrint", &TSchedaCatalogo::sbImpPrintClick);
  button("sbImpPrint2", &TSchedaCatalogo::sbImpPrint2Click);
  button("btPrintPDF", &TSchedaCatalogo::btPrintPDFClick);
  button("btPrintPDF2", &TSchedaCatalogo::btPrintPDF2Click);
  connect(seVisZoom, &QSpinBox::valueChanged, this, [this](int) { seVisZoomChange(); });
  connect(seVisZoom2, &QSpinBox::valueChanged, this, [this](int) { seVisZoom2Change(); });
  connect(sePagina, &QSpinBox::valueChanged, this, [this](int) { sePaginaChange(); });
  connect(sePagina2, &QSpinBox::valueChanged, this, [this](int) { sePagina2Change(); });
  for (report::TReportPreview *preview : {PanAnteprima, PanAnteprima2})
    preview->OnError = [](const std::string &message) {
      core::LogLine("Errore: ReportinPreview.Prepare + " + message);
    };
  // A page the user scrolls to is named in the page box, without the box moving the view again.
  const auto follow = [](report::TReportPreview *preview, QSpinBox *box) {
    // The pairs match those of the page boxes, so a scrolled page updates the box that drives that
    // same preview.
    preview->OnPageScrolled = [box](int page) {
      const QSignalBlocker quiet(box);
      box->setValue(page);
    };
  };
  follow(PanAnteprima, sePagina2);
  follow(PanAnteprima2, sePagina);
}

} // namespace fendrel::ui
