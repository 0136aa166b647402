// The main window's creation (its 22 steps, each a named function), the configurator start,
// the first show with the command-line file, and the ordered close.
#include "ui/SchedaCatalogo.h"
#include "core/Guarded.h"
#include "ui/AttributeControls.h"
#include "ui/SchedaCatalogoExport.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ElementGroups.h"
#include "config/session/CalculationSession.h"
#include "core/CommandLineFile.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "core/StartingFolder.h"
#include "core/TextHelpers.h"
#include "core/TextLookup.h"
#include "db/DatabaseStart.h"
#include "db/K9Table.h"
#include "export/ExportDriver.h"
#include "graphics/kernel/GrState.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/net/SoapClient.h"
#include "platform/qt/PlainText.h"
#include "scene3d/DrawCommandMode.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "ui/AttributeTree.h"
#include "ui/CatalogueStart.h"
#include "ui/ConfiguratorImages.h"
#include "ui/WaitCursor.h"
#include "ui/report/Report.h"
#include "ui/widgets/ControlLayout.h"
#include "ui/widgets/GrWidgetControl.h"
#include "ui/widgets/MaskEditIR.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kCodeText = 15110;                 // "Code": the first search kind and the search box's label
constexpr int kProductNameText = 80506;          // "Product name": the second search kind
constexpr int kCatalogueNotStartedText = 15201;  // the catalogue could not start: the program closes
constexpr int kInstallationUnreadableText = 703; // the installation's configuration could not be read
constexpr int kSearchHintText = 15102;           // "Search by code or product name"

bool ConnectionsReady() {
  auto &services = core::StartupServices();
  return services.connectionsReady && services.connectionsReady();
}
} // namespace

TSchedaCatalogo::TSchedaCatalogo(QWidget *parent) : QMainWindow(parent) {
  setObjectName("SchedaCatalogo");
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i)
    commandLineParameters_.push_back(arguments[i].toStdString());
  BuildForm();
  exportWindow_ = std::make_unique<TSchedaCatalogoExportWindow>(*this, paLog, LogLst);
  FormCreate();
}

std::vector<std::string> &TSchedaCatalogo::TTestHooks::PartListTexts() {
  if (!window_.partListTexts_) window_.partListTexts_ = std::make_unique<std::vector<std::string>>();
  return *window_.partListTexts_;
}

TSchedaCatalogo::~TSchedaCatalogo() {
  platform::SetUnwrittenSettingsSink(nullptr);
  // The export stops seeing the window before its components go.
  exportWindow_.reset();
}

// ---- creation

void TSchedaCatalogo::FormCreate() {
  CreateModuleLists();
  FixFeatureSwitches();
  FillSearchKinds();
  StartConfigurator();
  RemovePopupMenus();
  // The rest of the creation needs the program texts.
  const auto &texts = db::DMGlobalTables().tbTrad;
  if (!texts || !texts->Active()) return;
  ResetWindowState();
  core::LogLine("Init graphic 51!");
  LoadControlLayout(core::IniFileName(), this, LayoutControls());
  LoadTreeAreaPictures();
  WireSymbolView();
  InitConfiguratorImageLists(trViewAttrib, ltViewValori, ltViewAngoli);
  LoadCatalogueTree();
  languageNumberCache_ = config::LanguageNumber();
  CheckLanguageAndUnit();
  SetWindowCaption();
  TranslateCaptions();
  lbTitolo->setStyleSheet(QStringLiteral("color: rgb(229, 51, 40);"));
  setProperty("HelpContext", 6002);
  if (trViewAttrib->topLevelItemCount() > 0) trViewAttrib->setCurrentItem(trViewAttrib->topLevelItem(0));
  DisableExportCommands();
  ShowConfiguratorPage();
  RunStartupSearch();
  PrepareElementGroups();
  HideWorkingArea();
}

