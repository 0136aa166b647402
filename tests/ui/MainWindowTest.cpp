// The main window without the catalogue: feature switches, messages 1199 and their codes, the
// report notes, the page changes and the highlight of the scene's symbols, the command-line
// rule, the first show and the close.
#include "config/AggregateRecords.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "support/EventWait.h"
#include "support/TempDir.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"
#include "ui/widgets/MaskEditIR.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// Counts the configurator messages delivered to the window.
class TMessageSpy : public QObject {
public:
  // The filter sees each event before the window handles it, so the spy records codes without
  // changing how the window reacts.
  explicit TMessageSpy(QObject *window) { window->installEventFilter(this); }
  std::vector<int> codes;
  // Only configurator message events are recorded. Returning false lets every event, these
  // included, go on to the window's own handler.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == ui::TConfiguratorMessageEvent::Type())
      codes.push_back(static_cast<ui::TConfiguratorMessageEvent *>(e)->Code());
    return false;
  }
  // Delivers what is posted and answers the codes seen since the last call.
  std::vector<int> Deliver(QObject *window) {
    // Clearing first makes the answer hold only the codes from this one delivery. sendPostedEvents
    // is limited to this window and this event type, so other queued events stay pending.
    codes.clear();
    QCoreApplication::sendPostedEvents(window, ui::TConfiguratorMessageEvent::Type());
    return codes;
  }
};

// Both lookups go by object name and answer null when no child has that name.
QTabWidget *Pages(ui::TSchedaCatalogo &w) { return w.findChild<QTabWidget *>("pc_zV_Conf"); }
QWidget *Child(ui::TSchedaCatalogo &w, const char *name) { return w.findChild<QWidget *>(name); }

// Shows a page as code does, without the page-change handler.
void SetPageQuietly(ui::TSchedaCatalogo &w, const char *page) {
  // The blocker mutes the tab widget's signals until the function returns. The page becomes
  // current, but the page-change handler does not run and posts none of its own codes.
  const QSignalBlocker quiet(Pages(w));
  Pages(w)->setCurrentWidget(Child(w, page));
}

} // namespace

// Constructing the window overwrites all seven switches. The test presets each one to the opposite
// of its expected value, so any switch the constructor left alone would fail. No branch is
// selected yet, and no initial module is excluded.
TEST(MainWindow, FeatureSwitchesAreFixedWhateverTheSettingsSay) {
  auto &s = core::ProgramSettings();
  s.CheckSpeciali = 0, s.CheckCatalogo = 1, s.CheckComposizioni = 0, s.CheckDayLight = 1;
  s.CheckDatabaseUtente = 1, s.CheckGraficaAutoCad = 0, s.CheckReportFotometriche = 1;
  ui::TSchedaCatalogo window;
  EXPECT_EQ(s.CheckSpeciali, 1);
  EXPECT_EQ(s.CheckCatalogo, 0);
  EXPECT_EQ(s.CheckComposizioni, 1);
  EXPECT_EQ(s.CheckDayLight, 0);
  EXPECT_EQ(s.CheckDatabaseUtente, 0);
  EXPECT_EQ(s.CheckGraficaAutoCad, 1);
  EXPECT_EQ(s.CheckReportFotometriche, 0);
  // A branch is selected only by a page change: 0 for cfReportDraw and 1 for pgMainConf, as the
  // page-change test shows.
  EXPECT_EQ(window.SelectedBranch(), -1);
  EXPECT_TRUE(core::PowerModules().ExcludedInitialModules.empty());
}

