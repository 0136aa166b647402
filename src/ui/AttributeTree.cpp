/*
 * Builds and drives the configurator's attribute tree and its value list. The tree is built from
 * the catalogue tree table: rows are read by family and parent key, recursion is guarded by a
 * depth counter, and every node that carries an aggregate code gets one child node per attribute
 * of that aggregate, read from the shared aggregate tables. Activating a node loads its aggregate,
 * runs the generation loop and fills the value list for that attribute. Applying a value, picked
 * or typed, writes it to the node and the tables, reruns generation and refreshes every caption of
 * the aggregate. While a view is being cleared or filled it carries the clearing tag, and the
 * handlers ignore its signals for that time.
 */
#include "ui/AttributeTree.h"

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/CatalogueHooks.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "config/session/IconImageList.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "db/CmdbTableInfo.h"
#include "db/K9Table.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/DMFoto.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/TextCodec.h"
#include "ui/ConfiguratorImages.h"
#include "ui/WindowText.h"

#include <QHeaderView>
#include <QTimer>
#include <QVariant>

#include <charconv>
#include <exception>
#include <vector>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kCodeColumnText = 200875;             // "Code"
constexpr int kDescriptionColumnText = 2005;        // "Description"
constexpr int kFluxColumnText = 16051;              // "Flux (lm)"
constexpr int kPowerColumnText = 70236;             // "Power (W)"
constexpr int kColourTemperatureColumnText = 70238; // "Colour temp. (K)"
constexpr int kProductTextColumnText = 204673;      // "Product text"

// The name of the dynamic property that holds a view's tag; kTagClearing in it makes the
// activation handlers return at once.
constexpr const char *kTagProperty = "tag";
// Value items keep at most this many bytes of the aggregate name, cut by Utf8Left.
constexpr std::size_t kItemAggregateNameLength = 50;

// The recursion depth of the tree build under way.
int g_treeDepth = 0;

// Shorthand for the one global set of aggregate tables that every function here reads and writes.
config::TAggregateTables &T() { return config::Aggregate(); }

// The loaded aggregate's name; empty while the tables are not allocated.
std::string LoadedAggregateName() { return T().Allocated() ? T().Header().name : std::string(); }

// Gives 0 while the tables are not allocated, so IsLoadedAttribute is then false for every index.
int AttributeCount() { return T().Allocated() ? T().counts.attributeCount : 0; }

// Attributes are numbered from 1 to the count minus one: with a count of 5, attributes 1 to 4 are
// accepted.
bool IsLoadedAttribute(int a) { return a >= 1 && a < AttributeCount(); }

// Null when the photometry module is absent; every caller returns early on null.
db::TK9Table *TreeTable() {
  photometry::TDMFoto *module = photometry::DMFoto();
  return module ? &module->dbTree : nullptr;
}

// A missing field or a null field reads as the empty string.
std::string FieldText(db::TK9Table &table, std::string_view name) {
  db::TField field = table.FindField(name);
  return field && !field.IsNull() ? field.AsString() : std::string();
}

// A missing field or a null field reads as 0.
int FieldInt(db::TK9Table &table, std::string_view name) {
  db::TField field = table.FindField(name);
  return field && !field.IsNull() ? static_cast<int>(field.AsInteger()) : 0;
}

// Compares without surrounding blanks and ASCII case, so " root" matches "ROOT".
bool SameKey(std::string_view a, std::string_view b) {
  return platform::AsciiUpper(core::TrimText(a)) == platform::AsciiUpper(core::TrimText(b));
}

// Counts ancestors: a top-level item is level 0, its child level 1.
int TreeLevel(const QTreeWidgetItem *node) {
  int level = 0;
  for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
    ++level;
  return level;
}

// A null parent puts the node at the tree's top level.
void AddNode(QTreeWidget *tree, QTreeWidgetItem *parent, QTreeWidgetItem *node) {
  if (parent)
    parent->addChild(node);
  else
    tree->addTopLevelItem(node);
}

// The overlay of an attribute node by the attribute's current value and state.
int AttributeOverlay(int a) {
  // Outside the loaded range there is no overlay (-1). A value of "N_A" gives overlay 0, or 1 when
  // the state is at least 1; any other value gives 2 when the state is positive and no overlay
  // otherwise.
  if (!IsLoadedAttribute(a)) return -1;
  const config::AttributeRecord &r = T().Attribute(a);
  if (r.currentValue == "N_A") return r.state < 1 ? 0 : 1;
  return r.state > 0 ? 2 : -1;
}

