#include "photometry/painting/ProductPictures.h"

#include "core/ProgramSettings.h"
#include "graphics/painter/GrImages.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "support/FileClock.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace fendrel;
using namespace fendrel::photometry;
namespace fs = std::filesystem;

namespace {

class ProductPictures : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetDataHome(dir.Path());
    fs::create_directories(dir / "work" / "img");
    fs::create_directories(dir / "second" / "img");
    fs::create_directories(dir / "tmp");
    core::ProgramSettings().WorkingFolder = (dir / "work").string() + "/";
    core::ProgramSettings().DefaultDirSecondaria = (dir / "second").string() + "/";
    core::ProgramSettings().TempDir = (dir / "tmp").string() + "/";
    // The files' last changes, made now, count as long past: each test sets the times it asks.
    fendrel::test::JudgeTheFileGrainAMinuteAhead();
  }

  static void Picture(const fs::path &file, int w, int h, const char *format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), format));
  }

  fendrel::test::TempDir dir;
};

TEST_F(ProductPictures, CandidatesAndFolders) {
  Picture(dir / "work" / "img" / "FN24.jpg", 20, 10, "JPG");
  Picture(dir / "second" / "img" / "FE24.jpg", 8, 8, "JPG");
  Picture(dir / "secret.jpg", 5, 5, "JPG");
  struct Case {
    const char *path;
    bool loads;
    int width;
  } cases[] = {
      {"img\\FN24.png", true, 20}, // only the .jpg exists: read through its copy
      {"\\img\\FN24.jpg", true, 20},
      {"img\\FE24.jpg", true, 8}, // from the secondary folder
      {"img\\..\\..\\secret.jpg", false, 0},
      {"..\\secret.jpg", false, 0},
      {"\\\\server\\share\\FN24.jpg", false, 0},
      {"C:\\img\\FN24.jpg", false, 0},
      {"img\\none.jpg", false, 0},
      {"", false, 0},
  };
  for (const Case &c : cases) {
    QImage image;
    EXPECT_EQ(LoadPictureFile(c.path, image), c.loads) << c.path;
    EXPECT_EQ(image.width(), c.width) << c.path;
  }
  EXPECT_TRUE(fs::exists(dir / "tmp" / "FN24.jpg"));
}

