// The instruction-sheet command of the main window (menu item muDownLoadFI): under the busy
// cursor it asks the configurator service for the documents of the configured product family,
// lets the user choose a folder, has every listed sheet downloaded there
// (webservices/InstructionSheetDownload) and shows the outcome through the prompt interface.
// TSchedaCatalogo::muDownLoadFIClick runs DownloadInstructionSheets with its client htt1;
// tests run it against local servers with a scripted prompt.
#pragma once

#include "webservices/InstructionSheetDownload.h"

#include <string>

namespace fendrel::platform {
class TSoapClient;
}

namespace fendrel::ui {

// The messages of the command, shown through the prompt interface.
inline constexpr const char *kNoInternetConnection = "No internet connection";
inline constexpr const char *kNoDataToDownload = "No data to download";
inline constexpr const char *kDownloadComplete = "Download complete";
inline constexpr const char *kDownloadFailed = "Download failed";
inline constexpr const char *kSelectDirectoryTitle = "Select a directory";

// The family code of the loaded aggregate: the current value of its second attribute; empty
// when no aggregate tables exist.
std::string LoadedFamilyCode();

// The command: asks the service (through client, whose address it sets) for the family's
// documents, asks for a folder and downloads every sheet, under the busy cursor; every outcome
// is one message of the prompt, or none (no node, no sheet, folder dialog cancelled). The
// sheets trust the certificates the client trusts.
void DownloadInstructionSheets(platform::TSoapClient &client,
                               const webservices::TInstructionSheetSettings &settings,
                               const std::string &familyCode);

} // namespace fendrel::ui
