/*
 * Points the program folder at a temporary home, with the compositions folder given as a
 * Windows-style relative path. It saves a real PNG and a file that is not a picture there. A name
 * in different letter case still loads and stretches, a missing file fails without stretch, and an
 * undecodable file fails with stretch set.
 */
#include "scene3d/PictureLoader.h"
#include "core/ProgramSettings.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel;

TEST(PictureLoader, LoadsFromTheCompositionsFolderOnly) {
  test::TempDir home;
  std::filesystem::create_directories(home / "Lds");
  core::ProgramFolder() = home.Path().string() + "/";
  core::ProgramSettings().DefaultComposizioni = ".\\Lds\\";
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString((home / "Lds" / "Splash.png").string())));
  std::ofstream(home / "Lds" / "broken.jpg") << "not a picture";

  scene3d::TImage image;
  EXPECT_TRUE(scene3d::LoadPictureIntoImage(image, "splash.PNG")); // letter case as on Windows
  EXPECT_EQ(image.picture.size(), QSize(4, 3));
  EXPECT_TRUE(image.stretch);

  scene3d::TImage other;
  EXPECT_FALSE(scene3d::LoadPictureIntoImage(other, "missing.jpg"));
  EXPECT_FALSE(other.stretch);
  EXPECT_FALSE(scene3d::LoadPictureIntoImage(other, "broken.jpg"));
  EXPECT_TRUE(other.stretch); // the file existed
  EXPECT_TRUE(other.picture.isNull());
  // This name does reach the existing Splash.png through a parent step, but it is still refused.
  EXPECT_FALSE(scene3d::LoadPictureIntoImage(other, "../Lds/Splash.png"));
}
