// The geometry pass on small aggregates built in memory and on the demo aggregates FEN24ST,
// FEN24EX and FEN24RB: which elements are exported with which kind, slot, level and joint
// (the element export is recorded, not run), the branch records, the standalone elements and
// BaseLevel, the entry order and kinds of the branch lists, the excluded angles and the
// 100-record limit.
#include "ExportFixture.h"

#include "config/AggregateTables.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "export/DataItemTree.h"
#include "export/ElementGeometry.h"
#include "export/ExportContext.h"
#include "export/ExportWindow.h"
#include "export/GeometryPass.h"
#include "platform/ProgramState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::dlx {
namespace {

using Strings = std::vector<std::string>;

struct TCall {
  int kind = 0, slot = 0, element = 0, entryIndex = 0, source = 0, level = 0;
  geometry::TVector3 joint{};
  bool jointFlag = false;
};

// The pass's lists and branch records as the first element export sees them.
struct TSnapshot {
  TEntryList enabled, elementSources, sourceElements;
  std::array<TBranchRecord, kBranchRecords + 1> records;
};

// Records every element the pass exports; like the tree, an exported element's item becomes
// its level's current item.
struct TRecorder {
  std::vector<TCall> calls;
  std::optional<TSnapshot> first;
  std::vector<Strings> prepared; // element, entry index, joint flag
  bool prepareAnswer = true;
  std::function<void()> onExport;

  void Install() {
    GeometryHooks().exportElement = [this](std::uint8_t kind, int slot, int element, int entryIndex,
                                           int source, int level, const geometry::TVector3 &joint,
                                           bool jointFlag) {
      calls.push_back({kind, slot, element, entryIndex, source, level, joint, jointFlag});
      if (!first) {
        const TExportContext &c = ExportContext();
        first = TSnapshot{c.EnabledElements, c.ElementSources, c.SourceElements, c.BranchRecords};
      }
      if (level >= 1 && level <= kTreeLevels)
        ExportTree().LevelRecords[static_cast<std::size_t>(level)].item =
            std::make_shared<platform::dialux::TULDDataItem>(nullptr);
      if (onExport) onExport();
    };
    GeometryHooks().prepareModel = [this](int element, int entryIndex, bool jointFlag) {
      prepared.push_back({std::to_string(element), std::to_string(entryIndex), jointFlag ? "1" : "0"});
      return prepareAnswer;
    };
  }
  void Clear() {
    calls.clear();
    prepared.clear();
    first.reset();
  }

  // "kind/slot/element/entry/source/level[/J]" per call, J for a joint flag.
  Strings Lines() const {
    Strings lines;
    for (const TCall &c : calls)
      lines.push_back(std::to_string(c.kind) + "/" + std::to_string(c.slot) + "/" +
                      std::to_string(c.element) + "/" + std::to_string(c.entryIndex) + "/" +
                      std::to_string(c.source) + "/" + std::to_string(c.level) + (c.jointFlag ? "/J" : ""));
    return lines;
  }
};

class TAngleWindow : public test::TPlainWindow {
public:
  std::vector<int> inUse;
  bool AngleInUse(int a) const override { return std::find(inUse.begin(), inUse.end(), a) != inUse.end(); }
};

// ---------------------------------------------------------------- aggregates built in memory

class GeometryPassTest : public ::testing::Test {
protected:
  void SetUp() override { Prepare(); }
  // The aggregate with its switch, the window and the recorder; a case that must start as a
  // test does resets the program's state and prepares again.
  void Prepare() {
    config::AllocateAggregateTables();
    config::TAggregateTables &t = T();
    t.counts.attributeCount = 2;
    t.Header().name = "Agg";
    t.Header().transform = geometry::IdentityMatrix4;
    t.Attribute(1).code = "SWITCH";
    t.Attribute(1).currentValue = "ON";
    NestFlag() = false;
    SetExportWindow(&window);
    recorder.Install();
  }
  static config::TAggregateTables &T() { return config::Aggregate(); }
  static TExportContext &C() { return ExportContext(); }

