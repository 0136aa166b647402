// The image lists of the configurator's views: a list of equally sized pictures addressed by
// index, each made transparent where it shows its transparent colour. The global icon list
// (16 by 16, owned by the application) is created by the calculation session and filled by
// LoadIconImageList; the value list shows its pictures as the values' product-state icons,
// and the attribute tree's own lists are built from the same bitmaps.
#pragma once

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace fendrel::config {

class TImageList {
public:
  explicit TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // The picture at index; an empty image outside the list.
  const QImage &Image(int index) const;
  // Cuts the picture to the list's size and adds it; the transparent colour is the given one,
  // else the picture's own (its bottom-left pixel). Its index.
  int Add(const QImage &picture, std::optional<QColor> transparent = std::nullopt);
  // Adds a fully transparent picture (a place kept for a bitmap that could not be loaded).
  int AddPlaceholder();
  void Clear() { images_.clear(); }

private:
  int width_, height_;
  std::vector<QImage> images_;
};

// Adds bitmap resource number to the list; a bitmap that cannot be loaded keeps its place as
// an empty placeholder and writes one log line. False in that case.
bool AddResourceBitmap(TImageList &list, int number, std::optional<QColor> transparent = std::nullopt);

// The global icon list; null before the session creates it.
TImageList *IconImageList();
// Creates the global icon list (empty), replacing one that exists.
TImageList &CreateIconImageList();
// Frees it (tests).
void FreeIconImageList();

// The bitmap numbers of the global icon list in their order (137 entries).
const std::vector<int> &IconImageNumbers();
// The global icon list's indexes of the product-state icons.
inline constexpr int kIconProductActive = 124;
inline constexpr int kIconProductOutOfCatalogue = 125;
inline constexpr int kIconProductNotReleased = 132;
inline constexpr int kIconProductNew = 136;

// Fills the global icon list (created when missing) with the bitmaps above. True.
bool LoadIconImageList();

} // namespace fendrel::config
