/*
 * Joins the file name to the compositions folder from the settings and loads it into the image.
 * Stretching is switched on before the read, so a failed read still leaves it set.
 */
#include "scene3d/PictureLoader.h"

#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "platform/WinPath.h"

namespace fendrel::scene3d {

bool LoadPictureIntoImage(TImage &image, const std::string &fileName) {
  std::filesystem::path folder = core::ResolveSettingPath(core::ProgramSettings().DefaultComposizioni);
  auto path = platform::SafeJoin(folder, fileName);
  // When SafeJoin gives no path, nothing in the image changes.
  if (!path) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return false;
  image.stretch = true;
  QImage loaded;
  if (!loaded.load(QString::fromStdString(path->string()))) return false;
  image.picture = std::move(loaded);
  return true;
}

} // namespace fendrel::scene3d
