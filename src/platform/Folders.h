// Where the program keeps its files on Linux. The data home stands for the Windows program
// folder (ini file, log, table caches, compile logs): $FENDREL_HOME when set; else the
// executable's folder when it is writable and holds the ini file; else
// $XDG_DATA_HOME/zelvoro-fendrel/. Our own temporary folder is per user under the system
// temp. The rule language's file functions may touch only the allowed roots.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fendrel::platform {

namespace fs = std::filesystem;

// The folder of the running executable.
fs::path ExecutableFolder();
// The executable's file name without folder and extension.
std::string ExecutableBaseName();

// Picks the data home by the rule above; iniName is the ini file looked for beside the
// executable.
fs::path DetectDataHome(const std::string& iniName);
fs::path DataHome();
void SetDataHome(const fs::path& folder);

// Our own temporary folder (created on first use, mode 0700).
fs::path OwnTempFolder();
void SetOwnTempFolder(const fs::path& folder);

// Roots where the rule language may read and write: the data home, our temporary folder
// and the catalogue folders added at start-up.
void AddAllowedFileRoot(const fs::path& folder);
void ClearAllowedFileRoots();
std::vector<fs::path> AllowedFileRoots();
bool IsInsideAllowedRoots(const fs::path& path);

} // namespace fendrel::platform
