// The folder the program was started in. The start makes the program folder current (relative
// settings such as ".\Lds\" refer to it), but a name the user typed on the command line refers
// to the folder it was typed in: the entry remembers that folder before anything changes the
// current one, and the command-line file is taken against it.
#pragma once

#include <filesystem>
#include <string>

namespace fendrel::core {

// The starting folder; empty until it is remembered, and again after the program state's reset.
// Tests set it.
std::filesystem::path &StartingFolder();
// Remembers the current folder as the starting folder unless one is remembered already. The
// entry calls it first thing, and so does everything that makes another folder current.
void RememberStartingFolder();
// name, absolute: a relative name taken against the starting folder (the current folder when
// none is remembered). An empty name stays empty.
std::string FromStartingFolder(const std::string &name);

} // namespace fendrel::core
