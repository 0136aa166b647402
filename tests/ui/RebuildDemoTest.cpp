// The composition rebuild of the main window on the demo luminaire FEN24RB: the scene's symbols,
// markers and hooks (the DUMMY joint, a drawing that is missing, the links to the first
// symbol), the element-flag word, the insertion points of raised, frame and ground mountings,
// the hooks' hover texts, and the redraw timer that rebuilds once after a burst of restarts.
#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "config/document/ConfigurationFile.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "platform/RegionalSettings.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "scene3d/model/SideLabelPlacement.h"
#include "support/EventWait.h"
#include "ui/AttributeControls.h"
#include "ui/AttributeTree.h"
#include "ui/CompositionRebuild.h"
#include "ui/MainWindowDemo.h"
#include "ui/RoadStage.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"
#include "ui/widgets/StatusBar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class RebuildOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), compoSpeciale, error)) << error;
    const fs::path demoData = fs::path(FENDREL_SOURCE_DIR) / "data/demo";
    test::TMainWindowDemo::InstallSymbols(home.Path());
    // The dictionary's pictures lie in the data home, as the demo's build puts them.
    for (const fs::directory_entry &picture : fs::directory_iterator(demoData / "pictures"))
      fs::copy_file(picture.path(), home / picture.path().filename());
    // The dictionary that names the product pictures, open as the database start leaves it.
    ASSERT_TRUE(test::TMainWindowDemo::OpenPictureDictionary());
  }
  void TearDown() override { demo.Close(); }

  // The window on FEN24RB (FEN24EX for the exterior fixture), with the symbol and picture folders of the
  // test's data home and a viewport, so that the scene is ready once it has a symbol.
  void Create() {
    window = std::make_unique<ui::TSchedaCatalogo>();
    ASSERT_EQ(config::Aggregate().Header().name, compoSpeciale == 100 ? "FEN24EX" : "FEN24RB");
    core::ProgramSettings().Symbols = ".\\Symbols\\";
    core::ProgramSettings().WorkingFolder = home.Path().string() + "/";
    scene = window->SymbolDrivePanel()->TJComp();
    ASSERT_NE(scene, nullptr);
    scene->AttachPanel(scene->Panel(), 400, 300);
  }

  void Rebuild() { window->HandleConfiguratorMessage(ui::kCodeRebuild); }

  std::string Status() const { return window->findChild<ui::TStatusBar *>("StatusBar")->PanelText(3); }

  // The attribute tree's node of the product, and the one above it (the mounting).
  QTreeWidgetItem *ProductNode() const {
    for (QTreeWidgetItem *n = window->AttributeTreeView()->currentItem(); n; n = n->parent())
      if (const ui::TAttribFamiglie *data = ui::NodeData(n); data && data->attribute == 0) return n;
    return nullptr;
  }

  std::vector<int> HookRecords() const {
    std::vector<int> records;
    for (int i = 0; i < scene->GetHookCount(); ++i)
      records.push_back(scene->GetHook(i) ? scene->GetHook(i)->aggregateHook : -99);
    return records;
  }

  std::vector<const config::SourceRecord *> MarkerSources() const {
    std::vector<const config::SourceRecord *> sources;
    for (int i = 0; i < scene->GetSourceMarkerCount(); ++i) {
      scene3d::tj_source *marker = nullptr;
      if (scene->GetSourceMarkerRecord(i, marker) && marker) sources.push_back(marker->source);
    }
    return sources;
  }

  std::set<int> SymbolElements() const {
    std::set<int> elements;
    for (int i = 0; i < scene->GetSymbolCount(); ++i)
      if (const scene3d::tj_symbol *s = scene->GetSymbol(i)) elements.insert(s->elementNumber);
    return elements;
  }

  // The hook numbers of an element in the aggregate's hook table.
  static std::vector<int> HooksOf(int element) {
    std::vector<int> hooks;
    auto &t = config::Aggregate();
    for (int h = 1; h < t.counts.hookCount; ++h)
      if (t.Hook(h).element == element) hooks.push_back(h);
    return hooks;
  }

  static bool Contains(const std::vector<int> &list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  }

  int compoSpeciale = 0; // the visibility level the demo opens with: 0 FEN24RB, 100 FEN24EX
  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
  scene3d::TOJO *scene = nullptr;
};

