// The main window's DIALux commands on the demo catalogue: the installed test, the target each
// menu command sets, the save dialog, the geometry block the export button fixes from the
// selected insertion point or hook, the angles of the working instances, luminaire type 0,
// the scene box, the export's two outcomes and the log panel.
#include "ui/ConfigurationFileDemo.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/ElementTransforms.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "db/TextTables.h"
#include "export/DialuxFolders.h"
#include "export/SourceLdtFiles.h"
#include "graphics/geometry/Matrices.h"
#include "photometry/InstanceStore.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "ui/widgets/StatusBar.h"

#include "support/DemoModels.h"
#include "support/ExportFileCheck.h"
#include "support/FailingWrites.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

config::TAggregateTables &T() { return config::Aggregate(); }
photometry::TInstanceStore &Store() { return photometry::InstanceStore(); }

constexpr const char *kNotInstalled = "DIALux not installed or Version DIALux not compatible";

bool SameMatrix(const geometry::TMatrix4 &a, const geometry::TMatrix4 &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class DialuxCommandsOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error)) << error;
    // The stand-in's home in the test's registry, with its project and furniture folders.
    dialuxHome = home / "DIALux";
    fs::create_directories(dialuxHome / "Project");
    fs::create_directories(dialuxHome / "Furniture" / "Zelvoro");
    ASSERT_TRUE(core::WriteRegistryString(dlx::kDialuxAppPathKey, "", dialuxHome.string()));
    ASSERT_TRUE(Window().IsDialuxInstalled());
    // A regular file stands where a folder would be: nothing can be written beneath it, not
    // even by root.
    std::ofstream(home / "refusing") << "a file, not a folder";
    refusingTarget = (home / "refusing" / "luminaire.uld").string();
    ASSERT_TRUE(T().Allocated());
    ASSERT_EQ(T().Header().name, "FEN24RB");
    photometry::TLuminaireInstance *record = nullptr;
    ASSERT_TRUE(photometry::InstGetInstance(photometry::kWorkingInstance, record) && record);
    ASSERT_TRUE(photometry::InstGetInstance(photometry::kWorkingInstance2, record) && record);
    ASSERT_TRUE(Store().luminaireTypes.records.empty());
    // As the rebuild leaves them when the configuration can be exported.
    Window().SetExportCommandsEnabled(true);
    demo.prompt.shown.clear();
  }
  void TearDown() override {
    for (const std::string &fault : test::ExportFileFaults(home.Path()))
      ADD_FAILURE() << "a file the program wrote fails the strict reader: " << fault;
    demo.Close();
  }

  ui::TSchedaCatalogo &Window() { return *demo.window; }
  scene3d::TOJO &Scene() { return *Window().SymbolDrivePanel()->TJComp(); }
  QWidget *LogPanel() { return Window().findChild<QWidget *>("paLog"); }
  QListWidget *LogList() { return Window().findChild<QListWidget *>("LogLst"); }
  std::string &Target() { return core::ProgramSettings().TargetUldPath; }

  // The scene as a rebuild leaves it ready: symbols shown in a viewport, no selection, the
  // five insertion points at (10, 20, 30).
  void ReadyScene() {
    scene3d::TOJO &scene = Scene();
    scene.ClearScene();
    scene.HasSymbols = true;
    scene.ViewportReady = true;
    for (int n = 1; n <= 5; ++n)
      for (int c = 0; c < 3; ++c)
        scene.SetInsertionPointCoordinate(n, c, 10.0 * (c + 1));
  }

  std::vector<platform::ScriptedPrompt::Shown> ShownOf(const std::string &kind) const {
    return demo.ShownOf(kind);
  }

  test::TempDir home;
  test::TConfigurationFileDemo demo;
  fs::path dialuxHome;
  std::string refusingTarget;
};

