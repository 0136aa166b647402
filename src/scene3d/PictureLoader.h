// Pictures of the catalogue shown in the windows (the splash picture, product pictures):
// loaded from the aggregate-description folder into an image, stretched to the image.
#pragma once

#include <QImage>
#include <string>

namespace fendrel::scene3d {

// An image that shows its picture stretched (the splash and report images).
struct TImage {
  QImage picture;
  bool stretch = false;
};

// Loads the compositions folder + file name; false when the file is missing or unreadable
// (the image keeps what it held; stretching is already on when the file existed). The name
// must be one plain file name.
bool LoadPictureIntoImage(TImage &image, const std::string &fileName);

} // namespace fendrel::scene3d
