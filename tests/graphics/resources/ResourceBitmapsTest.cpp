/*
 * Checks the resource loaders: every picture number the program requests loads at its expected
 * size and is drawn rather than a placeholder; the named fill patterns are 8 by 8 and monochrome;
 * a missing number gives a blank placeholder and a log line; and the Qt resource file lists
 * exactly the PNGs in its folders. Each per-picture check goes through ExpectPicture, which
 * captures the log around the load.
 */
#include "graphics/resources/ResourceBitmaps.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace fendrel::resources;

namespace {

// Both ends are included, so Range(1810, 1813) yields four numbers.
std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n)
    out.push_back(n);
  return out;
}

// The global icon list in the order the session fills it: its indexes must never shift.
std::vector<int> IconListNumbers() {
  std::vector<int> out;
  // Some numbers repeat (1922 to 1928 and 1940 already lie in 1910 to 1942); the repeats are kept
  // because each entry's position is what counts.
  for (const auto &part : {Range(1810, 1813), Range(1826, 1851), Range(1860, 1891), Range(1910, 1942),
                           Range(1950, 1957), Range(1922, 1928), Range(1940, 1940), Range(2223, 2241),
                           Range(1852, 1852), Range(2245, 2248), Range(15004, 15004), Range(102, 102)})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

bool IsBlank(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

void ExpectPicture(bool (*load)(QImage *, int), int number, QSize size) {
  QImage image;
  fendrel::core::ScopedLogCapture log;
  // ASSERT returns only from this helper, so the calling loop goes on with the next number.
  ASSERT_TRUE(load(&image, number)) << number;
  EXPECT_EQ(image.size(), size) << number;
  EXPECT_FALSE(IsBlank(image)) << number;
  // A placeholder load writes a log line, so an empty capture shows the picture was found.
  EXPECT_TRUE(log.Lines().empty()) << number << ": drawn, not a placeholder";
}

} // namespace

TEST(ResourceBitmaps, EveryNumberTheProgramAsksForIsDrawn) {
  const std::vector<int> icons = IconListNumbers();
  ASSERT_EQ(icons.size(), 137u);
  // The product-state images of the value list sit at these indexes of the icon list.
  EXPECT_EQ(icons[124], 2236);
  EXPECT_EQ(icons[125], 2237);
  EXPECT_EQ(icons[132], 2246);
  EXPECT_EQ(icons[136], 102);
  std::vector<int> sixteen = icons;
  for (const auto &part : {Range(2037, 2043), Range(2045, 2047), Range(2200, 2202)})
    sixteen.insert(sixteen.end(), part.begin(), part.end());
  sixteen.insert(sixteen.end(), {2053, 2059, 2056, 2300, 2301});
  for (int n : sixteen)
    ExpectPicture(LoadResourceBitmap, n, QSize(16, 16));
  for (const auto &small : {Range(2001, 2015), Range(2048, 2050)})
    for (int n : small)
      ExpectPicture(LoadResourceBitmap, n, QSize(24, 12));
  for (const auto &large : {Range(2207, 2221), Range(2242, 2244)})
    for (int n : large)
      ExpectPicture(LoadResourceBitmap, n, QSize(40, 20));
  ExpectPicture(LoadResourceBitmap, 819, QSize(14, 14));
  ExpectPicture(LoadResourceBitmap, 820, QSize(14, 14));
  for (int n : {803, 805, 806, 808, 811, 812, 813, 814, 821})
    ExpectPicture(LoadResourceCursor, n, QSize(32, 32));
  ExpectPicture(LoadResourceIcon, 802, QSize(32, 32));
}

TEST(ResourceBitmaps, FillPatternsByName) {
  for (const char *name : {"MONOBITMAP100", "MONOBITMAP101", "MONOBITMAP102", "MONOBITMAP103"}) {
    QImage image;
    ASSERT_TRUE(LoadResourceBitmap(&image, std::string_view(name))) << name;
    EXPECT_EQ(image.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const QRgb p = image.pixel(x, y);
        EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << name; // monochrome
      }
  }
}

TEST(ResourceBitmaps, MissingNumberGivesAnEmptyPlaceholder) {
  fendrel::core::ScopedLogCapture log;
  QImage image;
  // A missing number still returns true, with a 16 by 16 blank image and the number in the log.
  ASSERT_TRUE(LoadResourceBitmap(&image, 9999));
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_TRUE(IsBlank(image));
  EXPECT_TRUE(log.Contains("9999"));
  ASSERT_TRUE(LoadResourceCursor(&image, 1));
  EXPECT_EQ(image.size(), QSize(32, 32));
  // Only a null target makes the load fail.
  EXPECT_FALSE(LoadResourceBitmap(nullptr, 2037));
}

// Every PNG beside the resource file is listed in it, and nothing else.
TEST(ResourceBitmaps, ResourceFileListsEveryPicture) {
  const std::filesystem::path folder = std::filesystem::path(FENDREL_SOURCE_DIR) / "src/graphics/resources";
  std::ifstream qrc(folder / "fendrel_resources.qrc");
  ASSERT_TRUE(qrc);
  std::set<std::string> listed;
  const std::regex entry("<file>([^<]+)</file>");
  for (std::string line; std::getline(qrc, line);) {
    std::smatch m;
    // Only the first entry on a line is captured.
    if (std::regex_search(line, m, entry)) listed.insert(m[1]);
  }
  std::set<std::string> present;
  for (const char *sub : {"bitmaps", "cursors", "icons"})
    for (const auto &e : std::filesystem::directory_iterator(folder / sub))
      if (e.path().extension() == ".png")
        present.insert(std::string(sub) + "/" + e.path().filename().string());
  // Comparing whole sets catches both a PNG missing from the file and an entry with no PNG.
  EXPECT_EQ(listed, present);
}
