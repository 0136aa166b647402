// The attribute tree, the value list and the application of values on the demo catalogue,
// read back from the widgets (captions, item data, image, overlay and state indexes,
// columns); the group stack of the attribute nodes on aggregates filled by hand.
#include "ui/DemoCatalogue.h"

#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/session/IconImageList.h"
#include "core/TextLookup.h"
#include "platform/Prompt.h"
#include "support/TempDir.h"
#include "ui/AttributeTree.h"
#include "ui/ConfiguratorImages.h"
#include "ui/widgets/StatusBar.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fendrel;
using namespace fendrel::ui;

namespace {

// Shorthand for the global aggregate tables. Both fixtures use it to read and set attribute
// records, the counts and the header name of the loaded aggregate.
config::TAggregateTables &T() { return config::Aggregate(); }

// Every item of the tree in pre-order.
std::vector<QTreeWidgetItem *> AllItems(QTreeWidget &tree) {
  // The std::function is needed because a lambda cannot call itself by name. A parent is pushed
  // before its children, so the order of the vector matches the order the rows are shown in.
  std::vector<QTreeWidgetItem *> out;
  std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i)
      walk(item->child(i));
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    walk(tree.topLevelItem(i));
  return out;
}

// The keys of the catalogue nodes, each prefixed by its depth in dots.
std::vector<std::string> CatalogueKeys(QTreeWidget &tree) {
  // Skips items without data and attribute nodes (attribute 1 or more), keeping catalogue rows
  // only. The depth is the count of ancestors: FEN24RB under RAI under INT has two, so it gives
  // "..FEN24RB".
  std::vector<std::string> keys;
  for (QTreeWidgetItem *item : AllItems(tree)) {
    TAttribFamiglie *data = NodeData(item);
    if (!data || data->attribute >= 1) continue;
    int depth = 0;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
      ++depth;
    keys.push_back(std::string(static_cast<std::size_t>(depth), '.') + data->key);
  }
  return keys;
}

// Returns the first catalogue node in pre-order whose key matches, or nullptr when the key is
// absent or hidden at the built level.
QTreeWidgetItem *CatalogueNode(QTreeWidget &tree, const std::string &key) {
  for (QTreeWidgetItem *item : AllItems(tree))
    if (TAttribFamiglie *data = NodeData(item); data && data->attribute < 1 && data->key == key) return item;
  return nullptr;
}

// The node of the loaded aggregate's attribute of that code.
QTreeWidgetItem *AttributeNode(QTreeWidget &tree, const std::string &code) {
  // An unknown code gives a value that fails a > 0, so no node matches. Matching on the loaded
  // header name as well keeps attribute nodes of another aggregate with the same number out.
  const int a = config::FindAttribute(code);
  for (QTreeWidgetItem *item : AllItems(tree))
    if (TAttribFamiglie *data = NodeData(item);
        data && a > 0 && data->attribute == a && data->aggregateCode == T().Header().name)
      return item;
  return nullptr;
}

std::string Caption(const QTreeWidgetItem *item) { return item ? item->text(0).toStdString() : "<none>"; }