// The value text a caption shows: through the none markers, "N_A" as nothing.
std::string ShownValue(std::string_view value) {
  // "N_A" shows as nothing, so WithValue leaves the caption bare; any other value goes through the
  // none-marker conversion.
  if (value == "N_A") return {};
  std::string shown;
  config::NoneMarkerText(value, shown);
  return shown;
}

// Example: caption "Lamp" with shown "E27" gives "Lamp (E27)"; an empty shown value gives "Lamp".
std::string WithValue(const std::string &caption, const std::string &shown) {
  return shown.empty() ? caption : caption + " (" + shown + ")";
}

// The catalogue node an attribute node hangs under (the node itself when it is one).
QTreeWidgetItem *AggregateNodeOf(QTreeWidgetItem *node) {
  // Walks up past attribute nodes and past items without node data, and stops at the first node
  // whose data has attribute below 1; null when there is none.
  while (node) {
    TAttribFamiglie *data = NodeData(node);
    if (data && data->attribute < 1) return node;
    node = node->parent();
  }
  return nullptr;
}

// Calls visit for every attribute node of aggregate under root (root included).
template <class Visit>
void ForAttributeNodes(QTreeWidgetItem *root, const std::string &aggregate, Visit visit) {
  if (!root) return;
  // Depth-first with an explicit stack; children are pushed in reverse, so nodes are visited in
  // the tree's top-down order.
  std::vector<QTreeWidgetItem *> pending{root};
  while (!pending.empty()) {
    QTreeWidgetItem *item = pending.back();
    pending.pop_back();
    TAttribFamiglie *data = NodeData(item);
    // Only attribute nodes of the given aggregate are visited; catalogue nodes and other
    // aggregates' nodes are only passed through.
    if (data && data->attribute >= 1 && data->aggregateCode == aggregate) visit(item, *data);
    for (int i = item->childCount() - 1; i >= 0; --i)
      pending.push_back(item->child(i));
  }
}

// A typed measure as a number, with the regional or the point decimal separator.
bool ReadMeasure(const std::string &text, double &value) {
  std::string number = core::TrimText(text);
  const std::string &separator = platform::CurrentRegionalSettings().decimalSeparator;
  // A regional separator other than the point is turned into one: with "," as separator, "1,5"
  // becomes "1.5".
  if (!separator.empty() && separator != ".")
    for (std::size_t p = number.find(separator); p != std::string::npos; p = number.find(separator, p + 1))
      number.replace(p, separator.size(), ".");
  // Text that is empty after trimming is not a measure.
  if (number.empty()) return false;
  const char *first = number.data();
  // from_chars refuses a leading plus sign, so one is skipped here.
  if (*first == '+') ++first;
  const char *last = number.data() + number.size();
  auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be read: "12abc" fails, while "12" gives 12.
  return error == std::errc() && end == last;
}

std::string Formatted(std::string_view picture, double value) {
  // Formats with the picture and the regional decimal separator.
  return core::FormatFloat(picture, value, platform::CurrentRegionalSettings().decimalSeparator, "");
}

// Maps a product enable state to its icon: -1 gives no icon, 0, 2 and 3 their own icons, and 1 or
// any other state the active-product icon.
int ProductStateIcon(int state) {
  switch (state) {
  case -1:
    return -1;
  case 0:
    return config::kIconProductOutOfCatalogue;
  case 2:
    return config::kIconProductNotReleased;
  case 3:
    return config::kIconProductNew;
  default:
    return config::kIconProductActive;
  }
}

TValueListItem *NewValueItem(QTreeWidget *values, int valueIndex, int attribute) {
  // The item owns its data, and the value tree takes the item as a top-level item.
  auto data = std::make_unique<TValueItemData>();
  data->valueIndex = valueIndex;
  data->attribute = attribute;
  data->aggregateName = platform::Utf8Left(LoadedAggregateName(), kItemAggregateNameLength);
  auto *item = new TValueListItem(std::move(data));
  values->addTopLevelItem(item);
  return item;
}

