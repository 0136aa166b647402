/*
 * Implements the instruction-sheet download: the family-name table, the settings read, the two
 * service calls that yield the AttachFiles text, and the HTTP fetch of each sheet. DownloadSheets
 * turns each TAttachedFile into an address on the document server and a checked path in the folder
 * and hands both to DownloadFile. DownloadFile builds its own QNetworkAccessManager and runs a
 * local event loop, so it blocks its caller until the reply has finished, streaming the body to a
 * QSaveFile as it arrives.
 */
#include "webservices/InstructionSheetDownload.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/WinPath.h"
#include "platform/net/SoapClient.h"
#include "webservices/ServiceConfiguratore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace fendrel::webservices {

namespace {

namespace fs = std::filesystem;

// The reply is read in blocks of this size at most, so no sheet is ever held in memory.
constexpr qint64 kReadBufferBytes = qint64{64} * 1024;

// Used as the User-Agent; empty when no QCoreApplication exists.
QString ProgramFileName() {
  if (!QCoreApplication::instance()) return {};
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The sheet's file in the folder: name + ".pdf", when name is one plain file name and the
// file lies inside the folder.
std::optional<fs::path> SheetPath(const std::string &folder, const std::string &name) {
  const std::string fileName = name + ".pdf";
  // Both the bare name and the name with ".pdf" must pass, so a name that only becomes a problem
  // with the extension added is also refused.
  if (!platform::IsPlainFileName(name) || !platform::IsPlainFileName(fileName)) return std::nullopt;
  fs::path path = fs::path(folder) / fileName;
  // Refuses a path that resolves outside the folder even when the name itself passed.
  if (!platform::IsPathInside(path, folder)) return std::nullopt;
  return path;
}

// Server paths use back-slashes: "fi\sheets\a.pdf" becomes "fi/sheets/a.pdf" before it is appended
// to the document server's address.
std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

} // namespace

std::string ConfiguratorFamilyName(const std::string &familyCode) {
  static constexpr std::pair<std::string_view, const char *> kFamilies[] = {
      {"TS90", "Tarso 90"},   {"TS60", "Tarso 60"},   {"TS30", "Tarso 30"},
      {"VKDA", "Varnel Duo"}, {"VKDB", "Varnel Duo"},
  };
  // An exact, case-sensitive match: "ts90" is returned as it stands.
  for (const auto &[code, name] : kFamilies)
    if (familyCode == code) return name;
  return familyCode;
}

TInstructionSheetSettings InstructionSheetSettings() {
  const core::TProgramSettings &s = core::ProgramSettings();
  return {s.ConfiguratorServiceUrl, s.ConfiguratorNamespace, s.DocumentServerUrl};
}

TDownloadResult DownloadFile(const std::string &address, const std::string &fileName,
                             const TDownloadOptions &options, std::string &error) {
  error.clear();
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
    error = "invalid address";
    return TDownloadResult::Failed;
  }

  // The sheet goes to a temporary file beside its name and replaces it only when complete.
  QSaveFile file(QString::fromStdString(fileName));
  // A file that cannot be created is a FileError, which stops DownloadSheets instead of moving on
  // to the next sheet.
  if (!file.open(QIODevice::WriteOnly)) {
    error = "cannot create " + fileName + ": " + file.errorString().toStdString();
    return TDownloadResult::FileError;
  }

