// The product pictures (photo and dimensional drawing) named by the dictionary entries of
// kind "IMAG" and "DRAW": where the file lies, which of its candidates is read, and drawing one
// fitted into a rectangle. The product sheet, the photometry page and the reports call them.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

class QPainter;

#include <filesystem>
#include <functional>
#include <string>

namespace fendrel::photometry {

// True when the path begins with "\\" and names an existing folder or file. A Windows network
// share has no counterpart on this system, so no such path is ever reachable here.
bool IsReachableNetworkPath(const std::string &path);

// A picture path from the dictionary, resolved against the working folder, or the secondary
// folder when the file is not in the working one. False for an empty path, a network path
// ("\\server\..."), a path with a drive, or one that leads outside both folders.
bool ResolvePicturePath(const std::string &winPath, std::filesystem::path &path);

// Tries the picture's candidates in order (.jpg, .bmp, its own extension, no extension), each
// only when the file exists, in the working folder and then in the secondary one; all but the .bmp one
// through a copy named name + ".jpg" in the temporary folder. use gets each file and says whether it
// succeeded; true at the first success.
bool UsePictureCandidates(const std::string &winPath,
                          const std::function<bool(const std::filesystem::path &)> &use);

// Loads the picture into image (Qt's image readers); false when no candidate loads. A picture
// read before whose files and folders have not changed since is not read again: image gets the
// same image as then.
bool LoadPictureFile(const std::string &winPath, QImage &image);

// Loads the image file into image, or gives the image read from it before when the file has
// not changed since; false when it does not load.
bool LoadImageFile(const std::filesystem::path &file, QImage &image);

// Readings of picture and image files since the program started; a picture given again from
// before is none (for the figures of the window's rebuild).
long PictureReadings();

// The product's photo and drawing: the names (file name and extension) of its "IMAG" and
// "DRAW" entries, loaded into the images when asked. Nothing for an empty code; secondCode
// is accepted and not used.
void LoadProductImages(const std::string &code, const std::string &secondCode, bool loadPhoto,
                       std::string &photoName, std::string &drawingName, QImage *photoImage,
                       QImage *drawingImage, bool loadDrawing);

// Draws the picture fitted into the rectangle (left, top, right, bottom) of the canvas with the
// copy mode; false when no candidate can be drawn.
bool DrawProductImage(const std::string &winPath, QPainter *canvas, const QRect &rect,
                      std::uint32_t copyMode);

} // namespace fendrel::photometry
