/*
 * Runs the instruction-sheet command as a chain of steps, each failure ending it with at most one
 * message. The busy cursor is held in an optional, so it can be dropped before a message or the
 * folder dialog and shown again for the downloads.
 */
#include "ui/InstructionSheets.h"

#include "config/AggregateTables.h"
#include "core/Log.h"
#include "platform/Prompt.h"
#include "platform/net/SoapClient.h"
#include "ui/WaitCursor.h"
#include "webservices/AttachFiles.h"
#include "webservices/ServiceConfiguratore.h"

#include <exception>
#include <optional>
#include <vector>

namespace fendrel::ui {

namespace {

void Show(const char *message) { platform::Prompt().ShowMessage(message); }

} // namespace

std::string LoadedFamilyCode() {
  config::TAggregateTables &tables = config::Aggregate();
  if (!tables.Allocated()) return {};
  try {
    // Attribute(2) may throw; that case gives the empty code, like tables that are not allocated.
    return tables.Attribute(2).currentValue;
  } catch (const std::exception &) {
    return {};
  }
}

void DownloadInstructionSheets(platform::TSoapClient &client,
                               const webservices::TInstructionSheetSettings &settings,
                               const std::string &familyCode) {
  // Built in place, so the cursor shows from the start.
  std::optional<TWaitCursor> busy(std::in_place);
  const std::string family = webservices::ConfiguratorFamilyName(familyCode);

  std::string text;
  try {
    text = webservices::RequestAttachFiles(client, settings, family);
  } catch (const webservices::EServiceConfiguratoreError &e) {
    core::LogLine("Error DownLoadFI " + family + ": " + e.what());
    busy.reset();
    Show(kNoInternetConnection);
    return;
  }
  if (text.empty()) {
    busy.reset();
    Show(kNoDataToDownload);
    return;
  }

  std::vector<webservices::TAttachedFile> files;
  std::string error;
  switch (webservices::ReadAttachFiles(text, files, error)) {
  case webservices::TAttachFilesRead::NoNode:
    // No node ends the command without a message; the cursor goes when busy is destroyed.
    return;
  case webservices::TAttachFilesRead::Malformed:
    core::LogLine("Error DownLoadFI " + family + ": " + error);
    busy.reset();
    Show(kDownloadFailed);
    return;
  case webservices::TAttachFilesRead::Files:
    break;
  }
  // An empty list of files also ends the command silently.
  if (files.empty()) return;

  busy.reset();
  const std::optional<std::string> folder = platform::Prompt().FolderName(kSelectDirectoryTitle);
  if (!folder) return;
  // The cursor comes back for the time of the downloads.
  busy.emplace();

  webservices::TDownloadOptions options;
  // The sheet downloads trust the same extra certificates as the service client.
  options.extraCaCertificates = client.ExtraCaCertificates();
  const bool stored = webservices::DownloadSheets(files, *folder, settings.documentServer, options);
  busy.reset();
  Show(stored ? kDownloadComplete : kDownloadFailed);
}

} // namespace fendrel::ui
