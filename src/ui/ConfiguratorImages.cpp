/*
 * Keeps one QObject child per view that holds the view's image lists and a cache of composed
 * icons, found again by its object name among the view's direct children. SetNodeImages and
 * SetItemImages first store the indexes in the item's data, then ask the item's view for the icon.
 * An item that is not yet in a view, or whose view got no lists, keeps its indexes but gets no
 * icon. Initialising a view again deletes its old lists, and their cached icons with them.
 */
#include "ui/ConfiguratorImages.h"

#include "config/session/IconImageList.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <map>
#include <utility>

namespace fendrel::ui {

namespace {

// The object name by which ListsOfView finds the lists among the view's direct children.
constexpr const char *kListsName = "ConfiguratorImageLists";

// The lists of one view, owned by the view.
class TViewImageLists : public QObject {
public:
  // Parented to the view, so the lists and their cache are deleted with the view.
  explicit TViewImageLists(QTreeWidget *view) : QObject(view) { setObjectName(kListsName); }

  // Chooses the composition that Icon makes: image plus overlay for the attribute tree, state
  // image beside small image for the two lists.
  bool tree = false;
  config::TImageList images;      // tree images, or the angle list's small images
  config::TImageList stateImages; // the lists' state images
  bool globalSmallImages = false; // the value list shows the global icon list

  // The value list draws its small images from the global icon list, and the angle list from its
  // own images.
  const config::TImageList *SmallImages() const {
    return globalSmallImages ? config::IconImageList() : &images;
  }

  // Keyed by the index pair. Once SetNodeImages(node, 3, 1) has composed the pair (3, 1), every
  // later item with that pair gets the cached icon.
  QIcon Icon(int first, int second) {
    auto key = std::make_pair(first, second);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    QIcon icon = tree ? NodeIcon(first, second) : ItemIcon(first, second);
    cache_.emplace(key, icon);
    return icon;
  }

private:
  // The canvas takes the tree list's size. Overlay n draws image kTreeImageCount -
  // kTreeOverlayCount + n, so overlay 1 draws image 10; -1 or any other value outside 0..2 draws
  // the base image alone.
  QIcon NodeIcon(int image, int overlay) {
    QPixmap pixmap(images.Width(), images.Height());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawImage(0, 0, images.Image(image));
    if (overlay >= 0 && overlay < kTreeOverlayCount)
      painter.drawImage(0, 0, images.Image(kTreeImageCount - kTreeOverlayCount + overlay));
    painter.end();
    return QIcon(pixmap);
  }

  // A 32x16 canvas, matching the lists' icon size: the state image fills the left 16 pixels and
  // the small image starts at x = 16. A negative index leaves its half transparent.
  QIcon ItemIcon(int smallImage, int stateImage) {
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (stateImage >= 0) painter.drawImage(0, 0, stateImages.Image(stateImage));
    if (const config::TImageList *small = SmallImages(); small && smallImage >= 0)
      painter.drawImage(16, 0, small->Image(smallImage));
    painter.end();
    return QIcon(pixmap);
  }

  std::map<std::pair<int, int>, QIcon> cache_;
};

// The dynamic_cast returns null for any other direct child that carries the same name; a null view
// gives null.
TViewImageLists *ListsOfView(QTreeWidget *view) {
  return view ? dynamic_cast<TViewImageLists *>(
                    view->findChild<QObject *>(kListsName, Qt::FindDirectChildrenOnly))
              : nullptr;
}

// An item not yet added to a view has no treeWidget, so it finds no lists.
TViewImageLists *ListsOf(const QTreeWidgetItem *item) {
  return ListsOfView(item ? item->treeWidget() : nullptr);
}

// Deleting the earlier lists first leaves one child of that name, so findChild cannot return a
// stale one.
TViewImageLists &NewLists(QTreeWidget *view) {
  delete ListsOfView(view);
  return *new TViewImageLists(view);
}

// Both lists get the same three resources in the same order, so a state index picks the same image
// in each.
void AddStateImages(TViewImageLists &lists) {
  for (int n : {2045, 2046, 2047})
    config::AddResourceBitmap(lists.stateImages, n);
}

// -1 for a null item or an unset role, the value that means "none" to the callers.
int IntRole(const QTreeWidgetItem *item, int role) {
  if (!item) return -1;
  const QVariant v = item->data(0, role);
  return v.isValid() ? v.toInt() : -1;
}

} // namespace

// Each view that is given gets fresh lists; a null view is skipped.
void InitConfiguratorImageLists(QTreeWidget *tree, QTreeWidget *values, QTreeWidget *angles) {
  if (tree) {
    TViewImageLists &lists = NewLists(tree);
    lists.tree = true;
    // Twelve bitmaps, as many as kTreeImageCount, each added with the colour (128, 0, 128).
    for (int n : {2037, 2038, 2039, 2040, 2041, 2042, 2043, 2053, 2059, 2056, 2300, 2301})
      config::AddResourceBitmap(lists.images, n, QColor(128, 0, 128));
    tree->setIconSize(QSize(16, 16));
  }
  if (values) {
    TViewImageLists &lists = NewLists(values);
    AddStateImages(lists);
    lists.globalSmallImages = true;
    // 32 by 16 pixels leaves room for the state image and the small image side by side.
    values->setIconSize(QSize(32, 16));
  }
  if (angles) {
    TViewImageLists &lists = NewLists(angles);
    AddStateImages(lists);
    for (int n : {2200, 2202, 2201})
      config::AddResourceBitmap(lists.images, n);
    angles->setIconSize(QSize(32, 16));
  }
}

// The indexes are stored before the icon is composed, so ItemImage and ItemOverlay return them
// even when the view has no lists.
void SetNodeImages(QTreeWidgetItem *node, int image, int overlay) {
  if (!node) return;
  node->setData(0, kImageRole, image);
  node->setData(0, kOverlayRole, overlay);
  if (TViewImageLists *lists = ListsOf(node)) node->setIcon(0, lists->Icon(image, overlay));
}

void SetItemImages(QTreeWidgetItem *item, int smallImage, int stateImage) {
  if (!item) return;
  item->setData(0, kImageRole, smallImage);
  item->setData(0, kStateImageRole, stateImage);
  if (TViewImageLists *lists = ListsOf(item)) item->setIcon(0, lists->Icon(smallImage, stateImage));
}

int ItemImage(const QTreeWidgetItem *item) { return IntRole(item, kImageRole); }
int ItemOverlay(const QTreeWidgetItem *item) { return IntRole(item, kOverlayRole); }
int ItemStateImage(const QTreeWidgetItem *item) { return IntRole(item, kStateImageRole); }

} // namespace fendrel::ui