TEST_F(RebuildOnDemo, TheDummyJointPlacesMarkersAndHooksButADummyInSmallLettersIsLookedUp) {
  Create();
  auto &t = config::Aggregate();
  const int joint = config::FindElement("JOINT");
  ASSERT_GE(joint, 1);
  ASSERT_TRUE(config::EvaluateElementEnabling(joint));
  const std::vector<int> jointHooks = HooksOf(joint);
  ASSERT_FALSE(jointHooks.empty());
  // The arm's light source sits on the joint for this test.
  int source = 0;
  for (int s = 1; s < t.counts.sourceCount; ++s)
    if (t.Source(s).elementName == "ARM") source = s;
  ASSERT_GE(source, 1);
  t.Source(source).element = joint;
  t.Source(source).formulaFlag = 0;

  Rebuild();
  EXPECT_GT(scene->GetSymbolCount(), 0);
  EXPECT_EQ(SymbolElements().count(joint), 0u);
  EXPECT_TRUE(Contains(HookRecords(), jointHooks[0]));
  EXPECT_EQ(t.Hook(jointHooks[0]).active, 1);
  const std::vector<const config::SourceRecord *> sources = MarkerSources();
  EXPECT_NE(std::find(sources.begin(), sources.end(), &t.Source(source)), sources.end());
  EXPECT_EQ(t.Source(source).active, 1);
  // The marker stands at the source's world position: the joint's placement at the corner,
  // the end of the 1200 side 1.
  EXPECT_DOUBLE_EQ(t.Source(source).worldPosition.x, t.Source(source).position.x + 1200.0);

  const struct {
    const char *file;
    bool placed;
  } cases[] = {{"Any\\Folder\\DUMMY.dat", true}, {"sub\\dummy.dxf", false}, {"DUMMY", true}};
  for (const auto &c : cases) {
    t.Element(joint).file = c.file;
    window->findChild<ui::TStatusBar *>("StatusBar")->SetPanelText(3, "-");
    Rebuild();
    EXPECT_EQ(SymbolElements().count(joint), 0u) << c.file;
    EXPECT_EQ(Contains(HookRecords(), jointHooks[0]), c.placed) << c.file;
    EXPECT_EQ(t.Hook(jointHooks[0]).active, c.placed ? 1 : 0) << c.file;
    EXPECT_EQ(t.Source(source).active, c.placed ? 1 : 0) << c.file;
    EXPECT_EQ(Status(), c.placed ? "-" : core::TradText(3761)) << c.file;
  }
}

