// Loose photometric files of the configured luminaire for any lighting program: one EULUMDAT
// file per side, arm or pole (the files the export writes for the light sources on it, joined
// into one: SideLdtFile.h) as <article>_<n>.ldt and an IES LM-63-2002 file built from it
// (IesWriter.h) as <article>_<n>.ies, in a folder the user chose; each names what it stands for
// ("side 1", "adjustable arm", "pole") and its side's article. The main window's command
// "Save photometric files…" prepares the working instances and the scene box as the export
// button does and calls SavePhotometricFiles.
//
// The export's per-source step runs in a private work folder; the export's context, the
// window's body code and line value, the target setting and the export's temporary files are
// as before when the call returns. The files of the set go to temporary names in the folder
// and take their names only when every one is written, so a failure leaves the folder's
// earlier files as they were. Each name always holds its old or its new file, even when the
// process is killed midway; the hidden names such a kill leaves are removed, each with a log
// line, by the next save of the same names into the folder (hidden files of that shape beside
// other names are left alone: they may be the user's). A link at a name of the set stays and
// the file it leads to is written, inside the folder or out of it, as every save the user
// names writes through a link; a failure there names that file. A folder at a name of the set
// (or where a link there leads) is refused, never moved.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fendrel::dlx {

// The per-source step's work folder in our temporary folder: this prefix, the process id and
// a serial number.
inline constexpr const char *kPhotometricWorkFolderPrefix = "photometric-";

struct TPhotometricFilesRequest {
  std::string folder;
  std::string issueDate; // the IES files' [ISSUEDATE]
  bool feet = false;     // IES dimensions in feet, else metres
  // Asked once with the names of the set that already exist in the folder; false writes nothing.
  std::function<bool(const std::vector<std::string> &existing)> confirmReplace;
  // Writes to an open file as ::write does (bytes written, or -1 with errno set); unset: ::write.
  // Tests make it fail as a full disk does.
  std::function<ssize_t(int fd, const void *data, std::size_t size)> write;
  // Renames as ::rename does (0, or -1 with errno set); unset: ::rename. Tests make it fail, or
  // end the process, between two files of the set.
  std::function<int(const char *from, const char *to)> rename;
};

enum class TPhotometricFilesStatus {
  Saved,
  Cancelled,    // the user kept the existing files
  NoPhotometry, // no light source gets a photometric file
  LdtFailed,    // the EULUMDAT writer wrote no file for a source (code: its LdtWriteResult)
  NotEulumdat,  // an EULUMDAT file could not be read back (reason: what is wrong)
  WriteFailed,  // the folder or a file could not be written (reason: the system's message)
};

// An IES file left out of the set, with the IesWriter result and why.
struct TSkippedIesFile {
  std::string fileName;
  int result = 0;
  std::string reason;
};

struct TPhotometricFilesResult {
  TPhotometricFilesStatus status = TPhotometricFilesStatus::NoPhotometry;
  std::vector<std::string> files; // the names written, side by side (.ldt before .ies)
  std::vector<TSkippedIesFile> skipped;
  std::string fileName; // the file a failure concerns
  std::string reason;
  int code = 0;
};

TPhotometricFilesResult SavePhotometricFiles(const TPhotometricFilesRequest &request);

} // namespace fendrel::dlx