TEST_F(DialuxCommandsOnDemo, TheGeometryBlockMovesTheSelectedPointOrHookToTheOrigin) {
  enum TSelection { None, Point5, Hook };
  const struct {
    const char *name;
    bool ground;
    TSelection selection;
    geometry::TVector3 moved; // the point moved to the origin
  } cases[] = {
      {"neither: the identity", false, None, {0, 0, 0}},
      {"neither on the ground: the identity", true, None, {0, 0, 0}},
      {"point 5", false, Point5, {10, 20, 30}},
      {"point 5 on the ground: only its height", true, Point5, {0, 0, 30}},
      {"a hook: its first point", false, Hook, {1, 2, 3}},
      {"a hook on the ground: still its first point", true, Hook, {1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ReadyScene();
    Window().TestHooks().Composition().BodyCode = c.ground ? "45FEN24" : "FEN24";
    T().Header().insPointType = 0;
    ASSERT_EQ(Window().IsGroundInsertion(), c.ground);
    if (c.selection == Point5) Scene().SelectInsertionPoint(5);
    if (c.selection == Hook) {
      Scene().AddHook(-1, scene3d::kPointHook, 1, -1, -1, geometry::IdentityMatrix4,
                      geometry::IdentityMatrix4, {1, 2, 3}, {4, 5, 6}, {0, 0, 1}, {0, 1, 0}, 0, 0, -1);
      Scene().SelectHook(0);
      ASSERT_EQ(Scene().GetSelectedHook(), 0);
    }
    // A block left by an earlier export does not survive.
    T().Header().transform = geometry::MATH_TranslationMatrix({7, 7, 7});
    Window().btOkClick();
    const geometry::TMatrix4 expected =
        c.selection == None ? geometry::IdentityMatrix4 : geometry::MATH_TranslateNegMatrix(c.moved);
    EXPECT_TRUE(SameMatrix(T().Header().transform, expected));
    // Both working instances take the block as their placement.
    for (int n : {photometry::kWorkingInstance, photometry::kWorkingInstance2}) {
      photometry::TLuminaireInstance *instance = nullptr;
      ASSERT_TRUE(photometry::InstGetInstance(n, instance) && instance);
      EXPECT_TRUE(SameMatrix(instance->placement, expected)) << n;
      EXPECT_EQ(instance->luminaireType, 0) << n;
    }
  }
}

TEST_F(DialuxCommandsOnDemo, TheSceneBoxIsCapturedWhenTheSceneIsReady) {
  Scene().ClearScene();
  Window().TestHooks().Composition().SceneBoxValid = 1;
  Window().btOkClick();
  EXPECT_EQ(Window().Composition().SceneBoxValid, 0);

  ReadyScene();
  std::array<double, 6> extents{};
  ASSERT_TRUE(
      Scene().GetSceneExtents(extents[0], extents[1], extents[2], extents[3], extents[4], extents[5]));
  Window().TestHooks().Composition().SceneBox.fill(-99);
  Window().btOkClick();
  EXPECT_EQ(Window().Composition().SceneBoxValid, 1);
  EXPECT_EQ(Window().Composition().SceneBox, extents);
}

TEST_F(DialuxCommandsOnDemo, AnAngleActingOnNoEnabledElementIsExportedAsZero) {
  ASSERT_EQ(T().counts.angleCount, 4); // angles 1 to 3
  for (int a = 1; a <= 3; ++a)
    config::SetAngleValue(a, 30.0);
  Window().TestHooks().Composition().AngleInUse.fill(0);
  Window().TestHooks().Composition().AngleInUse[0] = 1; // angle 1 acts on an enabled element
  Window().TestHooks().Composition().AngleInUse[1] = 0; // angle 2 acts on none
  Window().TestHooks().Composition().AngleInUse[2] = 1;
  Window().TestHooks().Composition().AngleInUse[3] =
      1; // above the aggregate's angles: its flag does not count
  for (int n : {photometry::kWorkingInstance, photometry::kWorkingInstance2}) {
    photometry::TLuminaireInstance *instance = nullptr;
    ASSERT_TRUE(photometry::InstGetInstance(n, instance) && instance);
    photometry::InstPutAngolo(4, *instance, 12.0);
    photometry::InstPutAngolo(300, *instance, 12.0);
  }
  Window().btOkClick();
  for (int n : {photometry::kWorkingInstance, photometry::kWorkingInstance2}) {
    SCOPED_TRACE(n);
    photometry::TLuminaireInstance *instance = nullptr;
    ASSERT_TRUE(photometry::InstGetInstance(n, instance) && instance);
    EXPECT_DOUBLE_EQ(photometry::InstGetAngolo(1, *instance), 30.0);
    EXPECT_DOUBLE_EQ(photometry::InstGetAngolo(2, *instance), 0.0);
    EXPECT_DOUBLE_EQ(photometry::InstGetAngolo(3, *instance), 30.0);
    EXPECT_DOUBLE_EQ(photometry::InstGetAngolo(4, *instance), 0.0);
    EXPECT_DOUBLE_EQ(photometry::InstGetAngolo(300, *instance), 0.0);
  }
  // The aggregate's own angle keeps its value: only the exported copies are zero.
  EXPECT_DOUBLE_EQ(T().Angle(2).rotations[0].angle, 30.0);
}

TEST_F(DialuxCommandsOnDemo, EveryExportReusesLuminaireTypeRecordZero) {
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  std::string summary;
  config::ConfigurationSummaryText(indexes, summary);
  const std::string longName = "FEN24RB-" + std::string(90, 'x') + "\xC3\xA9"; // 99 characters
  const struct {
    const char *name;
    bool staleRecord; // record 0 exists from an earlier export with other values
    std::string code, expectedCode;
    int exports;
  } cases[] = {
      {"no record yet, two exports", false, "FEN24RB", "FEN24RB", 2},
      {"a stale record 0", true, "FEN24RB", "FEN24RB", 1},
      {"a code cut to 80 characters", false, longName, platform::Utf8Left(longName, 80), 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    photometry::ClearLuminaireTypeList();
    Store().currentLuminaireType = -1;
    if (c.staleRecord) {
      ASSERT_TRUE(photometry::InstAllocLuminaireType(0));
      photometry::LuminaireTypeRecord *stale = nullptr;
      ASSERT_TRUE(photometry::InstGetLuminaireType(0, stale));
      *stale = {"OLD", 1.0, 5, "old summary", ""};
    }
    const std::string original = T().Header().name;
    T().Header().name = c.code;
    for (int run = 0; run < c.exports; ++run) {
      Window().btOkClick();
      ASSERT_EQ(Store().luminaireTypes.records.size(), 1u) << run;
      photometry::LuminaireTypeRecord *record = nullptr;
      ASSERT_TRUE(photometry::InstGetLuminaireType(0, record));
      EXPECT_EQ(record->aggregateCode, c.expectedCode);
      EXPECT_EQ(record->aggregateDate, T().Header().date);
      EXPECT_EQ(record->reserved, 0);
      EXPECT_EQ(record->summary, platform::Utf8Left(summary, 80));
      EXPECT_EQ(Store().currentLuminaireType, 0);
    }
    T().Header().name = original;
  }
}

TEST_F(DialuxCommandsOnDemo, WithoutDialuxBothCommandsShowTheMessageAndNothingElse) {
  const auto user = platform::RegistryRoot::CurrentUser, machine = platform::RegistryRoot::LocalMachine;
  const struct {
    const char *name;
    const char *userValue, *machineValue; // null: no default value in that hive
    bool installed;
  } cases[] = {
      {"an empty default value", "", nullptr, false},
      {"empty in both hives", "", "", false},
      {"only a named value", nullptr, nullptr, false},
      {"the machine's value when the user's is empty", "", "/opt/dialux", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(platform::RegistryFile(user));
    fs::remove(platform::RegistryFile(machine));
    ASSERT_TRUE(platform::RegistryWrite(user, dlx::kDialuxAppPathKey, "Path", dialuxHome.string()));
    if (c.userValue) {
      ASSERT_TRUE(platform::RegistryWrite(user, dlx::kDialuxAppPathKey, "", c.userValue));
    }
    if (c.machineValue) {
      ASSERT_TRUE(platform::RegistryWrite(machine, dlx::kDialuxAppPathKey, "", c.machineValue));
    }
    EXPECT_EQ(Window().IsDialuxInstalled(), c.installed);
    if (c.installed) continue;
    Target() = "unchanged.uld";
    demo.prompt.shown.clear();
    demo.prompt.paths = {(home / "never.uld").string()};
    Window().Action("muUsainDIALux")->trigger();
    Window().Action("muSalvafileDIALux")->trigger();
    ASSERT_EQ(demo.prompt.shown.size(), 2u);
    for (const auto &shown : demo.prompt.shown) {
      EXPECT_EQ(shown.kind, "messagebox");
      EXPECT_EQ(shown.text, kNotInstalled);
    }
    EXPECT_EQ(demo.prompt.paths.size(), 1u); // no dialog asked
    EXPECT_EQ(Target(), "unchanged.uld");
    EXPECT_TRUE(Store().luminaireTypes.records.empty()); // no export prepared
    EXPECT_FALSE(fs::exists(home / "never.uld"));
  }
}

TEST_F(DialuxCommandsOnDemo, TheSaveCommandAsksForTheFileAndSetsTheTarget) {
  // Cancelled: the dialog only.
  Target() = "earlier.uld";
  demo.prompt.paths.clear();
  Window().Action("muSalvafileDIALux")->trigger();
  ASSERT_EQ(demo.prompt.shown.size(), 1u);
  EXPECT_EQ(demo.prompt.shown[0].kind, "save");
  EXPECT_EQ(demo.prompt.shown[0].text, "Zelvoro Configurator DIALux(*.uld)|*.uld");
  EXPECT_EQ(demo.prompt.shown[0].caption, ".uld");
  EXPECT_EQ(Target(), "earlier.uld");
  EXPECT_TRUE(Store().luminaireTypes.records.empty());

  // A name without extension gets ".uld" and becomes the target; the button keeps it, the
  // send command empties it.
  const std::string chosen = (home / "refusing" / "luminaire").string();
  demo.prompt.paths = {chosen};
  Window().Action("muSalvafileDIALux")->trigger();
  EXPECT_EQ(Target(), chosen + ".uld");
  EXPECT_EQ(Store().currentLuminaireType, 0);
  Window().SetExportCommandsEnabled(true);
  Window().findChild<QPushButton *>("btOk")->click();
  EXPECT_EQ(Target(), chosen + ".uld");
  Window().Action("muUsainDIALux")->trigger();
  EXPECT_EQ(Target(), "");
}

TEST_F(DialuxCommandsOnDemo, AFailedExportShowsUserText3AndAnEmptyLogHidesItsPanel) {
  demo.prompt.paths = {refusingTarget};
  LogPanel()->show();
  Window().Action("muSalvafileDIALux")->trigger();
  const auto boxes = ShownOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            db::TradUserText(3) + "\n\n" + refusingTarget + ": " + std::generic_category().message(ENOTDIR));
  EXPECT_FALSE(fs::exists(refusingTarget));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The panel shows only when the export wrote to its log.
  EXPECT_EQ(LogPanel()->isHidden(), LogList()->count() == 0);
}

// ---- with the export driver writing its files

// A luminaire file that cannot be written (a full disk) shows user text 3, then the file and
// the system's reason; the export log line names both, the application log has them once, the
// old file stays whole and no file is named written.
TEST_F(DialuxCommandsOnDemo, AFullDiskShowsUserText3WithTheFileAndTheReasonAndKeepsTheOldFile) {
  const fs::path file = home / "kept.uld";
  demo.prompt.paths = {file.string()};
  Window().Action("muSalvafileDIALux")->trigger();
  const std::string older = test::TConfigurationFileDemo::FileBytes(file);
  ASSERT_FALSE(older.empty());
  const auto status = [this] { return Window().findChild<ui::TStatusBar *>("StatusBar")->PanelText(3); };
  Window().findChild<ui::TStatusBar *>("StatusBar")->SetPanelText(3, "");

  demo.prompt.shown.clear();
  demo.prompt.paths = {file.string()};
  demo.prompt.answers = {platform::PromptResult::Yes}; // replace it
  test::FailWritesOf(file, ENOSPC);
  core::ScopedLogCapture log;
  Window().SetExportCommandsEnabled(true);
  Window().Action("muSalvafileDIALux")->trigger();
  platform::FileWriteCall() = nullptr;

  const std::string reason = file.string() + ": " + std::generic_category().message(ENOSPC);
  const auto boxes = ShownOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u); // whether to replace the file, then the failure
  EXPECT_EQ(boxes[1].text, db::TradUserText(3) + "\n\n" + reason);
  EXPECT_EQ(test::LinesNaming(log.Lines(), file.string()), 1);
  EXPECT_TRUE(log.Contains("btOkClick: " + reason));
  std::vector<std::string> exportLog;
  for (int i = 0; i < LogList()->count(); ++i)
    exportLog.push_back(LogList()->item(i)->text().toStdString());
  EXPECT_NE(std::find(exportLog.begin(), exportLog.end(),
                      "dlx_M_ULD.SaveULD: cannot write the luminaire file \"" + file.string() +
                          "\": " + std::generic_category().message(ENOSPC)),
            exportLog.end())
      << ::testing::PrintToString(exportLog);
  EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(file), older);
  EXPECT_EQ(status(), "");
  for (const auto &entry : fs::directory_iterator(home.Path()))
    EXPECT_NE(entry.path().filename().string().rfind("kept.uld.tmp", 0), 0u) << entry.path();
}

TEST_F(DialuxCommandsOnDemo, AnExportReturningTrueHandsItsNameToTheHost) {
  auto &settings = core::ProgramSettings();
  fs::create_directories(home / "Print");
  fs::create_directories(home / "Furnitures");
  std::ofstream(home / "Print" / "model.txt") << "print folder file";
  settings.PrintDir = (home / "Print").string() + "/";
  settings.Furnitures = (home / "Furnitures").string() + "/";
  // The luminaire's 3-D models, in the symbol folder as the demo installs them.
  settings.Symbols = (home / "Symbols").string() + "/";
  test::InstallDemoModels(home / "Symbols");
  Window().Action("muUsainDIALux")->trigger();
  std::string log;
  for (int i = 0; i < LogList()->count(); ++i)
    log += LogList()->item(i)->text().toStdString() + "\n";
  EXPECT_TRUE(ShownOf("messagebox").empty()) << log;
  EXPECT_FALSE(Window().Composition().ExportName.empty());
  // The luminaire reached the open project and the print folder was handed on.
  bool inProject = false;
  for (const auto &entry : fs::directory_iterator(dialuxHome / "Project"))
    inProject = inProject || entry.path().extension() == ".uld";
  EXPECT_TRUE(inProject);
  EXPECT_TRUE(fs::exists(home / "Furnitures" / "model.txt"));
}

// Every length the rules accept has its body's model: at 2450 mm (between the power modules'
// lengths, lit by two 1200 mm modules) the body and its sources are exported.
TEST_F(DialuxCommandsOnDemo, ALengthBetweenTheModulesExportsItsBody) {
  core::ProgramSettings().Symbols = (home / "Symbols").string() + "/";
  ASSERT_TRUE(test::InstallDemoModels(home / "Symbols"));
  config::SetAttributeValue(config::FindAttribute("LUNGH1"), "2450");
  config::RunGenerationLoop();
  Window().HandleConfiguratorMessage(ui::kCodeRebuild);
  ASSERT_EQ(T().Attribute(config::FindAttribute("LUNGH1")).currentValue, "2450");
  Window().SetExportCommandsEnabled(true);
  const fs::path file = home / "long.uld";
  demo.prompt.paths = {file.string()};
  Window().Action("muSalvafileDIALux")->trigger();
  ASSERT_TRUE(fs::exists(file));
  const std::vector<std::string> read = test::CheckUldFile(file.string());
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.back(), "ok");
  EXPECT_NE(std::find(read.begin(), read.end(), "file FN24BODY_2042_1000_1000.m3d"), read.end())
      << ::testing::PrintToString(read);
  bool lightSource = false; // an item with a light-emitting object: "item DEPTH NAME OBJECTS EMERGENCY"
  for (const std::string &line : read) {
    if (line.rfind("item ", 0) != 0) continue;
    const std::string head = line.substr(0, line.rfind(' '));
    lightSource = lightSource || head.substr(head.rfind(' ') + 1) != "0";
  }
  EXPECT_TRUE(lightSource) << ::testing::PrintToString(read);
}