// Each test opens the demo catalogue in a fresh temporary home and installs the image lists on the
// three views. Messages go to a scripted prompt, which records them in prompt.shown.
class AttributeTreeTest : public ::testing::Test {
protected:
  void SetUp() override { Open({}); }
  // The extra SQL statements are run by demo.Open on top of the demo data. Because ASSERT_TRUE in
  // a void helper only leaves the helper, a failed open still lets the caller run on. The icon
  // image list is created and loaded after the catalogue is open and before it is handed to the
  // views.
  void Open(const std::vector<std::string> &extra) {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), extra, error)) << error;
    config::CreateIconImageList();
    config::LoadIconImageList();
    InitConfiguratorImageLists(&tree, &values, &angles);
    platform::SetPrompt(&prompt);
  }
  // The views are emptied while the demo catalogue is still open; only then is the catalogue
  // closed.
  void TearDown() override {
    ClearConfiguratorViews(&tree, &values, &angles);
    demo.Close();
  }

  // CompoSpeciale selects which catalogue rows are visible, as the level cases of the first test
  // show. The log capture keeps output from the load quiet. Rows inserted with family 1 and parent
  // PROVE appear at the top level, as the cyclic test shows.
  void Build(int level) {
    core::ProgramSettings().CompoSpeciale = level;
    core::ScopedLogCapture quiet;
    LoadAttributeTree(1, "PROVE", &tree);
  }

  // Builds the tree at level 0 and activates the FEN24RB node.
  QTreeWidgetItem *ActivateRecessed() {
    // Returns nullptr when FEN24RB is not visible at level 0. Callers wrap the call in ASSERT_TRUE
    // and stop there.
    Build(0);
    QTreeWidgetItem *node = CatalogueNode(tree, "FEN24RB");
    if (!node) return nullptr;
    tree.setCurrentItem(node);
    core::ScopedLogCapture quiet;
    EXPECT_TRUE(ActivateAttributeTreeNode(&tree, -1, -1, node, &tree, &values, &angles, &owner));
    return node;
  }

  // Selects the attribute's node and fills the value list as a click on it does.
  QTreeWidgetItem *ShowValues(const std::string &code) {
    // Only finds nodes of the aggregate currently loaded, so it must follow ActivateRecessed. It
    // returns nullptr for an unknown code.
    QTreeWidgetItem *node = AttributeNode(tree, code);
    if (!node) return nullptr;
    tree.setCurrentItem(node);
    core::ScopedLogCapture quiet;
    EXPECT_TRUE(ActivateAttributeTreeNode(&tree, -1, -1, node, &tree, &values, &angles, &owner));
    return node;
  }

  QTreeWidgetItem *ValueItem(const std::string &caption) {
    // Looks only at top-level rows of the value list, matching column 0 exactly and taking the
    // first hit.
    for (int i = 0; i < values.topLevelItemCount(); ++i)
      if (values.topLevelItem(i)->text(0).toStdString() == caption) return values.topLevelItem(i);
    return nullptr;
  }

  std::vector<std::string> Headers() {
    // One entry per column of the value list, read from its header item.
    std::vector<std::string> out;
    for (int c = 0; c < values.columnCount(); ++c)
      out.push_back(values.headerItem()->text(c).toStdString());
    return out;
  }

  // Members are destroyed in reverse order, so demo goes before the temporary home it was opened
  // in.
  test::TempDir home;
  test::TDemoCatalogue demo;
  platform::ScriptedPrompt prompt;
  // A plain object passed where the functions take an owner. The three trees stand for the
  // attribute tree, the value list and the angles view.
  QObject owner;
  QTreeWidget tree, values, angles;
};

// Levels 0 and 1 show the same rows, level 2 adds FEN24ST, and level 100 adds the whole EST branch
// before INT. The same tree is rebuilt for each case, so each build replaces the previous rows.
TEST_F(AttributeTreeTest, TheTreeShowsTheRowsOfItsVisibilityLevel) {
  struct Case {
    int level;
    std::vector<std::string> keys;
  } cases[] = {
      {0, {"INT", ".RAI", "..FEN24RB", "ROOT", ".ALTRO"}},
      {1, {"INT", ".RAI", "..FEN24RB", "ROOT", ".ALTRO"}},
      {2, {"INT", ".RAI", "..FEN24ST", "..FEN24RB", "ROOT", ".ALTRO"}},
      {100, {"EST", ".GRD", "..FEN24EX", "INT", ".RAI", "..FEN24ST", "..FEN24RB", "ROOT", ".ALTRO"}},
  };
  for (const Case &c : cases) {
    Build(c.level);
    EXPECT_EQ(CatalogueKeys(tree), c.keys) << "level " << c.level;
    // The next activation loads its aggregate anew.
    EXPECT_EQ(T().Header().name, "") << "level " << c.level;
  }
  // No message was raised during any of the four builds.
  EXPECT_TRUE(prompt.shown.empty());
}

