// The redraw timer and the insertion tests on the attribute tree's selection.
#include "ui/CompositionRebuild.h"
#include "ui/AttributeTree.h"
#include "ui/ConfiguratorImages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

using namespace fendrel::ui;

namespace {

// Builds one child under parent and hands it to parent through addChild. With data it is a
// TAttributeTreeNode holding a TAttribFamiglie; without, it is a plain QTreeWidgetItem, which the
// insertion tests pass over.
QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, bool withData) {
  QTreeWidgetItem *item =
      withData ? new TAttributeTreeNode(std::make_unique<TAttribFamiglie>()) : new QTreeWidgetItem();
  item->setText(0, text);
  parent->addChild(item);
  return item;
}

} // namespace

TEST(CompositionRebuildTest, InsertionTestsClimbToTheFirstNodeWithData) {
  QTreeWidget tree;
  auto *root = new TAttributeTreeNode(std::make_unique<TAttribFamiglie>());
  root->setText(0, QStringLiteral("Frame"));
  tree.addTopLevelItem(root);
  QTreeWidgetItem *mount = AddNode(root, QStringLiteral("Wall"), true);
  QTreeWidgetItem *bare = AddNode(mount, QStringLiteral("Trimmer"), false);

  // The chain is Frame (data) > Wall (data) > Trimmer (no data), and the selection starts at the
  // leaf that has no data.
  tree.setCurrentItem(bare);
  // "Trimmer" has no data and is passed over; "Frame" at the root matches.
  EXPECT_TRUE(IsFrameInsertion(tree));
  // Climbing from Trimmer, the first node with data is Wall, so the name list {"Wall"} matches.
  EXPECT_TRUE(IsRaisedInsertion(tree, {QStringLiteral("Wall")}));
  // "wall" differs from "Wall" only in case and still fails, so the names are compared
  // case-sensitively.
  EXPECT_FALSE(IsRaisedInsertion(tree, {QStringLiteral("Trimmer"), QStringLiteral("wall")}));

  root->setText(0, QStringLiteral("frame"));
  // The same case rule holds for the root's name.
  EXPECT_FALSE(IsFrameInsertion(tree));
}

TEST(CompositionRebuildTest, GroundInsertionFallsBackToTheBodyCode) {
  QTreeWidget tree;
  auto *root = new TAttributeTreeNode(std::make_unique<TAttribFamiglie>());
  root->setText(0, QStringLiteral("Ceiling"));
  tree.addTopLevelItem(root);
  tree.setCurrentItem(root);
  // Neither the names nor the body code "FEN24" match here.
  EXPECT_FALSE(IsGroundInsertion(tree, false, {QStringLiteral("Floor")}, QStringLiteral("FEN24")));
  // With no name matching, the body code "45A10" alone makes it a ground insertion.
  EXPECT_TRUE(IsGroundInsertion(tree, false, {QStringLiteral("Floor")}, QStringLiteral("45A10")));
  // The true flag gives true with no names at all.
  EXPECT_TRUE(IsGroundInsertion(tree, true, {}, QStringLiteral("FEN24")));
  // A name equal to the selected node's text ("Ceiling") is enough, even with an empty body code.
  EXPECT_TRUE(IsGroundInsertion(tree, false, {QStringLiteral("Ceiling")}, QString()));

  QTreeWidget empty;
  // A tree with no items has no selection, and that gives false even when the flag is true.
  EXPECT_FALSE(IsGroundInsertion(empty, true, {}, QStringLiteral("FEN24")));
}

TEST(CompositionRebuildTest, RaisedFrameInsertionLiftsThePointsToTen) {
  // A raised frame insertion sets the height to 10 whatever it was. Without the frame, -250 is
  // raised by 20 to -230.
  EXPECT_DOUBLE_EQ(RaisedInsertionHeight(-250.0, true), 10.0);
  EXPECT_DOUBLE_EQ(RaisedInsertionHeight(-250.0, false), -230.0);
}

TEST(CompositionRebuildTest, ElementFlagsSetAndClearBits) {
  // A positive value sets its bits and a negative one clears the bits of its magnitude: 0 | 6 = 6,
  // then 6 with bit 2 cleared = 4.
  EXPECT_EQ(ApplyElementFlags(ApplyElementFlags(0, 6), -2), 4);
  EXPECT_EQ(ApplyElementFlags(5, 0), 5);
  // INT_MIN clears only the sign bit of -1 (all bits set), which leaves INT_MAX.
  EXPECT_EQ(ApplyElementFlags(-1, std::numeric_limits<int>::min()), std::numeric_limits<int>::max());
}

TEST(CompositionRebuildTest, ColourOutsideThePaletteTakesThePreviousElements) {
  auto palette = [](int i) { return TElementColour{i, i, i}; };
  // The index -1 with no previous element gives the default colour (0, 80, 255).
  const TElementColour first = ElementColour(-1, 16, palette, nullptr);
  EXPECT_EQ(first.R, 0);
  EXPECT_EQ(first.G, 80);
  EXPECT_EQ(first.B, 255);
  const TElementColour seven = ElementColour(7, 16, palette, &first);
  EXPECT_EQ(seven.R, 7);
  // An index equal to the palette size (16) is outside it, so the previous element's colour (7, 7,
  // 7) is copied.
  const TElementColour outside = ElementColour(16, 16, palette, &seven);
  EXPECT_EQ(outside.G, 7);
}

