// The main window's components, built in code: the page control with its four pages, the
// working area with the 3-D view, the group trees and the result lists, the hidden catalogue
// page with the attribute tree and the search box, the two report pages, the timers, dialogs
// and the status bar. The layout is ours; the components, their names and events are the
// window's own.
#include "config/AggregateTables.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "ui/AttributeControls.h"
#include "ui/AttributeTree.h"
#include "ui/ConfiguratorImages.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/ReportPreview.h"
#include "ui/widgets/FileDialogComponent.h"
#include "ui/widgets/K9Lb00.h"
#include "ui/widgets/MaskEditIR.h"
#include "ui/widgets/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <type_traits>

namespace fendrel::ui {

namespace {

template <class T> T *Make(QWidget *parent, const QString &name) {
  auto *w = new T(parent);
  w->setObjectName(name);
  // The captions take the catalogue's texts: shown as they stand.
  if constexpr (std::is_base_of_v<QLabel, T>) w->setTextFormat(Qt::PlainText);
  return w;
}

QGroupBox *MakePanel(QWidget *parent, const QString &name) { return Make<QGroupBox>(parent, name); }

// A container with nothing of its own to show: no caption, and hidden while it holds nothing.
QWidget *PlainPanel(QWidget *parent, const QString &name) {
  auto *panel = Make<QWidget>(parent, name);
  panel->hide();
  return panel;
}

// The symbol view's navigation panel: the nine view buttons, no light trackbars, 5 pixels from
// the edges; as wide as its three button columns.
void SetUpNavigationPanel(scene3d::TBvDrivePanel *panel) {
  using scene3d::TViewBtn;
  using scene3d::ViewBtnBit;
  scene3d::TViewButtonSet views = 0;
  for (int b = static_cast<int>(TViewBtn::dhig); b <= static_cast<int>(TViewBtn::d315); ++b)
    views |= ViewBtnBit(static_cast<TViewBtn>(b));
  panel->SetTopDistance(5);
  panel->SetLeftDistance(5);
  panel->SetVisBtnSize(14);
  panel->SetVisTckxSize(40);
  panel->SetVisTckySize(18);
  panel->SetVisTckSlider(10);
  panel->SetVisibleTracks(0);
  panel->SetVisibleButtons(views);
  panel->setFixedSize(2 * panel->LeftDistance() + 3 * panel->VisBtnSize(),
                      2 * panel->TopDistance() + 3 * panel->VisBtnSize());
}

QTreeWidget *MakeView(QWidget *parent, const char *name, bool list) {
  auto *view = Make<QTreeWidget>(parent, name);
  view->setHeaderHidden(!list);
  view->setRootIsDecorated(!list);
  return view;
}

// A scroll area in parent that holds box and scrolls it vertically when the column is too short
// for it. The side columns of the working area scroll this way, each on its own: were their
// heights (the group panels, the picture, lists and log) to stretch the whole working area
// instead, the 3-D view between them would grow taller than the window, and the luminaire,
// fitted into the view, would lie in the part of it that does not show.
// Narrower than this, the navigation panel leaves the 3-D view too little to show a luminaire.
// The three columns' least widths together fit the smallest window the program is used at
// (800 pixels wide): what is left over is shared out.
constexpr int kMinimumViewColumnWidth = 240;
// The least width of the group column: its pages with their labels and its scroll bar make it
// wider where they need it (TAttributeControls::FitControlColumn).
constexpr int kMinimumGroupColumnWidth = 285;
// The product's photo and dimensional drawing in the right column, side by side.
constexpr QSize kPreviewPictureSize(100, 75);

QScrollArea *ScrollingBox(QWidget *parent, const QString &name, QWidget *box) {
  auto *scroll = Make<QScrollArea>(parent, name);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Its controls take the focus, and the column follows them; a stop of its own would hold
  // a Tab without showing where.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(box);
  return scroll;
}

} // namespace

void TSchedaCatalogo::BuildForm() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  setFont(font);
  resize(1018, 647);