// Applies a measure or text value (the common end of ApplyValueToAttribute).
bool ApplyTypedValue(int attribute, const std::string &value, std::string &applied, QTreeWidget *tree,
                     QTreeWidgetItem *node) {
  // The node is updated first, but the tables are also set directly, because SetAttributeNodeValue
  // changes nothing when no tree node holds the attribute.
  SetAttributeNodeValue(attribute, value, node, tree);
  config::SetAttributeValue(attribute, value);
  // applied is read back from the table after the set, then generation runs and may change other
  // attributes, so the captions are refreshed last.
  applied = T().Attribute(attribute).currentValue;
  config::RunGenerationLoop();
  UpdateAttributeNodeCaptions(tree ? tree->currentItem() : nullptr, tree);
  return true;
}

} // namespace

TAttribFamiglie *NodeData(QTreeWidgetItem *node) {
  // Null for a null item or for an item that is not a TAttributeTreeNode.
  auto *own = dynamic_cast<TAttributeTreeNode *>(node);
  return own ? own->data.get() : nullptr;
}

TValueItemData *ValueItemData(QTreeWidgetItem *item) {
  auto *own = dynamic_cast<TValueListItem *>(item);
  return own ? own->data.get() : nullptr;
}

// A null view, or a view without the property, gives tag 0.
int ViewTag(const QWidget *view) { return view ? view->property(kTagProperty).toInt() : 0; }

void SetViewTag(QWidget *view, int tag) {
  if (view) view->setProperty(kTagProperty, tag);
}

bool IsTreeRowVisible(int invisibile) {
  // TAB_Invisibile codes 0 and 10 are always shown, 20 only when CompoSpeciale is above 1, 100
  // only when it is 100, and any other code never; at level 2, codes 0, 10 and 20 are shown.
  const int level = core::ProgramSettings().CompoSpeciale;
  switch (invisibile) {
  case 0:
  case 10:
    return true;
  case 20:
    return level > 1;
  case 100:
    return level == 100;
  default:
    return false;
  }
}

void LoadAttributeTree(int family, const std::string &rootKey, QTreeWidget *tree) {
  db::TK9Table *table = TreeTable();
  if (!tree || !table || !table->Active()) return;
  // The index keeps all rows of one family and parent next to each other in sequence order, which
  // the forward scan in BuildAttributeTree needs.
  db::Cmdb_SetIndex(*table, "TAB_Famiglia;TAB_Padre;TAB_Sequenza");
  // Each full build starts from depth 0, so a depth left by an earlier build cannot stop this one.
  g_treeDepth = 0;
  // Table controls and tree updates stay off for the whole build; the catch below swallows any
  // exception, so both are turned back on after it.
  table->DisableControls();
  tree->setUpdatesEnabled(false);
  ClearConfiguratorViews(tree, nullptr, nullptr);
  try {
    // The root level is built only when some row has this family and rootKey as its parent.
    if (db::Cmdb_FindKey(*table, {db::TValue(family), db::TValue(rootKey)}))
      BuildAttributeTree(tree, nullptr, family, rootKey);
  } catch (const std::exception &) {
    // A table that fails under the build leaves the tree as far as it was built.
  }
  table->EnableControls();
  tree->setUpdatesEnabled(true);
  // The next activation loads its aggregate anew.
  if (T().Allocated()) T().Header().name.clear();
}