void TSchedaCatalogo::CreateModuleLists() {
  if (graphics::TGrState *state = graphics::GrCurrentState()) state->defaultFont.faceName = "Arial";
  core::ResetPowerModules();
  selectedBranch_ = -1;
  selectedElementGroup_ = -1;
  elementScrollIndex_ = -1;
  commandLineOpen_ = 0;
}

void TSchedaCatalogo::FixFeatureSwitches() {
  auto &s = core::ProgramSettings();
  s.CheckSpeciali = 1;
  s.CheckCatalogo = 0;
  s.CheckComposizioni = 1;
  s.CheckDayLight = 0;
  s.CheckDatabaseUtente = 0;
  s.CheckGraficaAutoCad = 1;
  s.CheckReportFotometriche = 0;
}

void TSchedaCatalogo::FillSearchKinds() {
  cbxTipoRicerca->clear();
  cbxTipoRicerca->addItem(QString::fromStdString(core::TradText(kCodeText)));
  cbxTipoRicerca->addItem(QString::fromStdString(core::TradText(kProductNameText)));
  cbxTipoRicerca->setCurrentIndex(0);
}

void TSchedaCatalogo::StartConfigurator() {
  if (!ConnectionsReady()) return;
  QApplication::setApplicationDisplayName(QString::fromUtf8(kMainWindowTitle));
  if (QApplication::applicationDisplayName().isEmpty())
    QApplication::setApplicationDisplayName(QString::fromUtf8(kMainWindowTitle));
  graphics::InitGraphicEnvironment(GrControlFor(paMainConf), true);
  // The session (configuration arrays, working instances, project header) lives from here to
  // the end of the process.
  config::StartSession();
  if (!StartCatalogue(paMainConf, true)) {
    core::ShowPromptMessage(core::TradText(kCatalogueNotStartedText));
    core::HaltProcess(1);
    return;
  }
  auto &services = core::StartupServices();
  platform::TReason reason;
  if (services.syncConfigurationRecord && !services.syncConfigurationRecord(reason))
    core::ShowPromptMessage(core::TradText(kInstallationUnreadableText) +
                            (reason.Empty() ? std::string() : "\n\n" + core::TradReason(reason)));
  core::RegisterCommandWindow(nullptr);
}

void TSchedaCatalogo::RemovePopupMenus() {
  // Without the user database neither view has a popup menu.
  if (core::ProgramSettings().CheckDatabaseUtente == 0) {
    trViewAttrib->setContextMenuPolicy(Qt::NoContextMenu);
    ltViewValori->setContextMenuPolicy(Qt::NoContextMenu);
  }
  ImTree->show();
  Splitter6->show();
}

void TSchedaCatalogo::ResetWindowState() {
  previousAttributeNode_ = nullptr;
  composition_.AggregateChanged = 1;
  clearSearchOnShow_ = 1;
  composition_.SceneBox.fill(0);
  composition_.SceneBoxValid = 0;
}

void TSchedaCatalogo::LoadTreeAreaPictures() {
  const auto setPicture = [](QLabel *label, int number) {
    QImage picture;
    if (resources::LoadResourceBitmap(&picture, number)) label->setPixmap(QPixmap::fromImage(picture));
  };
  for (int i = 0; i <= 6; ++i)
    setPicture(imAtt[i], 2037 + i);
  for (int i = 7; i <= 9; ++i)
    imAtt[i]->hide();
  for (int i = 0; i < 3; ++i)
    setPicture(imTVal[i], 2045 + i);
  QImage glyph;
  // The glyph strip holds two images: up and down.
  if (resources::LoadResourceBitmap(&glyph, 2209))
    spGiu->setIcon(QPixmap::fromImage(glyph.copy(0, 0, glyph.width() / 2, glyph.height())));
  spGiu->setToolTip(QStringLiteral("Next"));
  lbCodice->setText(QString::fromStdString(core::TradText(kCodeText)));
  edCercaCodice->setToolTip(platform::PlainToolTip(QString::fromStdString(core::TradText(kSearchHintText))));
}

