// The configurator's main window, TSchedaCatalogo. The entry point creates it after the data
// modules; its creation starts the configurator (session, catalogue, 3-D view, attribute tree,
// the first product search) and from then on everything runs in its handlers and in the
// configurator message 1199 that they post to it. Closing it saves the layout and settings,
// empties the working folder and ends the session.
//
// The class is split along its seams: SchedaCatalogo.cpp (creation, start, show, command line,
// close), SchedaCatalogoForm.cpp (the components), SchedaCatalogoMenus.cpp (menus, captions,
// language and unit menus), SchedaCatalogoMessages.cpp (message 1199, page changes, handlers),
// SchedaCatalogoSearch.cpp (product search, value click, redraw timer) and
// SchedaCatalogoFiles.cpp (configuration file, code list, web links) and
// SchedaCatalogoDialux.cpp (the DIALux commands and the export button). Component names
// are object names, so tests and the layout keys find them. No exception leaves a handler.
#pragma once

#include "config/PartList.h"
#include "core/ProgramFrame.h"
#include "platform/Reason.h"
#include "ui/RoadStage.h"

#include <QDateTime>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;

namespace fendrel::graphics {
class TBvDrawPanel;
class TBvOglPanel;
} // namespace fendrel::graphics

namespace fendrel::scene3d {
class TBvDrivePanel;
}

namespace fendrel::ui::report {
class TReport;
class TReportBand;
class TReportImage;
class TReportLabel;
class TReportPreview;
} // namespace fendrel::ui::report
namespace fendrel::platform {
class TSoapClient;
}

namespace fendrel::ui {

class TAttributeControls;
struct TControlsWindow;
class TSchedaCatalogoExportWindow;
class TFileDialogComponent;
class TK9Lb00;
class TMaskEditIR;
class TStatusBar;

// The configurator message (1199, hexadecimal 4AF) posted by the window to itself; the code is
// the first parameter.
inline constexpr int kConfiguratorMessage = 1199;
inline constexpr int kCodeReport1 = 111;
inline constexpr int kCodeDrawingReport = 112;
inline constexpr int kCodeFollowSelection = 201;
inline constexpr int kCodeRebuild = 202;

class TConfiguratorMessageEvent : public QEvent {
public:
  explicit TConfiguratorMessageEvent(int code) : QEvent(Type()), code_(code) {}
  static QEvent::Type Type();
  int Code() const { return code_; }

private:
  int code_;
};

// Posts message 1199 with the code to the window; it runs when the event loop next turns.
void PostConfiguratorMessage(QObject *window, int code);

// The description lines that switch report 1's note blocks (texts 203893, 203895, 204285,
// 203915 in the window's language).
struct TReportNoteMarkers {
  std::string firstBlock;     // back to block A
  std::string secondBlock;    // block B
  std::string secondBlockToo; // block B as well
  std::string noBlock;        // lines go to neither block
};
TReportNoteMarkers ReportNoteMarkers(int languageNumber);

// The product title the window carries.
inline constexpr const char *kMainWindowTitle = core::kProductTitle;
// The start-up product search.
inline constexpr const char *kStartupSearchText = "Configuratore Fendrel";
// Why the start ends before the window is filled: its search found no product to configure (%1
// the product searched for), or the product's composition could not be built (%1 the
// aggregate, %2 why).
inline constexpr platform::TReasonKind kNoStartupProductReason{
    961221,
    "The catalogue tree (table O7_TREE) holds no product named \"%1\" whose aggregate has a value to choose"};
inline constexpr platform::TReasonKind kCompositionNotBuiltReason{
    961223, "The composition of the aggregate %1 could not be built: %2"};

class TSchedaCatalogo : public QMainWindow {
  Q_OBJECT
public:
  explicit TSchedaCatalogo(QWidget *parent = nullptr);
  ~TSchedaCatalogo() override;

  // What the last rebuild, the photometry page and the last export left of the luminaire shown.
  // The export reads it through the window's export adapter, the export commands' gate through
  // UpdateExportCommands.
  struct TComposition {
    // A value changed since the last rebuild: the angle list shows the angles' default values.
    std::uint8_t AggregateChanged = 0;
    std::string BodyCode, LineValue, BodyKindCode;
    std::array<std::uint8_t, 300> AngleInUse{}; // angles 1..300 at [0..299]
    std::int32_t SourceCount = 0;
    std::int32_t PhotometryCount = 0;
    std::uint8_t PhotometryShown = 0;
    std::string CurrentPhotometryCode;
    std::uint8_t SceneBoxValid = 0;
    std::array<double, 6> SceneBox{}; // xmin, ymin, zmin, xmax, ymax, zmax
    // The luminaire name the last export gave.
    std::string ExportName;
  };

