// Small file-system and system helpers shared by the whole program. They never raise:
// failures show in their results or are ignored. Folder arguments are Windows-style texts
// or Linux paths; both are resolved against the program folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fendrel::core {

bool FileExistsNoDir(const std::string& name);
long long FileSizeByName(const std::string& name); // -1 when the file cannot be opened
bool DirExists(const std::string& folder);
bool EraseFile(const std::string& name);
void MakeDir(const std::string& folder);
void ListSubdirectories(const std::string& folder, const std::string& mask, std::vector<std::string>& list,
                        bool clear);
// Deletes the regular files matching mask directly in folder, only when folder's real path
// lies inside the data home or our own temporary folder and is not the data home itself.
void DeleteFiles(const std::string& folder, const std::string& mask);
bool CopyFilesByMask(const std::string& source, const std::string& target, const std::string& mask);

int MillisecondsOfDay();
// Waits n milliseconds while the application keeps processing its messages; ends at
// midnight at the latest.
void WaitMilliseconds(int n);
// The clock and the message pump used by WaitMilliseconds (replaceable by tests and the GUI).
extern std::function<int()> MillisecondsOfDayClock;
extern std::function<void()> ProcessMessagesHook;

// True when the last helper operation left no error; reading clears it.
bool IOResultOk();

void SetPointDecimalSeparator();
void RestoreDecimalSeparator();

// Windows wildcard match ("*", "?"), without regard to case; "*.*" matches every name.
bool MatchesMask(const std::string& name, const std::string& mask);

// Lets the rule language's file functions reach the catalogue folders of the settings (data,
// private, aggregate descriptions, symbols, drawings, pictures, print and working folders).
void RegisterCatalogueFileRoots();

// A folder or file text of the settings resolved to a Linux path (the path helper, against
// the program folder).
std::string ResolveSettingPath(const std::string& text);

} // namespace fendrel::core