void TSchedaCatalogo::WireSymbolView() {
  scene3d::WireSymbolView(BvdSimb, GlTjSimb, this,
                          [this](graphics::TBvOglPanel *panel) { SymbolViewForeProcess(panel); });
  // From here on the drawing command mode acts on this view's scene.
  scene3d::DrawCommandScene() = GlTjSimb->TJComp();
}

void TSchedaCatalogo::LoadCatalogueTree() {
  TWaitCursor hourglass;
  LoadAttributeTree(1, "PROVE", trViewAttrib);
  selectedBranch_ = 1;
  HighlightGroupSymbols(BvdSimb, GlTjSimb, 1);
  PostConfiguratorMessage(this, kCodeFollowSelection);
}

void TSchedaCatalogo::SetWindowCaption() {
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  if (windowTitle().isEmpty()) setWindowTitle(QString::fromUtf8(kMainWindowTitle));
}

void TSchedaCatalogo::DisableExportCommands() {
  SetExportCommandsEnabled(false);
  partList_.reset();
  partListTexts_.reset();
  config::ElementGroupList().reset();
}

void TSchedaCatalogo::ShowConfiguratorPage() {
  // Set by code: the page-change handler does not run.
  const QSignalBlocker quiet(pc_zV_Conf);
  pc_zV_Conf->setCurrentWidget(pgMainConf);
  const int old = pc_zV_Conf->indexOf(pgOld);
  pc_zV_Conf->setTabVisible(old, false);
  // Qt's tab bar steps with its arrow keys over disabled tabs but not over hidden
  // ones: the hidden page's tab is disabled as well (the page itself stays enabled for the code
  // that works its tree).
  pc_zV_Conf->tabBar()->setTabEnabled(old, false);
}

void TSchedaCatalogo::RunStartupSearch() {
  cbxTipoRicerca->setCurrentIndex(1);
  edCercaCodice->setText(QString::fromUtf8(kStartupSearchText));
  std::vector<std::string> failures;
  if (SearchCode(kStartupSearchText, &failures)) return;
  // Without its product the window has nothing to configure.
  std::string reason;
  for (const std::string &failure : failures)
    reason += (reason.empty() ? "" : "\n") + failure;
  EndFailedStart(reason.empty() ? platform::TReason(kNoStartupProductReason, {kStartupSearchText})
                                : platform::TReason(reason));
}

void TSchedaCatalogo::EndFailedStart(const platform::TReason &reason) {
  core::LogLine("The catalogue could not be started: " + reason.English());
  platform::Prompt().MessageBox(core::TradReason(reason) + "\n\n" + core::TradText(kCatalogueNotStartedText),
                                "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
  core::HaltProcess(1);
}

void TSchedaCatalogo::PrepareElementGroups() {
  auto &groups = config::ElementGroupList();
  if (!groups) groups = std::make_unique<config::TElementGroupList>();
  config::FreeRecordList(*groups);
  if (!config::Aggregate().Allocated()) return;
  core::Guarded("BuildElementGroupList", [&] { config::BuildElementGroupList(*groups); });
}

void TSchedaCatalogo::HideWorkingArea() {
  // The first build of the attribute controls shows it again.
  paMainConf->hide();
}

TControlsWindow TSchedaCatalogo::ControlsWindow() {
  TControlsWindow window;
  window.SelectedBranch = &selectedBranch_;
  window.SelectedElementGroup = &selectedElementGroup_;
  window.ElementScrollIndex = &elementScrollIndex_;
  window.MessageTarget = this;
  window.RedrawScene = [this] {
    if (scene3d::TOJO *scene = GlTjSimb ? GlTjSimb->TJComp() : nullptr) scene->SetRedrawNeeded(true);
    if (BvdSimb) BvdSimb->update();
  };
  window.HighlightBranch = [this](int branch) { HighlightGroupSymbols(BvdSimb, GlTjSimb, branch); };
  // The product line's picture goes into report 1 and the drawing report as well.
  window.LinePictureLoaded = [this](const QImage &picture) {
    if (picture.isNull()) return;
    if (QRImage4) QRImage4->Picture = picture;
    if (QRImage13) QRImage13->Picture = picture;
  };
  window.ShowWorkingArea = [this] {
    workingAreaShown_ = true;
    paMainConf->show();
    lbLoading->hide();
    ShowCaptionsWithTheirControls();
    RestoreLayoutOnceLaidOut();
  };
  return window;
}

void TSchedaCatalogo::IntControlCreate() {
  if (attributeControls_) attributeControls_->IntControlCreate(trViewAttrib);
}

std::vector<QWidget *> TSchedaCatalogo::LayoutControls() {
  return {this, Panel11, Panel20, Panel3, paDescrizione, ImTree};
}

void TSchedaCatalogo::RestoreLayoutOnceLaidOut() {
  if (layoutRestored_ || !paMainConf->isVisible()) return;
  layoutRestored_ = true;
  // The layouts above the splitter give it its extent first.
  for (int pass = 0; pass < 3; ++pass)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  LoadSplitterSizes(core::IniFileName(), this, LayoutControls());
}

// ---- show and command line

void TSchedaCatalogo::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Only the first show counts: a restore from minimised is no new show.
  if (event->spontaneous() || shownOnce_) return;
  shownOnce_ = true;
  RestoreLayoutOnceLaidOut();
  core::Guarded("FormShow", [&] { FormShow(); });
}

