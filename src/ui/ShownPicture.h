// Shows a picture on a label unless the label shows it already: the same image (a picture read
// before is given as the same image, see photometry::LoadPictureFile) converted here into the
// pixmap the label still has. The conversion and the label's repaint are skipped then.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVariant>

namespace fendrel::ui {

inline void ShowPicture(QLabel *label, const QImage &picture) {
  const QVariant image = label->property("fendrelShownImage");
  const QVariant pixmap = label->property("fendrelShownPixmap");
  if (image.isValid() && image.toLongLong() == picture.cacheKey() && pixmap.isValid() &&
      pixmap.toLongLong() == label->pixmap().cacheKey())
    return;
  label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
  label->setProperty("fendrelShownImage", picture.cacheKey());
  label->setProperty("fendrelShownPixmap", label->pixmap().cacheKey());
}

} // namespace fendrel::ui
