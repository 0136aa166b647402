// Paths as the catalogue and the settings write them (".\Lds\", "X.DXF", back-slashes),
// resolved on Linux; and the checks that keep file names from outside inside their folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel::platform {

namespace fs = std::filesystem;

// Back-slashes become separators; a relative path is taken against base (the program
// folder); when the file or folder does not exist with the exact case, each missing
// component is looked up case-insensitively in its folder. The result need not exist.
fs::path ResolveWinPath(std::string_view winPath, const fs::path& base);

// Looks name up case-insensitively in folder (exact case first).
std::optional<fs::path> FindNoCase(const fs::path& folder, std::string_view name);

// True for one plain file name: not empty, no separator ('/' or '\'), not "." or "..",
// no drive colon.
bool IsPlainFileName(std::string_view name);

// Joins folder and a plain file name (case-insensitive lookup as ResolveWinPath) and checks
// that the result lies inside folder; nullopt otherwise.
std::optional<fs::path> SafeJoin(const fs::path& folder, std::string_view fileName);

// True when path (made absolute and normalised, symbolic links resolved as far as they
// exist) lies inside folder, or is folder itself when allowSame is set.
bool IsPathInside(const fs::path& path, const fs::path& folder, bool allowSame = false);

// The canonical form of a path as far as it exists (weakly_canonical, never throws).
fs::path CanonicalOrSelf(const fs::path& path);

// Windows folder text: appends a back-slash when the text does not end with one.
std::string WithTrailingBackslash(std::string_view folder);

// A Linux path as a Windows-style text with a trailing separator kept ('/' form).
std::string PathToText(const fs::path& path);

} // namespace fendrel::platform