  pc_zV_Conf = Make<QTabWidget>(this, "pc_zV_Conf");
  setCentralWidget(pc_zV_Conf);
  BuildMenus();
  BuildStatusBar();
  BuildMainPage();
  BuildOldPage();
  BuildReportPages();
  BuildTimersAndDialogs();
  ConnectHandlers();
  ConnectReportControls();
  BindPageKeys();
  // Every caption gets its control here; the controls made later have no caption of this kind.
  for (QLabel *label : findChildren<QLabel *>())
    if (label->buddy()) captions_.emplace_back(label);
  ShowCaptionsWithTheirControls();
}

void TSchedaCatalogo::ShowCaptionsWithTheirControls() {
  for (QLabel *label : captions_)
    if (QWidget *control = label ? label->buddy() : nullptr)
      label->setVisible(control->isVisibleTo(label->parentWidget()));
}

void TSchedaCatalogo::BuildStatusBar() {
  StatusBar = new TStatusBar(this, 4);
  StatusBar->setObjectName("StatusBar");
  setStatusBar(StatusBar);
}

void TSchedaCatalogo::BuildMainPage() {
  pgMainConf = Make<QWidget>(nullptr, "pgMainConf");
  pc_zV_Conf->addTab(pgMainConf, QString());
  auto *pageLayout = new QVBoxLayout(pgMainConf);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  // The working area scrolls only when the window is smaller than the least height of its columns
  // (the side columns scroll on their own, see ScrollingBox).
  auto *scroll = Make<QScrollArea>(pgMainConf, "sbMainConf");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  paMainConf = Make<QWidget>(nullptr, "paMainConf");
  scroll->setWidget(paMainConf);
  lbLoading = Make<QLabel>(pgMainConf, "lbLoading");
  lbLoading->setText(QStringLiteral("Please   wait ..."));
  lbLoading->setAlignment(Qt::AlignCenter);
  pageLayout->addWidget(scroll, 1);
  pageLayout->addWidget(lbLoading, 1);

  auto *mainLayout = new QVBoxLayout(paMainConf);
  mainLayout->setContentsMargins(2, 2, 2, 2);
  // The title strip: the maker's logo (a link to the maker's site) and the product's title.
  auto *title = new QHBoxLayout;
  Image13 = Make<QLabel>(paMainConf, "Image13");
  const QPixmap logo(QStringLiteral(":/ui/report_maker.png"));
  Image13->setPixmap(logo.scaledToHeight(30, Qt::SmoothTransformation));
  Image13->setFixedSize(Image13->pixmap().size());
  Image13->setCursor(Qt::PointingHandCursor);
  lbTitolo = Make<QLabel>(paMainConf, "lbTitolo");
  lbTitolo->setText(QString::fromUtf8(kMainWindowTitle));
  QFont titleFont = lbTitolo->font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  lbTitolo->setFont(titleFont);
  title->addWidget(Image13);
  title->addSpacing(12);
  title->addWidget(lbTitolo, 1);
  mainLayout->addLayout(title);
  auto *splitter = Make<QSplitter>(paMainConf, "Splitter1");
  mainLayout->addWidget(splitter, 1);

  // Left: the group trees and their pages.
  Panel11 = Make<QWidget>(splitter, "Panel11");
  auto *left = new QVBoxLayout(Panel11);
  left->setContentsMargins(0, 0, 0, 0);
  // The group panels take the height of their controls (hundreds of pixels per group), so they
  // scroll on their own (see ScrollingBox).
  auto *groups = Make<QWidget>(nullptr, "Panel10");
  left->addWidget(ScrollingBox(Panel11, "sbPanel10", groups), 1);
  attributeControls_ = std::make_unique<TAttributeControls>(groups, ControlsWindow());
  // Buttons no command stands behind: made, named and captioned, never shown.
  auto *expand = Make<QToolButton>(Panel11, "spExpandAttr");
  expand->hide();
  for (const char *name : {"Panel12", "Panel6"})
    left->addWidget(PlainPanel(Panel11, name));

  // Centre: the 3-D view with its navigation panel, the light sources and photometries.
  Panel20 = Make<QWidget>(splitter, "Panel20");
  auto *centre = new QVBoxLayout(Panel20);
  centre->setContentsMargins(0, 0, 0, 0);
  auto *view = MakePanel(Panel20, "v");
  auto *viewLayout = new QHBoxLayout(view);
  BvdSimb = new graphics::TBvDrawPanel(view);
  BvdSimb->setObjectName("BvdSimb");
  GlTjSimb = new scene3d::TBvDrivePanel(view);
  GlTjSimb->setObjectName("GlTjSimb");
  SetUpNavigationPanel(GlTjSimb);
  viewLayout->addWidget(GlTjSimb, 0, Qt::AlignTop);
  viewLayout->addWidget(BvdSimb, 1);
  centre->addWidget(view, 1);
  auto *sources = new QHBoxLayout;
  auto *lbSorgenti = Make<QLabel>(Panel20, "lbSorgenti");
  cbSorgenti = Make<QComboBox>(Panel20, "cbSorgenti");
  // The combo only carries the list of light sources; its caption goes with it.
  cbSorgenti->hide();
  lbSorgenti->setBuddy(cbSorgenti);
  auto *label2 = Make<QLabel>(Panel20, "Label2");
  cbFotometriche = Make<QComboBox>(Panel20, "cbFotometriche");
  // Its items come with each generation, often after it first shows (a start with a file): it
  // follows them, never wider than the view column it sits under.
  cbFotometriche->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbFotometriche->setMaximumWidth(kMinimumViewColumnWidth);
  sbPunta = Make<QToolButton>(Panel20, "sbPunta");
  sbPunta->hide();
  for (QWidget *w : {static_cast<QWidget *>(lbSorgenti), static_cast<QWidget *>(cbSorgenti),
                     static_cast<QWidget *>(label2), static_cast<QWidget *>(cbFotometriche)})
    sources->addWidget(w);
  sources->addStretch(1);
  for (const char *name : {"SpeedButton1", "btPtInserimento", "btGanci"})
    Make<QToolButton>(Panel20, name)->hide();
  centre->addLayout(sources);
  for (const char *name : {"Panel13", "Panel8"})
    centre->addWidget(PlainPanel(Panel20, name));
  // The 3-D view is what the window is for: it keeps a working width and takes the room the
  // side columns leave (the right column scrolls when it gets less than it would like).
  Panel20->setMinimumWidth(kMinimumViewColumnWidth);
  splitter->setStretchFactor(1, 1);
  // The group column gives up no width: its pages are as wide as their widest control.
  splitter->setCollapsible(0, false);
  Panel11->setMinimumWidth(kMinimumGroupColumnWidth);

  // Right: the product's photo and drawing, the description with the result tabs, angles and
  // the export log.
  Panel3 = Make<QWidget>(splitter, "Panel3");
  auto *rightColumn = new QVBoxLayout(Panel3);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  auto *rightBox = Make<QWidget>(nullptr, "Panel3Box");
  rightColumn->addWidget(ScrollingBox(Panel3, "sbPanel3", rightBox));
  auto *right = new QVBoxLayout(rightBox);
  right->setContentsMargins(0, 0, 0, 0);
  auto *preview = Make<QLabel>(Panel3, "lbTitGraUp");
  right->addWidget(preview);
  // The product's photo and dimensional drawing, each loaded while its box is ticked.
  auto *pictures = new QHBoxLayout;
  const auto picturePanel = [&](const char *panel, const char *image, const char *check, const char *text,
                                QLabel *&imageOut, QCheckBox *&checkOut) {
    auto *box = MakePanel(Panel3, panel);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    imageOut = Make<QLabel>(box, image);
    imageOut->setFixedSize(kPreviewPictureSize);
    imageOut->setScaledContents(true);
    checkOut = Make<QCheckBox>(box, check);
    checkOut->setText(QString::fromUtf8(text));
    checkOut->setChecked(true);
    layout->addWidget(imageOut);
    layout->addWidget(checkOut);
    pictures->addWidget(box);
    return box;
  };
  preview->setBuddy(picturePanel("PannelloImmagine", "Fotografia", "CheckFotografia", "Photo", Fotografia,
                                 CheckFotografia));
  picturePanel("PannelloDisegno", "Immagine", "CheckDisegno", "Drawing", Immagine, CheckDisegno);
  pictures->addStretch(1);
  right->addLayout(pictures);
  auto *label6 = Make<QLabel>(Panel3, "Label6");
  auto *label5 = Make<QLabel>(Panel3, "Label5");
  right->addWidget(label6);
  right->addWidget(label5);
  auto *information = MakePanel(Panel3, "Panel7");
  auto *informationLayout = new QVBoxLayout(information);
  informationLayout->setContentsMargins(2, 2, 2, 2);
  right->addWidget(information, 1);
  ntMain2 = Make<QStackedWidget>(information, "ntMain2");
  informationLayout->addWidget(ntMain2);
  paDescrizione = Make<QWidget>(ntMain2, "paDescrizione");
  ntMain2->addWidget(paDescrizione);
  auto *description = new QVBoxLayout(paDescrizione);
  description->setContentsMargins(0, 0, 0, 0);
  tbMain = Make<QTabBar>(paDescrizione, "tbMain");
  TabSet1 = Make<QTabBar>(paDescrizione, "TabSet1");
  ltDescrizione = Make<QListWidget>(paDescrizione, "ltDescrizione");
  ltViewAngoli = MakeView(paDescrizione, "ltViewAngoli", true);
  ltViewAngoli->hide();
  label6->setBuddy(ltViewAngoli);
  description->addWidget(tbMain);
  description->addWidget(ltDescrizione, 1);
  description->addWidget(TabSet1);
  description->addWidget(ltViewAngoli);
  auto *second = Make<QWidget>(ntMain2, "ntMain2Page1");
  ntMain2->addWidget(second);
  for (const char *name : {"Panel15", "Panel2"})
    right->addWidget(PlainPanel(Panel3, name));
  // The notebook whose first page (the value list and the photometry painting) never shows.
  ntMain = Make<QStackedWidget>(Panel3, "ntMain");
  auto *valuesPage = Make<QWidget>(ntMain, "ntMainPage0");
  auto *valuesLayout = new QVBoxLayout(valuesPage);
  ltViewValori = MakeView(valuesPage, "ltViewValori", true);
  label2->setBuddy(ltViewValori);
  PaintFotometrica = Make<QWidget>(valuesPage, "PaintFotometrica");
  PaintFotometrica->setFixedSize(148, 148);
  valuesLayout->addWidget(ltViewValori);
  valuesLayout->addWidget(PaintFotometrica);
  ntMain->addWidget(valuesPage);
  ntMain->addWidget(Make<QWidget>(ntMain, "ntMainPage1"));
  ntMain->setCurrentIndex(1);
  // Its empty page is the one that shows: the column keeps no room for the hidden value list.
  ntMain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  right->addWidget(ntMain);
  // The export log shows while it has lines.
  paLog = Make<QWidget>(Panel3, "paLog");
  auto *logLayout = new QVBoxLayout(paLog);
  logLayout->setContentsMargins(0, 0, 0, 0);
  LogLst = Make<QListWidget>(paLog, "LogLst");
  logLayout->addWidget(LogLst);
  right->addWidget(paLog);
  paLog->hide();
  // The column scrolls up and down only: the splitter gives it no less than its widest row
  // (the two pictures) with the scroll bar beside it.
  auto *rightScroll = Panel3->findChild<QScrollArea *>("sbPanel3");
  rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Panel3->setMinimumWidth(
      rightBox->minimumSizeHint().width() + 2 * rightScroll->frameWidth() +
      rightScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rightScroll));

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btDisegna = Make<QPushButton>(paMainConf, "btDisegna");
  btOk = Make<QPushButton>(paMainConf, "btOk");
  btAnnulla = Make<QPushButton>(paMainConf, "btAnnulla");
  buttons->addWidget(btDisegna);
  buttons->addWidget(btOk);
  buttons->addWidget(btAnnulla);
  mainLayout->addLayout(buttons);
}