// Side 1 runs from the origin along +x, side 2 from the end of side 1 along -y; the caps close
// the free ends and the joint sits at the corner, whatever the lengths.
TEST_F(RebuildOnDemo, TheSidesCapsAndJointFollowTheTopologyAndTheLengths) {
  Create();
  auto &t = config::Aggregate();
  const int topology = config::FindAttribute("TOPOLOGIA"), length1 = config::FindAttribute("LUNGH1"),
            length2 = config::FindAttribute("LUNGH2");
  const int body = config::FindElement("BODY"), side2 = config::FindElement("SIDE2"),
            cap1 = config::FindElement("CAP1"), cap2 = config::FindElement("CAP2"),
            joint = config::FindElement("JOINT");
  ASSERT_GT(topology * length1 * length2 * body * side2 * cap1 * cap2 * joint, 0);
  struct TBox {
    double x0, y0, x1, y1;
  };
  const auto symbolBox = [this](int element, TBox &box) {
    for (int i = 0; i < scene->GetSymbolCount(); ++i)
      if (const scene3d::tj_symbol *s = scene->GetSymbol(i); s && s->elementNumber == element) {
        box = {s->xmin, s->ymin, s->xmax, s->ymax};
        return true;
      }
    return false;
  };
  const auto expectBox = [&](int element, TBox want, const std::string &what) {
    TBox got{};
    ASSERT_TRUE(symbolBox(element, got)) << what;
    EXPECT_NEAR(got.x0, want.x0, 1e-6) << what;
    EXPECT_NEAR(got.y0, want.y0, 1e-6) << what;
    EXPECT_NEAR(got.x1, want.x1, 1e-6) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-6) << what;
  };
  const struct {
    const char *topology;
    double l1, l2;
  } cases[] = {{"LIN", 1200, 600}, {"LIN", 2400, 600}, {"L", 1200, 600}, {"L", 1800, 900}};
  for (const auto &c : cases) {
    const std::string what =
        std::string(c.topology) + " " + std::to_string(c.l1) + "+" + std::to_string(c.l2);
    config::SetAttributeValue(topology, c.topology);
    config::SetAttributeValue(length1, std::to_string(static_cast<int>(c.l1)));
    config::SetAttributeValue(length2, std::to_string(static_cast<int>(c.l2)));
    t.InvalidateIndexes();
    Rebuild();
    const bool l = std::string(c.topology) == "L";
    // The body is 24 wide and the cap 8 deep.
    expectBox(body, {0, -12, c.l1, 12}, what + " body");
    expectBox(cap1, {-8, -12, 0, 12}, what + " cap 1");
    if (l) {
      expectBox(side2, {c.l1 - 12, -c.l2, c.l1 + 12, 0}, what + " side 2");
      expectBox(cap2, {c.l1 - 12, -c.l2 - 8, c.l1 + 12, -c.l2}, what + " cap 2");
    } else {
      TBox none{};
      EXPECT_FALSE(symbolBox(side2, none)) << what;
      expectBox(cap2, {c.l1, -12, c.l1 + 8, 12}, what + " cap 2");
    }
    const std::vector<int> jointHooks = HooksOf(joint);
    ASSERT_FALSE(jointHooks.empty());
    EXPECT_NEAR(t.Hook(jointHooks[0]).worldPoint1.x, c.l1, 1e-6) << what;
    EXPECT_NEAR(t.Hook(jointHooks[0]).worldPoint1.y, 0, 1e-6) << what;
    double xmin, ymin, zmin, xmax, ymax, zmax;
    ASSERT_TRUE(scene->GetSceneExtents(xmin, ymin, zmin, xmax, ymax, zmax));
    // The arm and the kit hang at the origin, the start of side 1.
    EXPECT_LE(xmin, -8) << what;
    EXPECT_GE(xmin, -10) << what;
    EXPECT_NEAR(xmax, l ? c.l1 + 12 : c.l1 + 8, 1e-6) << what;
    EXPECT_NEAR(ymin, l ? -c.l2 - 8 : -12, 1e-6) << what;
    EXPECT_NEAR(ymax, 12, 1e-6) << what;
    // Each length label stands beside the middle of its side.
    const std::vector<scene3d::TSideLengthLabel> labels = scene3d::SideLengthLabelPlacement();
    ASSERT_EQ(labels.size(), l ? 2u : 1u) << what;
    EXPECT_LE(std::hypot(labels[0].x - c.l1 / 2, labels[0].y), 50.0) << what;
    if (l) {
      EXPECT_LE(std::hypot(labels[1].x - c.l1, labels[1].y + c.l2 / 2), 50.0) << what;
    }
  }
}

// The lengths are stored in millimetres; in imperial units each label reads its side's length in
// feet and still stands beside the middle of its side.
TEST_F(RebuildOnDemo, InImperialUnitsTheLabelsReadFeetBesideTheMiddleOfTheirSides) {
  Create();
  core::ProgramSettings().UnitaMisura = 1;
  config::SetAttributeValue(config::FindAttribute("TOPOLOGIA"), "L");
  config::SetAttributeValue(config::FindAttribute("LUNGH1"), "1981"); // 6.4993 ft
  config::SetAttributeValue(config::FindAttribute("LUNGH2"), "914");  // 2.9987 ft
  config::Aggregate().InvalidateIndexes();
  Rebuild();
  const std::vector<scene3d::TSideLengthLabel> labels = scene3d::SideLengthLabelPlacement();
  core::ProgramSettings().UnitaMisura = 0;
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_LE(std::hypot(labels[0].x - 1981.0 / 2, labels[0].y), 50.0);
  EXPECT_LE(std::hypot(labels[1].x - 1981.0, labels[1].y + 914.0 / 2), 50.0);
  const std::string &point = platform::CurrentRegionalSettings().decimalSeparator;
  EXPECT_EQ(labels[0].text, "6" + point + "5");
  EXPECT_EQ(labels[1].text, "3");
}