  // A new element; its symbol name, tree level and position.
  static int AddElement(const std::string &file, int level = 0, geometry::TVector3 position = {}) {
    const int e = T().counts.elementCount++;
    config::ElementRecord &element = T().Element(e);
    element.file = file;
    element.level = static_cast<std::uint8_t>(level);
    element.position = position;
    element.scale = {1, 1, 1};
    return e;
  }
  // The element is enabled only while SWITCH is ON.
  static void Switched(int e) {
    const int c = T().counts.conditionCount++;
    T().Condition(c).conditionSlots[0] = {1, "ON"};
    T().Element(e).condition = c;
    T().Element(e).conditionCount = 1;
    T().Element(e).conditionAnd = 1;
  }
  static int AddSource(int e, bool flagged = true) {
    const int s = T().counts.sourceCount++;
    T().Source(s).element = e;
    T().Source(s).exportFlag = flagged ? 1 : 0;
    return s;
  }
  // An angle turning the elements about the axis (0 X, 1 Y, 2 Z).
  static int AddAngle(const std::string &name, const std::vector<int> &elements, std::uint8_t axis = 2) {
    const int a = T().counts.angleCount++;
    config::GlobalAngleRecord &angle = T().Angle(a);
    angle.name = name;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      angle.elements[k] = elements[k];
      angle.rotations[k].axis = axis;
      angle.factors[k] = 1;
    }
    angle.entryCount = static_cast<int>(elements.size()) + 1;
    return a;
  }
  void Run(int sourceCount) {
    recorder.Clear();
    C().SourceCount = sourceCount;
    BuildGeometry();
  }
  static Strings Texts(const TEntryList &list) {
    Strings texts;
    for (const TListEntry &entry : list)
      texts.push_back(entry.text + ":" + std::to_string(entry.object));
    return texts;
  }
  // The pass's lists and branch records as its first export saw them.
  const TSnapshot &Branches(int sourceCount) {
    Run(sourceCount);
    if (!recorder.first) recorder.first.emplace();
    return *recorder.first;
  }

  TAngleWindow window;
  TRecorder recorder;
};

TEST_F(GeometryPassTest, ListsOfEnabledElementsAndSources) {
  const int base = AddElement("Base.dxf", 1);
  const int off = AddElement("Off.dxf");
  const int lamp = AddElement("Lamp.dxf");
  Switched(off);
  T().Attribute(1).currentValue = "OFF";
  AddSource(off);                        // on a disabled element
  const int s2 = AddSource(lamp, false); // not flagged
  const int s3 = AddSource(lamp);
  const int s4 = AddSource(base);
  const TSnapshot &lists = Branches(0);
  EXPECT_EQ(Texts(lists.enabled), (Strings{"1:0", "3:0"}));
  // One entry per element, with its first active source; one per flagged source.
  EXPECT_EQ(Texts(lists.elementSources), (Strings{std::to_string(base) + ":" + std::to_string(s4),
                                                  std::to_string(lamp) + ":" + std::to_string(s2)}));
  EXPECT_EQ(Texts(lists.sourceElements), (Strings{std::to_string(s3) + ":" + std::to_string(lamp),
                                                  std::to_string(s4) + ":" + std::to_string(base)}));
}

TEST_F(GeometryPassTest, OneSourceOnOneElementIsKindZero) {
  const int lamp = AddElement("Lamp.dxf");
  const int s = AddSource(lamp);
  Run(1);
  EXPECT_EQ(recorder.Lines(), (Strings{"0/1/1/1/1/1"})) << "entry index := element number";
  EXPECT_EQ(s, 1);
  EXPECT_EQ(C().SourceExports[1].geometryKind, 1);
  EXPECT_EQ(ExportTree().BaseLevel, 1);
  EXPECT_TRUE(C().RemainingElements.empty());
  EXPECT_TRUE(C().ElementSources.empty());
}