  // What tests and benchmarks put in the window's way: each hook unset leaves the window as it
  // runs for the user.
  struct TTestHooks {
    explicit TTestHooks(TSchedaCatalogo &window) : window_(window) {}
    // OpenConfigurationFile hands the file name to it instead of reading it.
    std::function<void(const std::string &fileName)> openConfigurationFile;
    // The clock of the configuration file's time of writing.
    std::function<QDateTime()> configurationClock;
    // The IES files' issue date, and the writing of the photometric files (to fail as a full
    // disk does).
    std::function<QDate()> photometricFilesClock;
    std::function<ssize_t(int fd, const void *data, std::size_t size)> photometricFilesWrite;
    // Called first thing by every composition rebuild (tests count the rebuilds with it; one
    // that throws fails the rebuild).
    std::function<void()> rebuildComposition;
    // Where the value-change road is (RoadStage.h); the stage benchmarks set its hook.
    TRoadStages roadStages;

    // The window's state as its creation, a rebuild, a report preview or an export leaves it,
    // for tests that start from a given one.
    TComposition &Composition() { return window_.composition_; }
    // Whether the first show empties the search box (set by the creation).
    std::uint8_t &ClearSearchOnShow() { return window_.clearSearchOnShow_; }
    int &LanguageNumberCache() { return window_.languageNumberCache_; }
    // The report lines the loop bands print (made when there are none yet).
    std::vector<std::string> &PartListTexts();

  private:
    TSchedaCatalogo &window_;
  };
  TTestHooks &TestHooks() { return testHooks_; }

  // ---- start, show, command line (SchedaCatalogo.cpp)
  void StartConfigurator();
  void FormShow();
  void OpenCommandLineFile(const std::vector<std::string> &parameters);
  // Set while a configuration file opens from the command line.
  std::uint8_t CommandLineOpen() const { return commandLineOpen_; }
  // The program's parameters (without the program's name), taken when the window is made;
  // the first show opens the configuration file they name. Tests and benchmarks give their own.
  const std::vector<std::string> &CommandLineParameters() const { return commandLineParameters_; }
  void SetCommandLineParameters(std::vector<std::string> parameters) {
    commandLineParameters_ = std::move(parameters);
  }

  // ---- configuration file, code list and web links (SchedaCatalogoFiles.cpp)
  void muSaveClick();
  void muOpenClick();
  // Writes the configuration file; false (text 9425 shown) when it could not be saved.
  bool WriteConfigurationFile(const std::string &fileName);
  // Reads the file, restores its configuration string, generates and rebuilds.
  void OpenConfigurationFile(const std::string &fileName);
  // A file named outside the dialog (the command line, a second start's hand-over): a name that
  // does not exist or is no configuration file (.zvu, .zvl) is refused with File > Open's
  // message and its reason; any other is opened as File > Open opens it.
  void OpenNamedConfigurationFile(const std::string &fileName);
  // A configuration file a second start handed over: opened as a named file (above), once the
  // window takes commands again (shown, no box or dialog open).
  void OpenHandedOverFile(const std::string &fileName);
  // A document that is no XML shows "ERRORE CARICO XML: " with the reason (file name, line,
  // column, parser message), the document itself in the message's details, and logs the reason.
  // False only when a termination signal interrupted the reading (logged, nothing shown): the
  // open goes no further.
  bool ReadConfSave(const std::string &text, std::string &configuration, const std::string &fileName = {});
  bool ApplyConfigurationString(const std::string &configuration, std::string &lineValue);
  void muExportlistcodesforSorbecsvClick();
  void btExportSorbeCSVClick();
  void muContattiClick();
  void Image13Click();
  void imgGeneraliClick();

