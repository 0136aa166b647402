// The configurator's catalogue tree and value list: the tree of families, product groups and
// aggregates read from the attribute-tree table (with the loaded aggregates' attributes as
// nodes under their aggregate), the list of the values of the selected attribute, and the
// routines that load an aggregate when its node is activated and apply a value chosen in the
// list. The main window creates the views and binds their clicks to
// ActivateAttributeTreeNode and ActivateValueListItem.
#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>

class QObject;

namespace fendrel::ui {

// The data of one tree node: a catalogue node (a row of the tree table) or an attribute node.
struct TAttribFamiglie {
  std::int32_t id = 0;       // TAB_Id; 0 for an attribute node
  std::int32_t famiglia = 0; // TAB_Famiglia
  std::string padre;         // TAB_Padre
  std::int32_t reserved1 = 0;
  std::string figlio;        // TAB_Figlio
  std::string caption;       // caption without value
  std::string dati;          // TAB_Dati
  std::string aggregateCode; // trimmed TAB_Rules, or the attribute's aggregate name
  std::int32_t reserved2 = 0;
  std::string reservedText1;
  std::string attributo; // trimmed TAB_Attributo
  std::int32_t reserved3 = 0, reserved4 = 0;
  std::string key; // TAB_Figlio again
  std::string reservedText2;
  std::int32_t attribute = 0; // attribute number; 0 for a catalogue node
  std::string value;          // the value shown
  // Why the node's aggregate (TAB_Rules) could not be loaded when the tree was built; the
  // aggregate's code is then empty.
  std::string aggregateFailure;
};

// The data of one value-list item.
struct TValueItemData {
  std::int32_t valueIndex = 0; // position in the attribute's values; 1 for measure and text
  std::int32_t attribute = 0;
  std::string aggregateName; // at most 50 characters
};

// A tree node that owns its data.
class TAttributeTreeNode : public QTreeWidgetItem {
public:
  explicit TAttributeTreeNode(std::unique_ptr<TAttribFamiglie> nodeData) : data(std::move(nodeData)) {}
  std::unique_ptr<TAttribFamiglie> data;
};

// A value-list item that owns its data.
class TValueListItem : public QTreeWidgetItem {
public:
  explicit TValueListItem(std::unique_ptr<TValueItemData> itemData) : data(std::move(itemData)) {}
  std::unique_ptr<TValueItemData> data;
};

// The data of a node or item; null for another item or none.
TAttribFamiglie *NodeData(QTreeWidgetItem *node);
TValueItemData *ValueItemData(QTreeWidgetItem *item);

// A view's tag: -10 while ClearConfiguratorViews clears it (its handlers then ignore the
// changes), 0 otherwise.
inline constexpr int kTagClearing = -10;
int ViewTag(const QWidget *view);
void SetViewTag(QWidget *view, int tag);

// The recursion depth at which a branch of the tree stops as cyclic.
inline constexpr int kMaxTreeDepth = 21;
// The deepest group level of an aggregate's attribute nodes.
inline constexpr int kMaxGroupLevel = 20;

// Builds the whole tree of (family, root key) from the attribute-tree table.
void LoadAttributeTree(int family, const std::string &rootKey, QTreeWidget *tree);
// Adds the children of parent key under parent (at the top level without parent).
void BuildAttributeTree(QTreeWidget *tree, QTreeWidgetItem *parent, int family, const std::string &parentKey);
// The row visibility by TAB_Invisibile and the catalogue visibility level CompoSpeciale.
bool IsTreeRowVisible(int invisibile);
// Adds the nodes of the loaded aggregate's attributes under its node.
void AddAttributeNodes(QTreeWidgetItem *aggregateNode, QTreeWidget *tree);
// The node's image by attribute kind (catalogue nodes: 0 without, 1 with aggregate code) and
// its overlay by the attribute's value and state.
void SetTreeNodeImage(int kind, int attribute, const TAttribFamiglie &data, QTreeWidgetItem *node);

// The tree's click and selection handler: (x, y) the click in the tree's viewport, node the
// node given explicitly (or null). True when a node with data was handled.
bool ActivateAttributeTreeNode(QObject *sender, int x, int y, QTreeWidgetItem *node, QTreeWidget *tree,
                               QTreeWidget *values, QTreeWidget *angles, QObject *owner);
// Loads the aggregate of a node unless it is the loaded one; false when it cannot be loaded.
bool LoadNodeAggregate(const std::string &aggregateCode, QTreeWidget *values, QTreeWidget *angles,
                       QTreeWidgetItem *node, QTreeWidget *tree);
// Fills the value list for an attribute node of the loaded aggregate.
void FillValueList(QTreeWidgetItem *node, QTreeWidget *values);

// The value list's click handler (rightButton: the click was made with the right button).
bool ActivateValueListItem(QObject *sender, bool rightButton, QTreeWidget *values, QTreeWidget *tree,
                           QObject *owner);
// Applies the value of a list item (or a typed measure or text) to the attribute. applied
// receives the value now current. True when a value was applied.
bool ApplyValueToAttribute(int valueIndex, const std::string &valueText, QTreeWidgetItem *item,
                           std::string &applied, QTreeWidget *values, QTreeWidget *tree,
                           QTreeWidgetItem *node, const std::string &itemValueText, int attribute,
                           int itemState);

// Captions.
std::string AttributeNodeCaption(int attribute, const std::string &value, const TAttribFamiglie &data);
void SetAttributeNodeValue(int attribute, const std::string &value, QTreeWidgetItem *startNode,
                           QTreeWidget *tree);
void UpdateAttributeNodeCaptions(QTreeWidgetItem *node, QTreeWidget *tree);
void RestoreAttributeNodeCaptions(QTreeWidgetItem *node, bool restore);

// Clears those of the views that are given.
void ClearConfiguratorViews(QTreeWidget *tree, QTreeWidget *values, QTreeWidget *angles);

} // namespace fendrel::ui