// Beyond the caption, the node's data carries the catalogue row: its id, its family and the
// aggregate it opens. A folder such as RAI has image 0 and no overlay (-1), while the aggregate
// node has image 1.
TEST_F(AttributeTreeTest, CatalogueNodesCarryTheirRowAndImage) {
  Build(0);
  QTreeWidgetItem *recessed = CatalogueNode(tree, "FEN24RB");
  QTreeWidgetItem *raised = CatalogueNode(tree, "RAI");
  ASSERT_TRUE(recessed && raised);
  EXPECT_EQ(Caption(recessed), "Configuratore Fendrel Orlan 24 Recessed");
  EXPECT_EQ(NodeData(recessed)->id, 7);
  EXPECT_EQ(NodeData(recessed)->famiglia, 1);
  EXPECT_EQ(NodeData(recessed)->aggregateCode, "FEN24RB");
  EXPECT_EQ(ItemImage(recessed), 1);
  EXPECT_EQ(ItemImage(raised), 0);
  EXPECT_EQ(ItemOverlay(raised), -1);
  // The caption of a text id comes from the program texts; the row's own text is the default.
  EXPECT_EQ(Caption(raised), core::TradText(90755));
  EXPECT_FALSE(recessed->icon(0).isNull());
  // The aggregate's attributes hang under its node.
  EXPECT_GT(recessed->childCount(), 0);
}

TEST_F(AttributeTreeTest, ACyclicTableStopsItsBranchAtDepth21AndBuildsTheRest) {
  // The fixture's catalogue is closed and reopened with three extra rows. CICLO is a child of
  // PROVE, CICLO2 a child of CICLO, and CICLO again a child of CICLO2, so the branch never ends on
  // its own.
  TearDown();
  Open({"INSERT INTO O7_TREE (TAB_Id, TAB_Famiglia, TAB_Padre, TAB_Figlio, TAB_Sequenza, TAB_PuntDescr, "
        "TAB_Descrizione, TAB_Dati, TAB_Rules, TAB_Attributo, TAB_Invisibile) VALUES "
        "(30, 1, 'PROVE', 'CICLO', 0, 0, 'Ciclo', '', '', '', 0), "
        "(31, 1, 'CICLO', 'CICLO2', 1, 0, 'Ciclo 2', '', '', '', 0), "
        "(32, 1, 'CICLO2', 'CICLO', 1, 0, 'Ciclo di nuovo', '', '', '', 0)"});
  Build(0);
  // The cycle produces exactly one error prompt, naming the family and the key where the descent
  // stopped.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Ricorsione ciclica nel menu (1 / CICLO2)\rImpossibile continuare.");
  EXPECT_EQ(prompt.shown[0].caption, "Errore");
  // Twenty levels of the cycle, then the rest of the tree at its own depth.
  std::vector<std::string> keys = CatalogueKeys(tree);
  // Twenty nested cycle nodes at depths 0 to 19, then the five rows of level 0 from the first
  // test. The keys alternate, so the odd depth 19 holds CICLO2.
  ASSERT_EQ(keys.size(), 20u + 5u);
  EXPECT_EQ(keys[0], "CICLO");
  EXPECT_EQ(keys[19], std::string(19, '.') + "CICLO2");
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 20, keys.end()),
            (std::vector<std::string>{"INT", ".RAI", "..FEN24RB", "ROOT", ".ALTRO"}));
}

// Each kind of attribute maps to its own image number. Attribute nodes carry the aggregate code
// and id 0, whereas catalogue nodes carry their row id (7 for FEN24RB).
TEST_F(AttributeTreeTest, AttributeNodesTakeTheirImageByKind) {
  ASSERT_TRUE(ActivateRecessed());
  struct Case {
    const char *code;
    int image;
  } cases[] = {{"G01", 7},  {"LINEA", 2},  {"COLORE", 3}, {"TSORGE", 4},
               {"SORG", 5}, {"LUNGH1", 8}, {"NOTE", 6}};
  for (const Case &c : cases) {
    QTreeWidgetItem *node = AttributeNode(tree, c.code);
    ASSERT_TRUE(node) << c.code;
    EXPECT_EQ(ItemImage(node), c.image) << c.code;
    EXPECT_EQ(NodeData(node)->aggregateCode, "FEN24RB");
    EXPECT_EQ(NodeData(node)->id, 0);
  }
  // The colour attribute defined right after the price-list attribute is its child; both sit
  // in the group G01; the group end below the group adds no node.
  QTreeWidgetItem *group = AttributeNode(tree, "G01");
  EXPECT_EQ(AttributeNode(tree, "COLORE")->parent(), AttributeNode(tree, "LINEA"));
  EXPECT_EQ(AttributeNode(tree, "LINEA")->parent(), group);
  EXPECT_EQ(group->parent(), CatalogueNode(tree, "FEN24RB"));
  EXPECT_EQ(AttributeNode(tree, "G01_END"), nullptr);
}