// Adds under parent one node per visible row whose parent key matches, then recurses into each
// child's key.
void BuildAttributeTree(QTreeWidget *tree, QTreeWidgetItem *parent, int family,
                        const std::string &parentKey) {
  db::TK9Table *table = TreeTable();
  if (!tree || !table || !table->Active()) return;
  ++g_treeDepth;
  // At kMaxTreeDepth this branch stops with an error box, and the counter is restored before
  // returning so the caller's count stays right.
  if (g_treeDepth >= kMaxTreeDepth) {
    platform::Prompt().MessageBox("Ricorsione ciclica nel menu (" + std::to_string(family) + " / " +
                                      parentKey + ")\rImpossibile continuare.",
                                  "Errore", platform::PromptButtons::Ok, platform::PromptIcon::Error);
    --g_treeDepth;
    return;
  }
  // The recursive call below moves the table cursor; the bookmark taken here is restored at the
  // end, so the caller's scan resumes at its own row.
  std::unique_ptr<db::Cmdb_Bookmark> bookmark = db::Cmdb_GetBookmark(*table);
  bool found = db::Cmdb_FindKey(*table, {db::TValue(family), db::TValue(parentKey)});
  const int language = config::LanguageNumber();
  // The scan runs while rows keep the family and the parent key, compared without blanks or case.
  while (found && !table->Eof() && FieldInt(*table, "TAB_Famiglia") == family &&
         SameKey(FieldText(*table, "TAB_Padre"), parentKey)) {
    if (!IsTreeRowVisible(FieldInt(*table, "TAB_Invisibile"))) {
      table->Next();
      continue;
    }
    const std::string childKey = core::TrimText(FieldText(*table, "TAB_Figlio"));
    // The DAYLIGHT and UTENTE children of ROOT are left out of the tree.
    if (SameKey(parentKey, "ROOT") && (SameKey(childKey, "DAYLIGHT") || SameKey(childKey, "UTENTE"))) {
      table->Next();
      continue;
    }
    auto data = std::make_unique<TAttribFamiglie>();
    data->id = FieldInt(*table, "TAB_Id");
    data->famiglia = FieldInt(*table, "TAB_Famiglia");
    data->padre = FieldText(*table, "TAB_Padre");
    data->figlio = childKey;
    data->caption = config::TextByIdOrDefault(FieldText(*table, "TAB_Descrizione"),
                                              FieldInt(*table, "TAB_PuntDescr"), language);
    data->dati = FieldText(*table, "TAB_Dati");
    data->aggregateCode = core::TrimText(FieldText(*table, "TAB_Rules"));
    data->attributo = core::TrimText(FieldText(*table, "TAB_Attributo"));
    data->key = childKey;
    // An aggregate other than the loaded one is compiled here; when the compile fails the code is
    // cleared, and the node becomes a plain catalogue node without attribute nodes.
    if (!data->aggregateCode.empty() && data->aggregateCode != LoadedAggregateName() &&
        !config::CompileAggregateDescription(core::ProgramSettings().DefaultComposizioni, data->aggregateCode,
                                             config::LdsLanguageIndex(), data->aggregateFailure))
      data->aggregateCode.clear();
    const bool withAggregate = !data->aggregateCode.empty();
    auto *node = new TAttributeTreeNode(std::move(data));
    node->setText(0, QString::fromStdString(node->data->caption));
    AddNode(tree, parent, node);
    // Kind -1 with attribute 0 picks the catalogue image: 0 without an aggregate, 1 with one.
    SetTreeNodeImage(-1, 0, *node->data, node);
    // The attribute nodes are added before the recursion, so under a node they come before its
    // catalogue children.
    if (withAggregate) AddAttributeNodes(node, tree);
    BuildAttributeTree(tree, node, family, childKey);
    table->Next();
  }
  db::Cmdb_GotoBookmark(*table, bookmark.get());
  db::Cmdb_FreeBookmark(bookmark);
  --g_treeDepth;
}

void AddAttributeNodes(QTreeWidgetItem *aggregateNode, QTreeWidget *tree) {
  if (!aggregateNode || !tree || !T().Allocated()) return;
  // stack holds, by tree level, the last node added at that level; g is the level whose node
  // receives the next attribute.
  const int level = TreeLevel(aggregateNode);
  // Entry g + 2 is the deepest one set (a colour attribute under a group at the deepest level).
  std::vector<QTreeWidgetItem *> stack(static_cast<std::size_t>(std::max(level, kMaxGroupLevel) + 3),
                                       nullptr);
  const auto at = [&](int i) -> QTreeWidgetItem *& { return stack[static_cast<std::size_t>(i)]; };
  at(level) = aggregateNode;
  int g = level;
  const int language = config::LanguageNumber();
  const std::string aggregate = LoadedAggregateName();
  for (int a = 1; a < AttributeCount(); ++a) {
    const config::AttributeRecord &r = T().Attribute(a);
    // A group end closes one level but never rises above the aggregate node; an end with no open
    // group falls through and is added as an ordinary node.
    if (r.kind == config::akGroupEnd && g > level) {
      --g;
      continue;
    }
    auto data = std::make_unique<TAttribFamiglie>();
    data->caption = config::TextByIdOrDefault(r.description, r.descriptionTextId, language);
    data->aggregateCode = aggregate;
    data->attribute = a;
    data->value = r.currentValue;
    // A colour attribute hangs under the node added just before it at its level; when it
    // comes first at its level, under that level's parent.
    QTreeWidgetItem *parent = at(g);
    int nodeLevel = g + 1;
    // Example: with the aggregate node at level 1, a group start at level 2 raises g to 2, the
    // next attribute goes to level 3 under it, and the matching end brings g back to 1.
    if (r.kind == config::akColore && at(g + 1)) {
      parent = at(g + 1);
      nodeLevel = g + 2;
    }
    auto *node = new TAttributeTreeNode(std::move(data));
    node->setText(0, QString::fromStdString(AttributeNodeCaption(a, r.currentValue, *node->data)));
    parent->addChild(node);
    // Deeper entries are cleared, so a later colour attribute cannot hang under a node from a
    // branch that is already closed.
    at(nodeLevel) = node;
    for (std::size_t i = static_cast<std::size_t>(nodeLevel) + 1; i < stack.size(); ++i)
      stack[i] = nullptr;
    // A group start opens a level only while g is below kMaxGroupLevel; past it, the attributes
    // that follow stay at the same level.
    if (r.kind == config::akGroupStart && g < kMaxGroupLevel) ++g;
    SetTreeNodeImage(r.kind, a, *node->data, node);
  }
}