void TSchedaCatalogo::BuildOldPage() {
  pgOld = Make<QWidget>(nullptr, "pgOld");
  pc_zV_Conf->addTab(pgOld, QString());
  auto *layout = new QVBoxLayout(pgOld);
  CataPanel = MakePanel(pgOld, "CataPanel");
  layout->addWidget(CataPanel, 1);
  auto *cata = new QVBoxLayout(CataPanel);
  auto *search = new QHBoxLayout;
  lbCodice = Make<QLabel>(CataPanel, "lbCodice");
  edCercaCodice = new TMaskEditIR(CataPanel);
  edCercaCodice->setObjectName("edCercaCodice");
  edCercaCodice->ViewStyle = TQoFieldType::bv_tAlf;
  cbxTipoRicerca = Make<QComboBox>(CataPanel, "cbxTipoRicerca");
  spGiu = Make<QToolButton>(CataPanel, "spGiu");
  search->addWidget(lbCodice);
  search->addWidget(edCercaCodice, 1);
  search->addWidget(cbxTipoRicerca);
  search->addWidget(spGiu);
  cata->addLayout(search);
  auto *pictures = new QHBoxLayout;
  for (int i = 0; i < 10; ++i) {
    imAtt[i] = Make<QLabel>(CataPanel, "imAtt" + QString::number(i));
    pictures->addWidget(imAtt[i]);
  }
  for (int i = 0; i < 3; ++i) {
    imTVal[i] = Make<QLabel>(CataPanel, "imTVal" + QString::number(i));
    pictures->addWidget(imTVal[i]);
  }
  cata->addLayout(pictures);
  Splitter6 = Make<QSplitter>(CataPanel, "Splitter6");
  Splitter6->hide();
  ImTree = Make<QTableWidget>(Splitter6, "ImTree");
  ImTree->setColumnCount(1);
  ImTree->horizontalHeader()->hide();
  ImTree->verticalHeader()->hide();
  ImTree->hide();
  trViewAttrib = MakeView(Splitter6, "trViewAttrib", false);
  if (auto *caption = findChild<QLabel *>("Label5")) caption->setBuddy(trViewAttrib);
  cata->addWidget(Splitter6, 1);
}