// All cases run in order on the same node: each sets value and state, then refreshes the captions.
// N_A gives overlay 0 or 1 depending on the state, 4000 with state 6 gives 2, and 4000 with state
// 0 gives no overlay.
TEST_F(AttributeTreeTest, OverlaysFollowTheValueAndItsState) {
  ASSERT_TRUE(ActivateRecessed());
  const int a = config::FindAttribute("TSORGE");
  QTreeWidgetItem *node = AttributeNode(tree, "TSORGE");
  ASSERT_TRUE(node);
  struct Case {
    const char *value;
    int state, overlay;
  } cases[] = {{"N_A", 0, 0}, {"N_A", 3, 1}, {"4000", 6, 2}, {"4000", 0, -1}};
  for (const Case &c : cases) {
    T().Attribute(a).currentValue = c.value;
    T().Attribute(a).state = c.state;
    UpdateAttributeNodeCaptions(node, &tree);
    EXPECT_EQ(ItemOverlay(node), c.overlay) << c.value << " " << c.state;
  }
}

// The computed caption appends a value in parentheses, and NESSUNA is shown as program text 70013.
// N_A, and a value such as XYZ, leave the bare caption.
TEST_F(AttributeTreeTest, CaptionsShowTheValueThroughTheNoneMarkers) {
  ASSERT_TRUE(ActivateRecessed());
  const int a = config::FindAttribute("OTTICA");
  QTreeWidgetItem *node = AttributeNode(tree, "OTTICA");
  ASSERT_TRUE(a > 0 && node);
  const std::string caption = NodeData(node)->caption;
  struct Case {
    std::string value, shown;
  } cases[] = {{"OPAL", caption + " (OPAL)"},
               {"NESSUNA", caption + " (" + core::TradText(70013) + ")"},
               {"N_A", caption},
               {"XYZ", caption}};
  for (const Case &c : cases)
    EXPECT_EQ(AttributeNodeCaption(a, c.value, *NodeData(node)), c.shown) << c.value;
  // The captions of the whole aggregate follow the current values; restoring takes them away.
  T().Attribute(a).currentValue = "N_A";
  // With N_A the refreshed node shows only its caption. Setting OPAL and refreshing appends it,
  // and restoring with true brings the bare caption back.
  UpdateAttributeNodeCaptions(node, &tree);
  EXPECT_EQ(Caption(node), caption);
  T().Attribute(a).currentValue = "OPAL";
  UpdateAttributeNodeCaptions(node, &tree);
  EXPECT_EQ(Caption(node), caption + " (OPAL)");
  RestoreAttributeNodeCaptions(node, true);
  EXPECT_EQ(Caption(node), caption);
}