// The positions of a .uld's data items and light-emitting objects as written, read by the
// independent reader ("placed INDEX DEPTH NAME X Y Z" per item).
std::vector<std::string> UldPlacements(const fs::path &uld) {
  std::vector<std::string> placed;
  for (const std::string &line :
       test::CommandLines("/usr/bin/python3 " + std::string(FENDREL_SOURCE_DIR) +
                          "/tests/export/uld_structure.py --figures " + test::ShellQuoted(uld.string())))
    if (line.rfind("placed ", 0) == 0) placed.push_back(line);
  return placed;
}

// The same configuration gives the same luminaire file however it was reached: at the start,
// after a round trip of changes and after File > Open of its configuration file, every item sits
// in the same place; the recessed luminaire's items (its light sits 30 mm under the top of its
// body) stay below its ceiling plane, z 0.
TEST_F(DialuxCommandsOnDemo, TheSameConfigurationGivesTheSameFileHoweverItWasReached) {
  core::ProgramSettings().Symbols = (home / "Symbols").string() + "/";
  test::TMainWindowDemo::InstallSymbols(home.Path());
  ASSERT_TRUE(test::InstallDemoModels(home / "Symbols"));
  // The start's rebuild runs before the window shows: its 3-D view has no viewport yet.
  Window().HandleConfiguratorMessage(ui::kCodeRebuild);
  const auto save = [&](const char *name) {
    const fs::path file = home / name;
    demo.prompt.paths = {file.string()};
    Window().SetExportCommandsEnabled(true);
    Window().Action("muSalvafileDIALux")->trigger();
    EXPECT_TRUE(fs::exists(file)) << name;
    return UldPlacements(file);
  };
  const auto change = [&](const char *value) {
    config::SetAttributeValue(config::FindAttribute("LUNGH1"), value);
    config::RunGenerationLoop();
    Window().HandleConfiguratorMessage(ui::kCodeRebuild);
  };
  const std::vector<std::string> atStart = save("start.uld");
  ASSERT_FALSE(atStart.empty());
  for (const std::string &line : atStart) {
    std::istringstream words(line);
    std::string kind, index, depth, name;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(words >> kind >> index >> depth >> name >> x >> y >> z) << line;
    if (depth == "1") {
      EXPECT_LE(z, 0.0) << line;
    }
  }

  // The window is on screen now: its 3-D view has a viewport, which the start's rebuild had not.
  Scene().AttachPanel(Scene().Panel(), 400, 300);
  change("2400");
  change("1200");
  EXPECT_EQ(save("round-trip.uld"), atStart);

  const fs::path configuration = home / "again.zvu";
  demo.prompt.paths = {configuration.string()};
  Window().Action("muSave")->trigger();
  ASSERT_TRUE(fs::exists(configuration));
  change("2400");
  Window().OpenConfigurationFile(configuration.string());
  QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  ASSERT_EQ(T().Attribute(config::FindAttribute("LUNGH1")).currentValue, "1200");
  EXPECT_EQ(save("opened.uld"), atStart);
}

