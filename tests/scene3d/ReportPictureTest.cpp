// The report picture's context format, chosen for the report image's canvas without a display.
#include "scene3d/ReportPicture.h"

#include "core/ProgramSettings.h"
#include "platform/ProgramState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace fendrel;
using namespace fendrel::scene3d;

TEST(ReportPictureFormat, DepthBitsFromTheSettingsAndNoneWithoutACanvas) {
  QImage image(40, 30, QImage::Format_RGB32);
  QSurfaceFormat format;
  EXPECT_EQ(SetupCanvasPixelFormat(nullptr, format), -1);
  QPainter idle;
  EXPECT_EQ(SetupCanvasPixelFormat(&idle, format), -1); // a painter on no device

  QPainter painter(&image);
  struct Case {
    int setting, depth;
  } cases[] = {{16, 16}, {24, 24}, {32, 32}, {0, 0}};
  for (const Case &c : cases) {
    core::ProgramSettings().GR_GLDEPTHBUFFER = c.setting;
    ASSERT_EQ(SetupCanvasPixelFormat(&painter, format), 1) << c.setting;
    EXPECT_EQ(format.depthBufferSize(), c.depth) << c.setting;
    EXPECT_EQ(format.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(format.redBufferSize(), 8);
    EXPECT_EQ(format.alphaBufferSize(), 8);
  }
}

// A test that makes the context fail leaves the next test a context that is made.
TEST(ReportPictureFormat, TheContextFailureEndsWithTheProgramState) {
  FailReportContext() = true;
  platform::ResetProgramState();
  EXPECT_FALSE(FailReportContext());
}