  // ---- DIALux commands and the export button (SchedaCatalogoDialux.cpp)
  // The lighting-design program's App Paths entry reads a non-empty value.
  bool IsDialuxInstalled() const;
  void muUsainDIALuxClick();
  void muSalvafileDIALuxClick();
  void btOkClick();
  // Fills luminaire-type record 0 from the aggregate and makes it current; always true.
  bool PrepareLuminaireType();
  // What btOk does before the export: the insertion point in the aggregate header, luminaire
  // type 0, the two working instances and the scene box.
  void PrepareExport();
  // "Save photometric files…": the EULUMDAT and IES file of every light source the export
  // would write, into a folder the user picks (SchedaCatalogoPhotometricFiles.cpp).
  void muSalvafileFotometriciClick();

  // ---- message 1199 and pages (SchedaCatalogoMessages.cpp)
  void HandleConfiguratorMessage(int code);
  void RebuildComposition();
  void pc_zV_ConfChange();
  void tbMainClick();
  bool tbMainChange(int newIndex);
  void btAnnullaClick();
  void trViewAttribDeletion(QTreeWidgetItem *node);
  void CataPanelResize();
  void StatusTimerElapsed(QTimer *timer);
  void edNoteTARSOPrint(std::string &text);
  // Report 1's note blocks from the technical description lines (the first two skipped).
  static void SortReportNotes(const std::vector<std::string> &lines, const TReportNoteMarkers &markers,
                              bool feet, std::vector<std::string> &a, std::vector<std::string> &b);

  // ---- the two reports and their previews (SchedaCatalogoReports.cpp)
  void BandaIntestazioneBeforePrint(report::TReportBand &band, bool &printBand);
  void BandaIntestazione2BeforePrint(report::TReportBand &band, bool &printBand);
  void BandaIntestazione3BeforePrint(report::TReportBand &band, bool &printBand);
  void LoopComponentiBeforePrint(report::TReportBand &band, bool &printBand);
  void LoopComponenti2BeforePrint(report::TReportBand &band, bool &printBand);
  void LoopComponenti3BeforePrint(report::TReportBand &band, bool &printBand);
  void LoopComponentiAfterPrint(report::TReportBand &band, bool printed);
  void LoopComponenti2AfterPrint(report::TReportBand &band, bool printed);
  void LoopComponenti3AfterPrint(report::TReportBand &band, bool printed);
  void RepSistemaTARSOPreview(report::TReport &report);
  void RepRisultatiTARSODrawPreview(report::TReport &report);
  void PanAnteprimaPageAvailable(int pageCount);
  void PanAnteprima2PageAvailable(int pageCount);
  void sbVisFitClick();
  void sbVisFit2Click();
  void sbVisPagClick();
  void sbVisPag2Click();
  void sbAvviaClick();
  void sbAvvia2Click();
  void sbImpPrintClick();
  void sbImpPrint2Click();
  void seVisZoomChange();
  void seVisZoom2Change();
  void sePaginaChange();
  void sePagina2Change();
  // ---- report export (SchedaCatalogoReports.cpp, ReportExport.cpp)
  void btPrintPDFClick();
  void btPrintPDF2Click();
  report::TReportPreview *ReportPreview() const { return PanAnteprima; }
  report::TReportPreview *DrawingReportPreview() const { return PanAnteprima2; }
  // The configuration report (report 1) and the drawing report.
  report::TReport *Report1() const { return RepSistemaTARSO; }
  report::TReport *DrawingReport() const { return RepRisultatiTARSODraw; }
  // The report being exported: set by SaveReportAsPdf, used by ExportReport; it keeps its last
  // value between exports.
  report::TReport *CurrentExportReport() const { return currentExportReport_; }
  void SetCurrentExportReport(report::TReport *report) { currentExportReport_ = report; }
  // The description of the current value of attribute 2, renewed by each report preview and
  // used in the reports' titles and the proposed PDF names.
  const std::string &ReportSubject() const { return reportSubject_; }
  // The reports' part list and its lines, rebuilt by every header band for the loop band that
  // follows it (none before the first report or code list).
  const config::TPartList *PartList() const { return partList_.get(); }
  const std::vector<std::string> *PartListTexts() const { return partListTexts_.get(); }

  // ---- composition rebuild (SchedaCatalogoRebuild.cpp)
  void RefreshSourceList();
  void UpdateProductPictures();
  void BuildResultTabs();
  // The insertion tests on the attribute tree's selection: a ground mounting (or a body code
  // beginning "45"), a raised mounting, a frame mounting.
  bool IsGroundInsertion() const;
  bool IsRaisedInsertion() const;
  bool IsFrameInsertion() const;