TEST_F(DialuxCommandsOnDemo, SaveDialuxFileWritesTheUldAndTheButtonSavesItAgain) {
  const fs::path file = home / "saved.uld";
  demo.prompt.paths = {file.string()};
  Window().Action("muSalvafileDIALux")->trigger();
  EXPECT_TRUE(ShownOf("messagebox").empty());
  ASSERT_TRUE(fs::exists(file));
  fs::remove(file);
  Window().SetExportCommandsEnabled(true);
  Window().findChild<QPushButton *>("btOk")->click();
  EXPECT_TRUE(fs::exists(file));
}

// Every save that can replace a file asks once (the dialog asks nothing itself): No leaves the
// file byte for byte as it was, Yes replaces it; a new name is not asked about.
TEST_F(DialuxCommandsOnDemo, EverySaveOntoAnExistingFileAsksOnceAndNoKeepsItsBytes) {
  const struct {
    const char *action, *name;
  } cases[] = {{"muSave", "kept.zvu"},
               {"muExportlistcodesforSorbecsv", "kept.csv"},
               {"muSalvafileDIALux", "kept.uld"}};
  const std::string older = "an older file\r\n\xff";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    const fs::path file = home / c.name;
    std::ofstream(file, std::ios::binary) << older;
    for (const platform::PromptResult answer : {platform::PromptResult::No, platform::PromptResult::Yes}) {
      demo.prompt.shown.clear();
      demo.prompt.paths = {file.string()};
      demo.prompt.answers = {answer};
      Window().SetExportCommandsEnabled(true);
      Window().Action(c.action)->trigger();
      const auto questions = ShownOf("messagebox");
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0].buttons, platform::PromptButtons::YesNo);
      EXPECT_EQ(questions[0].text, db::TradText(204015) + " \"" + file.string() + " ?");
      if (answer == platform::PromptResult::No) {
        EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(file), older);
        EXPECT_EQ(demo.prompt.shown.size(), 2u); // the dialog and the question, nothing after
      } else {
        EXPECT_NE(test::TConfigurationFileDemo::FileBytes(file), older);
      }
    }
    const fs::path fresh = home / (std::string("fresh-") + c.name);
    demo.prompt.shown.clear();
    demo.prompt.paths = {fresh.string()};
    Window().SetExportCommandsEnabled(true);
    Window().Action(c.action)->trigger();
    EXPECT_TRUE(ShownOf("messagebox").empty());
    EXPECT_TRUE(fs::is_regular_file(fresh));
  }
}