void TSchedaCatalogo::BuildReportPages() {
  // Each report page: the tool bar (zoom, print, printer set-up, PDF, zoom and page spins, the
  // page total) over the report's preview.
  const auto buildPage = [this](const char *page, const char *info, const char *preview, const char *suffix,
                                QWidget *&pageOut, QWidget *&infoOut, report::TReportPreview *&previewOut,
                                QSpinBox *&zoom, const char *zoomName, QSpinBox *&pageSpin,
                                const char *pageName, QLabel *&count, const char *countName, int zoomStart) {
    pageOut = Make<QWidget>(nullptr, page);
    pc_zV_Conf->addTab(pageOut, QString());
    auto *layout = new QVBoxLayout(pageOut);
    infoOut = Make<QWidget>(pageOut, info);
    infoOut->hide();
    auto *infoLayout = new QVBoxLayout(infoOut);
    auto *tools = new QHBoxLayout;
    // Our own drawings where the user's icon theme has none; the hint names the command.
    static const struct {
      const char *name, *icon;
    } kTools[] = {{"sbVisFit", "zoom-fit-best"},      {"sbVisPag", "zoom-fit-width"},
                  {"sbAvvia", "document-print"},      {"sbImpPrint", "document-page-setup"},
                  {"btPrintPDF", "document-save-as"}, {"btExportSorbeCSV", "document-export"}};
    for (const auto &tool : kTools) {
      // The code-list button belongs to report 1's tool bar alone.
      if (QString(tool.name) == "btExportSorbeCSV" && *suffix) continue;
      auto *button = Make<QToolButton>(infoOut, QString(tool.name) + suffix);
      button->setIcon(resources::ThemeIcon(QString::fromUtf8(tool.icon)));
      // The desktop's print key prints the report of the page shown (a hidden button takes no key).
      if (QString(tool.name) == "sbAvvia") button->setShortcut(QKeySequence::Print);
      tools->addWidget(button);
    }
    zoom = Make<QSpinBox>(infoOut, zoomName);
    zoom->setRange(10, 300);
    zoom->setSingleStep(10);
    zoom->setValue(zoomStart);
    tools->addWidget(zoom);
    tools->addWidget(Make<QLabel>(infoOut, QString("lbPagina") + suffix));
    pageSpin = Make<QSpinBox>(infoOut, pageName);
    pageSpin->setRange(1, 1);
    pageSpin->setValue(1);
    tools->addWidget(pageSpin);
    count = Make<QLabel>(infoOut, countName);
    count->setText(QStringLiteral("/ 1"));
    tools->addWidget(count);
    tools->addStretch(1);
    infoLayout->addLayout(tools);
    previewOut = new report::TReportPreview(infoOut);
    previewOut->setObjectName(preview);
    infoLayout->addWidget(previewOut, 1);
    layout->addWidget(infoOut, 1);
  };
  buildPage("cfReport", "pnInfo", "PanAnteprima", "", cfReport, pnInfo, PanAnteprima, seVisZoom, "seVisZoom",
            sePagina2, "sePagina2", lbCountPageReport, "lbCountPageReport", 70);
  buildPage("cfReportDraw", "pnInfo2", "PanAnteprima2", "2", cfReportDraw, pnInfo2, PanAnteprima2, seVisZoom2,
            "seVisZoom2", sePagina, "sePagina", lbCountPageReportDraw, "lbCountPageReportDraw", 100);
  BuildReports();
}

