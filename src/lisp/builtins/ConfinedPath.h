// Where a file named by a formula may lie: the data home, the catalogue folders and the
// temporary folder. The file built-ins and the configurator's file and query host functions
// resolve every name a formula gives through this.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fendrel::lisp {

// The file a formula names: back-slashes are separators, a relative name is taken against the
// data home and letter case is looked up as for the catalogue's paths. Null when the name is
// unusable or the file lies outside the allowed roots.
std::optional<std::filesystem::path> ConfinedPath(const std::string &name);

} // namespace fendrel::lisp
