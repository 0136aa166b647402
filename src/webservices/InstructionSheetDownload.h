// The download of a product family's instruction sheets, without the window: the configurator
// service names the family's documents (RequestAttachFiles), and each listed sheet is fetched
// from the document server into a folder as "<name>.pdf" (DownloadSheets, DownloadFile). The
// main window's menu item muDownLoadFI (ui/InstructionSheets) runs them under its busy cursor
// and shows the outcome; tests run them against local servers.
//
// A sheet travels as a GET streamed to a temporary file in the chosen folder, renamed when
// complete: a failed sheet (network, TLS, HTTP status) leaves no file and keeps an earlier
// one of that name. A name from the server is stored only when it is one plain file name
// inside the chosen folder. TLS certificates are verified against the system's CAs plus the
// ones the service client trusts.
#pragma once

#include "webservices/AttachFiles.h"

#include <QList>
#include <QSslCertificate>
#include <string>
#include <vector>

namespace fendrel::platform {
class TSoapClient;
}

namespace fendrel::webservices {

// The culture the service is always asked in, whatever the window's language.
inline constexpr const char *kConfiguratorCulture = "it-IT";

// The family name the configurator service expects for a family code ("TS90" -> "Tarso 90",
// "VKDB" -> "Varnel Duo"); any other code unchanged.
std::string ConfiguratorFamilyName(const std::string &familyCode);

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

// Asks the service (through client, whose address it sets) for the documents of the family
// (the name ConfiguratorFamilyName gives), then for the data of the configuration that answer
// names, and returns its AttachFiles text (empty when it has none). Throws
// EServiceConfiguratoreError when there is no service address or a call fails.
std::string RequestAttachFiles(platform::TSoapClient &client, const TInstructionSheetSettings &settings,
                               const std::string &family);

// Fetches every sheet, in order, from the document server into folder. A sheet that fails
// leaves no file and one log line, and the next one follows; a file that cannot be written
// ends the loop. True when every sheet was stored.
bool DownloadSheets(const std::vector<TAttachedFile> &files, const std::string &folder,
                    const std::string &documentServer, const TDownloadOptions &options);

} // namespace fendrel::webservices