void SetTreeNodeImage(int kind, int attribute, const TAttribFamiglie &data, QTreeWidgetItem *node) {
  if (!node) return;
  // Catalogue nodes get image 0 or 1 with no overlay; attribute nodes get an image by kind (6 for
  // kinds not listed) and the overlay of the attribute's current state.
  if (attribute < 1) {
    SetNodeImages(node, data.aggregateCode.empty() ? 0 : 1, -1);
    return;
  }
  int image = 6;
  switch (kind) {
  case config::akListino:
    image = 2;
    break;
  case config::akColore:
    image = 3;
    break;
  case config::akStruttura:
    image = 4;
    break;
  case config::akSorgente:
    image = 5;
    break;
  case config::akGroupStart:
  case config::akGroupEnd:
    image = 7;
    break;
  case config::akMisura:
    image = 8;
    break;
  default:
    image = 6;
  }
  SetNodeImages(node, image, AttributeOverlay(attribute));
}

std::string AttributeNodeCaption(int attribute, const std::string &value, const TAttribFamiglie &data) {
  std::string stored;
  if (IsLoadedAttribute(attribute)) {
    std::uint8_t selectable = 0;
    // The caption shows the stored value found by its index in the attribute's value list; a value
    // not in that list leaves the caption bare.
    const int n = config::FindAttributeValueIndex(attribute, value);
    if (n < 1 || !config::GetAttributeValue(attribute, n, stored, selectable)) stored.clear();
  }
  return WithValue(data.caption, ShownValue(stored));
}

void SetAttributeNodeValue(int attribute, const std::string &value, QTreeWidgetItem *startNode,
                           QTreeWidget *tree) {
  const std::string aggregate = LoadedAggregateName();
  QTreeWidgetItem *found = nullptr;
  const auto search = [&](QTreeWidgetItem *root) {
    ForAttributeNodes(root, aggregate, [&](QTreeWidgetItem *item, TAttribFamiglie &data) {
      if (!found && data.attribute == attribute) found = item;
    });
  };
  // The search runs below startNode when one is given, otherwise across every top-level item, and
  // stops at the first node holding the attribute in depth-first order.
  if (startNode)
    search(startNode);
  else if (tree)
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i)
      search(tree->topLevelItem(i));
  TAttribFamiglie *data = NodeData(found);
  // When no node holds the attribute, or it is not loaded, nothing changes, the tables included.
  if (!data || !IsLoadedAttribute(attribute)) return;
  data->value = value;
  config::SetAttributeValue(attribute, value);
  SetNodeImages(found, ItemImage(found), AttributeOverlay(attribute));
  found->setText(0, QString::fromStdString(AttributeNodeCaption(attribute, value, *data)));
}