void TSchedaCatalogo::FormShow() {
  if (!ConnectionsReady()) return;
  if (clearSearchOnShow_) edCercaCodice->clear();
  clearSearchOnShow_ = 1;
  SayUnreadSettingsStore();
  WatchUnwrittenSettingsFiles();
  OpenCommandLineFile(commandLineParameters_);
}

void TSchedaCatalogo::OpenCommandLineFile(const std::vector<std::string> &parameters) {
  // The start has made the program folder current since the name was typed.
  const std::string name = core::FromStartingFolder(core::CommandLineFileName(parameters));
  if (name.empty()) return;
  struct TCommandLineFlag {
    explicit TCommandLineFlag(std::uint8_t &flag) : flag_(flag) { flag_ = 1; }
    ~TCommandLineFlag() { flag_ = 0; }
    TCommandLineFlag(const TCommandLineFlag &) = delete;
    TCommandLineFlag &operator=(const TCommandLineFlag &) = delete;
    std::uint8_t &flag_;
  } flag(commandLineOpen_);
  // A name that opens nothing is said, not passed over: the user meant a file.
  OpenNamedConfigurationFile(name);
}

// ---- close

void TSchedaCatalogo::closeEvent(QCloseEvent *event) {
  core::Guarded("FormClose", [&] { FormClose(); });
  // The close action is "hide": the window goes, and with it the program's loop.
  event->accept();
}

void TSchedaCatalogo::FormClose() {
  if (closed_) return;
  closed_ = true;
  auto &modules = core::PowerModules();
  modules.CheckedInitialModules.clear();
  modules.CheckedIntermediateModules.clear();
  modules.ExcludedInitialModules.clear();
  modules.ExcludedIntermediateModules.clear();
  config::FreePartList(partList_, true);
  config::FreeRecordList(config::ElementGroupList(), true);
  partListTexts_.reset();
  SaveControlLayout(core::IniFileName(), this, LayoutControls());
  core::SaveLanguageAndUnit();
  core::SaveConfigurationToRegistry();
  core::DeleteFiles(core::ProgramSettings().TempDir, "*.*");
  dlx::DeleteExportWorkFiles();
  config::CloseSession(false);
  core::LogLine("Configurator closed");
  // A settings file a box named earlier wakes no box when a write of it fails again: what the
  // close and those later writes did not keep is said at the window's next turn.
  if (watchingUnwrittenSettings_)
    QMetaObject::invokeMethod(this, &TSchedaCatalogo::SayUnwrittenSettingsFiles, Qt::QueuedConnection);
}

} // namespace fendrel::ui
