// The image lists of the configurator's three views (attribute tree, value list, angle list)
// and the icons composed from them. Qt has no overlay or state images, so a node's icon is
// its image with its overlay drawn over it, and a list item's icon is its state image beside
// its small image; the composed icons are cached per index pair. The indexes themselves are
// kept in the items' data (kImageRole, kOverlayRole, kStateImageRole), where the handlers and
// the tests read them. InitConfiguratorImageLists creates the lists; the attribute-tree
// routines set the images.
#pragma once

#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

namespace fendrel::ui {

// Item data roles of column 0.
inline constexpr int kImageRole = Qt::UserRole + 1;      // node image, or a list item's small image
inline constexpr int kOverlayRole = Qt::UserRole + 2;    // overlay of a node, -1 none
inline constexpr int kStateImageRole = Qt::UserRole + 3; // state image of a list item

// Tree images.
inline constexpr int kTreeImageCount = 12;
inline constexpr int kTreeOverlayCount = 3; // images 9, 10, 11
// State images of the two lists.
inline constexpr int kStateFree = 0;
inline constexpr int kStateSelected = 1;
inline constexpr int kStateUnavailable = 2;

// Creates the image lists for those of the three views that are given.
void InitConfiguratorImageLists(QTreeWidget *tree, QTreeWidget *values, QTreeWidget *angles);

// A node's image (0..11) and overlay (0..2, -1 none); the icon shows both.
void SetNodeImages(QTreeWidgetItem *node, int image, int overlay);
// A list item's small image (-1 none) and state image (0..2, -1 none).
void SetItemImages(QTreeWidgetItem *item, int smallImage, int stateImage);
// The indexes kept in the item (-1 when none).
int ItemImage(const QTreeWidgetItem *item);
int ItemOverlay(const QTreeWidgetItem *item);
int ItemStateImage(const QTreeWidgetItem *item);

} // namespace fendrel::ui
