// A bitmap or screen target drawing on a QImage, with the kernel's default palettes.
#pragma once

#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GraphicEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace fendrel::graphics::test {

class PainterFixture : public ::testing::Test {
protected:
  void SetUp() override {
    AllocateGraphicsState();
    CreateDefaultGdiObjects(false);
  }
  void TearDown() override { painter.reset(); }

  // A white image of w × h bound as the canvas of target.
  void Bind(int target, int w = 40, int h = 40) {
    painter.reset();
    image = QImage(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    GrSetOutputTarget(target);
    if (target == GrBitmap) GrSetBitmapGeometry(0, 0, w, h, 96);
    GrSelectCanvas(painter.get(), nullptr);
  }
  QImage Finished() {
    painter->end();
    return image;
  }

  QImage image;
  std::unique_ptr<QPainter> painter;
};

inline QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

} // namespace fendrel::graphics::test
