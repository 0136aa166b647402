#include "photometry/painting/ProductPictures.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "graphics/kernel/GrImages.h"
#include "platform/Folders.h"
#include "platform/WinPath.h"

#include <exception>
#include <system_error>
#include <vector>

namespace fendrel::photometry {

namespace fs = std::filesystem;

namespace {

fs::path SettingFolder(const std::string &winFolder) {
  if (winFolder.empty()) return {};
  return platform::ResolveWinPath(winFolder, platform::DataHome());
}

bool IsFile(const fs::path &p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Copies file to the temporary folder as name + ".jpg", replacing an older copy.
std::optional<fs::path> TemporaryCopy(const fs::path &file, const std::string &name) {
  const fs::path temp = SettingFolder(core::ProgramSettings().TempDir);
  const auto target = temp.empty() ? std::nullopt : platform::SafeJoin(temp, name + ".jpg");
  if (!target) return std::nullopt;
  std::error_code ec;
  fs::remove(*target, ec);
  if (!fs::copy_file(file, *target, fs::copy_options::overwrite_existing, ec) || ec) return std::nullopt;
  return target;
}

} // namespace

bool IsReachableNetworkPath(const std::string & /*path*/) { return false; }

// The picture's path below each folder that may hold it: the working folder, then the
// secondary one; only paths that stay inside their folder.
std::vector<fs::path> PicturePaths(const std::string &winPath) {
  std::vector<fs::path> paths;
  // A network path would be used as it stands when reachable, and none is here
  // (IsReachableNetworkPath); a drive names no folder of ours.
  if (winPath.empty() || winPath.rfind("\\\\", 0) == 0 || winPath.find(':') != std::string::npos)
    return paths;
  std::string relative = winPath;
  if (relative.front() == '\\' || relative.front() == '/') relative.erase(0, 1);
  if (relative.empty()) return paths;
  const core::TProgramSettings &s = core::ProgramSettings();
  // The working folder is read from the registry, which only the first close writes: until
  // then it is the program folder.
  const std::string working = s.WorkingFolder.empty() ? core::ResolveSettingPath(".\\") : s.WorkingFolder;
  for (const std::string &setting : {working, s.DefaultDirSecondaria}) {
    const fs::path folder = SettingFolder(setting);
    if (folder.empty()) continue;
    const fs::path candidate = platform::ResolveWinPath(relative, folder);
    if (platform::IsPathInside(candidate, folder)) paths.push_back(candidate);
  }
  return paths;
}

bool ResolvePicturePath(const std::string &winPath, fs::path &path) {
  path.clear();
  const std::vector<fs::path> paths = PicturePaths(winPath);
  for (const fs::path &p : paths)
    if (IsFile(p)) {
      path = p;
      return true;
    }
  if (!paths.empty()) path = paths.back();
  return !paths.empty();
}

bool UsePictureCandidates(const std::string &winPath, const std::function<bool(const fs::path &)> &use) {
  try {
    for (const fs::path &resolved : PicturePaths(winPath)) {
      const fs::path folder = resolved.parent_path();
      const std::string name = resolved.stem().string();
      const std::string ext = resolved.extension().string();
      if (!platform::IsPlainFileName(name)) continue;
      struct Candidate {
        std::string fileName;
        bool inPlace;
      } candidates[] = {{name + ".jpg", false}, {name + ".bmp", true}, {name + ext, false}, {name, false}};
      for (const Candidate &c : candidates) {
        const auto file = platform::FindNoCase(folder, c.fileName);
        if (!file || !IsFile(*file)) continue;
        const auto source = c.inPlace ? std::optional<fs::path>(*file) : TemporaryCopy(*file, name);
        if (source && use(*source)) return true;
      }
    }
  } catch (const std::exception &e) {
    core::LogLine("Picture " + winPath + ": " + e.what());
  }
  return false;
}

bool LoadPictureFile(const std::string &winPath, QImage &image) {
  return UsePictureCandidates(winPath, [&](const fs::path &file) {
    QImage loaded;
    if (!loaded.load(QString::fromStdString(file.string()))) return false;
    image = std::move(loaded);
    return true;
  });
}

void LoadProductImages(const std::string &code, const std::string & /*secondCode*/, bool loadPhoto,
                       std::string &photoName, std::string &drawingName, QImage *photoImage,
                       QImage *drawingImage, bool loadDrawing) {
  photoName.clear();
  drawingName.clear();
  if (code.empty()) return;
  if (photoImage) *photoImage = QImage();
  if (drawingImage) *drawingImage = QImage();
  // The description is the picture's file name, the second description its folder below the
  // working folder.
  const auto entry = [&](const char *kind, std::string &name) {
    std::string file, folder;
    db::LookupDescription(0, kind, code, file, folder);
    if (file.empty()) return std::string();
    name = file;
    // Only a plain file name is taken from the dictionary.
    if (!platform::IsPlainFileName(file)) return std::string();
    return folder + file;
  };
  const std::string photo = entry("IMAG", photoName);
  const std::string drawing = entry("DRAW", drawingName);
  if (!photo.empty() && loadPhoto && photoImage) LoadPictureFile(photo, *photoImage);
  if (!drawing.empty() && loadDrawing && drawingImage) LoadPictureFile(drawing, *drawingImage);
}

bool DrawProductImage(const std::string &winPath, QPainter *canvas, const QRect &rect,
                      std::uint32_t copyMode) {
  if (!canvas) return false;
  return UsePictureCandidates(winPath, [&](const fs::path &file) {
    return graphics::DrawImageFileFitted(file.string(), canvas, rect, copyMode);
  });
}

} // namespace fendrel::photometry
