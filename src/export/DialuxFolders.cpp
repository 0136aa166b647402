/*
 * Turns the registry's program path and the settings' folders into the creator settings for one
 * export: DialuxFolders derives home, project and furniture folders, DialuxEmbedRoots collects the
 * set folders, and DialuxCreatorSettings joins both with the clock.
 */
#include "export/DialuxFolders.h"

#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "export/SourceLdtFiles.h"

#include <system_error>

namespace fendrel::dlx {

namespace fs = std::filesystem;

namespace {

// A folder text of the settings as a path without a trailing separator.
fs::path AsFolder(const std::string &text) {
  // Example: "C:/A/B/" normalizes to a path with an empty filename, so its parent "C:/A/B" is
  // returned.
  fs::path path = fs::path(text).lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path;
}

} // namespace

bool ReadDialuxAppPath(std::string &value) {
  return core::ReadRegistryString(kDialuxAppPathKey, "", value) && !value.empty();
}

std::optional<TDialuxFolders> DialuxFolders() {
  std::string value;
  if (!ReadDialuxAppPath(value)) return std::nullopt;
  fs::path home = AsFolder(core::ResolveSettingPath(value));
  // The error_code overload keeps a missing path from throwing; the test is then false and the
  // value itself stays the home.
  std::error_code ec;
  // On Windows the value names the program file; its folder is the home.
  if (fs::is_regular_file(home, ec)) home = home.parent_path();
  TDialuxFolders folders;
  folders.Home = home;
  folders.Project = home / "Project";
  folders.Furniture = home / "Furniture" / "Zelvoro";
  return folders;
}

std::vector<fs::path> DialuxEmbedRoots() {
  std::vector<fs::path> roots;
  const core::TProgramSettings &settings = core::ProgramSettings();
  // The order is symbols, temporary, print; an unset folder adds nothing, so the list may be
  // empty.
  if (!settings.Symbols.empty()) roots.push_back(AsFolder(core::ResolveSettingPath(settings.Symbols)));
  if (const std::string temp = ExportTempFolder(); !temp.empty()) roots.push_back(AsFolder(temp));
  if (!settings.PrintDir.empty()) roots.push_back(AsFolder(core::ResolveSettingPath(settings.PrintDir)));
  return roots;
}

platform::dialux::TULDCreatorSettings
DialuxCreatorSettings(std::function<std::chrono::system_clock::time_point()> clock) {
  platform::dialux::TULDCreatorSettings settings;
  // When the program is not installed, ProjectFolder keeps its default.
  if (auto folders = DialuxFolders()) settings.ProjectFolder = folders->Project;
  settings.EmbedRoots = DialuxEmbedRoots();
  settings.Clock = std::move(clock);
  return settings;
}

} // namespace fendrel::dlx
