// The run-time attribute controls on a small aggregate built in memory: placement, node
// states, the measure limits, building and refreshing, the information dialog.
#include "ui/AttributeControls.h"
#include "config/ModelFixture.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "support/TempDir.h"
#include "ui/AttributeTree.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"
#include "ui/widgets/K9Lb00.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fendrel::ui::test {

using config::akGroupEnd;
using config::akGroupStart;
using config::akMisura;
using config::akStruttura;
using config::akTesto;

// Counts the configurator messages posted to it.
class TMessageCounter : public QObject {
public:
  // Filled in the order the messages arrive; Take() hands them over and leaves it empty.
  std::vector<int> codes;
  // Only configurator message events are counted and marked handled; every other event goes on to
  // QObject::event, so the object keeps its normal behaviour.
  bool event(QEvent *e) override {
    if (e->type() != TConfiguratorMessageEvent::Type()) return QObject::event(e);
    codes.push_back(static_cast<TConfiguratorMessageEvent *>(e)->Code());
    return true;
  }
  std::vector<int> Take() {
    // Delivers the messages posted to this object but not yet delivered, so a test sees what the
    // controls posted without running an event loop; the swap then empties codes, and each Take()
    // returns only what came after the last one.
    QCoreApplication::sendPostedEvents(this);
    std::vector<int> taken;
    taken.swap(codes);
    return taken;
  }
};

// Builds the aggregate in memory through ModelFixture and wires every callback and pointer of the
// controls' window to counters and fields of the fixture, so the tests can read what the controls
// did.
class ControlsFixture : public config::test::ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Build() asks for "AGG", so the aggregate's header must bear that name.
    T().Header().name = "AGG";
    host = std::make_unique<QWidget>();
    // The window's pointers go to fields of the fixture, and TearDown drops the controls before
    // them.
    TControlsWindow window;
    window.SelectedBranch = &selectedBranch;
    window.SelectedElementGroup = &selectedElementGroup;
    window.ElementScrollIndex = &elementScrollIndex;
    window.MessageTarget = &messages;
    window.ShowInformationDialog = [this] { ++infoDialogs; };
    window.RedrawScene = [this] { ++redraws; };
    controls = std::make_unique<TAttributeControls>(host.get(), window);
  }
  void TearDown() override {
    // The controls go before the widget they were built on, and both go before the model is torn
    // down.
    controls.reset();
    host.reset();
    ModelFixture::TearDown();
  }

  // Sets the flags after the attribute exists and marks every entry of its availability with 1.
  int Add(const std::string &code, std::uint8_t kind, std::initializer_list<std::string> values = {},
          const std::string &current = {}, std::int32_t flags = 0) {
    const int a = AddAttribute(code, kind, values, current);
    T().Attribute(a).flags = flags;
    T().ValueState(a).available.fill(1);
    return a;
  }
  int AddMeasure(const std::string &code, double min, double max, const std::string &current) {
    // The current value is also the measure's only listed value; the limits are set afterwards.
    const int a = Add(code, akMisura, {current}, current);
    T().Attribute(a).minValue = min;
    T().Attribute(a).maxValue = max;
    return a;
  }
  void Build() { controls->BuildControls("AGG"); }
  // Scans the records by attribute index; when none matches, it returns one static default-built
  // record, so a caller always gets a reference.
  const TAttributeControlRecord &RecordOf(int a) {
    for (const auto &r : controls->Records())
      if (r.AttrIndex == a) return r;
    static TAttributeControlRecord none;
    return none;
  }

  // -1 until the controls write through the pointers given to them in SetUp.
  std::int32_t selectedBranch = -1, selectedElementGroup = -1, elementScrollIndex = -1;
  int infoDialogs = 0, redraws = 0;
  TMessageCounter messages;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<TAttributeControls> controls;
};

// ---- placement