TEST_F(GeometryPassTest, SecondLightElementWithoutAngleIsKindThree) {
  AddElement("Base.dxf", 1);
  const int arm = AddElement("Arm.dxf", 0, {0, 0, -40});
  const int lamp = AddElement("Lamp.dxf", 0, {100, 0, 0});
  AddSource(arm);
  AddSource(lamp);
  const int tilt = AddAngle("TILT", {arm}, 0);
  window.inUse = {tilt};
  const auto &records = Branches(2).records;
  EXPECT_EQ(records[1].singleList, (Strings{"2_1_1"}));
  EXPECT_EQ(records[1].singleAxis, "x");
  EXPECT_DOUBLE_EQ(records[1].singleJoint.z, -40);
  EXPECT_EQ(records[2].singleList, (Strings{"3_0_0"}));
  EXPECT_EQ(records[2].singleAxis, "");
  EXPECT_DOUBLE_EQ(records[2].singleJoint.x, 100);

  // The base on level 1, then each branch one level below it.
  EXPECT_EQ(recorder.Lines(), (Strings{"9/-1/1/-1/-1/1", "3/1/2/0/1/2", "3/2/3/0/2/2"}));
  EXPECT_DOUBLE_EQ(recorder.calls[2].joint.x, 100);
  EXPECT_EQ(C().SourceExports[1].geometryKind, 2);
  EXPECT_EQ(C().SourceExports[2].geometryKind, 2);
  // The branch records are freed at the end of the pass.
  EXPECT_TRUE(C().BranchRecords[1].singleList.empty());
}

TEST_F(GeometryPassTest, SharedBranch) {
  AddElement("Base.dxf", 1);
  const int arm = AddElement("Arm.dxf", 0, {0, 0, -40});
  AddSource(arm);
  const int tilt = AddAngle("TILT", {arm}, 0), rot = AddAngle("ROT", {arm}, 2);
  window.inUse = {tilt, rot};
  const TBranchRecord record = Branches(1).records[1];
  EXPECT_EQ(record.outerList, (Strings{"2_1_1"}));
  EXPECT_EQ(record.innerList, (Strings{"2_2_1"}));
  EXPECT_TRUE(record.shared);
  EXPECT_EQ(record.outerAxis, "x");
  EXPECT_EQ(record.innerAxis, "z");
  EXPECT_FALSE(ExportTree().PairDominant);

  for (const bool prepared : {true, false}) {
    SCOPED_TRACE(prepared);
    recorder.prepareAnswer = prepared;
    Run(1);
    // The first outer entry is the placeholder joint; the inner elements hang under it.
    // When its model is not prepared, the element is left for the leftovers.
    const Strings expected = prepared ? Strings{"9/-1/1/-1/-1/1", "5/1/2/0/1/1/J", "5/1/2/0/1/2"}
                                      : Strings{"9/-1/1/-1/-1/1", "5/1/2/0/1/1/J", "9/-1/2/0/1/1"};
    EXPECT_EQ(recorder.Lines(), expected);
    EXPECT_EQ(recorder.prepared, (std::vector<Strings>{{"2", "0", "1"}}));
    EXPECT_DOUBLE_EQ(recorder.calls[1].joint.z, -40);
    EXPECT_EQ(C().SourceExports[1].geometryKind, 3);
  }
}