void TSchedaCatalogo::BuildTimersAndDialogs() {
  tmDisegna = new QTimer(this);
  tmDisegna->setObjectName("tmDisegna");
  tmDisegna->setInterval(1500);
  tmCercacodice = new QTimer(this);
  tmCercacodice->setObjectName("tmCercacodice");
  tmCercacodice->setInterval(2500);
  // Neither runs before it is asked to; the search box lies on the hidden page.
  tmDisegna->stop();
  tmCercacodice->stop();
  // The redraw timer rebuilds once, 1500 ms after its last restart, with the exports off meanwhile.
  connect(tmDisegna, &QTimer::timeout, this, [this] {
    tmDisegna->stop();
    SetExportCommandsEnabled(false);
    RebuildComposition();
    UpdateProductPictures();
    composition_.AggregateChanged = 0;
  });
  connect(btDisegna, &QPushButton::clicked, this, [this] { RestartRedrawTimer(); });
  OpenDialogConf = new TFileDialogComponent(this, QStringLiteral("OpenDialogConf"), QFileDialog::AcceptOpen);
  SaveDialogConf = new TFileDialogComponent(this, QStringLiteral("SaveDialogConf"), QFileDialog::AcceptSave);
}

void TSchedaCatalogo::ConnectHandlers() {
  connect(btAnnulla, &QPushButton::clicked, this, &TSchedaCatalogo::btAnnullaClick);
  connect(btOk, &QPushButton::clicked, this, &TSchedaCatalogo::btOkClick);
  connect(cbFotometriche, &QComboBox::currentIndexChanged, this, [this](int) { PaintPhotometryPage(); });
  ConnectFileCommands();
  for (QTabBar *bar : {tbMain, TabSet1})
    connect(bar, &QTabBar::tabBarClicked, this, [this](int) { tbMainClick(); });
  connect(pc_zV_Conf, &QTabWidget::currentChanged, this, [this](int) { pc_zV_ConfChange(); });
  connect(trViewAttrib, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *, QTreeWidgetItem *previous) { trViewAttribChanging(previous); });
  connect(ltViewValori, &QTreeWidget::itemPressed, this,
          [this](QTreeWidgetItem *, int) { ltViewValoriMouseDown(); });
  connect(trViewAttrib, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
    const QPoint at = trViewAttrib->visualItemRect(item).center();
    ActivateAttributeTreeNode(trViewAttrib, at.x(), at.y(), nullptr, trViewAttrib, ltViewValori, ltViewAngoli,
                              this);
  });
  // A measure or text typed into the list. Setting an item's icon reports a change as well:
  // only a measure or text item is read, and not while its own change is applied.
  connect(ltViewValori, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
    // No program state, so no reset: true only while its own change is applied.
    static bool applying = false;
    TValueItemData *data = ValueItemData(item);
    if (applying || !data || column != 0 || ViewTag(ltViewValori) == kTagClearing) return;
    const config::TAggregateTables &tables = config::Aggregate();
    if (!tables.Allocated() || data->attribute < 1 || data->attribute >= tables.counts.attributeCount) return;
    const auto kind = config::Aggregate().Attribute(data->attribute).kind;
    if (kind != config::akMisura && kind != config::akTesto) return;
    applying = true;
    std::string applied;
    const std::string typed = item->text(0).toStdString();
    ApplyValueToAttribute(data->valueIndex, typed, item, applied, ltViewValori, trViewAttrib,
                          trViewAttrib->currentItem(), typed, data->attribute, ItemStateImage(item));
    if (applied != typed) {
      SetViewTag(ltViewValori, kTagClearing);
      item->setText(0, QString::fromStdString(applied));
      SetViewTag(ltViewValori, 0);
    }
    applying = false;
  });
}

} // namespace fendrel::ui