TEST_F(ProductPictures, APictureReadBeforeIsReadAgainOnlyWhenItsFilesChanged) {
  // Files and folders written an hour ago; the changes below are written now.
  const auto settle = [this] {
    for (const fs::path &p : fs::recursive_directory_iterator(dir.Path()))
      fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (const char *folder : {"work", "second", "tmp"})
      fs::last_write_time(dir / folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  const fs::path jpg = dir / "work" / "img" / "FN24.jpg";
  Picture(jpg, 20, 10, "JPG");
  settle();
  QImage first, again, changed, copied, missing;
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", first));
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", again));
  EXPECT_EQ(again.cacheKey(), first.cacheKey()); // not decoded again
  // The picture file is replaced; written ahead of the clock, it is as recent as one written a
  // moment ago however long the test takes.
  Picture(jpg, 30, 12, "JPG");
  fs::last_write_time(jpg, fs::file_time_type::clock::now() + std::chrono::hours(1));
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", changed));
  EXPECT_EQ(changed.width(), 30);
  // Written a moment ago, it may change again within its stamp's resolution: not remembered.
  QImage justWritten;
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", justWritten));
  EXPECT_NE(justWritten.cacheKey(), changed.cacheKey());
  // Its temporary copy is removed: it is made again.
  settle();
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", copied));
  fs::remove(dir / "tmp" / "FN24.jpg");
  ASSERT_TRUE(LoadPictureFile("img\\FN24.jpg", copied));
  EXPECT_TRUE(fs::exists(dir / "tmp" / "FN24.jpg"));
  // A picture that was missing is read once it is there, also under another candidate's name.
  EXPECT_FALSE(LoadPictureFile("img\\FN25.png", missing));
  Picture(dir / "second" / "img" / "FN25.bmp", 7, 7, "BMP");
  ASSERT_TRUE(LoadPictureFile("img\\FN25.png", missing));
  EXPECT_EQ(missing.width(), 7);
}

// A picture that is not there is looked for again only once something it was looked for in
// changed: missing, it has no write time that could make it too young to remember. A line
// without its picture is rebuilt at every change of a value.
TEST_F(ProductPictures, AMissingPictureIsLookedForAgainOnlyWhenItMayHaveCome) {
  const fs::path file = dir / "work" / "img" / "LINE.jpg";
  QImage image;
  const long before = PictureReadings();
  EXPECT_FALSE(LoadImageFile(file, image));
  EXPECT_FALSE(LoadImageFile(file, image));
  EXPECT_FALSE(LoadImageFile(dir / "none" / "LINE.jpg", image));
  EXPECT_FALSE(LoadImageFile(dir / "none" / "LINE.jpg", image));
  EXPECT_EQ(PictureReadings(), before + 2);
  Picture(file, 9, 4, "JPG");
  ASSERT_TRUE(LoadImageFile(file, image));
  EXPECT_EQ(image.width(), 9);
}

// A picture replaced by a file of the same size whose write time was kept (cp -p, rsync -t, an
// unpacked update) is read again, whether it was written over the old file or renamed over it
// (the folder's time then kept as well, as rsync -t keeps it).
TEST_F(ProductPictures, AReplacementThatKeepsTheWriteTimeIsReadAgain) {
  const fs::path folder = dir / "work" / "img";
  const fs::path bmp = folder / "FN26.bmp";
  const auto kept = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto write = [](const fs::path &file, const QColor &colour) {
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
  };
  const auto keepTimes = [&] {
    fs::last_write_time(bmp, kept);
    fs::last_write_time(folder, kept);
  };
  write(bmp, Qt::red);
  keepTimes();
  QImage shown;
  ASSERT_TRUE(LoadPictureFile("img\\FN26.bmp", shown));
  const qint64 firstKey = shown.cacheKey();
  ASSERT_TRUE(LoadPictureFile("img\\FN26.bmp", shown)); // remembered
  EXPECT_EQ(shown.cacheKey(), firstKey) << "remembered";
  const struct {
    const char *how;
    bool renamed;
    QColor colour;
  } cases[] = {{"written over", false, Qt::blue}, {"renamed over", true, Qt::green}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    const std::uintmax_t size = fs::file_size(bmp);
    fendrel::test::AfterTheFileClockPasses(bmp, dir / "tmp" / "tick");
    if (c.renamed) {
      const fs::path partial = dir / "work" / "img" / "FN26.part";
      write(partial, c.colour);
      fs::rename(partial, bmp);
    } else {
      const fs::path other = dir / "tmp" / "other.bmp";
      write(other, c.colour);
      fs::copy_file(other, bmp, fs::copy_options::overwrite_existing);
    }
    keepTimes();
    ASSERT_EQ(fs::file_size(bmp), size);
    ASSERT_TRUE(LoadPictureFile("img\\FN26.bmp", shown));
    EXPECT_EQ(shown.pixelColor(0, 0), c.colour);
  }
}

// A picture whose file was changed within its clock's grain may change again without its stamp
// moving, whatever its write time says (put back by cp -p or an unpacked update): its reading is
// not remembered until the change lies beyond the grain.
TEST_F(ProductPictures, APictureChangedWithinTheGrainIsReadAgainWhateverItsWriteTime) {
  const fs::path file = dir / "work" / "img" / "LINE.jpg";
  Picture(file, 9, 4, "JPG");
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  fendrel::test::StopTheFileGrainClockJustAfter(file);
  QImage image;
  const long before = PictureReadings();
  ASSERT_TRUE(LoadImageFile(file, image));
  ASSERT_TRUE(LoadImageFile(file, image));
  EXPECT_EQ(PictureReadings(), before + 2);
  fendrel::test::JudgeTheFileGrainAMinuteAhead();
  ASSERT_TRUE(LoadImageFile(file, image));
  ASSERT_TRUE(LoadImageFile(file, image));
  EXPECT_EQ(PictureReadings(), before + 3);
}

// The state reset forgets every picture: the next test reads its pictures from its own files.
TEST_F(ProductPictures, TheStateResetForgetsThePicturesReadBefore) {
  const fs::path file = dir / "work" / "img" / "LINE.jpg";
  Picture(file, 9, 4, "JPG");
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  QImage image;
  const long before = PictureReadings();
  ASSERT_TRUE(LoadImageFile(file, image));
  ASSERT_TRUE(LoadImageFile(file, image));
  ASSERT_EQ(PictureReadings(), before + 1) << "remembered";
  platform::ResetProgramState();
  ASSERT_TRUE(LoadImageFile(file, image));
  EXPECT_EQ(PictureReadings(), before + 2);
}

TEST_F(ProductPictures, BeforeTheFirstCloseTheWorkingFolderIsTheProgramFolder) {
  // The working folder comes from the registry, which the first close writes.
  core::ProgramSettings().WorkingFolder.clear();
  core::ProgramSettings().DefaultDirSecondaria.clear();
  core::ProgramFolder() = (dir / "work").string() + "/";
  Picture(dir / "work" / "img" / "FN24.jpg", 20, 10, "JPG");
  QImage image;
  EXPECT_TRUE(LoadPictureFile("img\\FN24.jpg", image));
  EXPECT_EQ(image.width(), 20);
  EXPECT_FALSE(LoadPictureFile("img\\..\\..\\secret.jpg", image));
}

TEST_F(ProductPictures, NoNetworkPathIsReachable) {
  // Share paths, one spelling an existing folder and one an existing picture, and plain
  // paths: none is a reachable network path here, so none is used as it stands.
  Picture(dir / "work" / "img" / "FN24.jpg", 20, 10, "JPG");
  const std::string existing = "\\\\" + (dir / "work" / "img").string();
  for (const std::string &path : {std::string("\\\\server\\share\\FN24.jpg"), std::string("\\\\"), existing,
                                  existing + "\\FN24.jpg", (dir / "work").string(), std::string()}) {
    EXPECT_FALSE(IsReachableNetworkPath(path)) << path;
    fs::path resolved;
    if (path.rfind("\\\\", 0) == 0) {
      EXPECT_FALSE(ResolvePicturePath(path, resolved)) << path;
    }
  }
}

TEST_F(ProductPictures, AnEmptyCodeLeavesTheImagesAlone) {
  QImage photo(3, 3, QImage::Format_RGB32), drawing(4, 4, QImage::Format_RGB32);
  std::string photoName = "x", drawingName = "y";
  LoadProductImages("", "", true, photoName, drawingName, &photo, &drawing, true);
  EXPECT_EQ(photoName, "");
  EXPECT_EQ(drawingName, "");
  EXPECT_EQ(photo.width(), 3);
  EXPECT_EQ(drawing.width(), 4);
}

TEST_F(ProductPictures, FittedDrawing) {
  struct Case {
    int pw, ph, bw, bh, w, h;
  } cases[] = {
      {20, 10, 100, 100, 100, 50}, {10, 20, 100, 100, 50, 100}, {3, 0, 7, 9, 7, 9}, {30, 30, 10, 20, 10, 10}};
  for (const Case &c : cases) {
    const graphics::TGrSize s = graphics::FitRect(c.pw, c.ph, c.bw, c.bh);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
  Picture(dir / "work" / "img" / "FN24.jpg", 20, 10, "JPG");
  QImage target(40, 40, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  EXPECT_FALSE(DrawProductImage("img\\FN24.jpg", nullptr, QRect(0, 0, 40, 40), graphics::GrCopySource));
  EXPECT_FALSE(DrawProductImage("img\\none.jpg", &painter, QRect(0, 0, 40, 40), graphics::GrCopySource));
  EXPECT_TRUE(DrawProductImage("img\\FN24.jpg", &painter, QRect(0, 0, 39, 39), graphics::GrCopySource));
  painter.end();
  EXPECT_GT(qRed(target.pixel(5, 5)), 200); // the picture, 40 x 20
  EXPECT_LT(qGreen(target.pixel(5, 5)), 60);
  EXPECT_EQ(target.pixel(5, 30) & 0xFFFFFF, 0u); // the rest of the box black
}

} // namespace
