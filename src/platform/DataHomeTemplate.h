// The first start of an installed program: the package ships a template of the data home
// (ini file, demo databases, Lds/, symbols, pictures) in its read-only share folder, and the
// start copies it into a data home that does not exist yet. The copy is private to the user
// (folders 0700, files 0600: the ini file holds the log-in password), is made in a staging
// folder beside the data home and renamed into place only when complete and on the disk, so a
// copy that fails (disk full, read-only folder) or a crash leaves no half-prepared data home
// that a later start would take for a ready one. The program's start calls it before it opens its log in the
// data home.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace fendrel::platform {

// The template an installed program ships: <executable folder>/../share/zelvoro-fendrel/home
// when that is a folder; empty for a development build, whose data home scripts/run prepares.
std::filesystem::path InstalledDataHomeTemplate();

enum class DataHomeState {
  Existing, // the data home holds something: left exactly as it is
  Prepared, // the template was copied into it
  Failed,   // nothing was left behind; error says where and why
};

struct TDataHomePreparation {
  DataHomeState state = DataHomeState::Existing;
  std::size_t files = 0; // files copied (Prepared)
  std::string error;     // the path that failed and the system's reason (Failed)
};

// True when home does not exist or is an empty folder (a link counts as the folder it names):
// PrepareDataHome would copy the template into it. The start asks first, so that only a copy
// shows the splash that says what it waits for.
bool DataHomeWantsTemplate(const std::filesystem::path &home);

// Copies the template folder into home when home does not exist or is an empty folder; a
// home with any entry in it is never touched. Folders of the template are followed at most
// 32 deep; entries that are neither files nor folders fail the copy.
TDataHomePreparation PrepareDataHome(const std::filesystem::path &home, const std::filesystem::path &templ);

} // namespace fendrel::platform
