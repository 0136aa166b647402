/*
 * Draws a picture file scaled into a canvas rectangle. FitRect finds the largest size that keeps
 * the aspect ratio, and ModeOf maps the copy code to a painter composition mode.
 * DrawImageFileFitted blackens the box, draws with that mode and then puts the previous mode back.
 */
#include "graphics/painter/GrImages.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fendrel::graphics {

namespace {
QPainter::CompositionMode ModeOf(std::uint32_t copyMode) {
  switch (copyMode) {
  case GrCopySource:
    return QPainter::CompositionMode_Source;
  case GrCopyAnd:
    return QPainter::RasterOp_SourceAndDestination;
  case GrCopyOr:
    return QPainter::RasterOp_SourceOrDestination;
  case GrCopyXor:
    return QPainter::RasterOp_SourceXorDestination;
  // Any other code draws with ordinary source-over blending.
  default:
    return QPainter::CompositionMode_SourceOver;
  }
}
} // namespace

TGrSize FitRect(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (pictureHeight == 0 || pictureWidth == 0) return {boxWidth, boxHeight};
  // The smaller ratio keeps both sides inside the box: a 400 × 200 picture in a 100 × 100 box gets
  // scale 0.25, so 100 × 50.
  const double scale =
      std::min(static_cast<double>(boxWidth) / pictureWidth, static_cast<double>(boxHeight) / pictureHeight);
  return {static_cast<int>(std::trunc(pictureWidth * scale)),
          static_cast<int>(std::trunc(pictureHeight * scale))};
}

bool DrawImageFileFitted(const std::string &fileName, QPainter *canvas, const QRect &rect,
                         std::uint32_t copyMode) {
  if (!canvas) return false;
  try {
    std::error_code ec;
    // The error-code overload keeps a filesystem failure from throwing, and such a failure reads
    // as not a file.
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    QImage picture;
    if (!picture.load(QString::fromStdString(fileName))) return false;
    const int boxWidth = std::abs(rect.right() - rect.left()) + 1;
    const int boxHeight = std::abs(rect.bottom() - rect.top()) + 1;
    const TGrSize size = FitRect(picture.width(), picture.height(), boxWidth, boxHeight);
    const int left = std::min(rect.left(), rect.right());
    const int top = std::min(rect.top(), rect.bottom());
    // The whole box goes black first, so any part the fitted picture leaves uncovered, to its
    // right or below it, stays black.
    canvas->fillRect(QRect(left, top, boxWidth, boxHeight), Qt::black);
    const QPainter::CompositionMode previous = canvas->compositionMode();
    canvas->setCompositionMode(ModeOf(copyMode));
    canvas->drawImage(QRect(left, top, size.width, size.height), picture);
    canvas->setCompositionMode(previous);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace fendrel::graphics