TEST(ControlPlacement, GroupsPagesAndPositionsFollowRecordOrder) {
  // Kinds: 5 group start, 6 group end, 4 list, 7 measure, 8 text.
  const std::vector<TAttributeShape> shapes = {
      {4, 0},                   // 1 outside any group: a record, no control
      {5, 0},                   // 2 group 1
      {4, 1},                   // 3 picture combo on page 1 at 0
      {4, kFlagHidden},         // 4 hidden: its record, no control, no room taken
      {7, 0},                   // 5 measure at 60
      {5, 0},                   // 6 sub-group 1 of group 1
      {8, kFlagMultipleChoice}, // 7 check list on page 1 at 100
      {5, 0},                   // 8 deeper group: its controls stay on the sub-group's page
      {8, 0},                   // 9 text edit at 170
      {6, 0},                   // 10 closes 8
      {6, 0},                   // 11 closes 6
      {5, 0},                   // 12 sub-group 2
      {4, 0},                   // 13 combo on page 2 at 0
      {6, 0},                   // 14
      {6, 0},                   // 15 closes group 1
      {6, 0},                   // 16 a group end at level 0: an ordinary record
  };
  // Attributes are numbered from 1 in shape order. The y positions trace the room each control
  // takes: the picture combo at 0 pushes the measure to 60, the measure pushes the check list to
  // 100, and the check list pushes the text edit to 170.
  const std::vector<TControlPlace> places = PlaceAttributeControls(shapes);
  struct Expect {
    int attribute, group, page, y;
    TControlKind kind;
  };
  // Ends that close a group (10, 11, 14, 15) get no place at all, while the end at level 0 (16)
  // does. Records outside any group, the hidden one and the deeper group's own start get group and
  // page -1; group starts get a place without a control.
  const std::vector<Expect> expected = {
      {1, -1, -1, 0, TControlKind::None},       {2, 0, -1, 0, TControlKind::None},
      {3, 0, 0, 0, TControlKind::PictureCombo}, {4, -1, -1, 0, TControlKind::None},
      {5, 0, 0, 60, TControlKind::Measure},     {6, 0, 0, 0, TControlKind::None},
      {7, 0, 0, 100, TControlKind::CheckList},  {8, -1, -1, 0, TControlKind::None},
      {9, 0, 0, 170, TControlKind::TextEdit},   {12, 0, 1, 0, TControlKind::None},
      {13, 0, 1, 0, TControlKind::Combo},       {16, -1, -1, 0, TControlKind::None},
  };
  ASSERT_EQ(places.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(places[i].attribute, expected[i].attribute);
    EXPECT_EQ(places[i].group, expected[i].group);
    EXPECT_EQ(places[i].page, expected[i].page);
    EXPECT_EQ(places[i].y, expected[i].y);
    EXPECT_EQ(places[i].control, expected[i].kind);
  }
  // places[5] is attribute 6, the first sub-group: it sits at level 1 and is registered as a page.
  EXPECT_EQ(places[5].groupLevel, 1);
  EXPECT_TRUE(places[5].groupRegistered);
}

TEST(ControlPlacement, ASixthGroupAndAnExtraPageAreLoggedAndGetNoControls) {
  std::vector<TAttributeShape> shapes;
  // Group 1 with six sub-groups (it has five pages).
  shapes.push_back({5, 0});
  for (int i = 0; i < 6; ++i) {
    shapes.push_back({5, 0});
    shapes.push_back({4, 0});
    shapes.push_back({6, 0});
  }
  shapes.push_back({6, 0});
  for (int g = 1; g < 6; ++g) {
    shapes.push_back({5, 0});
    shapes.push_back({4, 0});
    shapes.push_back({6, 0});
  }
  core::ScopedLogCapture log;
  const std::vector<TControlPlace> places = PlaceAttributeControls(shapes);
  // Two lines: one for the sub-group and one for the group beyond the limits.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("sub-group 6"));
  EXPECT_TRUE(log.Contains("group 6"));
  int controls = 0;
  for (const TControlPlace &p : places)
    if (p.control != TControlKind::None) {
      ++controls;
      EXPECT_LT(p.group, 5);
      // Every control left keeps to its group's number of pages.
      EXPECT_LT(p.page, kControlGroupPages[static_cast<std::size_t>(p.group)]);
    }
  // The sixth sub-group's list and group 6's list are the two left without a control.
  EXPECT_EQ(controls, 5 + 4); // five sub-groups of group 1 and groups 2 to 5
}

// ---- node states and the branch filter