TEST_F(DialuxCommandsOnDemo, EachCommandNamesItsFileInTheStatusLineAndTheCloseDeletesTheWorkFiles) {
  // A temporary folder of this test's own, private as the program's is.
  const fs::path temp = home / "own-temp";
  ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
  const fs::path savedTemp = platform::OwnTempFolder();
  platform::SetOwnTempFolder(temp);
  ASSERT_EQ(platform::OwnTempFolder(), temp);
  dlx::ExportWorkFiles().clear();
  auto &settings = core::ProgramSettings();
  settings.Symbols = (home / "Symbols").string() + "/";
  test::InstallDemoModels(home / "Symbols");
  const int savedSpeciali = settings.CheckSpeciali;
  settings.CheckSpeciali = 1; // a copy of every luminaire sent goes into the temporary folder
  // Files of another run in the same folder are not this run's to delete.
  std::ofstream(temp / "SOURCE_9.LDT") << "another run's";
  std::ofstream(temp / "other.uld") << "another run's";
  const auto status = [this] { return Window().findChild<ui::TStatusBar *>("StatusBar")->PanelText(3); };
  // A German window says it in German.
  const int savedLanguage = Window().LanguageNumberCache();
  Window().TestHooks().LanguageNumberCache() = 3;
  const std::string written = "DIALux-Datei geschrieben: ";

  Window().Action("muUsainDIALux")->trigger();
  std::vector<fs::path> inProject;
  for (const auto &entry : fs::directory_iterator(dialuxHome / "Project"))
    inProject.push_back(entry.path());
  // The project holds the luminaire and nothing else (no lock file).
  ASSERT_EQ(inProject.size(), 1u);
  EXPECT_EQ(inProject[0].extension(), ".uld");
  EXPECT_EQ(status(), written + inProject[0].string());
  const std::string sideCopy = Window().Composition().ExportName + ".uld";

  const fs::path file = home / "saved.uld";
  demo.prompt.paths = {file.string()};
  Window().Action("muSalvafileDIALux")->trigger();
  EXPECT_EQ(status(), written + file.string());

  // The work files are in this run's own work folder there.
  const fs::path own = dlx::ExportTempFolder();
  EXPECT_EQ(own.parent_path().parent_path(), temp);
  std::vector<std::string> work;
  for (const auto &entry : fs::directory_iterator(own))
    work.push_back(entry.path().filename().string());
  EXPECT_NE(std::find(work.begin(), work.end(), "SOURCE_1.LDT"), work.end());
  EXPECT_NE(std::find(work.begin(), work.end(), sideCopy), work.end());

  Window().close();
  std::vector<std::string> left;
  for (const auto &entry : fs::directory_iterator(temp))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"SOURCE_9.LDT", "other.uld"}));
  // The other run's files are stand-in texts of this test, not files for the strict reader.
  fs::remove(temp / "SOURCE_9.LDT");
  fs::remove(temp / "other.uld");
  // What the user asked for stays.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(inProject[0]));
  Window().TestHooks().LanguageNumberCache() = savedLanguage;
  settings.CheckSpeciali = savedSpeciali;
  platform::SetOwnTempFolder(savedTemp);
}