TEST_F(RebuildOnDemo, MarkersAndHooksLinkToTheFirstSymbolFoundAndTheElementFlagsCombine) {
  Create();
  auto &t = config::Aggregate();
  const int body = config::FindElement("BODY"), cap = config::FindElement("CAP1");
  ASSERT_EQ(body, 1);
  ASSERT_EQ(cap, 2);
  for (int e = 1; e < t.counts.elementCount; ++e)
    t.Element(e).flags = 0;
  t.Element(body).flags = 6;
  t.Element(cap).flags = -2;
  Rebuild();
  EXPECT_EQ(t.Header().elementFlags, 4);
  // All linked to the body's symbol.
  ASSERT_GT(scene->GetHookCount(), 0);
  ASSERT_EQ(scene->GetSymbol(0)->elementNumber, body);
  for (int i = 0; i < scene->GetHookCount(); ++i)
    EXPECT_EQ(scene->GetHookSymbolIndex(i), 0) << i;

  // Without the body's drawing the body brings neither symbol nor hooks; the others link to the
  // end cap's symbol, the first one found.
  t.Element(body).file = "GONE.DXF";
  Rebuild();
  EXPECT_EQ(SymbolElements().count(body), 0u);
  ASSERT_GT(scene->GetSymbolCount(), 0);
  EXPECT_EQ(scene->GetSymbol(0)->elementNumber, cap);
  for (int h : HooksOf(body))
    EXPECT_FALSE(Contains(HookRecords(), h)) << h;
  ASSERT_GT(scene->GetHookCount(), 0);
  for (int i = 0; i < scene->GetHookCount(); ++i)
    EXPECT_EQ(scene->GetHookSymbolIndex(i), 0) << i;
  for (int i = 0; i < scene->GetSourceMarkerCount(); ++i)
    EXPECT_EQ(scene->GetMarkerSymbolIndex(i), 0) << i;
  EXPECT_EQ(Status(), core::TradText(3761));
  // The flags count whether or not the drawing was found.
  EXPECT_EQ(t.Header().elementFlags, 4);
}

TEST_F(RebuildOnDemo, RaisedMountingsLiftTheInsertionPointsAndFramesToTen) {
  Create();
  QTreeWidgetItem *product = ProductNode();
  ASSERT_NE(product, nullptr);
  ASSERT_NE(product->parent(), nullptr);
  // The demo product hangs under "Ceiling installation", a raised mounting.
  ASSERT_TRUE(window->IsRaisedInsertion());
  ASSERT_FALSE(window->IsFrameInsertion());
  const struct {
    const char *productCaption;
    bool frame;
  } cases[] = {{"Configuratore Fendrel Orlan 24 Recessed", false}, {"Trimmer", true}};
  for (const auto &c : cases) {
    product->setText(0, c.productCaption);
    Rebuild();
    double xmin, ymin, zmin, xmax, ymax, zmax;
    ASSERT_TRUE(scene->GetSceneExtents(xmin, ymin, zmin, xmax, ymax, zmax));
    const double z = c.frame ? 10.0 : zmin + 20.0;
    for (int n = 1; n <= 5; ++n) {
      geometry::TVector3 p, a1, a2;
      ASSERT_TRUE(scene->GetInsertionPoint(n, p, a1, a2));
      EXPECT_DOUBLE_EQ(p.z, z) << c.productCaption << " " << n;
    }
    EXPECT_EQ(scene->GetSelectedInsertionPoint(), 5) << c.productCaption;
  }
}