// Each name is looked up with findChild. A missing one fails and streams the name, so every absent
// component is reported, not just the first.
TEST(MainWindow, EveryComponentExistsByName) {
  ui::TSchedaCatalogo window;
  for (const char *name : {"pc_zV_Conf",
                           "pgMainConf",
                           "pgOld",
                           "cfReport",
                           "cfReportDraw",
                           "paMainConf",
                           "lbLoading",
                           "trViewAttrib",
                           "ImTree",
                           "Splitter6",
                           "CataPanel",
                           "ltViewValori",
                           "PaintFotometrica",
                           "ntMain",
                           "ntMain2",
                           "ltViewAngoli",
                           "ltDescrizione",
                           "tbMain",
                           "TabSet1",
                           "GlTjSimb",
                           "BvdSimb",
                           "TT1",
                           "TT5",
                           "PG1",
                           "PG5",
                           "lbBv1",
                           "lbBv5",
                           "cbSorgenti",
                           "cbFotometriche",
                           "btOk",
                           "btAnnulla",
                           "btDisegna",
                           "sbPunta",
                           "edCercaCodice",
                           "cbxTipoRicerca",
                           "lbCodice",
                           "spGiu",
                           "imAtt0",
                           "imAtt9",
                           "imTVal0",
                           "imTVal2",
                           "paLog",
                           "LogLst",
                           "PanAnteprima",
                           "PanAnteprima2",
                           "pnInfo",
                           "pnInfo2",
                           "seVisZoom",
                           "edNoteTARSO",
                           "edNoteTARSO2",
                           "qrPageReportTot",
                           "qrPageReportDrawTot",
                           "Image13",
                           "lbTitolo",
                           "StatusBar",
                           "Panel11",
                           "Panel20",
                           "Panel3",
                           "paDescrizione",
                           "sbVisFit2",
                           "btPrintPDF2",
                           "OpenDialogConf",
                           "SaveDialogConf"})
    EXPECT_NE(window.findChild<QObject *>(name), nullptr) << name;
  // The ASSERT stops the test before either timer pointer is used if one is missing.
  auto *tmDisegna = window.findChild<QTimer *>("tmDisegna");
  auto *tmCercacodice = window.findChild<QTimer *>("tmCercacodice");
  ASSERT_TRUE(tmDisegna && tmCercacodice);
  // Construction sets the intervals to 1500 ms and 2500 ms but starts neither timer.
  EXPECT_EQ(tmDisegna->interval(), 1500);
  EXPECT_EQ(tmCercacodice->interval(), 2500);
  EXPECT_FALSE(tmDisegna->isActive());
  EXPECT_FALSE(tmCercacodice->isActive());
  // sbPunta is created but starts hidden.
  EXPECT_TRUE(window.findChild<QWidget *>("sbPunta")->isHidden());
  // Menus in order, with the hidden and disabled items.
  std::vector<std::string> menus;
  // Every top-level menu-bar action is expected to carry a menu. Its object name gives the order
  // checked below.
  for (QAction *a : window.menuBar()->actions())
    menus.push_back(a->menu()->objectName().toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"mainFile", "mainDIALux", "mainLingua", "mainUnitaMisura",
                                             "mainSorbe", "mainDWFi", "mainAiuto"}));
  // Help and feedback are hidden. The web configurator item is both hidden and disabled.
  EXPECT_FALSE(window.Action("muHelp")->isVisible());
  EXPECT_FALSE(window.Action("muFeedback")->isVisible());
  EXPECT_FALSE(window.Action("muConfiguratoreTarsoWeb")->isVisible());
  EXPECT_FALSE(window.Action("muConfiguratoreTarsoWeb")->isEnabled());
}

// Every code in the list, 1199 included, is ignored: the rebuild hook is never called and both
// note panels stay hidden. Only kCodeRebuild triggers the rebuild.
TEST(MainWindow, MessageCodesOtherThanTheReportsAndTheRebuildDoNothing) {
  ui::TSchedaCatalogo window;
  int rebuilds = 0;
  // The hook replaces the real rebuild, so the test counts calls instead of building anything.
  window.TestHooks().rebuildComposition = [&] { ++rebuilds; };
  for (int code : {0, 110, 113, 201, 203, 1199})
    window.HandleConfiguratorMessage(code);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_TRUE(Child(window, "pnInfo")->isHidden());
  EXPECT_TRUE(Child(window, "pnInfo2")->isHidden());
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_EQ(rebuilds, 1);
  // Posted, the code arrives as an event.
  ui::PostConfiguratorMessage(&window, ui::kCodeRebuild);
  QCoreApplication::sendPostedEvents(&window, ui::TConfiguratorMessageEvent::Type());
  EXPECT_EQ(rebuilds, 2);
}