// A turning angle acting on more elements than the tilting one becomes the outer list.
TEST_F(GeometryPassTest, PairDominantNestsTwoAngleBranches) {
  const auto build = [this] {
    const int base = AddElement("Base.dxf", 1);
    Switched(base);
    const int arm = AddElement("Arm.dxf"), lens = AddElement("Lens.dxf"), frame = AddElement("Frame.dxf");
    const int arm2 = AddElement("Arm2.dxf"), shade = AddElement("Shade.dxf"), cover = AddElement("Cover.dxf");
    AddSource(arm);
    AddSource(arm2);
    const int tilt = AddAngle("TILT", {arm, lens});
    const int rot = AddAngle("ROT", {frame, arm, lens, shade});
    const int tilt2 = AddAngle("TILT2", {arm2});
    const int rot2 = AddAngle("ROT2", {arm2, cover});
    window.inUse = {tilt, rot, tilt2, rot2};
  };
  build();
  const auto &records = Branches(2).records;
  const TBranchRecord first = records[1], second = records[2];
  // The outer entries of elements also in the inner list are dropped.
  EXPECT_EQ(first.outerList, (Strings{"4_2_1", "6_2_4"}));
  EXPECT_EQ(first.innerList, (Strings{"2_1_1", "3_1_2"}));
  EXPECT_FALSE(first.shared);
  EXPECT_EQ(second.outerList, (Strings{"7_4_2"}));
  EXPECT_EQ(second.innerList, (Strings{"5_3_1"}));
  EXPECT_TRUE(ExportTree().PairDominant);

  const struct {
    const char *baseSwitch;
    Strings lines;
  } cases[] = {
      // With a standalone element the branches go one level deeper: kinds 8 and 7.
      {"ON",
       {"9/-1/1/-1/-1/1", "8/1/4/-1/-1/1", "8/1/2/0/1/2", "8/1/3/-1/-1/2", "8/1/6/-1/-1/1", "7/2/7/-1/-1/1",
        "7/2/5/0/2/2"}},
      // Without one they stay kinds 6 and 5.
      {"OFF",
       {"6/1/4/-1/-1/1", "6/1/2/0/1/2", "6/1/3/-1/-1/2", "6/1/6/-1/-1/1", "5/2/7/-1/-1/1", "5/2/5/0/2/2"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.baseSwitch);
    platform::ResetProgramState();
    Prepare();
    build();
    T().Attribute(1).currentValue = c.baseSwitch;
    Run(2);
    EXPECT_EQ(recorder.Lines(), c.lines);
    EXPECT_TRUE(ExportTree().PairDominant);
    EXPECT_EQ(C().SourceExports[2].geometryKind, 3);
  }
  EXPECT_EQ(window.log, Strings{});
}

// One angle turning two light-source elements puts both into each one's single list; each
// element is exported once, in the first branch, with its own source.
TEST_F(GeometryPassTest, AnElementInTwoBranchesIsExportedOnce) {
  const int arm = AddElement("Arm.dxf"), arm2 = AddElement("Arm2.dxf");
  AddSource(arm);
  AddSource(arm2);
  const int rot = AddAngle("ROT", {arm, arm2});
  window.inUse = {rot};
  const auto &records = Branches(2).records;
  EXPECT_EQ(records[1].singleList, (Strings{"1_1_1", "2_1_2"}));
  EXPECT_EQ(records[2].singleList, (Strings{"1_1_1", "2_1_2"}));
  Run(2);
  EXPECT_EQ(recorder.Lines(), (Strings{"4/1/1/0/1/2", "4/1/2/0/2/2"}));
  EXPECT_TRUE(C().RemainingElements.empty());
}

// Only angles in use pair with another; one that turns two light-source elements pairs with
// none.
TEST_F(GeometryPassTest, AngleFlags) {
  const int arm = AddElement("Arm.dxf"), arm2 = AddElement("Arm2.dxf"), shade = AddElement("Shade.dxf");
  AddSource(arm);
  AddSource(arm2);
  AddAngle("TILT", {arm});
  const int rot = AddAngle("ROT", {arm, arm2});
  window.inUse = {rot};
  const struct {
    int second;
    Strings outer, inner, single, single2;
  } cases[] = {
      {arm2, {}, {}, {"1_1_1", "1_2_1", "2_2_2"}, {"1_2_1", "2_2_2"}},
      {shade, {"3_2_2"}, {"1_1_1"}, {}, {"2_0_0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.second);
    T().Angle(rot).elements[1] = c.second;
    const auto &records = Branches(2).records;
    EXPECT_EQ(records[1].outerList, c.outer);
    EXPECT_EQ(records[1].innerList, c.inner);
    EXPECT_EQ(records[1].singleList, c.single);
    EXPECT_EQ(records[2].singleList, c.single2);
  }
}

TEST_F(GeometryPassTest, StandaloneLevels) {
  AddElement("High.dxf", 12);
  AddElement("Three.dxf", 3);
  AddElement("None.dxf", 0);
  AddElement("..\\Symbols\\dummy", 7);
  const struct {
    bool ruleBased;
    Strings lines;
    int baseLevel;
  } cases[] = {
      // Sorted by LEVEL: 0, 3, 7, 12; LEVEL 12 is exported on level 1.
      {false, {"9/-1/3/-1/-1/1", "9/-1/2/-1/-1/3", "9/-1/4/-1/-1/7", "9/-1/1/-1/-1/1"}, 7},
      // A rule-based aggregate leaves its DUMMY model out, but its level still counts.
      {true, {"9/-1/3/-1/-1/1", "9/-1/2/-1/-1/3", "9/-1/1/-1/-1/1"}, 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ruleBased);
    T().Header().ruleBased = c.ruleBased ? 1 : 0;
    Run(0);
    EXPECT_EQ(recorder.Lines(), c.lines);
    EXPECT_EQ(ExportTree().BaseLevel, c.baseLevel);
    EXPECT_TRUE(C().RemainingElements.empty());
  }
}

TEST_F(GeometryPassTest, RuleBasedSlots) {
  T().Header().ruleBased = 1;
  const int body = AddElement("Body.dxf", 1), arm = AddElement("Arm.dxf", 2);
  AddSource(body);
  AddSource(arm);
  // Every slot is the simple case; a third slot has no flagged source left and exports nothing.
  Run(3);
  EXPECT_EQ(recorder.Lines(), (Strings{"0/1/1/1/1/1", "1/2/2/2/2/1"}));
  EXPECT_EQ(C().SourceExports[1].geometryKind, 1);
  EXPECT_EQ(C().SourceExports[2].geometryKind, 1);
  EXPECT_EQ(C().SourceExports[3].geometryKind, 4);
}

// The element export may write a photometric file again, which counts the slots anew.
TEST_F(GeometryPassTest, SlotLoopKeepsItsStartingCount) {
  for (const int recount : {1, 7}) {
    SCOPED_TRACE(recount);
    platform::ResetProgramState();
    Prepare();
    for (const char *file : {"Arm.dxf", "Lamp.dxf", "Side.dxf"})
      AddSource(AddElement(file));
    recorder.onExport = [recount] { ExportContext().SourceCount = recount; };
    Run(3);
    EXPECT_EQ(recorder.Lines(), (Strings{"3/1/1/0/1/1", "3/2/2/0/2/2", "3/3/3/0/3/2"}));
  }
}

TEST_F(GeometryPassTest, ExcludedAngles) {
  const int arm = AddElement("Arm.dxf");
  AddSource(arm);
  const int tilt = AddAngle("Tilt", {arm}), rot = AddAngle("ROT", {arm});
  window.inUse = {tilt, rot};
  C().ExcludedAngleKeys = {"AGG TILT"};
  EXPECT_FALSE(AngleExportable(tilt));
  EXPECT_TRUE(AngleExportable(rot));
  C().ExcludedAngleKeys = {"AGG  TILT", "AGGTILT", "TILT"};
  EXPECT_TRUE(AngleExportable(tilt));

  C().ExcludedAngleKeys = {"AGG TILT"};
  const auto &records = Branches(1).records;
  EXPECT_TRUE(records[1].outerList.empty());
  EXPECT_EQ(records[1].singleList, (Strings{"1_2_1"}));

  EXPECT_FALSE(AggregateNestsStandalone());
  C().NestedAggregateCodes = {"AGG"};
  EXPECT_TRUE(AggregateNestsStandalone());
}

TEST_F(GeometryPassTest, SortBranchEntries) {
  Strings list{"5_2_3", "7_1_10", "3_1_2", "9_0_0", "4_12_1", "8_2_150"};
  SortBranchEntries(list);
  EXPECT_EQ(list, (Strings{"9_0_0", "3_1_2", "7_1_10", "5_2_3", "8_2_150", "4_12_1"}));
  Strings empty;
  SortBranchEntries(empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(GeometryPassTest, BranchKinds) {
  const int lamp = AddElement("Lamp.dxf"), dummy = AddElement("dummy.DXF"), dummy2 = AddElement("DUMMY");
  const int other = AddElement("Other.dxf");
  const auto entry = [](int e) { return std::to_string(e) + "_1_" + std::to_string(e); };
  const struct {
    std::vector<int> elements;
    int single;
    std::vector<int> after;
  } cases[] = {
      {{lamp}, 3, {lamp}},
      {{dummy}, 3, {dummy}},
      {{dummy, lamp}, 3, {lamp, dummy}},
      {{lamp, other}, 4, {lamp, other}},
      {{dummy, lamp, other}, 4, {lamp, other, dummy}},
      {{dummy, lamp, dummy2}, 4, {dummy, lamp, dummy2}},
      {{dummy2, dummy, lamp}, 4, {dummy2, lamp, dummy}},
  };
  for (const auto &c : cases) {
    Strings list, after;
    for (int e : c.elements)
      list.push_back(entry(e));
    for (int e : c.after)
      after.push_back(entry(e));
    C().BranchRecords[3].singleList = list;
    C().BranchRecords[4].innerList = list;
    SCOPED_TRACE(list.front() + " and " + std::to_string(list.size() - 1) + " more");
    EXPECT_EQ(SingleAngleBranchKind(3), c.single);
    EXPECT_EQ(C().BranchRecords[3].singleList, after);
    NestFlag() = false;
    EXPECT_EQ(TwoAngleBranchKind(4), c.single + 2);
    EXPECT_EQ(C().BranchRecords[4].innerList, after);
    NestFlag() = true;
    EXPECT_EQ(TwoAngleBranchKind(4), c.single + 4);
  }
  EXPECT_EQ(SingleAngleBranchKind(0), 3);
  EXPECT_EQ(SingleAngleBranchKind(101), 3);
}

TEST_F(GeometryPassTest, DropElementSourceEntry) {
  const struct {
    int n;
    Strings left;
  } cases[] = {{-1, {"1", "2", "3"}}, {3, {"1", "2", "3"}}, {600, {"1", "2", "3"}},
               {2, {"1", "2"}},       {0, {"2", "3"}},      {1, {"1", "3"}}};
  for (const auto &c : cases) {
    C().ElementSources = {{"1", 1}, {"2", 2}, {"3", 3}};
    DropElementSourceEntry(c.n);
    Strings left;
    for (const TListEntry &entry : C().ElementSources)
      left.push_back(entry.text);
    EXPECT_EQ(left, c.left) << c.n;
  }
  C().ElementSources.clear();
  DropElementSourceEntry(0);
  EXPECT_TRUE(C().ElementSources.empty());
}

TEST_F(GeometryPassTest, MoreThanHundredLightElements) {
  for (int e = 1; e <= 101; ++e)
    AddSource(AddElement("Lamp" + std::to_string(e) + ".dxf"));
  Run(100);
  EXPECT_EQ(window.log.size(), 1u);
  ASSERT_FALSE(window.log.empty());
  EXPECT_NE(window.log.front().find("101"), std::string::npos) << window.log.front();
  ASSERT_EQ(recorder.calls.size(), 101u);
  // The 101st element has no branch: it is a standalone element.
  EXPECT_EQ(recorder.Lines().front(), "9/-1/101/100/101/1");
  for (int n = 1; n <= 100; ++n) {
    const TCall &call = recorder.calls[static_cast<std::size_t>(n)];
    EXPECT_EQ(call.kind, 3);
    EXPECT_EQ(call.slot, n);
    EXPECT_EQ(call.element, n);
    EXPECT_EQ(call.source, n);
  }
}

// ---------------------------------------------------------------- the demo aggregates

class GeometryPassDemoTest : public test::ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    std::filesystem::copy_file(Demo() / "lds" / "FEN24EX.lds", dir / "Lds" / "FEN24EX.lds");
    SetExportWindow(&angleWindow);
    recorder.Install();
  }
  static config::TAggregateTables &T() { return config::Aggregate(); }
  static void Set(const char *attribute, const char *value) {
    const int a = config::FindAttribute(attribute);
    ASSERT_GE(a, 1) << attribute;
    T().Attribute(a).currentValue = value;
  }
  static int Element(const char *name) { return T().FindElementIndexed(name); }
  static void FlagSources(int count) {
    for (int s = 1; s < T().counts.sourceCount; ++s)
      T().Source(s).exportFlag = 1;
    ExportContext().SourceCount = count;
  }
  static std::string Call(int kind, int slot, int element, int entry, int source, int level) {
    return std::to_string(kind) + "/" + std::to_string(slot) + "/" + std::to_string(element) + "/" +
           std::to_string(entry) + "/" + std::to_string(source) + "/" + std::to_string(level);
  }

  TAngleWindow angleWindow;
  TRecorder recorder;
};

TEST_F(GeometryPassDemoTest, OneSourceOnOneElement) {
  ASSERT_TRUE(Load("FEN24ST"));
  Set("TOPOLOGIA", "LIN");
  const int body = Element("BODY"), cap1 = Element("CAP1"), cap2 = Element("CAP2");
  ASSERT_GE(body, 1);
  // A standalone element asking for LEVEL 12 goes on level 1.
  T().Element(cap2).level = 12;
  FlagSources(1);
  BuildGeometry();
  EXPECT_EQ(recorder.Lines(), (Strings{Call(9, -1, cap1, -1, -1, 1), Call(9, -1, cap2, -1, -1, 1),
                                       Call(0, 1, body, body, 1, 1)}));
  EXPECT_EQ(ExportContext().SourceExports[1].geometryKind, 1);
  EXPECT_EQ(ExportTree().BaseLevel, 1);
}

// A second light-source element without angle: the exterior variant with a lit pole (the
// demo's pole carries no light; the fixture gives it one, source 2).
TEST_F(GeometryPassDemoTest, PoleWithoutAngle) {
  WithoutFormulas("FEN24EX");
  {
    const std::filesystem::path file = dir / "Lds" / "FEN24EX.lds";
    std::string text;
    {
      std::ifstream in(file);
      bool added = false;
      for (std::string line; std::getline(in, line);) {
        text += line + "\n";
        if (!added && line.rfind("SOURCE BODYEX", 0) == 0) {
          text += "SOURCE POLE 0 0 3500 0 0 -1 PH_EXT\n";
          added = true;
        }
      }
    }
    std::ofstream(file, std::ios::trunc) << text;
  }
  ASSERT_TRUE(Load("FEN24EX"));
  Set("PALO", "PL35");
  const int body = Element("BODYEX"), pole = Element("POLE");
  ASSERT_GE(pole, 1);
  angleWindow.inUse = {1};
  FlagSources(2);
  BuildGeometry();
  // The second branch hangs under the first one's item.
  EXPECT_EQ(recorder.Lines(), (Strings{Call(3, 1, body, 0, 1, 1), Call(3, 2, pole, 0, 2, 2)}));
  EXPECT_EQ(ExportContext().SourceExports[2].geometryKind, 2);
  // The body turned by ROT about Z; the pole's entry ends in "_0_0".
  ASSERT_TRUE(recorder.first);
  const auto &records = recorder.first->records;
  EXPECT_EQ(records[1].singleList, (Strings{std::to_string(body) + "_1_1"}));
  EXPECT_EQ(records[1].singleAxis, "z");
  EXPECT_EQ(records[2].singleList, (Strings{std::to_string(pole) + "_0_0"}));
}

// The rule-based main demo: the arm turned by TILT and ROT forms a shared branch, yet every
// slot is exported as the simple case; its DUMMY joint is left out.
TEST_F(GeometryPassDemoTest, RuleBasedArm) {
  ASSERT_TRUE(Load("FEN24RB"));
  {
    core::ScopedLogCapture quiet;
    config::RunGenerationLoop();
  }
  const int body = Element("BODY"), arm = Element("ARM"), joint = Element("JOINT");
  ASSERT_GE(arm, 1);
  angleWindow.inUse = {1, 2};
  FlagSources(2);
  BuildGeometry();
  const int cap1 = Element("CAP1"), cap2 = Element("CAP2");
  EXPECT_EQ(recorder.Lines(), (Strings{Call(9, -1, cap1, -1, -1, 1), Call(9, -1, cap2, -1, -1, 1),
                                       Call(0, 1, body, body, 1, 1), Call(1, 2, arm, arm, 2, 1)}));
  for (const TCall &call : recorder.calls)
    EXPECT_NE(call.element, joint);
  ASSERT_TRUE(recorder.first);
  const auto &records = recorder.first->records;
  EXPECT_EQ(records[1].singleList, (Strings{std::to_string(body) + "_0_0"}));
  EXPECT_EQ(records[2].outerList, (Strings{std::to_string(arm) + "_1_1"}));
  EXPECT_EQ(records[2].innerList, (Strings{std::to_string(arm) + "_2_1"}));
  EXPECT_TRUE(records[2].shared);
  EXPECT_EQ(records[2].outerAxis, "x");
  EXPECT_EQ(records[2].innerAxis, "z");
  EXPECT_EQ(ExportContext().SourceExports[2].geometryKind, 1);
}

} // namespace
} // namespace fendrel::dlx
