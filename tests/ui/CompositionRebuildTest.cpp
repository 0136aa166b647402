// The redraw timer and the insertion tests on the attribute tree's selection.
#include "ui/CompositionRebuild.h"
#include "ui/AttributeTree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <limits>
#include <memory>

using namespace fendrel::ui;

namespace {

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

  tree.setCurrentItem(bare);
  // "Trimmer" has no data and is passed over; "Frame" at the root matches.
  EXPECT_TRUE(IsFrameInsertion(tree));
  EXPECT_TRUE(IsRaisedInsertion(tree, {QStringLiteral("Wall")}));
  EXPECT_FALSE(IsRaisedInsertion(tree, {QStringLiteral("Trimmer"), QStringLiteral("wall")}));

  root->setText(0, QStringLiteral("frame"));
  EXPECT_FALSE(IsFrameInsertion(tree));
}

TEST(CompositionRebuildTest, GroundInsertionFallsBackToTheBodyCode) {
  QTreeWidget tree;
  auto *root = new TAttributeTreeNode(std::make_unique<TAttribFamiglie>());
  root->setText(0, QStringLiteral("Ceiling"));
  tree.addTopLevelItem(root);
  tree.setCurrentItem(root);
  EXPECT_FALSE(IsGroundInsertion(tree, false, {QStringLiteral("Floor")}, QStringLiteral("FEN24")));
  EXPECT_TRUE(IsGroundInsertion(tree, false, {QStringLiteral("Floor")}, QStringLiteral("45A10")));
  EXPECT_TRUE(IsGroundInsertion(tree, true, {}, QStringLiteral("FEN24")));
  EXPECT_TRUE(IsGroundInsertion(tree, false, {QStringLiteral("Ceiling")}, QString()));

  QTreeWidget empty;
  EXPECT_FALSE(IsGroundInsertion(empty, true, {}, QStringLiteral("FEN24")));
}

TEST(CompositionRebuildTest, RaisedFrameInsertionLiftsThePointsToTen) {
  EXPECT_DOUBLE_EQ(RaisedInsertionHeight(-250.0, true), 10.0);
  EXPECT_DOUBLE_EQ(RaisedInsertionHeight(-250.0, false), -230.0);
}

TEST(CompositionRebuildTest, ElementFlagsSetAndClearBits) {
  EXPECT_EQ(ApplyElementFlags(ApplyElementFlags(0, 6), -2), 4);
  EXPECT_EQ(ApplyElementFlags(5, 0), 5);
  EXPECT_EQ(ApplyElementFlags(-1, std::numeric_limits<int>::min()), std::numeric_limits<int>::max());
}

TEST(CompositionRebuildTest, ColourOutsideThePaletteTakesThePreviousElements) {
  auto palette = [](int i) { return TElementColour{i, i, i}; };
  const TElementColour first = ElementColour(-1, 16, palette, nullptr);
  EXPECT_EQ(first.R, 0);
  EXPECT_EQ(first.G, 80);
  EXPECT_EQ(first.B, 255);
  const TElementColour seven = ElementColour(7, 16, palette, &first);
  EXPECT_EQ(seven.R, 7);
  const TElementColour outside = ElementColour(16, 16, palette, &seven);
  EXPECT_EQ(outside.G, 7);
}