// tbMainClick posts the report code of the shown page only when that page is a report page: 111
// for cfReport, 112 for cfReportDraw, and nothing for the other two pages.
TEST(MainWindow, ResultTabsPostTheReportOfTheShownReportPageOnly) {
  ui::TSchedaCatalogo window;
  TMessageSpy spy(&window);
  // This first delivery flushes whatever construction posted, so the first case sees only its own
  // codes.
  spy.Deliver(&window);
  const struct {
    const char *page;
    std::vector<int> codes;
  } cases[] = {{"pgMainConf", {}}, {"pgOld", {}}, {"cfReport", {111}}, {"cfReportDraw", {112}}};
  window.TestHooks().rebuildComposition = [] {};
  // Unlike the report-wait test, nothing is hooked to process messages here. Posted codes
  // therefore stay queued until Deliver sends them.
  core::ProcessMessagesHook = nullptr;
  for (const auto &c : cases) {
    // The page is changed quietly so that codes posted by the page-change handler do not mix with
    // those from tbMainClick.
    SetPageQuietly(window, c.page);
    window.tbMainClick();
    EXPECT_EQ(spy.Deliver(&window), c.codes) << c.page;
    // tbMainChange(0) must allow the change on every one of the four pages.
    EXPECT_TRUE(window.tbMainChange(0));
  }
}

// The rebuild is posted before the report message is handled. It runs inside the report handler
// only because the handler pumps events while it waits, and the hook records the window's state at
// that moment.
TEST(MainWindow, ARebuildPostedDuringTheReportWaitRunsInsideIt) {
  ui::TSchedaCatalogo window;
  // Messages posted during construction are flushed first, so the posted rebuild is the only one
  // pending.
  QCoreApplication::sendPostedEvents(&window, ui::TConfiguratorMessageEvent::Type());
  int clock = 0;
  // Each read of the fake clock advances it by 40 ms, so any wait measured against it ends after a
  // finite number of reads. The process hook pumps the real event loop, which is how the queued
  // rebuild gets delivered.
  core::MillisecondsOfDayClock = [&] { return clock += 40; };
  core::ProcessMessagesHook = [] { QCoreApplication::processEvents(); };
  std::vector<bool> notesHiddenAtRebuild, totalEnabledAtRebuild;
  // The ASSERT ends the test before the label is used if the report has no label of that name.
  auto *total = window.Report1()->findChild<ui::report::TReportLabel *>("qrPageReportTot");
  ASSERT_NE(total, nullptr);
  window.TestHooks().rebuildComposition = [&] {
    notesHiddenAtRebuild.push_back(Child(window, "pnInfo")->isHidden());
    totalEnabledAtRebuild.push_back(total->Enabled);
  };
  // The rebuild runs exactly once, while pnInfo is still hidden. After the handler returns, pnInfo
  // is shown.
  ui::PostConfiguratorMessage(&window, ui::kCodeRebuild);
  window.HandleConfiguratorMessage(ui::kCodeReport1);
  EXPECT_EQ(notesHiddenAtRebuild, std::vector<bool>{true});
  EXPECT_FALSE(Child(window, "pnInfo")->isHidden());
  // The page total is off while the message waits, and back with the pages the preview counted.
  EXPECT_EQ(totalEnabledAtRebuild, std::vector<bool>{false});
  EXPECT_TRUE(total->Enabled);
  // The caption reads "/ N", where N is the preview's page count; three pages, for example, give
  // "/ 3".
  EXPECT_EQ(total->Caption, QStringLiteral("/ %1").arg(window.ReportPreview()->pageCount()));
  // No override cursor is left behind after either report handler.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  window.HandleConfiguratorMessage(ui::kCodeDrawingReport);
  EXPECT_FALSE(Child(window, "pnInfo2")->isHidden());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindow, ReportNotesAreSortedIntoTwoBlocks) {
  // After the title and code lines, lines go to block a until a marker switches them. The general
  // marker sends lines to a, the installation and mounting markers send them to b, and the end
  // marker stops the sorting, so "Lost" is dropped.
  const ui::TReportNoteMarkers m{"General notes", "Installation notes", "Mounting notes", "End of notes"};
  using Lines = std::vector<std::string>;
  const struct {
    const char *what;
    Lines lines;
    bool feet;
    Lines a, b;
  } cases[] = {
      {"two lines or fewer", {"Title", "Code"}, false, {}, {}},
      {"one line", {"Title"}, false, {}, {}},
      {"dots go, the markers switch blocks",
       {"Title", "Code", "Body....: FN24", "Installation notes:", "Screws", "General notes", "Colour",
        "Mounting notes", "Clip", "End of notes", "Lost"},
       false,
       {"Body.: FN24", "General notes", "Colour"},
       {"Installation notes:", "Screws", "Mounting notes", "Clip"}},
      {"Ramo1 ends the sorting",
       {"T", "C", "Length (mm)", "Ramo1 side", "After"},
       false,
       {"Length (mm)"},
       {}},
      {"feet", {"T", "C", "Length (mm) 3.5", "Width (mm)"}, true, {"Length (ft) 3.5", "Width (ft)"}, {}},
  };
  for (const auto &c : cases) {
    // Both outputs are seeded with "stale". An empty expected block therefore shows that
    // SortReportNotes clears its outputs before it fills them.
    Lines a{"stale"}, b{"stale"};
    ui::TSchedaCatalogo::SortReportNotes(c.lines, m, c.feet, a, b);
    EXPECT_EQ(a, c.a) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
  }
}

