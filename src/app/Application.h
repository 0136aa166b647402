// Program entry and start-up: InitApplication (graphics records, temporary folder, program
// name and folder, regional separators, single instance, application log), the second
// start's hand-over, and the global data modules in their creation order.
#pragma once

#include "core/ProgramFrame.h"

#include <QString>
#include <functional>
#include <string>

namespace fendrel::platform {
class SingleInstance;
}

namespace fendrel::app {

// The Windows temporary folder's stand-in (our own per-user temporary folder).
std::string& TempFolder();
// The copy of the program folder taken once by InitApplication (at most 80 characters).
std::string& ShortProgramFolder();

// Removes the temporaries that atomic writes killed mid-write left in the folders the
// program writes to (data home, registry store, temporary folder), only those of the files
// the program writes there, and the work folders of killed exports, one log line each.
void RemoveStaleWriteTemporaries();
// The same for the catalogue's folders of compiled aggregates (the shared one and the local
// copies' one), once the settings that name them are read: the compiled aggregates'
// temporaries, nothing the user keeps there.
void RemoveStaleCatalogueWriteTemporaries();

// Returns true in every case that comes back; its failures halt the process.
bool InitApplication(const std::string& title, bool checkSingleInstance, bool openLog);

// The frame's two message hooks: the photometric instance status and the message text of
// routines below the windows (a failed photometric calculation while an export builds its
// sources), both on panel 4 of the main form's status bar; the message text also goes to the
// log, as the status line changes soon.
void InstallFrameMessageHooks();

// True when no other instance runs. Otherwise the running instance is asked to come to the
// front and to open the configuration file the command line names (CommandLineFile.h), the
// first argument (if any) is written to "ProjectToLoad" in the program folder, the error
// beep sounds and the result is false.
bool CheckSingleInstance(const std::string& title);
// The single-instance channel of this process (null before the check or without one).
platform::SingleInstance* SingleInstanceChannel();
// Stops listening and removes the socket (the entry point, after the message loop).
void ReleaseSingleInstance();
// What the process leaves on the machine, given back at the close and at every halt: the
// single-instance socket and the fresh temporary folder made when the usual one could not
// be trusted.
void ReleaseProcessResources();

// Application name; sets ProgramFolder (the data home).
std::string GetAppNameAndDir();
void InitTempFolder();

// A value of the regional settings by its win.ini [intl] name, at most 80 characters.
std::string ReadProfileText(const std::string& section, const std::string& key, const std::string& def);

// Opens the application log under folder + name + ".LOG", with one fallback name; false
// when neither could be created (the caller shows "Unable to write " and halts).
bool OpenApplicationLog(const std::string& folder, const std::string& name, std::string& lastTried);

} // namespace fendrel::app