TEST(CompositionRebuildTest, OnlyTheAnglesInUseStayListed) {
  const struct {
    int items;  // list items before the pruning, "a1", "a2", ...
    int angles; // angles 1 .. angles
    std::vector<int> used;
    QStringList left;
  } cases[] = {
      {3, 3, {2}, {"a2"}},
      {3, 3, {1, 2, 3}, {"a1", "a2", "a3"}},
      {3, 3, {}, {}},
      // An angle beyond the list's items is passed over; the items it would have named stay.
      {2, 3, {3}, {}},
      {3, 2, {1}, {"a1", "a3"}},
  };
  for (const auto &c : cases) {
    QTreeWidget list;
    for (int i = 1; i <= c.items; ++i) {
      auto *item = new QTreeWidgetItem(&list);
      item->setText(0, QStringLiteral("a%1").arg(i));
      // Every item starts as unavailable, so any item the pruning does not reach can be told from
      // one it marked free.
      SetItemImages(item, 1, kStateUnavailable);
    }
    // Angle a is read from inUse[a - 1], and the array holds 300 angles.
    std::array<std::uint8_t, 300> inUse{};
    for (int a : c.used)
      inUse[static_cast<std::size_t>(a - 1)] = 1;
    // The count passed is one past the last angle; for example, 3 angles pass 4.
    PruneAngleList(list, c.angles + 1, inUse);
    QStringList left;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
      left << list.topLevelItem(i)->text(0);
    EXPECT_EQ(left, c.left) << c.items << " " << c.angles;
    // The items of angles in use are drawn as free; an item the walk did not reach keeps its state.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      // The angle is read back from the item's text "aN".
      const int angle = left[i].mid(1).toInt();
      const bool used = std::find(c.used.begin(), c.used.end(), angle) != c.used.end();
      EXPECT_EQ(ItemStateImage(list.topLevelItem(i)), used ? kStateFree : kStateUnavailable)
          << left[i].toStdString();
    }
  }
  // More angles than AngleInUse holds are read no further than its end.
  QTreeWidget list;
  new QTreeWidgetItem(&list);
  std::array<std::uint8_t, 300> inUse{};
  inUse[0] = 1;
  // 1000 is beyond the 300 entries, and angle 1 is in use, so the single item stays.
  PruneAngleList(list, 1000, inUse);
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

TEST(CompositionRebuildTest, TheDrawingIsTheFilesNamePartAndOnlyDummyInCapitalsIsTheDummy) {
  const struct {
    const char *file, *drawing;
    bool dummy;
  } cases[] = {
      {"FN24BODY.DXF", "FN24BODY.DXF", false},
      {"sub\\dir\\FN24CAP.dwg", "FN24CAP.DXF", false},
      {"DUMMY", "DUMMY.DXF", true},
      {"C:\\x\\DUMMY.abc", "DUMMY.DXF", true},
      {"a/b/DUMMY.dxf", "DUMMY.DXF", true},
      {"dummy.dxf", "dummy.DXF", false},
      {"Dummy", "Dummy.DXF", false},
      {"", ".DXF", false},
  };
  for (const auto &c : cases) {
    // The folders (either separator) and the extension are dropped and ".DXF" is appended, so ""
    // becomes ".DXF".
    EXPECT_EQ(ElementDrawingName(c.file), c.drawing) << c.file;
    EXPECT_EQ(IsDummyDrawing(ElementDrawingName(c.file)), c.dummy) << c.file;
  }
}

TEST(CompositionRebuildTest, TheColourIndexComesFromTheFinishCodeOrTheColourAttribute) {
  const auto attributeColour = [](int a) { return 100 + a; };
  fendrel::config::ElementRecord element;
  element.color = "015";
  const int ownColour = ElementColourIndex(element, 5, attributeColour);
  EXPECT_GE(ownColour, 0);
  const struct {
    int colourAttribute, expected;
  } cases[] = {{0, ownColour}, {1, 101}, {4, 104}, {5, -1}, {-3, -1}};
  for (const auto &c : cases) {
    element.colorAttribute = c.colourAttribute;
    EXPECT_EQ(ElementColourIndex(element, 5, attributeColour), c.expected) << c.colourAttribute;
  }
}

TEST(CompositionRebuildTest, AHookHandsItsKindAndCountToTheScene) {
  fendrel::config::HookRecord hook;
  hook.kind = 20;
  hook.minusOne = -1;
  // The kind passes through, the class is 0 and the count is taken from minusOne.
  const THookSceneArgs args = HookSceneArgs(hook);
  EXPECT_EQ(args.kind, 20);
  EXPECT_EQ(args.hookClass, 0);
  EXPECT_EQ(args.count, -1);
}
