// Where the program keeps its files on Linux. The data home stands for the Windows program
// folder (ini file, log, table caches, compile logs): $FENDREL_HOME when set; else the
// executable's folder when it is writable and holds the ini file; else
// $XDG_DATA_HOME/zelvoro-fendrel/. Our own temporary folder is per user under the system
// temp ($TMPDIR or /tmp), private to the user: another account on the machine must not be
// able to read or replace the work files written there. The rule language's file functions
// may touch only the allowed roots.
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
// executable. A relative $FENDREL_HOME is taken against the current folder; a relative
// $XDG_DATA_HOME is ignored.
fs::path DetectDataHome(const std::string &iniName);
fs::path DataHome();
void SetDataHome(const fs::path &folder);

// The system's temporary folder: $TMPDIR, else /tmp.
fs::path SystemTempFolder();

// Our own temporary folder: <temp>/zelvoro-fendrel-<uid>, created with mode 0700. An existing
// one is used only when it is a real folder (not a link), owned by this user, with no group
// or other access; otherwise a fresh private folder is made beside it (mkdtemp) and one
// notice line says why. Empty when no private folder can be had (a notice says why; the
// program's start reports it and stops).
fs::path OwnTempFolder();
// Sets the folder as it is (tests); empty: chosen again by the rule above.
void SetOwnTempFolder(const fs::path &folder);

// True when folder is a real folder (not a link) owned by this user with no group or other
// access.
bool IsPrivateFolder(const fs::path &folder);

// Roots where the rule language may read and write: the data home, our temporary folder
// and the catalogue folders added at start-up.
void AddAllowedFileRoot(const fs::path &folder);
void ClearAllowedFileRoots();
std::vector<fs::path> AllowedFileRoots();
bool IsInsideAllowedRoots(const fs::path &path);

} // namespace fendrel::platform
