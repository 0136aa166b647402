// The aggregate compiler: loads one aggregate into the configuration arrays, from its
// compiled cache `.cd` when that is current, else by five passes over its description `.lds`
// (SYMBOL, ATTRIB, FOTOM, INSERT, ANGLE), name resolution, the angles' defaults, a new `.cd`
// and a listing of the tables in the compile log "ldslog" of the program folder. Every load
// ends with the composition initialisation. Called by the attribute tree when a node loads
// its aggregate, by the technical descriptions and by the main window; runs on the calling
// thread and refuses a second compile while one runs.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace fendrel::config {

// folder: the aggregate folder (a Windows-style setting or a path); name: the aggregate's
// code as the catalogue rows give it, one plain file name whose extension is replaced by
// ".lds". languageKeyIndex: 0 ITA, 1 TED, 2 ING, 3 FRA, 4 SPA. True when the aggregate is
// loaded. A failed compile leaves the aggregate's name empty.
bool CompileAggregateDescription(const std::string &folder, const std::string &name, int languageKeyIndex);
// The same, and why not when it fails: the compiler's line naming the description, with the
// first error of the compile log (where and what) after it.
bool CompileAggregateDescription(const std::string &folder, const std::string &name, int languageKeyIndex,
                                 std::string &failure);

// The compile of an `.lds` path without the cache (the passes, resolution, `.cd`, listing).
bool CompileAggregateFile(const std::filesystem::path &ldsPath, int languageKeyIndex);
bool CompileAggregateFile(const std::filesystem::path &ldsPath, int languageKeyIndex, std::string &failure);

// Name resolution after the passes; false with its message in the compile log.
class TLdsReader;
bool ResolveAggregateNames(TLdsReader &reader);

// The clock of the compiles (today's date, the century of two-digit years); tests set it.
extern std::function<std::time_t()> LdsClock;

// The compile log's path: "ldslog" in the program folder.
std::filesystem::path CompileLogPath();

} // namespace fendrel::config