TEST_F(AttributeTreeTest, TheValueListHasColumnsAndItemsByKind) {
  core::ProgramSettings().Lingua = 1; // FE24 is released only for Italian
  ASSERT_TRUE(ActivateRecessed());

  // The price-list attribute's list has three translated headers. Each product row has an icon by
  // its catalogue status, and only FN24, the current value, is marked selected. Each row's data
  // points back to the attribute and the aggregate name, and the list cannot be edited.
  ASSERT_TRUE(ShowValues("LINEA"));
  EXPECT_EQ(Headers(),
            (std::vector<std::string>{core::TradText(200875), core::TradText(2005), core::TradText(204673)}));
  struct Case {
    const char *value;
    int icon;
  } products[] = {{"FN24", config::kIconProductActive},
                  {"FE24", config::kIconProductNotReleased},
                  {"FO24", config::kIconProductOutOfCatalogue}};
  for (const Case &c : products) {
    QTreeWidgetItem *item = ValueItem(c.value);
    ASSERT_TRUE(item) << c.value;
    EXPECT_EQ(ItemImage(item), c.icon) << c.value;
    EXPECT_EQ(ItemStateImage(item), c.value == std::string("FN24") ? kStateSelected : kStateFree) << c.value;
    EXPECT_EQ(ValueItemData(item)->attribute, config::FindAttribute("LINEA"));
    EXPECT_EQ(ValueItemData(item)->aggregateName, "FEN24RB");
  }
  EXPECT_EQ(ValueItem("FN24")->text(2).toStdString(), "Corpo standard");
  // The value index is the row's position within the attribute's values. Here FE24 is second.
  EXPECT_EQ(ValueItemData(ValueItem("FE24"))->valueIndex, 2);
  EXPECT_EQ(values.currentItem(), ValueItem("FN24"));
  EXPECT_EQ(values.editTriggers(), QAbstractItemView::NoEditTriggers);

  // A measure shows a single editable row: the current value, then the minimum 600 and the maximum
  // 4800. Its value index is 1.
  ASSERT_TRUE(ShowValues("LUNGH1"));
  EXPECT_EQ(Headers(), (std::vector<std::string>{"Misura", "Min", "Max"}));
  ASSERT_EQ(values.topLevelItemCount(), 1);
  QTreeWidgetItem *measure = values.topLevelItem(0);
  EXPECT_EQ(measure->text(0).toStdString(), T().Attribute(config::FindAttribute("LUNGH1")).currentValue);
  EXPECT_EQ(measure->text(1).toStdString(), "600");
  EXPECT_EQ(measure->text(2).toStdString(), "4800");
  EXPECT_EQ(ValueItemData(measure)->valueIndex, 1);
  EXPECT_NE(values.editTriggers(), QAbstractItemView::NoEditTriggers);

  // A note has one text column 300 wide, while the TSORGE list has a first column 80 wide. Its
  // 4000 row has an empty third column.
  ASSERT_TRUE(ShowValues("NOTE"));
  EXPECT_EQ(Headers(), (std::vector<std::string>{"Testo"}));
  EXPECT_EQ(values.topLevelItemCount(), 1);
  EXPECT_EQ(values.columnWidth(0), 300);

  ASSERT_TRUE(ShowValues("TSORGE"));
  EXPECT_EQ(values.columnWidth(0), 80);
  EXPECT_EQ(ValueItem("4000")->text(2).toStdString(), "");
}