TEST_F(DialuxCommandsOnDemo, AnErrorEscapingTheDriverIsLoggedAndTheWindowGoesOn) {
  // A global rotation text whose flag words are not integers stops the export with an error.
  const std::string original = T().Header().reluxTransform;
  T().Header().reluxTransform = "ROT x y z 45";
  core::ScopedLogCapture quiet;
  demo.prompt.paths = {(home / "rotated.uld").string()};
  Window().Action("muSalvafileDIALux")->trigger();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ShownOf("messagebox").empty()); // the command ended: no user text 3
  ASSERT_GE(LogList()->count(), 1);
  EXPECT_TRUE(LogList()->item(LogList()->count() - 1)->text().startsWith("btOkClick: "));
  EXPECT_FALSE(LogPanel()->isHidden());
  // The window keeps working: the next export runs through.
  T().Header().reluxTransform = original;
  demo.prompt.paths = {(home / "plain.uld").string()};
  Window().Action("muSalvafileDIALux")->trigger();
  EXPECT_TRUE(fs::exists(home / "plain.uld"));
}

// ---- FEN24ST, a product that is not rule-based

class DialuxCommandsOnFen24st : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error, {}, 2)) << error;
    ASSERT_EQ(T().Header().name, "FEN24ST");
    dialuxHome = home / "DIALux";
    fs::create_directories(dialuxHome / "Project");
    fs::create_directories(dialuxHome / "Furniture" / "Zelvoro");
    ASSERT_TRUE(core::WriteRegistryString(dlx::kDialuxAppPathKey, "", dialuxHome.string()));
    auto &settings = core::ProgramSettings();
    fs::create_directories(home / "Print");
    settings.PrintDir = (home / "Print").string() + "/";
    settings.Symbols = (home / "Symbols").string() + "/";
    ASSERT_TRUE(test::InstallDemoModels(home / "Symbols"));
    demo.prompt.shown.clear();
  }
  void TearDown() override {
    for (const std::string &fault : test::ExportFileFaults(home.Path()))
      ADD_FAILURE() << "a file the program wrote fails the strict reader: " << fault;
    demo.Close();
  }
  ui::TSchedaCatalogo &Window() { return *demo.window; }
  void Set(const char *code, const std::string &value) {
    const int a = config::FindAttribute(code);
    ASSERT_GT(a, 0) << code;
    config::SetAttributeValue(a, value);
  }
  // The rebuild; the export commands as it leaves them when the configuration can be exported
  // (this platform shows no 3-D view).
  void Rebuild() {
    config::RunGenerationLoop();
    Window().HandleConfiguratorMessage(ui::kCodeRebuild);
    if (!config::GenerationError) Window().SetExportCommandsEnabled(true);
  }
  std::string Log() const {
    std::string text;
    if (auto *list = demo.window->findChild<QListWidget *>("LogLst"))
      for (int i = 0; i < list->count(); ++i)
        text += list->item(i)->text().toStdString() + "\n";
    return text;
  }
  // The export's first EULUMDAT file, line by line.
  static std::vector<std::string> FirstLdtLines() {
    std::string bytes;
    std::vector<std::string> lines;
    platform::ReadWholeFile(dlx::ExportTempFolder() + "SOURCE_1.LDT", bytes);
    for (std::size_t pos = 0, end; pos < bytes.size(); pos = end + 2) {
      end = bytes.find("\r\n", pos);
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(pos, end - pos));
    }
    return lines;
  }

  test::TempDir home;
  test::TConfigurationFileDemo demo;
  fs::path dialuxHome;
};