namespace {

// A scene with symbols placed directly: element records with the given branches, all
// highlighted.
struct TSceneSymbols {
  // The symbols keep pointers into this vector. It must therefore outlive the scene's use of them
  // and must not be resized after Place.
  std::vector<config::ElementRecord> elements;
  void Place(scene3d::TOJO &scene, const std::vector<int> &branches) {
    elements.resize(branches.size());
    for (std::size_t i = 0; i < branches.size(); ++i) {
      // HighlightGroupSymbols compares holder2 with the branch. With holders {1,2,1,0}, branch 1
      // leaves highlights {1,0,1,0}.
      elements[i].holder2 = branches[i];
      // A failed ASSERT here returns from Place only, not from the calling test.
      ASSERT_TRUE(scene.EnsureSymbolRecord(static_cast<int>(i)));
      scene3d::tj_symbol *s = scene.GetSymbolList().Get(static_cast<int>(i));
      // Symbol ids start at 1, while list indices start at 0.
      s->id = static_cast<int>(i) + 1;
      s->elementRecord = &elements[i];
      s->highlight = 1;
    }
  }
  // Highlight flags are read in list order, one per symbol.
  static std::vector<int> Highlights(scene3d::TOJO &scene) {
    std::vector<int> h;
    for (int i = 0; i < scene.GetSymbolCount(); ++i)
      h.push_back(scene.GetSymbolList().Get(i)->highlight);
    return h;
  }
};

} // namespace

