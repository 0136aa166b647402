// Where the lighting-design program's stand-in lives: the installed test reads the default
// value of its "App Paths" key from the registry (current user, then machine), which names the
// stand-in's home; its "Project/" folder is the open project and "Furniture/Zelvoro/" the
// furniture folder. The export hands the components these folders and the folders whose files
// a luminaire may embed (symbols, temporary and print folder). Called by the export driver,
// the furniture copy and the main window's DIALux commands.
#pragma once

#include "platform/dialux/ULDCreator.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::dlx {

inline constexpr const char *kDialuxAppPathKey =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\DIALux.exe";

// The installed test: true when the key's default value (empty value name) reads not empty;
// value holds it.
bool ReadDialuxAppPath(std::string &value);

struct TDialuxFolders {
  std::filesystem::path Home;      // the value as a folder (a file's own folder)
  std::filesystem::path Project;   // Home / "Project"
  std::filesystem::path Furniture; // Home / "Furniture" / "Zelvoro"
};

// The folders of the value; nullopt when the program is not installed.
std::optional<TDialuxFolders> DialuxFolders();

// The folders whose files a luminaire may embed: the symbol folder, the export's temporary
// folder and the print folder of the settings (those that are set).
std::vector<std::filesystem::path> DialuxEmbedRoots();

// The components' settings for one export: the open project (empty when not installed), the
// embed roots and the export clock (the system clock when empty).
platform::dialux::TULDCreatorSettings
DialuxCreatorSettings(std::function<std::chrono::system_clock::time_point()> clock = {});

} // namespace fendrel::dlx