// Lamp type FL with T5 28 W leaves the optics disabled ("N_A"): the tuple "N_A T528" chooses
// the irregular curve FN24IR840, which passes the photometry check, and the product exports.
TEST_F(DialuxCommandsOnFen24st, FluorescentLampsChooseTheIrregularCurveAndExport) {
  Set("TIPOLAMP", "FL");
  Set("SORG", "T528");
  Rebuild();
  ASSERT_EQ(T().Attribute(config::FindAttribute("SORG")).currentValue, "T528");
  EXPECT_EQ(T().Attribute(config::FindAttribute("OTTICA")).currentValue, "N_A");
  auto *list = Window().findChild<QComboBox *>("cbFotometriche");
  ASSERT_GE(list->count(), 1);
  EXPECT_TRUE(list->itemText(0).startsWith("FN24IR840")) << list->itemText(0).toStdString();
  EXPECT_FALSE(config::GenerationError) << config::GenerationMessage;
  const fs::path file = home / "fluorescent.uld";
  demo.prompt.paths = {file.string()};
  Window().Action("muSalvafileDIALux")->trigger();
  for (const auto &shown : demo.prompt.shown)
    if (shown.kind == "messagebox") ADD_FAILURE() << shown.text << "\n" << Log();
  EXPECT_TRUE(fs::exists(file)) << Log();
}