// A null panel on either side answers false and changes nothing. The first call with branch 1
// turns symbols 1 and 3 from 1 to 0, so it answers true. Repeating the call changes nothing and
// answers false.
TEST(MainWindow, HighlightGroupSymbolsMarksTheBranchAndSaysWhetherAnythingChanged) {
  ui::TSchedaCatalogo window;
  // The scene is reached through the drive panel, and the highlight call is given this same panel.
  scene3d::TOJO &scene = *window.SymbolDrivePanel()->TJComp();
  TSceneSymbols symbols;
  symbols.Place(scene, {1, 2, 1, 0});
  EXPECT_FALSE(ui::HighlightGroupSymbols(nullptr, window.SymbolDrivePanel(), 1));
  EXPECT_FALSE(ui::HighlightGroupSymbols(window.SymbolDrawPanel(), nullptr, 1));
  EXPECT_TRUE(ui::HighlightGroupSymbols(window.SymbolDrawPanel(), window.SymbolDrivePanel(), 1));
  EXPECT_EQ(TSceneSymbols::Highlights(scene), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_FALSE(ui::HighlightGroupSymbols(window.SymbolDrawPanel(), window.SymbolDrivePanel(), 1));
  // A symbol without element record is left alone.
  scene.GetSymbolList().Get(3)->elementRecord = nullptr;
  scene.GetSymbolList().Get(3)->highlight = 1;
  // Branch 0 turns symbols 0 and 2 from 1 to 0, so the call answers true. Symbol 3 has no element
  // record and keeps its 1.
  EXPECT_TRUE(ui::HighlightGroupSymbols(window.SymbolDrawPanel(), window.SymbolDrivePanel(), 0));
  EXPECT_EQ(TSceneSymbols::Highlights(scene), (std::vector<int>{0, 0, 0, 1}));
}

// Here the page-change handler does run. Each page sets the branch, refreshes the highlights,
// switches its stack and posts its code: 112 for cfReportDraw, 201 for pgMainConf, 111 for
// cfReport, and nothing for pgOld.
TEST(MainWindow, PageChangesPostTheirCodesHighlightAndFit) {
  ui::TSchedaCatalogo window;
  TMessageSpy spy(&window);
  spy.Deliver(&window);
  window.TestHooks().rebuildComposition = [] {};
  scene3d::TOJO &scene = *window.SymbolDrivePanel()->TJComp();
  TSceneSymbols symbols;
  symbols.Place(scene, {1, 2, 0});

  // With branch 0, all three highlights become 0, including the symbol whose holder2 is 0.
  Pages(window)->setCurrentWidget(Child(window, "cfReportDraw"));
  EXPECT_EQ(window.SelectedBranch(), 0);
  EXPECT_EQ(TSceneSymbols::Highlights(scene), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(window.findChild<QStackedWidget *>("ntMain2")->currentIndex(), 0);
  EXPECT_EQ(spy.Deliver(&window), std::vector<int>{112});

  // The flag is cleared so the test can see the switch to pgMainConf set it again.
  scene.Display.fitRefinementPending = false;
  Pages(window)->setCurrentWidget(Child(window, "pgMainConf"));
  EXPECT_EQ(window.SelectedBranch(), 1);
  EXPECT_TRUE(scene.Display.fitRefinementPending);
  EXPECT_EQ(spy.Deliver(&window), std::vector<int>{201});

  Pages(window)->setCurrentWidget(Child(window, "cfReport"));
  EXPECT_EQ(window.findChild<QStackedWidget *>("ntMain")->currentIndex(), 1);
  EXPECT_EQ(spy.Deliver(&window), std::vector<int>{111});
  Pages(window)->setCurrentWidget(Child(window, "pgOld"));
  EXPECT_TRUE(spy.Deliver(&window).empty());
}

// The message File > Open shows for a file it does not open.
std::string NotOpened(const std::string &file, const std::string &why) {
  // Both tests build their expected refusal text with this function, so the wording is fixed in
  // one place.
  return "The configuration file " + file + " was not opened: " + why;
}

// The parameters are joined with a blank and stripped of surrounding quotes and blanks. The
// extension check ignores case. "NONE" opens nothing even though a file of that name exists. Only
// a missing file or a wrong extension produces a message, and each produces exactly one.
TEST(MainWindow, CommandLineOpensOnlyAnExistingConfigurationFileAndSaysWhyNot) {
  test::TempDir home;
  fs::create_directories(home / "my dir");
  for (const char *name : {"my dir/conf one.zvu", "UP.ZVU", "other.zvl", "NONE", "notes.txt"})
    std::ofstream(home / name) << "x";
  const std::string dir = (home / "my dir").string();
  const std::string up = (home / "UP.ZVU").string();
  const std::string missing = (home / "missing.zvu").string(), notes = (home / "notes.txt").string();
  // While scoped is alive, prompt.shown collects the messages the window shows.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  ui::TSchedaCatalogo window;
  std::vector<std::string> opened;
  std::vector<int> flagDuringOpen;
  // The hook stands in for the real open. It records the name and the CommandLineOpen flag as they
  // are at that moment.
  window.TestHooks().openConfigurationFile = [&](const std::string &name) {
    opened.push_back(name);
    flagDuringOpen.push_back(window.CommandLineOpen());
  };
  const std::string wanted = dir + "/conf one.zvu";
  const struct {
    const char *what;
    std::vector<std::string> parameters;
    std::string opened;  // empty: nothing
    std::string message; // empty: none
  } cases[] = {
      {"quoted path with a blank", {"\"" + wanted + "\""}, wanted, ""},
      {"split into two", {dir + "/conf", "one.zvu"}, wanted, ""},
      {"blanks around", {"  " + wanted + "  "}, wanted, ""},
      {"NONE", {"NONE"}, "", ""},
      {"quoted NONE", {"\"NONE\""}, "", ""},
      {"upper-case extension", {up}, up, ""},
      {"the older extension", {(home / "other.zvl").string()}, (home / "other.zvl").string(), ""},
      {"missing file", {missing}, "", NotOpened(missing, "it does not exist")},
      {"another extension", {notes}, "", NotOpened(notes, "it is not a configuration file (.zvu or .zvl)")},
      {"no parameter", {}, "", ""},
      {"a lone quote", {"\""}, "", ""},
  };
  for (const auto &c : cases) {
    opened.clear();
    prompt.shown.clear();
    // The flag must read 0 after every call, whether or not a file was opened.
    window.OpenCommandLineFile(c.parameters);
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened})
        << c.what;
    EXPECT_EQ(window.CommandLineOpen(), 0) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(prompt.shown.empty()) << c.what;
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u) << c.what;
      EXPECT_EQ(prompt.shown[0].text, c.message) << c.what;
    }
  }
  // Every open that happened saw the flag at 1, so the flag is raised only around the open itself.
  EXPECT_EQ(flagDuringOpen, std::vector<int>(flagDuringOpen.size(), 1));
}

