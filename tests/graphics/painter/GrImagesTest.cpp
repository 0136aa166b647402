// A picture file drawn fitted into a rectangle: the box filled black, the picture stretched
// to its fitted size at the top-left corner, the painter's mode put back.
#include "graphics/painter/GrImages.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace fendrel;
using namespace fendrel::graphics;

namespace {

QRgb At(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(GrImages, AWidePictureIsDrawnFittedOnABlackBox) {
  fendrel::test::TempDir dir;
  QImage picture(400, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const std::string file = (dir / "wide.png").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));

  QImage canvas(120, 120, QImage::Format_RGB32);
  canvas.fill(Qt::red);
  QPainter painter(&canvas);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  ASSERT_TRUE(DrawImageFileFitted(file, &painter, QRect(QPoint(10, 10), QPoint(109, 109)), GrCopySource));
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Multiply);
  EXPECT_FALSE(DrawImageFileFitted((dir / "none.png").string(), &painter, QRect(0, 0, 10, 10), GrCopySource));
  EXPECT_FALSE(DrawImageFileFitted(file, nullptr, QRect(0, 0, 10, 10), GrCopySource));
  painter.end();

  const QRgb white = 0xFFFFFF, black = 0, red = 0xFF0000;
  EXPECT_EQ(At(canvas, 10, 10), white);
  EXPECT_EQ(At(canvas, 109, 34), white); // 100 x 25
  EXPECT_EQ(At(canvas, 109, 35), black);
  EXPECT_EQ(At(canvas, 10, 109), black);
  EXPECT_EQ(At(canvas, 110, 50), red);
  EXPECT_EQ(At(canvas, 9, 9), red);
  EXPECT_EQ(FitRect(400, 100, 100, 100).height, 25);
}

} // namespace