// A file name that is not shaped "<body>_..." names the luminaire only: the file written and
// the next "Use in DIALux" both carry the configured product (its EULUMDAT lines and watts),
// and the window keeps its body code and line.
TEST_F(DialuxCommandsOnFen24st, SavingUnderAnyNameKeepsTheProduct) {
  Rebuild();
  const std::string body = Window().Composition().BodyCode, line = Window().Composition().LineValue;
  ASSERT_FALSE(body.empty());
  Window().Action("muUsainDIALux")->trigger();
  const std::vector<std::string> reference = FirstLdtLines();
  ASSERT_GT(reference.size(), 40u) << Log();

  const fs::path file = home / "kitchen2.uld";
  demo.prompt.paths = {file.string()};
  Window().SetExportCommandsEnabled(true);
  Window().Action("muSalvafileDIALux")->trigger();
  ASSERT_TRUE(fs::exists(file)) << Log();
  EXPECT_EQ(Window().Composition().ExportName, "kitchen2");
  for (const char *step : {"saved as kitchen2.uld", "then used in DIALux"}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Window().Composition().BodyCode, body);
    EXPECT_EQ(Window().Composition().LineValue, line);
    const std::vector<std::string> lines = FirstLdtLines();
    ASSERT_EQ(lines.size(), reference.size());
    for (int l : {1, 8, 9, 10, 12, 13, 14, 15, 32}) // company, product lines, sizes, watts
      EXPECT_EQ(lines[static_cast<std::size_t>(l - 1)], reference[static_cast<std::size_t>(l - 1)]) << l;
    Window().SetExportCommandsEnabled(true);
    Window().Action("muUsainDIALux")->trigger();
  }
}

} // namespace