void UpdateAttributeNodeCaptions(QTreeWidgetItem *node, QTreeWidget *tree) {
  TAttribFamiglie *data = NodeData(node);
  const std::string aggregate = LoadedAggregateName();
  // Acts only on a node of the loaded aggregate; it rewrites every attribute node under that
  // node's catalogue node from the tables' current values, which generation may have changed.
  if (!data || aggregate.empty() || data->aggregateCode != aggregate) return;
  ForAttributeNodes(AggregateNodeOf(node), aggregate, [](QTreeWidgetItem *item, TAttribFamiglie &d) {
    if (!IsLoadedAttribute(d.attribute)) return;
    SetNodeImages(item, ItemImage(item), AttributeOverlay(d.attribute));
    const std::string shown = ShownValue(T().Attribute(d.attribute).currentValue);
    item->setText(0, QString::fromStdString(WithValue(d.caption, shown)));
  });
}

void RestoreAttributeNodeCaptions(QTreeWidgetItem *node, bool restore) {
  // With restore false nothing happens; otherwise every attribute node of the node's aggregate
  // goes back to its plain caption, without the value.
  if (!restore) return;
  QTreeWidgetItem *aggregateNode = AggregateNodeOf(node);
  TAttribFamiglie *data = NodeData(aggregateNode);
  if (!data || data->aggregateCode.empty()) return;
  ForAttributeNodes(aggregateNode, data->aggregateCode, [](QTreeWidgetItem *item, TAttribFamiglie &d) {
    item->setText(0, QString::fromStdString(d.caption));
  });
}

bool ActivateAttributeTreeNode(QObject *sender, int x, int y, QTreeWidgetItem *node, QTreeWidget *tree,
                               QTreeWidget *values, QTreeWidget *angles, QObject *owner) {
  // Ignores calls while the tree is being cleared and calls whose sender is not a tree widget.
  if (!tree || !qobject_cast<QTreeWidget *>(sender) || ViewTag(tree) == kTagClearing) return false;
  QTreeWidgetItem *target = node;
  bool onItem = false;
  // With no node given, a click that lands on an item acts on the current item and counts as a
  // click on it.
  if (!target && tree->itemAt(x, y)) {
    onItem = true;
    target = tree->currentItem();
  }
  TAttribFamiglie *data = NodeData(target);
  if (!data) return false;
  // A catalogue node without an aggregate only restores plain captions and clears the value views;
  // the call still counts as handled.
  if (data->aggregateCode.empty()) {
    RestoreAttributeNodeCaptions(target, true);
    ClearConfiguratorViews(nullptr, values, angles);
    return true;
  }
  // A failed load clears the value views but still reports the activation as handled.
  if (!LoadNodeAggregate(data->aggregateCode, values, angles, target, tree)) {
    ClearConfiguratorViews(nullptr, values, angles);
    return true;
  }
  if (config::GenerationError && !config::GenerationMessage.empty())
    graphics::ShowTimedStatusMessage(owner, config::GenerationMessage,
                                     [owner](QTimer *timer) { graphics::ClearStatusMessage(timer, owner); });
  // The value list is filled only for attribute nodes, and only when the node was passed in or
  // reached by a click on an item.
  if (data->attribute >= 1 && (onItem || node)) FillValueList(target, values);
  return true;
}

bool LoadNodeAggregate(const std::string &aggregateCode, QTreeWidget *values, QTreeWidget *angles,
                       QTreeWidgetItem *node, QTreeWidget *tree) {
  // The load is skipped when the code is the loaded aggregate and it has at least one attribute (a
  // count of 2 or more, since attributes start at 1).
  if (!aggregateCode.empty() && aggregateCode == LoadedAggregateName() && AttributeCount() >= 2) return true;
  ClearConfiguratorViews(nullptr, values, angles);
  if (!config::CompileAggregateDescription(core::ProgramSettings().DefaultComposizioni, aggregateCode,
                                           config::LdsLanguageIndex()))
    return false;
  TAttribFamiglie *data = NodeData(node);
  // When the node's aggregate is not the one now loaded, the captions of its aggregate lose their
  // values.
  if (data && !data->aggregateCode.empty() && data->aggregateCode != LoadedAggregateName())
    RestoreAttributeNodeCaptions(node, true);
  // Generation runs after every new load, and the captions then show the values it produced.
  config::RunGenerationLoop();
  UpdateAttributeNodeCaptions(tree ? tree->currentItem() : nullptr, tree);
  return true;
}