TEST_F(ControlsFixture, NodeStatesAndTheBranchFilter) {
  // value and state go to the group GE07, branchValue to GER_7, branch is passed as is; expected
  // and scroll are what GroupNodeState answers and writes.
  struct Case {
    std::string value;
    int state;
    std::int32_t branch;
    std::string branchValue;
    int expected;
    std::int32_t scroll;
  };
  // Read row by row: "N_A" with state 0 gives 0, with state 3 gives 2; "X" with state 2 gives 1,
  // with state 0 gives -1. Only the row with branch 2, GER_7 at "2" and state 2 writes a scroll
  // index, 7.
  const std::vector<Case> cases = {
      {"N_A", 0, -1, "1", 0, -1}, {"N_A", 3, -1, "1", 2, -1}, {"X", 2, -1, "1", 1, -1},
      {"X", 0, -1, "1", -1, -1},  {"X", 0, 0, "2", -1, -1},   {"X", 0, 2, "1", 0, -1},
      {"X", 2, 2, "2", 1, 7},     {"X", 0, 2, "N_A", -1, -1},
  };
  // GEC_7 and GER_7 follow the group in this order, which the cases depend on.
  const int group = Add("GE07", akGroupStart, {"GE07"});
  Add("GEC_7", akStruttura, {"SI"}, "SI");
  const int branch = Add("GER_7", akStruttura, {"1", "2"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value + " " + std::to_string(c.state) + " " + std::to_string(c.branch));
    T().Attribute(group).currentValue = c.value;
    T().Attribute(group).state = c.state;
    T().Attribute(branch).currentValue = c.branchValue;
    // Reset on every case, so only a write by GroupNodeState shows.
    std::int32_t scroll = -1;
    EXPECT_EQ(GroupNodeState(group, c.branch, scroll), c.expected);
    EXPECT_EQ(scroll, c.scroll);
  }
  // The look two places on stays inside the table.
  T().Attribute(branch).currentValue = "1";
  std::int32_t scroll = -1;
  // GER_7 is the last attribute, so looking two places on from it lands past the end, and the
  // answer is -1.
  EXPECT_EQ(GroupNodeState(branch, 2, scroll), -1);
}

TEST_F(ControlsFixture, DisabledNodesCannotBeChosen) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  // A side group whose value is "N_A" makes a node that cannot be chosen.
  const int side = Add("GE01", akGroupStart, {"GE01"}, "N_A");
  Add("X", akStruttura, {"A"}, "A");
  Add("GE01_END", akGroupEnd);
  Build();
  // The tree is kept across the second build: the same item is updated in place.
  QTreeWidget *tree = controls->Tree(0);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_FALSE(tree->topLevelItem(0)->flags() & Qt::ItemIsEnabled);
  T().Attribute(side).currentValue = "ON";
  Build();
  EXPECT_TRUE(tree->topLevelItem(0)->flags() & Qt::ItemIsEnabled);
}

// ---- measures, building and refreshing

TEST_F(ControlsFixture, MeasureLimitsWholeInMillimetresTwoDecimalsInFeet) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int length = AddMeasure("LUNGH1", 600, 4800, "1200");
  T().Attribute(length).description = "Lunghezza (mm)";
  Build();
  const TAttributeControlRecord &r = RecordOf(length);
  ASSERT_TRUE(r.ValueEdit && r.MinLabel && r.MaxLabel);
  EXPECT_EQ(r.ValueEdit->text(), "1200");
  EXPECT_EQ(r.MinLabel->text(), "min:600");
  EXPECT_EQ(r.MaxLabel->text(), "max:4800");
  EXPECT_EQ(r.CaptionLabel->text(), "Lunghezza (mm)");

  // Selecting feet: 1200 mm / 304.8 = 3.937 shows "3.94", 600 gives 1.9685, shown "1.97", and 4800
  // gives 15.748, shown "15.75".
  core::ProgramSettings().UnitaMisura = 1;
  controls->IntControlFree();
  controls->BuildControls("OTHER"); // a rebuild, so the caption is made again
  const TAttributeControlRecord &f = RecordOf(length);
  EXPECT_EQ(f.ValueEdit->text(), "3.94");
  EXPECT_EQ(f.MinLabel->text(), "min:1.97");
  EXPECT_EQ(f.MaxLabel->text(), "max:15.75");
  EXPECT_EQ(f.CaptionLabel->text(), "Lunghezza (ft)");
}

