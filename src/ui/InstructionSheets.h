// The instruction-sheet download of the main window (menu item muDownLoadFI): the configurator
// service names the documents of the configured product family, the user chooses a folder,
// and every listed sheet is fetched from the document server and stored there as
// "<name>.pdf". TSchedaCatalogo::muDownLoadFIClick runs DownloadInstructionSheets with its
// client htt1; tests run it against local servers with a scripted prompt.
//
// A sheet travels as a GET streamed to a temporary file in the chosen folder, renamed when
// complete: a failed sheet (network, TLS, HTTP status) leaves no file and keeps an earlier
// one of that name. A name from the server is stored only when it is one plain file name
// inside the chosen folder. TLS certificates are verified against the system's CAs plus the
// ones the service client trusts.
#pragma once

#include <QList>
#include <QSslCertificate>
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
// The culture the service is always asked in, whatever the window's language.
inline constexpr const char *kConfiguratorCulture = "it-IT";

// The family name the configurator service expects for a family code ("TS90" -> "Tarso 90",
// "VKDB" -> "Varnel Duo"); any other code unchanged.
std::string ConfiguratorFamilyName(const std::string &familyCode);

// The family code of the loaded aggregate: the current value of its second attribute; empty
// when no aggregate tables exist.
std::string LoadedFamilyCode();

// Where the service and the sheets are.
struct TInstructionSheetSettings {
  std::string serviceUrl;     // the configurator service (".../zvwsconfiguratore.asmx")
  std::string nameSpace;      // its namespace
  std::string documentServer; // the document server's base address (".../cacheengine/")
};
// The [WebServices] settings of the program.
TInstructionSheetSettings InstructionSheetSettings();

// How a sheet download went: fetched and stored; failed (no file written, the next sheet may
// follow); or the file could not be written (the download stops).
enum class TDownloadResult { Done, Failed, FileError };

struct TDownloadOptions {
  QList<QSslCertificate> extraCaCertificates; // trusted besides the system's
  int transferTimeoutMs = 30000;              // no data this long ends the transfer
};

// Fetches address into fileName (a full path) through a temporary file beside it; error says
// why when the result is not Done.
TDownloadResult DownloadFile(const std::string &address, const std::string &fileName,
                             const TDownloadOptions &options, std::string &error);

// The command: asks the service (through client, whose address it sets) for the family's
// documents, asks for a folder and downloads every sheet, under the busy cursor; every outcome
// is one message of the prompt, or none (no node, no sheet, folder dialog cancelled). The
// sheets trust the certificates the client trusts.
void DownloadInstructionSheets(platform::TSoapClient &client, const TInstructionSheetSettings &settings,
                               const std::string &familyCode);

} // namespace fendrel::ui