void FillValueList(QTreeWidgetItem *node, QTreeWidget *values) {
  if (!values) return;
  ClearConfiguratorViews(nullptr, values, nullptr);
  TAttribFamiglie *data = NodeData(node);
  const std::string aggregate = LoadedAggregateName();
  // The list stays empty unless the node belongs to the loaded aggregate.
  if (!data || aggregate.empty() || data->aggregateCode != aggregate) return;
  const int a = data->attribute;
  const int kind = IsLoadedAttribute(a) ? T().Attribute(a).kind : -1;

  QStringList headers;
  if (kind == config::akMisura)
    headers = {QStringLiteral("Misura"), QStringLiteral("Min"), QStringLiteral("Max")};
  else if (kind == config::akTesto)
    headers = {QStringLiteral("Testo")};
  else if (kind == config::akSorgente)
    for (int id : {kCodeColumnText, kDescriptionColumnText, kFluxColumnText, kPowerColumnText,
                   kColourTemperatureColumnText})
      headers << QString::fromStdString(WindowText(id, TMissingText::Empty));
  else
    for (int id : {kCodeColumnText, kDescriptionColumnText, kProductTextColumnText})
      headers << QString::fromStdString(WindowText(id, TMissingText::Empty));
  values->setColumnCount(static_cast<int>(headers.size()));
  values->setHeaderLabels(headers);
  values->setRootIsDecorated(false);
  values->header()->setStretchLastSection(false);
  // Only measures, texts and lamp sources can be edited in place, by double click or the edit key.
  const bool editable = kind == config::akMisura || kind == config::akTesto || kind == config::akSorgente;
  values->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
  int firstWidth = -1;
  // The clearing tag stays on while items are added and selected, so ActivateValueListItem ignores
  // the selection changes this causes.
  SetViewTag(values, kTagClearing);
  if (kind >= 0 && T().Attribute(a).valueCount >= 1) {
    const config::AttributeRecord &r = T().Attribute(a);
    // A measure or text has one editable row, value index 1, with the current value; a measure
    // also shows its minimum and maximum.
    if (kind == config::akMisura || kind == config::akTesto) {
      TValueListItem *item = NewValueItem(values, 1, a);
      item->setText(0, QString::fromStdString(r.currentValue));
      if (kind == config::akMisura) {
        item->setText(1, QString::fromStdString(Formatted("####0", r.minValue)));
        item->setText(2, QString::fromStdString(Formatted("####0", r.maxValue)));
      } else {
        firstWidth = 300;
      }
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      values->setCurrentItem(item);
      item->setSelected(true);
    } else {
      if (kind == config::akStruttura) firstWidth = 80;
      const auto &available = T().ValueState(a).available;
      for (int j = 1; j <= r.valueCount && j <= config::kMaxValuesPerAttribute; ++j) {
        std::string value;
        std::uint8_t selectable = 0;
        // Values that cannot be read, "DUMMY" values and values not available are left out of the
        // list.
        if (!config::GetAttributeValue(a, j, value, selectable) || value == "DUMMY") continue;
        const bool isAvailable = available[static_cast<std::size_t>(j - 1)] != 0;
        if (!isAvailable) continue;
        TValueListItem *item = NewValueItem(values, j, a);
        std::string caption;
        // "NONE" shows as a single blank; other values go through the none-marker conversion.
        if (value == "NONE")
          caption = " ";
        else
          config::NoneMarkerText(value, caption);
        item->setText(0, QString::fromStdString(caption));
        const std::string description = config::AttributeValueDescription(a, value);
        item->setText(1, QString::fromStdString(description));
        if (kind == config::akSorgente) {
          config::LampRecord lamp;
          config::ReadLampRecord(-1, value, true, lamp);
          item->setText(2, QString::fromStdString(Formatted("0.##", lamp.Flusso)));
          item->setText(3, QString::fromStdString(Formatted("0.##", lamp.Potenza) + "W"));
          item->setText(4, QString::fromStdString(lamp.TemperaturaColore > 0
                                                      ? Formatted("0", lamp.TemperaturaColore) + " K"
                                                      : "-"));
          item->setFlags(item->flags() | Qt::ItemIsEditable);
        } else {
          std::string productText;
          config::ProductA003Text(a, value, productText);
          item->setText(2, QString::fromStdString(productText));
        }
        int state = isAvailable ? kStateFree : kStateUnavailable;
        // The current value's row is selected and scrolled into view, and its value is stored in
        // the node's data.
        if (value == r.currentValue) {
          state = kStateSelected;
          data->value = value;
        }
        SetItemImages(item, ProductStateIcon(config::ProductEnableState(a, value)), state);
        if (state == kStateSelected) {
          values->setCurrentItem(item);
          values->scrollToItem(item);
        }
      }
    }
  }
  SetViewTag(values, 0);
  // Columns fit their contents; then the first column is 300 wide for a text, 80 for a structure,
  // or otherwise at least 80.
  for (int c = 0; c < values->columnCount(); ++c)
    values->resizeColumnToContents(c);
  if (firstWidth > 0)
    values->setColumnWidth(0, firstWidth);
  else if (values->columnWidth(0) < 80)
    values->setColumnWidth(0, 80);
}