TEST_F(ControlsFixture, BuildingTwiceOnlyRefreshesAndReferencesDoNotGrow) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int line = Add("LINEA", akStruttura, {"FN24", "FE24", "DUMMY", "NONE"}, "FE24", kFlagPictures);
  AddMeasure("LUNGH1", 600, 4800, "1200");
  Add("NOTE", akTesto, {"TESTO"}, "free");
  Add("NOTEB", akTesto, {"TESTO"}, "x", kFlagHidden);
  Add("SEL", akTesto, {"TESTO"}, "A B -none- C", kFlagMultipleChoice);
  Add("G01_END", akGroupEnd);
  Build();
  const std::size_t records = controls->Records().size();
  const int children = static_cast<int>(host->findChildren<QWidget *>().size());
  // Two edits are registered; the hidden text gets no control.
  EXPECT_EQ(controls->EditLookupSize(), 2u);
  const TAttributeControlRecord &r = RecordOf(line);
  ASSERT_TRUE(r.ValueCombo);
  EXPECT_EQ(r.ValueCombo->objectName(), "LINEA");
  // FN24, FE24 and a blank for NONE; index 1 is FE24, the current value.
  ASSERT_EQ(r.ValueCombo->count(), 3); // DUMMY is left out, NONE shows a blank
  EXPECT_EQ(r.ValueCombo->itemText(2), " ");
  EXPECT_EQ(r.ValueCombo->currentIndex(), 1);
  EXPECT_TRUE(controls->GroupPanel(0)->isVisibleTo(host.get()));
  EXPECT_FALSE(controls->GroupPanel(1)->isVisibleTo(host.get()));
  EXPECT_FALSE(RecordOf(5).ValueEdit); // hidden: no control, but its record keeps its place
  // Records follow attribute order: position 4 holds attribute 5, the hidden one.
  EXPECT_EQ(controls->Records()[4].AttrIndex, 5);
  const QListWidget *list = RecordOf(6).CheckList;
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

  // Rebuilding the same aggregate must not add records, widgets or edit references, and keeps the
  // same combo object.
  for (int i = 0; i < 3; ++i)
    Build();
  EXPECT_EQ(controls->Records().size(), records);
  EXPECT_EQ(static_cast<int>(host->findChildren<QWidget *>().size()), children);
  EXPECT_EQ(controls->EditLookupSize(), 2u);
  EXPECT_EQ(RecordOf(line).ValueCombo->count(), 3);
  EXPECT_EQ(RecordOf(line).ValueCombo, r.ValueCombo);

  // Another aggregate drops the first set.
  controls->BuildControls("OTHER");
  EXPECT_EQ(controls->Records().size(), records);
  EXPECT_EQ(static_cast<int>(host->findChildren<QWidget *>().size()), children);
  EXPECT_EQ(controls->LastControlAggregate(), "OTHER");
}

TEST_F(ControlsFixture, WithoutAMatchingSelectedNodeTheBuildIsSkipped) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  Add("X", akStruttura, {"A"}, "A");
  Build();
  QTreeWidget tree;
  // A tree with no current item leaves the build undone, so no aggregate is recorded.
  controls->IntControlCreate(&tree);
  EXPECT_EQ(controls->LastControlAggregate(), "");
  auto data = std::make_unique<TAttribFamiglie>();
  data->aggregateCode = "agg";
  // The tree owns the node once it is added as a top-level item.
  auto *node = new TAttributeTreeNode(std::move(data));
  tree.addTopLevelItem(node);
  tree.setCurrentItem(node);
  controls->IntControlCreate(&tree);
  // The node's code "agg" differs from the header name only in case, and the build records "AGG".
  EXPECT_EQ(controls->LastControlAggregate(), "AGG");
}

TEST_F(ControlsFixture, TheInformationDialogShowsOncePerRun) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int mounting = Add("MONTAGGIO", akStruttura, {"INC", "INPV"}, "INC");
  const int group = Add("GE02", akGroupStart, {"GE02"}, "N_A");
  Add("GE02_END", akGroupEnd);
  Build();
  // INPV alone shows nothing while GE02 is "N_A"; the dialog counts only once GE02 is on.
  T().Attribute(mounting).currentValue = "INPV";
  Build();
  EXPECT_EQ(infoDialogs, 0); // GE02 is off
  T().Attribute(group).currentValue = "GE02";
  Build();
  EXPECT_EQ(infoDialogs, 1);
  // Switching back and forth afterwards does not show the dialog again in the same run.
  T().Attribute(mounting).currentValue = "INC";
  Build();
  T().Attribute(mounting).currentValue = "INPV";
  Build();
  EXPECT_EQ(infoDialogs, 1);
  EXPECT_TRUE(controls->InfoDialogShown());
}

TEST_F(ControlsFixture, AnAggregateOutsideGroupsShowsNoControls) {
  Add("A", akStruttura, {"1"}, "1");
  AddMeasure("B", 0, 10, "5");
  Build();
  // Each attribute keeps its record even though none gets a control or a visible panel.
  EXPECT_EQ(controls->Records().size(), 2u);
  for (const auto &r : controls->Records())
    EXPECT_FALSE(r.ValueCombo || r.ValueEdit);
  for (int g = 0; g < kControlGroupCount; ++g)
    EXPECT_FALSE(controls->GroupPanel(g)->isVisibleTo(host.get()));
}

