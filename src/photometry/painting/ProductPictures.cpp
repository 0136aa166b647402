#include "photometry/painting/ProductPictures.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "graphics/painter/GrImages.h"
#include "platform/FileStamp.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <exception>
#include <map>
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

namespace {

struct TLooked {
  fs::path path;
  platform::TFileStamp stamp;
  bool copy = false; // the temporary copy made by the reading
};
using TLookedAt = std::vector<TLooked>;

// look hears every folder searched, every candidate file found and every temporary copy made.
bool UseCandidates(const std::string &winPath, const std::vector<fs::path> &paths,
                   const std::function<void(const fs::path &, bool copy)> &look,
                   const std::function<bool(const fs::path &)> &use) {
  try {
    for (const fs::path &resolved : paths) {
      const fs::path folder = resolved.parent_path();
      const std::string name = resolved.stem().string();
      const std::string ext = resolved.extension().string();
      if (!platform::IsPlainFileName(name)) continue;
      look(folder, false);
      struct Candidate {
        std::string fileName;
        bool inPlace;
      } candidates[] = {{name + ".jpg", false}, {name + ".bmp", true}, {name + ext, false}, {name, false}};
      for (const Candidate &c : candidates) {
        const auto file = platform::FindNoCase(folder, c.fileName);
        if (!file || !IsFile(*file)) continue;
        look(*file, false);
        const auto source = c.inPlace ? std::optional<fs::path>(*file) : TemporaryCopy(*file, name);
        if (source && !c.inPlace) look(*source, true);
        if (source && use(*source)) return true;
      }
    }
  } catch (const std::exception &e) {
    core::LogLine("Picture " + winPath + ": " + e.what());
  }
  return false;
}

// A picture read before, with the files and folders its reading looked at: while none of them
// changed, reading it again would find the same file and decode the same image.
struct TRememberedPicture {
  TLookedAt lookedAt;
  bool loaded = false;
  QImage image;
};

std::map<std::string, TRememberedPicture> &RememberedPictures() {
  static std::map<std::string, TRememberedPicture> pictures;
  return pictures;
}

// More pictures than a catalogue shows in a session; past it the memory starts again.
constexpr std::size_t kMaxRememberedPictures = 64;

// Forgets every picture for the next test (platform/ProgramState.h).
const platform::TStateReset kRememberedPicturesReset{platform::TStateLayer::kPhotometry,
                                                     "photometry.RememberedPictures",
                                                     [] { RememberedPictures().clear(); }};

bool Unchanged(const TLookedAt &lookedAt) {
  return std::all_of(lookedAt.begin(), lookedAt.end(), [](const TLooked &looked) {
    return platform::FileStampOf(looked.path) == looked.stamp;
  });
}

void Remember(const std::string &key, TLookedAt lookedAt, bool loaded, const QImage &image) {
  auto &remembered = RememberedPictures();
  remembered.erase(key);
  // A file or folder written or changed in the last moments may change again within its
  // stamp's resolution without its stamp changing: such a reading is not remembered (the copy
  // is the reading's own). A file or folder that is not there has no time to go by: its coming
  // is a change of its stamp.
  if (std::any_of(lookedAt.begin(), lookedAt.end(),
                  [](const TLooked &looked) { return !looked.copy && looked.stamp.WithinClockGrain(); }))
    return;
  if (remembered.size() >= kMaxRememberedPictures) remembered.clear();
  remembered[key] = {std::move(lookedAt), loaded, image};
}

} // namespace

bool UsePictureCandidates(const std::string &winPath, const std::function<bool(const fs::path &)> &use) {
  return UseCandidates(
      winPath, PicturePaths(winPath), [](const fs::path &, bool) {}, use);
}

namespace {

long g_readings = 0;

// The picture remembered under the key while nothing its reading looked at changed; else read
// reads it (noting what it looks at) and the reading is remembered.
bool RecalledOrRead(const std::string &key, QImage &image,
                    const std::function<bool(TLookedAt &lookedAt, QImage &loaded)> &read) {
  const auto &remembered = RememberedPictures();
  if (const auto it = remembered.find(key); it != remembered.end() && Unchanged(it->second.lookedAt)) {
    if (it->second.loaded) image = it->second.image;
    return it->second.loaded;
  }
  TLookedAt lookedAt;
  QImage loaded;
  ++g_readings;
  const bool found = read(lookedAt, loaded);
  Remember(key, std::move(lookedAt), found, loaded);
  if (found) image = std::move(loaded);
  return found;
}

} // namespace

long PictureReadings() { return g_readings; }

bool LoadPictureFile(const std::string &winPath, QImage &image) {
  const std::vector<fs::path> paths = PicturePaths(winPath);
  // The temporary folder is part of what is remembered: its copy is one of the files looked at.
  std::string key = core::ProgramSettings().TempDir + '\n';
  for (const fs::path &path : paths)
    key += path.string() + '\n';
  return RecalledOrRead(key, image, [&](TLookedAt &lookedAt, QImage &loaded) {
    return UseCandidates(
        winPath, paths,
        [&lookedAt](const fs::path &path, bool copy) {
          lookedAt.push_back({path, platform::FileStampOf(path), copy});
        },
        [&loaded](const fs::path &file) { return loaded.load(QString::fromStdString(file.string())); });
  });
}

bool LoadImageFile(const fs::path &file, QImage &image) {
  return RecalledOrRead("file\n" + file.string(), image, [&file](TLookedAt &lookedAt, QImage &loaded) {
    lookedAt.push_back({file, platform::FileStampOf(file), false});
    return loaded.load(QString::fromStdString(file.string()));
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