TEST_F(RebuildOnDemo, ABodyCodeBeginningWith45SelectsTheFirstInsertionPoint) {
  Create();
  QTreeWidgetItem *product = ProductNode();
  ASSERT_NE(product, nullptr);
  ASSERT_NE(product->parent(), nullptr);
  // No mounting above the product is raised or on the ground.
  product->parent()->setText(0, "Wall");
  auto &t = config::Aggregate();
  const int line = config::FindAttribute("LINEA");
  ASSERT_GE(line, 1);
  const int value = config::FindAttributeValueIndex(line, t.Attribute(line).currentValue);
  ASSERT_GE(value, 1);

  Rebuild();
  EXPECT_EQ(window->Composition().BodyCode, "FN24");
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 0);

  t.AttributeValue(t.Attribute(line).firstValue + value - 1).value = "45AB";
  t.Attribute(line).currentValue = "45AB";
  t.InvalidateIndexes();
  Rebuild();
  EXPECT_EQ(window->Composition().BodyCode, "45AB");
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 1);
}

TEST_F(RebuildOnDemo, AHooksHoverTextNamesItsHookRecord) {
  Create();
  Rebuild();
  auto &t = config::Aggregate();
  ASSERT_GT(scene->GetHookCount(), 0);
  for (int i = 0; i < scene->GetHookCount(); ++i) {
    const scene3d::tj_hook *hook = scene->GetHook(i);
    ASSERT_NE(hook, nullptr);
    ASSERT_GE(hook->aggregateHook, 1) << i;
    ASSERT_LT(hook->aggregateHook, t.counts.hookCount) << i;
    EXPECT_EQ(t.Hook(hook->aggregateHook).active, 1) << i;
    scene3d::tj_hit hit;
    hit.kind = 1;
    hit.index = i;
    std::string text;
    EXPECT_TRUE(scene3d::PickedItemText(*scene, hit, text)) << i;
    EXPECT_EQ(text, core::TradText(70347) + " " + std::to_string(i));
  }
  // The body's line hook keeps its record's two points, placed by the body's transform.
  const int body = config::FindElement("BODY");
  const std::vector<int> hooks = HooksOf(body);
  ASSERT_FALSE(hooks.empty());
  const config::HookRecord &record = t.Hook(hooks[0]);
  EXPECT_EQ(record.active, 1);
  EXPECT_DOUBLE_EQ(scene->GetHook(0)->point1.x, record.worldPoint1.x);
  EXPECT_DOUBLE_EQ(scene->GetHook(0)->point2.x, record.worldPoint2.x);
}

TEST_F(RebuildOnDemo, AResultTabPerBodyAndLampValueAndTheSourceListHidden) {
  Create();
  Rebuild();
  // The element groups are read into the configuration model's list, which the side-length
  // labels and the reports read as well.
  ASSERT_NE(config::ElementGroupList(), nullptr);
  EXPECT_FALSE(config::ElementGroupList()->empty());
  auto *tabs = window->findChild<QTabBar *>("tbMain");
  ASSERT_GE(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0).toStdString(), core::TradText(90730));
  EXPECT_EQ(tabs->currentIndex(), 0);
  for (int i = 2; i < tabs->count(); ++i)
    EXPECT_LT(tabs->tabText(i - 1), tabs->tabText(i));
  EXPECT_GE(window->Composition().SourceCount, 1);
  EXPECT_TRUE(window->findChild<QWidget *>("cbSorgenti")->isHidden());
  EXPECT_TRUE(window->findChild<QWidget *>("sbPunta")->isHidden());
  EXPECT_FALSE(window->findChild<QWidget *>("paMainConf")->isHidden());
  auto *description = window->findChild<QListWidget *>("ltDescrizione");
  const int lines = description->count();
  EXPECT_GT(lines, 2);
  EXPECT_EQ(window->Composition().BodyCode, "FN24");
  EXPECT_FALSE(window->Composition().LineValue.empty());

  // Without an aggregate code the scene and the code parts empty, the lists stay as they were.
  config::Aggregate().Header().name.clear();
  Rebuild();
  EXPECT_EQ(scene->GetSymbolCount(), 0);
  EXPECT_EQ(scene->GetHookCount(), 0);
  EXPECT_TRUE(window->Composition().BodyCode.empty());
  EXPECT_TRUE(window->Composition().LineValue.empty());
  EXPECT_EQ(description->count(), lines);
  EXPECT_GE(tabs->count(), 2);
}

