/*
 * Keeps one process-wide list of 16 by 16 icon images made from numbered resource bitmaps. Add
 * crops each picture to the list's size and leaves its key-coloured and fully transparent pixels
 * transparent. A bitmap that fails to load adds a blank placeholder instead, so every entry still
 * takes one slot. LoadIconImageList appends the bitmaps in the order of IconImageNumbers, so an
 * icon's index is its position in that list. CreateIconImageList replaces any list already held,
 * and FreeIconImageList and the test reset drop it.
 */
#include "config/session/IconImageList.h"

#include "core/Log.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "platform/ProgramState.h"

#include <QPainter>

namespace fendrel::config {

namespace {

std::unique_ptr<TImageList> g_iconList;

void AddRange(std::vector<int> &numbers, int first, int last) {
  for (int n = first; n <= last; ++n)
    numbers.push_back(n);
}

} // namespace

const QImage &TImageList::Image(int index) const {
  static const QImage none;
  // An index outside the list gets a shared null image instead of an error.
  if (index < 0 || index >= Count()) return none;
  return images_[static_cast<std::size_t>(index)];
}

// Returns the new entry's index. A null picture gives a fully transparent entry. A larger picture
// is cropped from its top-left corner, and a smaller one leaves the rest transparent.
int TImageList::Add(const QImage &picture, std::optional<QColor> transparent) {
  QImage cut(width_, height_, QImage::Format_ARGB32);
  cut.fill(Qt::transparent);
  if (!picture.isNull()) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    // Without an explicit key, the bottom-left pixel of the picture sets the colour that becomes
    // transparent.
    const QRgb key = transparent ? transparent->rgb() : source.pixel(0, source.height() - 1);
    for (int y = 0; y < height_ && y < source.height(); ++y)
      for (int x = 0; x < width_ && x < source.width(); ++x) {
        const QRgb pixel = source.pixel(x, y);
        // Only the RGB parts are compared, so a pixel of the key colour is dropped whatever its
        // alpha.
        if (qAlpha(pixel) != 0 && (pixel & 0xFFFFFFu) != (key & 0xFFFFFFu)) cut.setPixel(x, y, pixel);
      }
  }
  images_.push_back(std::move(cut));
  return Count() - 1;
}

int TImageList::AddPlaceholder() { return Add(QImage()); }

bool AddResourceBitmap(TImageList &list, int number, std::optional<QColor> transparent) {
  QImage picture;
  if (!resources::LoadResourceBitmap(&picture, number)) {
    core::LogLine("Image list: bitmap " + std::to_string(number) + " cannot be loaded");
    // The placeholder keeps later icons at the index their position in the number list gives them.
    list.AddPlaceholder();
    return false;
  }
  list.Add(picture, transparent);
  return true;
}

TImageList *IconImageList() { return g_iconList.get(); }

TImageList &CreateIconImageList() {
  g_iconList = std::make_unique<TImageList>(16, 16);
  return *g_iconList;
}

void FreeIconImageList() { g_iconList.reset(); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kIconImageListReset{platform::TStateLayer::kConfigSession, "config.IconImageList",
                                                [] { FreeIconImageList(); }};
} // namespace

const std::vector<int> &IconImageNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> n;
    AddRange(n, 1810, 1813);
    AddRange(n, 1826, 1851);
    AddRange(n, 1860, 1891);
    AddRange(n, 1910, 1942);
    AddRange(n, 1950, 1957);
    AddRange(n, 1922, 1928);
    n.push_back(1940);
    AddRange(n, 2223, 2241);
    n.push_back(1852);
    AddRange(n, 2245, 2248);
    n.push_back(15004);
    n.push_back(102);
    return n;
  }();
  return numbers;
}

bool LoadIconImageList() {
  TImageList *list = IconImageList();
  // Entries are appended after any already present, so indexes match the number list only on a
  // freshly created list.
  if (!list) list = &CreateIconImageList();
  for (int number : IconImageNumbers())
    AddResourceBitmap(*list, number);
  // Reports success even when some bitmaps fell back to placeholders.
  return true;
}

} // namespace fendrel::config