  // ---- photometry page and export commands (SchedaCatalogoPhotometry.cpp)
  // The angle and photometry lists, then (paintPage) the photometry page and the export commands.
  void RefreshAnglesAndPhotometries(bool paintPage = true);
  bool CanLoadPhotometry(const std::string &code, double multiplier, double rotation, double tilt);
  void PaintPhotometryPage();
  void UpdateExportCommands();
  // The one enabled state of btOk, muUsainDIALux, muSalvafileDIALux and muSalvafileFotometrici.
  void SetExportCommandsEnabled(bool enabled);

  // ---- search (SchedaCatalogoSearch.cpp)
  // True when a product was found and its value applied; failures gets why each aggregate the
  // search met could not be loaded.
  bool SearchCode(const std::string &text, std::vector<std::string> *failures = nullptr);
  void ltViewValoriMouseDown();
  void trViewAttribChanging(QTreeWidgetItem *previous);
  // The tree node selected before the current selection change.
  QTreeWidgetItem *PreviousAttributeNode() const { return previousAttributeNode_; }
  void RestartRedrawTimer();

  // ---- menus (SchedaCatalogoMenus.cpp)
  void setITclick();
  void setENclick();
  void setDEclick();
  void setFRclick();
  void setESclick();
  void muMetricoClick();
  void muImperialeClick();
  // The instruction-sheet download (InstructionSheets.h) through the configurator service's
  // client htt1, made at the first download.
  void muDownLoadFIClick();

  // ---- components and state read by other parts of the program and by tests
  const TComposition &Composition() const { return composition_; }
  // The branch selected in the attribute controls (0 none, -1 before the catalogue tree is loaded).
  std::int32_t SelectedBranch() const { return selectedBranch_; }
  // The language number the window's texts use (1-based): read at creation and refreshed by
  // the configuration writer.
  int LanguageNumberCache() const { return languageNumberCache_; }
  // The run-time attribute controls on the group panels (built after every generation).
  TAttributeControls *AttributeControls() const { return attributeControls_.get(); }
  QTreeWidget *AttributeTreeView() const { return trViewAttrib; }
  QTreeWidget *ValueListView() const { return ltViewValori; }
  QTreeWidget *AngleListView() const { return ltViewAngoli; }
  QListWidget *DescriptionListView() const { return ltDescrizione; }
  graphics::TBvDrawPanel *SymbolDrawPanel() const { return BvdSimb; }
  scene3d::TBvDrivePanel *SymbolDrivePanel() const { return GlTjSimb; }
  QAction *Action(const char *name) const;
  // Builds the attribute controls for the aggregate (each rebuild, and a command-line open).
  void IntControlCreate();
  // The window as the export sees it (scene box, body code, export log); registered with the
  // export while the window exists.
  TSchedaCatalogoExportWindow *ExportWindowAdapter() const { return exportWindow_.get(); }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *e) override;

private:
  // The export's view of the window reads and sets the composition's body code and line value.
  friend class TSchedaCatalogoExportWindow;