TEST_F(RebuildOnDemo, EveryRebuildShowsThePicturesOfItsBody) {
  Create();
  const auto photo = [&] {
    return window->findChild<QLabel *>("Fotografia")
        ->pixmap()
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto picture = [&](const char *name) {
    return QImage(QString::fromStdString((home / name).string())).convertToFormat(QImage::Format_RGB32);
  };
  // Only the posted messages run: the redraw timer never gets its turn.
  const auto settle = [&] {
    QCoreApplication::sendPostedEvents(window.get(), ui::TConfiguratorMessageEvent::Type());
  };
  const int line = config::FindAttribute("LINEA");
  const auto setLine = [&](const char *value) {
    window->AttributeControls()->SetAttributeFromControl(config::FindAttributeValueIndex(line, value), value,
                                                         line);
    settle();
  };
  Rebuild();
  ASSERT_FALSE(window->AttributeControls()->Records().empty());
  ASSERT_EQ(photo(), picture("FN24.jpg"));

  // A line chosen in the window.
  setLine("FE24");
  EXPECT_EQ(window->Composition().BodyCode, "FE24");
  EXPECT_EQ(photo(), picture("FE24.jpg"));

  // An opened configuration file.
  setLine("FN24");
  ASSERT_EQ(photo(), picture("FN24.jpg"));
  const fs::path file = home / "outdoor.zvu";
  std::string reason;
  ASSERT_TRUE(config::SaveConfigurationFile(
      file.string(), "<att_attrib><conf_save>FEN24RB[FE24[LINEA[FE24[</conf_save></att_attrib>", reason))
      << reason;
  window->OpenConfigurationFile(file.string());
  settle();
  EXPECT_EQ(window->Composition().BodyCode, "FE24");
  EXPECT_EQ(photo(), picture("FE24.jpg"));
}

// A rebuild that would fill a list, a combo or the result tabs with what they show leaves them
// as they are (a refill would repaint them the same); a value that changes them shows at once.
TEST_F(RebuildOnDemo, ARebuildKeepsWhatItWouldShowTheSameAndRenewsWhatChanged) {
  Create();
  window->show();
  // The first rebuild shows the working area, the second lays the result tabs out on screen.
  Rebuild();
  Rebuild();
  auto *tabs = window->findChild<QTabBar *>("tbMain");
  auto *description = window->findChild<QListWidget *>("ltDescrizione");
  ASSERT_TRUE(tabs->isVisible());
  ASSERT_GT(description->count(), 0);
  std::vector<QComboBox *> combos;
  for (const auto &record : window->AttributeControls()->Records())
    if (record.ValueCombo && record.ValueCombo->count() > 0) combos.push_back(record.ValueCombo);
  ASSERT_GE(combos.size(), 5u);

  // A mark on each that a refill would lose.
  constexpr int kMarkRole = Qt::UserRole + 50;
  const QVariant mark(QStringLiteral("kept"));
  const auto setMarks = [&] {
    tabs->setTabData(0, mark);
    description->item(0)->setData(kMarkRole, mark);
    for (QComboBox *combo : combos)
      combo->setItemData(0, mark, kMarkRole);
  };
  // What the rebuild should show for the values as they are.
  const auto expectShown = [&] {
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    QStringList wantedTabs{QString::fromStdString(core::TradText(90730))};
    for (const std::string &text : ui::ResultTabTexts(indexes))
      wantedTabs << QString::fromStdString(text);
    QStringList shownTabs;
    for (int i = 0; i < tabs->count(); ++i)
      shownTabs << tabs->tabText(i);
    EXPECT_EQ(shownTabs, wantedTabs);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QStringList wantedLines, shownLines;
    config::ShowTechnicalDescription(config::Aggregate().Header().name, false, indexes,
                                     [&](const std::vector<std::string> &lines) {
                                       for (const std::string &line : lines)
                                         wantedLines << QString::fromStdString(line);
                                     });
    for (int i = 0; i < description->count(); ++i)
      shownLines << description->item(i)->text();
    EXPECT_EQ(shownLines, wantedLines);
    for (const auto &record : window->AttributeControls()->Records()) {
      if (!record.ValueCombo || record.ValueCombo->count() == 0) continue;
      const config::AttributeRecord &attribute = config::Aggregate().Attribute(record.AttrIndex);
      // The value's item, or the first when the value is not listed (N_A).
      const int listed =
          record.ValueCombo->findData(QString::fromStdString(attribute.currentValue), ui::kValueTextRole);
      EXPECT_EQ(record.ValueCombo->currentIndex(), std::max(listed, 0)) << attribute.code;
    }
  };

  setMarks();
  tabs->setCurrentIndex(1);
  Rebuild();
  EXPECT_EQ(tabs->tabData(0), mark);
  EXPECT_EQ(description->item(0)->data(kMarkRole), mark);
  for (QComboBox *combo : combos)
    EXPECT_EQ(combo->itemData(0, kMarkRole), mark) << combo->objectName().toStdString();
  expectShown();

  // Another line: another body, its description and its result tabs.
  const int line = config::FindAttribute("LINEA");
  const std::string before = config::Aggregate().Attribute(line).currentValue;
  const char *other = before == "FE24" ? "FN24" : "FE24";
  window->AttributeControls()->SetAttributeFromControl(config::FindAttributeValueIndex(line, other), other,
                                                       line);
  QCoreApplication::sendPostedEvents(window.get(), ui::TConfiguratorMessageEvent::Type());
  ASSERT_EQ(config::Aggregate().Attribute(line).currentValue, other);
  expectShown();
}

// The photometry page is painted once a rebuild (after the scene has placed the light sources
// its diagram turns with), and the product pictures once after it.
TEST_F(RebuildOnDemo, ARebuildPaintsThePhotometryPageOnceAfterItsScene) {
  Create();
  Rebuild();
  // The light sources get a place no scene gives them: the scene of the next rebuild replaces
  // it when it places them, and the page must be painted after that.
  config::TAggregateTables &tables = config::Aggregate();
  const geometry::TVector3 unplaced{1e9, -1e9, 1e9};
  std::vector<int> sources;
  for (int s = 1; s < tables.counts.sourceCount; ++s)
    if (tables.Source(s).active) {
      sources.push_back(s);
      tables.Source(s).worldPosition = unplaced;
    }
  ASSERT_FALSE(sources.empty()) << "the demo's product has light sources";
  const auto placed = [&] {
    return std::none_of(sources.begin(), sources.end(), [&](int s) {
      const geometry::TVector3 &p = tables.Source(s).worldPosition;
      return p.x == unplaced.x && p.y == unplaced.y && p.z == unplaced.z;
    });
  };
  std::vector<bool> paintedPlaced; // per painting: were the sources placed when it began
  window->TestHooks().roadStages.hook = [&](ui::TRoadStage stage) {
    if (stage == ui::TRoadStage::PicturesAndDiagram) paintedPlaced.push_back(placed());
  };
  Rebuild();
  window->TestHooks().roadStages.hook = nullptr;
  ASSERT_EQ(paintedPlaced.size(), 2u) << "the page, then the pictures";
  EXPECT_TRUE(paintedPlaced[0]) << "the page was painted before the scene placed the light sources";
  EXPECT_TRUE(placed());
  // The page shows the list's current photometry.
  auto *photometries = window->findChild<QComboBox *>("cbFotometriche");
  ASSERT_GE(photometries->currentIndex(), 0);
  EXPECT_TRUE(photometries->currentText().startsWith(
      QString::fromStdString(window->Composition().CurrentPhotometryCode)));
  EXPECT_FALSE(window->Composition().CurrentPhotometryCode.empty());
}

TEST_F(RebuildOnDemo, FiveRestartsOfTheRedrawTimerGiveOneRebuildThatLoadsThePictures) {
  Create();
  int rebuilds = 0;
  window->TestHooks().rebuildComposition = [&] { ++rebuilds; };
  auto *redraw = window->findChild<QTimer *>("tmDisegna");
  ASSERT_EQ(window->Composition().AggregateChanged, 1);
  // Between the restarts the loop serves what they post, but no timer: the restarts follow each
  // other before the timer's time however slow the machine, as a user's clicks do on any.
  for (int i = 0; i < 5; ++i) {
    window->RestartRedrawTimer();
    EXPECT_TRUE(redraw->isActive());
    QCoreApplication::sendPostedEvents();
  }
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(window->Composition().AggregateChanged, 1);
  ASSERT_TRUE(test::WaitUntil([&] { return rebuilds > 0; }));
  // A stopped timer brings no second rebuild.
  ASSERT_TRUE(test::ServePostedEvents());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(window->Composition().AggregateChanged, 0);
  EXPECT_FALSE(redraw->isActive());
  EXPECT_EQ(window->Composition().BodyCode, "FN24");
  EXPECT_FALSE(window->findChild<QLabel *>("Fotografia")->pixmap().isNull());
  EXPECT_FALSE(window->findChild<QLabel *>("Immagine")->pixmap().isNull());
}

} // namespace