TEST(MainWindow, TheFirstShowAloneEmptiesTheSearchAndOpensTheFile) {
  test::TempDir home;
  const std::string file = (home / "start.zvu").string();
  std::ofstream(file) << "x";
  ui::TSchedaCatalogo window;
  // The startup services report their connections as ready.
  core::StartupServices().connectionsReady = [] { return true; };
  int opened = 0;
  window.TestHooks().openConfigurationFile = [&](const std::string &) { ++opened; };
  window.SetCommandLineParameters({file});
  auto *search = window.findChild<ui::TMaskEditIR *>("edCercaCodice");
  search->setText("text");
  // Without texts the creation stopped before it set the flag: as the full creation does.
  EXPECT_EQ(window.TestHooks().ClearSearchOnShow(), 0);
  window.TestHooks().ClearSearchOnShow() = 1;
  // The first show opens the command-line file once and empties the search box.
  window.show();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(search->text().isEmpty());
  // The flag still reads 1 after the show, so it is not what limits the emptying to the first
  // show.
  EXPECT_EQ(window.TestHooks().ClearSearchOnShow(), 1);
  search->setText("text");
  // Later minimise, restore, hide and show cycles neither reopen the file nor clear the new search
  // text.
  window.showMinimized();
  window.showNormal();
  window.hide();
  window.show();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(search->text(), "text");
}

// Turns the event loop for a while; what a test then checks must hold whatever the while.
void TurnLoop(int milliseconds) {
  // The single-shot quits the local loop after the given time. exec blocks until then and handles
  // timers and events meanwhile.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(MainWindow, AHandedOverFileOpensAsFileOpenDoesOnceTheWindowTakesCommands) {
  test::TempDir home;
  // The helper writes a one-character file and answers its full path.
  const auto file = [&](const char *name) {
    std::ofstream(home / name) << "x";
    return (home / name).string();
  };
  const std::string zvu = file("a.zvu"), zvl = file("b.ZVL"), text = file("c.txt"), later = file("d.zvu");
  const std::string missing = (home / "missing.zvu").string();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  ui::TSchedaCatalogo window;
  std::vector<std::string> opened;
  std::vector<int> flagDuringOpen;
  window.TestHooks().openConfigurationFile = [&](const std::string &name) {
    opened.push_back(name);
    flagDuringOpen.push_back(window.CommandLineOpen());
  };
  // All four files are handed over before the window has ever been shown.
  for (const std::string &name : {zvu, zvl, text, missing})
    window.OpenHandedOverFile(name);
  auto *timer = window.findChild<QTimer *>("tmHandOver");
  ASSERT_NE(timer, nullptr);
  // Before the first show the files wait.
  TurnLoop(200);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(timer->isActive());

  // Polls until tmHandOver stops, which is when the queue has been worked off.
  const auto waitForTheTimer = [&] { test::WaitUntil([&] { return !timer->isActive(); }); };
  // Shown without painting: the offscreen platform has no GL for the 3-D panels.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  waitForTheTimer();
  // Only the .zvu file and the upper-case .ZVL file open, in the order they were handed over, and
  // both open with the flag at 0.
  EXPECT_EQ(opened, (std::vector<std::string>{zvu, zvl}));
  // As from the menu, not as from the command line.
  EXPECT_EQ(flagDuringOpen, (std::vector<int>{0, 0}));
  // The others are refused with File > Open's message and the reason.
  std::vector<std::string> messages;
  for (const auto &shown : prompt.shown)
    messages.push_back(shown.text);
  EXPECT_EQ(messages,
            (std::vector<std::string>{NotOpened(text, "it is not a configuration file (.zvu or .zvl)"),
                                      NotOpened(missing, "it does not exist")}));

  // While a box waits for the user, the file waits for the box.
  opened.clear();
  // The flag starts true, so the check fails if the inner step never runs. Inside the modal box, a
  // file handed over and given 200 ms must still not open. It opens only after the box closes.
  bool openedInsideTheBox = true;
  // A zero timer starts the box from the event loop rather than from the test body itself.
  QTimer::singleShot(0, &window, [&] {
    QDialog box(&window);
    box.setModal(true);
    QTimer::singleShot(0, &box, [&] {
      window.OpenHandedOverFile(later);
      TurnLoop(200);
      openedInsideTheBox = !opened.empty();
      box.reject();
    });
    box.exec();
  });
  // A zero-length turn of the loop lets the queued box run.
  TurnLoop(0);
  waitForTheTimer();
  EXPECT_FALSE(openedInsideTheBox);
  EXPECT_EQ(opened, std::vector<std::string>{later});
}