  TTestHooks testHooks_{*this};
  TComposition composition_;
  std::int32_t selectedBranch_ = 0;
  std::int32_t selectedElementGroup_ = 0;
  std::int32_t elementScrollIndex_ = 0;
  std::uint8_t clearSearchOnShow_ = 0;
  int languageNumberCache_ = 1;
  std::string reportSubject_;
  report::TReport *currentExportReport_ = nullptr;
  std::unique_ptr<config::TPartList> partList_;
  std::unique_ptr<std::vector<std::string>> partListTexts_;
  std::unique_ptr<TAttributeControls> attributeControls_;
  std::vector<std::string> commandLineParameters_;
  std::uint8_t commandLineOpen_ = 0;
  QTreeWidgetItem *previousAttributeNode_ = nullptr;
  // The configurator service's client, made at the first instruction-sheet download.
  std::unique_ptr<platform::TSoapClient> htt1;
  // What the photometry page's polar diagram was last painted from: a rebuild that asks for
  // the same diagram, from curves loaded since, keeps the picture.
  struct TDiagramSource {
    int width = 0, height = 0;
    std::string code;
    double multiplier = 0, rotation = 0, tilt = 0;
    bool exterior = false;
    std::array<std::int32_t, 3> colours{};
    std::uint64_t curves = 0;
    bool operator==(const TDiagramSource &) const = default;
  };
  std::optional<TDiagramSource> paintedDiagram_;
  // The files handed over by second starts, waiting for the window to take commands.
  std::vector<std::string> handedOverFiles_;
  QTimer *handOverTimer_ = nullptr;
  void OpenHandedOverFilesWhenIdle();
  // File > Open's message for a file it does not open, and its log line.
  void RefuseConfigurationFile(const std::string &fileName, const platform::TReason &why);
  // The box at the first show for a settings store the start refused to read (too large, no
  // regular file): it is left as it is, and this session's settings are not saved in it.
  void SayUnreadSettingsStore();
  // The box for each settings file a write of this session did not touch because it would have
  // grown past its bound or the system refused it: those before the first show at that show,
  // each later one at the window's turn after its first refused write; at the close, one more
  // per file for the settings no box has named yet.
  void WatchUnwrittenSettingsFiles();
  void SayUnwrittenSettingsFiles();
  bool watchingUnwrittenSettings_ = false;
  // The menu's export actions, found by name at their first use.
  std::array<QPointer<QAction>, 3> exportActions_;
  // The form's captions of a control (the labels with a buddy), found when the form is built.
  std::vector<QPointer<QLabel>> captions_;

  void FormCreate();
  void FormClose();
  // The creation steps, in order.
  void CreateModuleLists();
  void FixFeatureSwitches();
  void FillSearchKinds();
  void RemovePopupMenus();
  void ResetWindowState();
  void LoadTreeAreaPictures();
  void WireSymbolView();
  void LoadCatalogueTree();
  void CheckLanguageAndUnit();
  void SetWindowCaption();
  void TranslateCaptions();
  void ShowDimensionsNote();
  void DisableExportCommands();
  void ShowConfiguratorPage();
  void RunStartupSearch();
  // A failure on the way to the filled window, which would say "Please wait..." for good: the
  // reason (what could not be read or built, and why) with text 15201 in an error box, then
  // the program ends as a failed catalogue start ends.
  void EndFailedStart(const platform::TReason &reason);
  // The element-group list (config::ElementGroupList: one list for the window, the reports and
  // the side-length labels) built for the aggregate.
  void PrepareElementGroups();
  void HideWorkingArea();

  // The form (SchedaCatalogoForm.cpp, SchedaCatalogoMenus.cpp).
  void BuildForm();
  void BuildMenus();
  void BuildStatusBar();
  void BuildMainPage();
  void BuildOldPage();
  void BuildReportPages();
  void BuildTimersAndDialogs();
  void ConnectHandlers();
  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp step the page tabs from anywhere in the
  // pages, over the hidden page (SchedaCatalogoMessages.cpp).
  void BindPageKeys();
  void StepPage(int step);
  // The splitter's share of the stored layout, once the working area is laid out on a shown
  // window (once per window).
  void RestoreLayoutOnceLaidOut();
  // A caption label shows while its control (its buddy) does.
  void ShowCaptionsWithTheirControls();
  // The file commands' buttons and the two clickable pictures.
  void ConnectFileCommands();
  void ExportCodeListCommand();
  void OpenMakerPage(const std::string &path);
  // What the attribute controls read and ask of the window.
  TControlsWindow ControlsWindow();
  // The window and the controls whose layout the settings file keeps.
  std::vector<QWidget *> LayoutControls();
  // The language menu's handler for index language.
  void ChangeLanguage(int language);
  void ChangeUnit(int unit);
  // The fore-process of the symbol view's GL panel: the symbol selection (SchedaCatalogoSelection.cpp).
  void SymbolViewForeProcess(graphics::TBvOglPanel *panel);
  void RunReport1Steps();
  void RunDrawingReportSteps();
  // The rebuild's steps; RebuildComposition logs what they raise.
  void RebuildScene();
  void BuildReports();
  void BuildReport1();
  void BuildDrawingReport();
  void ConnectReportControls();
  void PageAvailable(report::TReportPreview *preview, QSpinBox *page, QLabel *count,
                     report::TReportLabel *total, int pageCount);