namespace {

class RebuildOnExteriorDemo : public RebuildOnDemo {
protected:
  RebuildOnExteriorDemo() { compoSpeciale = 100; }
};

// The outdoor body is drawn as long as it is configured, so the view framed on it shows every
// module's light source: each marker stands on the body's glass, at ground level, the outer
// ones one module's half from its ends.
TEST_F(RebuildOnExteriorDemo, EveryModulesMarkerStandsOnTheDrawnBody) {
  Create();
  const int length = config::FindAttribute("LUNGH1"), body = config::FindElement("BODYEX");
  ASSERT_GT(length * body, 0);
  const struct {
    const char *length;
    int modules;
    double module;
  } cases[] = {{"1200", 1, 1200}, {"1500", 5, 300}, {"2100", 7, 300}, {"2400", 2, 1200}};
  for (const auto &c : cases) {
    config::SetAttributeValue(length, c.length);
    config::Aggregate().InvalidateIndexes();
    Rebuild();
    const double L = std::stod(c.length);
    double x0 = 1e9, x1 = -1e9, top = 1e9;
    for (int i = 0; i < scene->GetSymbolCount(); ++i)
      if (const scene3d::tj_symbol *s = scene->GetSymbol(i); s && s->elementNumber == body)
        x0 = s->xmin, x1 = s->xmax, top = s->zmax;
    EXPECT_NEAR(x0, -L / 2, 1e-6) << c.length;
    EXPECT_NEAR(x1, L / 2, 1e-6) << c.length;
    EXPECT_NEAR(top, 0, 1e-6) << c.length;
    std::vector<double> xs;
    for (const config::SourceRecord *source : MarkerSources())
      if (source && source->element == body) {
        xs.push_back(source->worldPosition.x);
        EXPECT_NEAR(source->worldPosition.z, top, 1e-6) << c.length;
      }
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.modules)) << c.length;
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs.front(), x0 + c.module / 2, 1e-6) << c.length;
    EXPECT_NEAR(xs.back(), x1 - c.module / 2, 1e-6) << c.length;
  }
}

// Each in-ground line shows its photo and its dimensional drawing: the window's two pictures
// are the dictionary's of the line chosen.
TEST_F(RebuildOnExteriorDemo, EachLineShowsItsPhotoAndItsDrawing) {
  Create();
  const auto shown = [&](const char *label) {
    return window->findChild<QLabel *>(label)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const auto picture = [&](const char *name) {
    return QImage(QString::fromStdString((home / name).string())).convertToFormat(QImage::Format_RGB32);
  };
  const int line = config::FindAttribute("LINEA");
  ASSERT_GE(line, 1);
  for (const char *value : {"FX24", "FY24"}) {
    window->AttributeControls()->SetAttributeFromControl(config::FindAttributeValueIndex(line, value), value,
                                                         line);
    QCoreApplication::sendPostedEvents(window.get(), ui::TConfiguratorMessageEvent::Type());
    Rebuild();
    EXPECT_EQ(window->Composition().BodyCode, value);
    EXPECT_EQ(shown("Fotografia"), picture("FE24.jpg")) << value;
    const QImage drawing = shown("Immagine");
    EXPECT_FALSE(drawing.isNull()) << value;
    EXPECT_EQ(drawing, picture("FX24_dim.jpg")) << value;
  }
}

} // namespace