  QNetworkAccessManager manager;
  manager.setProxy(platform::SystemProxyFor(url));
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, ProgramFileName());
  // When no data arrives within this time the reply is aborted with OperationCanceledError, which
  // the error text below reports as a timeout.
  request.setTransferTimeout(options.transferTimeoutMs);
  if (scheme == "https")
    request.setSslConfiguration(platform::VerifiedSslConfiguration(options.extraCaCertificates));

  // Declared after the manager, so the reply is deleted before the manager that made it.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  // A bounded read buffer makes the transfer pause once it is full, until drain empties it.
  reply->setReadBufferSize(kReadBufferBytes);
  QEventLoop loop;
  bool writeFailed = false;
  std::string sslErrors;
  // Reads every block now available; a short write sets the flag and aborts the reply, whose
  // finished signal then ends the loop.
  const auto drain = [&] {
    while (!writeFailed && reply->bytesAvailable() > 0) {
      const QByteArray block = reply->read(kReadBufferBytes);
      if (file.write(block) != block.size()) {
        writeFailed = true;
        reply->abort();
      }
    }
  };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  platform::CollectSslErrors(reply.get(), &loop, sslErrors); // the handshake fails and the sheet with it
  // The loop runs only when the reply has not finished yet; user input is held back so the window
  // cannot act while the sheet downloads.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Picks up any data still buffered after the last readyRead.
  drain();

  // Checked before the status, because the abort it caused would otherwise be reported as a
  // network failure.
  if (writeFailed) {
    error = "cannot write " + fileName + ": " + file.errorString().toStdString();
    file.cancelWriting();
    return TDownloadResult::FileError;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 0 || reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
    // The error text prefers an HTTP status, then TLS errors, then the timeout, and only then Qt's
    // own message; a 404 reads "HTTP status 404" followed by its reason phrase.
    if (status != 0) {
      const std::string reason =
          reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
      error = "HTTP status " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    } else if (!sslErrors.empty()) {
      error = "TLS handshake failed: " + sslErrors;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
      error = "no data within " + std::to_string(options.transferTimeoutMs) + " ms";
    } else {
      error = reply->errorString().toStdString();
    }
    // Discards the temporary file, so an earlier file of the same name stays as it was.
    file.cancelWriting();
    return TDownloadResult::Failed;
  }
  // The rename into the final name happens only here; a failed rename is a FileError.
  if (!file.commit()) {
    error = "cannot write " + fileName + ": " + file.errorString().toStdString();
    return TDownloadResult::FileError;
  }
  return TDownloadResult::Done;
}

std::string RequestAttachFiles(platform::TSoapClient &client, const TInstructionSheetSettings &settings,
                               const std::string &family) {
  // Checked before the client's address is changed.
  if (settings.serviceUrl.empty())
    throw EServiceConfiguratoreError("no service address ([WebServices] ConfiguratorServiceUrl)");
  client.SetAddress(settings.serviceUrl);
  TServiceConfiguratoreSoap service(client, settings.nameSpace);
  // The first call names the family with an empty configuration id; the configuration id in its
  // answer is the one the second call asks for.
  const ResponseMessage documents = service.RequestDocuments(kConfiguratorCulture, "", family);
  const ResponseMessage data =
      service.RequestConfigurationData(kConfiguratorCulture, documents.ConfigId.Value());
  return data.AttachFiles.Value();
}

bool DownloadSheets(const std::vector<TAttachedFile> &files, const std::string &folder,
                    const std::string &documentServer, const TDownloadOptions &options) {
  bool failed = false;
  for (const TAttachedFile &f : files) {
    // No separator is added, so the document server's address must end in '/' for the path to join
    // it.
    const std::string address = documentServer + WithSlashes(f.path);
    const std::optional<fs::path> target = SheetPath(folder, f.name);
    std::string why;
    // Starts as Failed, so a refused name or an empty path counts as an ordinary failure: logged,
    // and the loop moves on without touching the network.
    TDownloadResult result = TDownloadResult::Failed;
    if (!target)
      why = "\"" + f.name + "\" is not a plain file name";
    else if (f.path.empty())
      why = "the sheet has no path";
    else
      result = DownloadFile(address, target->string(), options, why);
    if (result == TDownloadResult::Done) continue;
    core::LogLine("Error DownLoadFI " + address + ": " + why);
    failed = true;
    if (result == TDownloadResult::FileError) break;
  }
  return !failed;
}

} // namespace fendrel::webservices
