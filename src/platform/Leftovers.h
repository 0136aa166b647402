// What the program leaves on disk beyond its own files, and how it gives it back: the
// temporaries of atomic writes whose process was killed mid-write (swept at the start), and
// the fresh private temporary folder made when the usual one could not be trusted (removed
// at the close and at every halt). The program's start and close call these.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace fendrel::platform {

// Removes from folder (not below it) the temporaries "<name>.tmp<pid>_<number>" that our
// atomic writes of a file name leave behind when their process is killed: regular files of
// this account whose writing process no longer runs, for the names written(name) accepts, the
// files the program itself writes into that folder. A name of that shape for any other file
// may be the user's own and stays, as does anything else. Returns the names removed. The start
// calls it for the program's own folders and the catalogue's.
std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path &folder,
                                                const std::function<bool(std::string_view)> &written);
// The same for one file: the temporaries of target's own writes beside it. Every atomic write
// calls it for the file it wrote, so a user's folder is cleared of our leftovers by the next
// save of the same file.
std::vector<std::string> RemoveStaleTemporariesOf(const std::filesystem::path &target);

// True when process pid has ended; one that runs, one we may not ask about, this process and
// no process (pid <= 0) have not.
bool ProcessGone(pid_t pid);

// The sweep behind RemoveStaleTemporaries for any naming of ours: removes from folder (not
// below it) the regular files of this account whose writer, writerOf(name) (0 for a name that
// is not ours), has ended. Returns the names removed.
std::vector<std::string> RemoveFilesOfEndedWriters(const std::filesystem::path &folder,
                                                   const std::function<pid_t(std::string_view)> &writerOf);

// Removes from folder the work folders "<prefix><pid>" and "<prefix><pid>-<number>" that a
// process made for itself and could not remove because it was killed: real folders (not
// links) of this account whose process no longer runs, with the regular files directly in
// them. A folder that holds anything else stays. Returns the names removed.
std::vector<std::string> RemoveStaleWorkFolders(const std::filesystem::path &folder, std::string_view prefix);

// Removes the fresh private folders OwnTempFolder made in this process: the regular files
// directly in each, then the folder itself. A folder that is no longer private, or that still
// holds anything else, stays, with one notice line. The usual per-user folder is never
// removed: the user's runs share it.
void RemoveMadeTempFolders();

} // namespace fendrel::platform