  // ---- components
  QTabWidget *pc_zV_Conf = nullptr;
  QWidget *pgMainConf = nullptr, *pgOld = nullptr, *cfReport = nullptr, *cfReportDraw = nullptr;
  QWidget *paMainConf = nullptr;
  QLabel *lbLoading = nullptr;
  QWidget *Panel11 = nullptr, *Panel20 = nullptr, *Panel3 = nullptr, *paDescrizione = nullptr;
  QTreeWidget *trViewAttrib = nullptr;
  QTableWidget *ImTree = nullptr;
  QSplitter *Splitter6 = nullptr;
  QGroupBox *CataPanel = nullptr;
  QTreeWidget *ltViewValori = nullptr;
  QTreeWidget *ltViewAngoli = nullptr;
  QListWidget *ltDescrizione = nullptr;
  QTabBar *tbMain = nullptr, *TabSet1 = nullptr;
  graphics::TBvDrawPanel *BvdSimb = nullptr;
  scene3d::TBvDrivePanel *GlTjSimb = nullptr;
  QComboBox *cbSorgenti = nullptr, *cbFotometriche = nullptr;
  QPushButton *btOk = nullptr, *btAnnulla = nullptr, *btDisegna = nullptr;
  QToolButton *sbPunta = nullptr;
  TMaskEditIR *edCercaCodice = nullptr;
  QComboBox *cbxTipoRicerca = nullptr;
  QLabel *lbCodice = nullptr;
  QToolButton *spGiu = nullptr;
  std::array<QLabel *, 10> imAtt{};
  std::array<QLabel *, 3> imTVal{};
  QTimer *tmDisegna = nullptr, *tmCercacodice = nullptr;
  // The form's file dialogs: components whose dialog is made when first asked for.
  TFileDialogComponent *OpenDialogConf = nullptr, *SaveDialogConf = nullptr;
  QWidget *paLog = nullptr;
  QListWidget *LogLst = nullptr;
  report::TReportPreview *PanAnteprima = nullptr, *PanAnteprima2 = nullptr;
  report::TReport *RepSistemaTARSO = nullptr, *RepRisultatiTARSODraw = nullptr;
  QWidget *pnInfo = nullptr, *pnInfo2 = nullptr;
  QSpinBox *seVisZoom = nullptr, *seVisZoom2 = nullptr, *sePagina = nullptr, *sePagina2 = nullptr;
  QLabel *lbCountPageReport = nullptr, *lbCountPageReportDraw = nullptr;
  report::TReportLabel *edNoteTARSO = nullptr, *edNoteTARSO2 = nullptr;
  report::TReportLabel *qrPageReportTot = nullptr, *qrPageReportDrawTot = nullptr;
  report::TReportImage *QRImage4 = nullptr, *QRImage13 = nullptr;
  QStackedWidget *ntMain = nullptr, *ntMain2 = nullptr;
  QWidget *PaintFotometrica = nullptr;
  QLabel *Fotografia = nullptr, *Immagine = nullptr;
  QCheckBox *CheckFotografia = nullptr, *CheckDisegno = nullptr;
  QLabel *Image13 = nullptr, *lbTitolo = nullptr;
  TStatusBar *StatusBar = nullptr;
  QMenuBar *muConfi = nullptr;

  bool closed_ = false;
  bool shownOnce_ = false;
  bool layoutRestored_ = false;
  // Set once a build of the attribute controls has shown the working area in place of
  // "Please wait...".
  bool workingAreaShown_ = false;
  // What the lists and tabs the rebuild fills were last fitted to: the angle list's rows (its
  // columns), the description's font (its items' extent) and whether the result tabs were last
  // laid out on screen.
  QStringList angleColumnsFittedTo_;
  QString descriptionFittedFont_;
  bool resultTabsLaidOutOnScreen_ = false;
  std::unique_ptr<TSchedaCatalogoExportWindow> exportWindow_;
};

// The branch's symbols highlighted in the 3-D view, every other one not; branch 0 removes every
// highlight. False without a panel or scene; true when any symbol changed.
bool HighlightGroupSymbols(graphics::TBvDrawPanel *drawPanel, scene3d::TBvDrivePanel *navPanel, int branch);

// Horizontal scroll extent of a list: its widest item plus 20 pixels (the answer).
int FitListBoxHorizontalExtent(QListWidget *list);

} // namespace fendrel::ui