TEST_F(ControlsFixture, BranchNodesSelectTheirPageAndBranch) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  Add("G01_END", akGroupEnd);
  // G02's description becomes the title of the second group's panel; its two sub-groups become its
  // tree's two top-level nodes.
  const int branchesGroup = Add("G02", akGroupStart, {"G02"}, "G02");
  T().Attribute(branchesGroup).description = "Rami";
  Add("GRAMO1", akGroupStart, {"GRAMO1"}, "GRAMO1");
  Add("TESTA1", akStruttura, {"TAPPO"}, "TAPPO");
  Add("GRAMO1_END", akGroupEnd);
  Add("GRAMO2", akGroupStart, {"GRAMO2"}, "GRAMO2");
  Add("TESTA2", akStruttura, {"TAPPO"}, "TAPPO");
  Add("GRAMO2_END", akGroupEnd);
  Add("G02_END", akGroupEnd);
  Build();
  QTreeWidget *branches = controls->Tree(1);
  ASSERT_EQ(branches->topLevelItemCount(), 2);
  EXPECT_EQ(controls->GroupTitle(1)->text(), "Rami");
  // Choosing the second node sets the branch to 2 (counted from 1), shows page T2_2 and posts
  // exactly one follow-selection message.
  branches->setCurrentItem(branches->topLevelItem(1));
  EXPECT_EQ(selectedBranch, 2);
  EXPECT_EQ(controls->PageControl(1)->currentWidget()->objectName(), "T2_2");
  EXPECT_EQ(messages.Take(), std::vector<int>{kCodeFollowSelection});
  // A mouse press on the first node selects branch 1 as well; each selection asks for a redraw.
  controls->TT1MouseDown(branches, branches->topLevelItem(0));
  EXPECT_EQ(selectedBranch, 1);
  EXPECT_GE(redraws, 2);
}

TEST_F(ControlsFixture, TheLinePictureIsAPlainFileOfTheLineFolder) {
  fendrel::test::TempDir drawings;
  std::filesystem::create_directories(drawings / "LINEA");
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString((drawings / "LINEA" / "FN24.jpg").string()), "JPG"));
  // A file that is not a picture inside the line folder, and a real file of the same name one
  // folder up, for the refused cases.
  std::ofstream(drawings / "LINEA" / "BAD.jpg") << "not a picture";
  std::ofstream(drawings / "FN24.jpg") << "outside the line folder";
  core::ProgramSettings().Drawings = drawings.Path().string();
  struct Case {
    std::string value;
    bool loaded;
  };
  for (const Case &c : std::vector<Case>{
           {"FN24", true}, {"MISSING", false}, {"BAD", false}, {"../FN24", false}, {"", false}}) {
    SCOPED_TRACE(c.value);
    core::ScopedLogCapture quiet;
    controls->ShowLinePicture(c.value);
    EXPECT_EQ(!controls->LinePicture()->pixmap().isNull(), c.loaded);
  }
  // The build goes on without the picture.
  Add("G01", akGroupStart, {"G01"}, "G01");
  // FO24 has no picture file: the combo is still built and the picture stays empty.
  const int line = Add("LINEA", akStruttura, {"FO24"}, "FO24", kFlagPictures);
  Build();
  EXPECT_TRUE(RecordOf(line).ValueCombo);
  EXPECT_TRUE(controls->LinePicture()->pixmap().isNull());
}

// The list of a value combo closed with Enter on an item, or with Escape: the close-up sees the
// item the user chose, or the one shown before.
TEST(ValueCombo, TheCloseUpSeesTheItemChosenInItsList) {
  const struct {
    Qt::Key key;
    int expected;
  } cases[] = {{Qt::Key_Return, 2}, {Qt::Key_Escape, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    QWidget host;
    // The host owns the combo and removes it at the end of each case.
    auto *combo = new TValueCombo(&host);
    combo->addItems({"003", "015", "016"});
    combo->setCurrentIndex(1);
    std::vector<int> seen;
    combo->OnCloseUp = [&seen](TValueCombo *closed) { seen.push_back(closed->currentIndex()); };
    // The popup needs a shown window to become visible.
    host.show();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(view->isVisible());
    // Moves only the list's highlight; the combo's current index stays 1 until the key decides.
    view->setCurrentIndex(view->model()->index(2, 0));
    QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(view, &key);
    // Lets any queued work of the closing run before the checks.
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.expected);
    EXPECT_EQ(combo->currentIndex(), c.expected);
  }
}

} // namespace fendrel::ui::test