// A source attribute adds two more translated columns, making five. The DUMMY value gets no row,
// the current lamp L840 is marked selected, and the list stays editable.
TEST_F(AttributeTreeTest, SourceValuesShowTheirLampColumns) {
  ASSERT_TRUE(ActivateRecessed());
  ASSERT_TRUE(ShowValues("SORG"));
  EXPECT_EQ(Headers(),
            (std::vector<std::string>{core::TradText(200875), core::TradText(2005), core::TradText(16051),
                                      core::TradText(70236), core::TradText(70238)}));
  EXPECT_EQ(ValueItem("DUMMY"), nullptr);
  QTreeWidgetItem *lamp = ValueItem("L840");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(ItemStateImage(lamp), kStateSelected);
  EXPECT_NE(values.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Columns 2 to 4 hold the luminous flux, the power and the colour temperature from the demo lamp
// data.
TEST_F(AttributeTreeTest, SourceValuesShowTheDemoLampData) {
  ASSERT_TRUE(ActivateRecessed());
  ASSERT_TRUE(ShowValues("SORG"));
  struct Case {
    const char *lamp, *flux, *power, *temperature;
  } cases[] = {{"L830", "3000", "24W", "3000 K"}, {"L840", "3200", "24W", "4000 K"}};
  for (const Case &c : cases) {
    QTreeWidgetItem *item = ValueItem(c.lamp);
    ASSERT_TRUE(item) << c.lamp;
    EXPECT_EQ(item->text(2).toStdString(), c.flux);
    EXPECT_EQ(item->text(3).toStdString(), c.power);
    EXPECT_EQ(item->text(4).toStdString(), c.temperature);
  }
}

TEST_F(AttributeTreeTest, ChoosingAValueRunsTheGenerationLoopAndUpdatesTheCaptions) {
  ASSERT_TRUE(ActivateRecessed());
  QTreeWidgetItem *node = ShowValues("LINEA");
  ASSERT_TRUE(node);
  QTreeWidgetItem *item = ValueItem("FE24");
  ASSERT_TRUE(item);
  values.setCurrentItem(item);
  // A right-button activation returns false and leaves the value at FN24.
  EXPECT_FALSE(ActivateValueListItem(&values, true, &values, &tree, &owner)) << "right button";
  EXPECT_EQ(T().Attribute(config::FindAttribute("LINEA")).currentValue, "FN24");

  core::ScopedLogCapture quiet;
  // The left button applies FE24 and runs at least one generation pass. It then rewrites the
  // node's caption and stored value and swaps the selected state between the two rows.
  ASSERT_TRUE(ActivateValueListItem(&values, false, &values, &tree, &owner));
  EXPECT_EQ(T().Attribute(config::FindAttribute("LINEA")).currentValue, "FE24");
  EXPECT_GE(config::LastGenerationPasses(), 1);
  EXPECT_EQ(Caption(node), NodeData(node)->caption + " (FE24)");
  EXPECT_EQ(NodeData(node)->value, "FE24");
  EXPECT_EQ(ItemStateImage(item), kStateSelected);
  EXPECT_EQ(ItemStateImage(ValueItem("FN24")), kStateFree);
}

// The cases run in order against the same row, each reading the row's current text. 9000 is above
// the maximum 4800, 500 is below the minimum 600, 12a is not a number, and the old value is
// unchanged, so all four are refused. The out string is still set to the kept value. Only 2400 is
// applied, which leaves the caption showing it.
TEST_F(AttributeTreeTest, AMeasureOutOfRangeIsRefusedAndTheOldValueReturned) {
  ASSERT_TRUE(ActivateRecessed());
  QTreeWidgetItem *node = ShowValues("LUNGH1");
  ASSERT_TRUE(node);
  const int a = config::FindAttribute("LUNGH1");
  const std::string old = T().Attribute(a).currentValue;
  QTreeWidgetItem *item = values.topLevelItem(0);
  struct Case {
    std::string typed;
    bool applied;
    std::string result;
  } cases[] = {{"9000", false, old},
               {"500", false, old},
               {"12a", false, old},
               {old, false, old},
               {"2400", true, "2400"}};
  core::ScopedLogCapture quiet;
  for (const Case &c : cases) {
    std::string applied;
    EXPECT_EQ(ApplyValueToAttribute(1, c.typed, item, applied, &values, &tree, node,
                                    item->text(0).toStdString(), a, ItemStateImage(item)),
              c.applied)
        << c.typed;
    EXPECT_EQ(applied, c.result) << c.typed;
    EXPECT_EQ(T().Attribute(a).currentValue, c.result) << c.typed;
  }
  EXPECT_EQ(Caption(node), NodeData(node)->caption + " (2400)");
}

// Given the unavailable state, the call still returns true. It changes neither the current value
// nor the selection, and leaves the out string empty.
TEST_F(AttributeTreeTest, AnUnavailableItemDoesNothing) {
  ASSERT_TRUE(ActivateRecessed());
  QTreeWidgetItem *node = ShowValues("LINEA");
  QTreeWidgetItem *item = ValueItem("FO24");
  ASSERT_TRUE(node && item);
  const int a = config::FindAttribute("LINEA");
  std::string applied;
  EXPECT_TRUE(ApplyValueToAttribute(ValueItemData(item)->valueIndex, {}, item, applied, &values, &tree, node,
                                    "FO24", a, kStateUnavailable));
  EXPECT_EQ(T().Attribute(a).currentValue, "FN24");
  EXPECT_EQ(ItemStateImage(ValueItem("FN24")), kStateSelected);
  EXPECT_EQ(applied, "");
}

// Each currentItemChanged fired while the list is cleared records the view's tag. All of them must
// see kTagClearing, and the tag is back to 0 once the list is empty.
TEST_F(AttributeTreeTest, ClearingMarksTheViewWithTagMinus10) {
  ASSERT_TRUE(ActivateRecessed());
  ASSERT_TRUE(ShowValues("LINEA"));
  std::vector<int> tags;
  QObject::connect(&values, &QTreeWidget::currentItemChanged,
                   [&](QTreeWidgetItem *, QTreeWidgetItem *) { tags.push_back(ViewTag(&values)); });
  ClearConfiguratorViews(nullptr, &values, nullptr);
  ASSERT_FALSE(tags.empty());
  for (int tag : tags)
    EXPECT_EQ(tag, kTagClearing);
  EXPECT_EQ(ViewTag(&values), 0);
  EXPECT_EQ(values.topLevelItemCount(), 0);
  // A click meanwhile is ignored.
  SetViewTag(&values, kTagClearing);
  EXPECT_FALSE(ActivateValueListItem(&values, false, &values, &tree, &owner));
  SetViewTag(&values, 0);
}

// RAI opens no aggregate, so activating it returns true and only empties the value list.
TEST_F(AttributeTreeTest, ACatalogueNodeWithoutAggregateClearsTheLists) {
  ASSERT_TRUE(ActivateRecessed());
  ASSERT_TRUE(ShowValues("LINEA"));
  QTreeWidgetItem *folder = CatalogueNode(tree, "RAI");
  tree.setCurrentItem(folder);
  EXPECT_TRUE(ActivateAttributeTreeNode(&tree, -1, -1, folder, &tree, &values, &angles, &owner));
  EXPECT_EQ(values.topLevelItemCount(), 0);
  // Nothing is handled for a sender that is not a tree, nor for an item without data.
  EXPECT_FALSE(ActivateAttributeTreeNode(&owner, -1, -1, folder, &tree, &values, &angles, &owner));
  EXPECT_FALSE(ActivateAttributeTreeNode(&tree, -1, -1, nullptr, &tree, &values, &angles, &owner));
}

// The group stack on aggregates filled by hand.
class AttributeNodesTest : public ::testing::Test {
protected:
  // Fresh tables with no attributes and the header name FIX, matching the aggregate code of the
  // root built below. The loop in the first test calls this again for each case.
  void SetUp() override {
    core::ScopedLogCapture quiet;
    config::AllocateAggregateTables();
    T().ResetCounts();
    T().Header().name = "FIX";
  }
  void TearDown() override { tree.clear(); }
  void Add(const std::string &code, std::uint8_t kind) {
    // Appends one record at index attributeCount, numbered by that index. The record is cleared
    // before its fields are set. The description equals the code, so the node's caption is the
    // code that Node() looks for.
    const int a = T().counts.attributeCount;
    config::AttributeRecord &r = T().Attribute(a);
    config::ClearRecord(r);
    r.number = a;
    r.code = code;
    r.description = code;
    r.kind = kind;
    r.firstValue = -1;
    T().counts.attributeCount = a + 1;
  }
  // The data is moved into the root item, and the tree takes the root item. AddAttributeNodes then
  // hangs the attribute nodes under it.
  QTreeWidgetItem *Build() {
    auto data = std::make_unique<TAttribFamiglie>();
    data->aggregateCode = "FIX";
    data->key = "FIX";
    auto *root = new TAttributeTreeNode(std::move(data));
    tree.addTopLevelItem(root);
    AddAttributeNodes(root, &tree);
    return root;
  }
  // Finds a node by caption, which works here because records get their code as description and
  // carry no value.
  QTreeWidgetItem *Node(const std::string &code) {
    for (QTreeWidgetItem *item : AllItems(tree))
      if (item->text(0).toStdString() == code) return item;
    return nullptr;
  }
  // Gives "<missing>" for an absent node, the parent's caption for an attribute parent, and
  // "<aggregate>" otherwise, as for the root.
  std::string ParentOf(const std::string &code) {
    QTreeWidgetItem *node = Node(code);
    if (!node) return "<missing>";
    return node->parent() && NodeData(node->parent())->attribute >= 1 ? Caption(node->parent())
                                                                      : "<aggregate>";
  }
  QTreeWidget tree;
};

TEST_F(AttributeNodesTest, AColourAttributeHangsUnderTheNodeBeforeItAtItsLevel) {
  using namespace config;
  struct Case {
    std::vector<std::pair<std::string, std::uint8_t>> attributes;
    std::vector<std::pair<std::string, std::string>> parents;
  } cases[] = {
      // After a price-list attribute: its child.
      {{{"L", akListino}, {"C", akColore}}, {{"L", "<aggregate>"}, {"C", "L"}}},
      // First in its group: under the group's node, not under what an earlier level left.
      {{{"L", akListino}, {"G", akGroupStart}, {"C", akColore}, {"N", akNormal}, {"E", akGroupEnd}},
       {{"G", "<aggregate>"}, {"C", "G"}, {"N", "G"}}},
      // First of the aggregate: under the aggregate's node.
      {{{"C", akColore}, {"N", akNormal}}, {{"C", "<aggregate>"}, {"N", "<aggregate>"}}},
      // A group end at the aggregate's level gets its own node.
      {{{"E", akGroupEnd}, {"N", akNormal}}, {{"E", "<aggregate>"}, {"N", "<aggregate>"}}},
      // After a group closed: the node before it at that level is the group's.
      {{{"G", akGroupStart}, {"N", akNormal}, {"E", akGroupEnd}, {"C", akColore}}, {{"N", "G"}, {"C", "G"}}},
  };
  // SetUp and TearDown are called by hand so each case starts with empty tables and an empty tree.
  // Case 2's group end inside G adds no node, while case 4's group end at the aggregate level
  // does.
  for (const Case &c : cases) {
    SetUp();
    for (const auto &[code, kind] : c.attributes)
      Add(code, kind);
    Build();
    for (const auto &[code, parent] : c.parents)
      EXPECT_EQ(ParentOf(code), parent) << code;
    TearDown();
  }
}

TEST_F(AttributeNodesTest, DeepGroupsStopAtLevel20) {
  // G0 to G24 are nested group starts. Nesting stops at G19, so G20 to G24 all hang under it.
  for (int i = 0; i < 25; ++i)
    Add("G" + std::to_string(i), config::akGroupStart);
  Add("C", config::akColore);
  Add("N", config::akNormal);
  Build();
  int depth = 0;
  // N's ancestors are G19 down to G0, twenty of them, plus the root, which makes 21. C hangs under
  // G24, the group start right before it.
  for (QTreeWidgetItem *p = Node("N")->parent(); p; p = p->parent())
    ++depth;
  // N at level 21 under the deepest group; the colour under the group start before it.
  EXPECT_EQ(depth, 21);
  EXPECT_EQ(ParentOf("N"), "G19");
  EXPECT_EQ(ParentOf("G24"), "G19");
  EXPECT_EQ(ParentOf("C"), "G24");
}

} // namespace

namespace {

// The tree is sized, expanded and shown so visualItemRect returns a real rectangle. Activation is
// given a point and a null item, so the node comes from the hit test.
TEST_F(AttributeTreeTest, AClickOnANodeFillsTheListOfTheSelectedNode) {
  ASSERT_TRUE(ActivateRecessed());
  tree.resize(400, 600);
  tree.expandAll();
  tree.show();
  QTreeWidgetItem *node = AttributeNode(tree, "LINEA");
  ASSERT_TRUE(node);
  tree.setCurrentItem(node);
  tree.scrollToItem(node);
  const QPoint at = tree.visualItemRect(node).center();
  EXPECT_TRUE(ActivateAttributeTreeNode(&tree, at.x(), at.y(), nullptr, &tree, &values, &angles, &owner));
  EXPECT_NE(ValueItem("FN24"), nullptr);
  // Below the last node nothing is hit.
  EXPECT_FALSE(ActivateAttributeTreeNode(&tree, at.x(), 5000, nullptr, &tree, &values, &angles, &owner));
}

} // namespace

namespace {

TEST_F(AttributeTreeTest, AGenerationErrorIsShownInTheOwnersStatusBar) {
  ASSERT_TRUE(ActivateRecessed());
  // The bar is a child of the window, which deletes it. It is found by the object name StatusBar
  // and has five panels.
  QWidget window;
  auto *bar = new TStatusBar(&window, 5);
  bar->setObjectName("StatusBar");
  QTreeWidgetItem *node = AttributeNode(tree, "LINEA");
  ASSERT_TRUE(node);
  tree.setCurrentItem(node);
  // The aggregate is loaded: the activation keeps the last generation's outcome.
  config::GenerationError = true;
  config::GenerationMessage = "Valore non ammesso";
  EXPECT_TRUE(ActivateAttributeTreeNode(&tree, -1, -1, node, &tree, &values, &angles, &window));
  EXPECT_EQ(bar->PanelText(3), "Valore non ammesso");
}

} // namespace