bool ActivateValueListItem(QObject *sender, bool rightButton, QTreeWidget *values, QTreeWidget *tree,
                           QObject *owner) {
  (void)owner;
  // Right clicks, clicks during a clear or fill, and senders that are not tree widgets are
  // ignored.
  if (!values || !qobject_cast<QTreeWidget *>(sender) || ViewTag(values) == kTagClearing || rightButton)
    return false;
  QTreeWidgetItem *item = values->currentItem();
  TValueItemData *data = ValueItemData(item);
  if (!data) return false;
  std::string applied;
  // Applies the current item's value index with no typed text, so list kinds read the value by
  // that index.
  return ApplyValueToAttribute(data->valueIndex, {}, item, applied, values, tree,
                               tree ? tree->currentItem() : nullptr, item->text(0).toStdString(),
                               data->attribute, ItemStateImage(item));
}

bool ApplyValueToAttribute(int valueIndex, const std::string &valueText, QTreeWidgetItem *item,
                           std::string &applied, QTreeWidget *values, QTreeWidget *tree,
                           QTreeWidgetItem *node, const std::string &itemValueText, int attribute,
                           int itemState) {
  if (!IsLoadedAttribute(attribute)) return false;
  const config::AttributeRecord &r = T().Attribute(attribute);
  if (r.kind == config::akMisura || r.kind == config::akTesto) {
    // Typed text takes precedence over the item's text. An unchanged value returns false and
    // leaves applied as the current value.
    const std::string value = valueText.empty() ? itemValueText : valueText;
    applied = r.currentValue;
    if (value == r.currentValue) return false;
    if (r.kind == config::akMisura) {
      double number = 0;
      // A measure must parse and lie within the inclusive range: with minimum 100 and maximum
      // 2000, "2500" and "abc" are refused and return false.
      if (!ReadMeasure(value, number) || number < r.minValue || number > r.maxValue) return false;
    }
    return ApplyTypedValue(attribute, value, applied, tree, node);
  }
  std::string value;
  // List kinds take the value at valueIndex; with an index below 1 the item's text is turned back
  // through NoneMarkerFromText.
  if (valueIndex >= 1) {
    std::uint8_t selectable = 0;
    // A value that cannot be read, or an unavailable item, still returns true while nothing
    // changes.
    if (!config::GetAttributeValue(attribute, valueIndex, value, selectable)) return true;
  } else {
    config::NoneMarkerFromText(itemValueText, value);
  }
  if (itemState == kStateUnavailable) return true;
  SetAttributeNodeValue(attribute, value, node, tree);
  if (values) {
    // The selected mark moves: every selected row becomes free, then the applied item is marked
    // selected.
    for (int i = 0; i < values->topLevelItemCount(); ++i) {
      QTreeWidgetItem *other = values->topLevelItem(i);
      if (ItemStateImage(other) == kStateSelected) SetItemImages(other, ItemImage(other), kStateFree);
    }
  }
  if (item) SetItemImages(item, ItemImage(item), kStateSelected);
  applied = value;
  // Generation reruns after the value is set, and the captions are refreshed from its results.
  config::RunGenerationLoop();
  UpdateAttributeNodeCaptions(tree ? tree->currentItem() : nullptr, tree);
  return true;
}

void ClearConfiguratorViews(QTreeWidget *tree, QTreeWidget *values, QTreeWidget *angles) {
  // Null views are skipped; each view carries the clearing tag only while clear() runs, so signals
  // sent during the clear are ignored.
  for (QTreeWidget *view : {tree, values, angles}) {
    if (!view) continue;
    SetViewTag(view, kTagClearing);
    view->clear();
    SetViewTag(view, 0);
  }
}

} // namespace fendrel::ui