// The registry is redirected through environment variables to ini files in the temporary home. The
// ini path is derived from the program folder and name. The temporary folder is given as a
// relative, backslash-separated path under that folder.
TEST(MainWindow, ClosingSavesTheLayoutOfTheWindowAndItsFiveControlsAndEmptiesOnlyTheTemporaryFolder) {
  test::TempDir home;
  test::ScopedEnv user("FENDREL_REGISTRY_USER", (home / "reg-user.ini").string());
  test::ScopedEnv machine("FENDREL_REGISTRY_MACHINE", (home / "reg-machine.ini").string());
  platform::SetDataHome(home.Path());
  core::ProgramFolder() = home.Path().string() + "/";
  core::ProgramName() = "Conf";
  core::InitIniPath();
  fs::create_directories(home / "Temp" / "sub");
  fs::create_directories(home / "Keep");
  for (const char *name : {"Temp/a.tmp", "Temp/b.cd", "Temp/sub/c.tmp", "Keep/d.tmp"})
    std::ofstream(home / name) << "x";
  core::ProgramSettings().TempDir = ".\\Temp\\";
  {
    ui::TSchedaCatalogo window;
    window.show();
    window.close();
  }
  platform::TIniFile ini(core::IniFileName());
  // Each width is read under the "User" section with a key such as "SchedaCatalogo_Panel3_W". The
  // default of -1 means the key was never written.
  for (const char *control : {"SchedaCatalogo", "Panel11", "Panel20", "Panel3", "paDescrizione", "ImTree"})
    EXPECT_GE(ini.ReadInteger("User", std::string("SchedaCatalogo_") + control + "_W", -1), 0) << control;
  // Files directly in Temp are deleted whatever their extension. Files in its subfolder, and files
  // in any other folder, are kept.
  EXPECT_FALSE(fs::exists(home / "Temp" / "a.tmp"));
  EXPECT_FALSE(fs::exists(home / "Temp" / "b.cd"));
  EXPECT_TRUE(fs::exists(home / "Temp" / "sub" / "c.tmp"));
  EXPECT_TRUE(fs::exists(home / "Keep" / "d.tmp"));
  EXPECT_TRUE(core::PowerModules().CheckedInitialModules.empty());
}

TEST(MainWindow, ListExtentIsTheWidestItemPlusTwenty) {
  QListWidget list;
  // An empty list answers 20, that is 0 plus the margin, and a null list answers 0.
  EXPECT_EQ(ui::FitListBoxHorizontalExtent(&list), 20);
  list.addItems({"short", "a much longer description line", "mid length"});
  const int widest = list.fontMetrics().horizontalAdvance("a much longer description line");
  EXPECT_EQ(ui::FitListBoxHorizontalExtent(&list), widest + 20);
  // Besides answering the extent, the fit sets each item's size hint to that width; items 0 and 2
  // are checked.
  EXPECT_EQ(list.item(0)->sizeHint().width(), widest + 20);
  EXPECT_EQ(ui::FitListBoxHorizontalExtent(nullptr), 0);

  // Each fit measures the list as it is then: its lines, its font.
  const struct {
    const char *what;
    std::function<void()> change;
  } changes[] = {
      {"a line changed", [&] { list.item(0)->setText("the longest description line of them all, by far"); }},
      {"a bigger font",
       [&] {
         QFont bigger = list.font();
         // The point size is doubled, so the measured widths grow and the fit must follow.
         bigger.setPointSizeF(bigger.pointSizeF() * 2);
         list.setFont(bigger);
       }},
  };
  // After each change the expected width is recomputed from the current texts and font. The fit
  // therefore cannot reuse an earlier measurement.
  for (const auto &c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    int wanted = 0;
    for (int i = 0; i < list.count(); ++i)
      wanted = std::max(wanted, list.fontMetrics().horizontalAdvance(list.item(i)->text()));
    EXPECT_EQ(ui::FitListBoxHorizontalExtent(&list), wanted + 20);
    EXPECT_EQ(list.item(2)->sizeHint().width(), wanted + 20);
  }
}
