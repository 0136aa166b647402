// The main window's instruction-sheet command against local servers on 127.0.0.1: a
// configurator service answering the two operations with stored answers and a document server
// serving two small PDF files, a missing sheet and a name that leaves the folder; TLS with the
// tests' CA and with a server it does not sign; the user's answers from a scripted prompt. Also
// the command as the main window's menu item runs it.
#include "ui/InstructionSheets.h"
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/Prompt.h"
#include "platform/net/SoapClient.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "ui/SchedaCatalogo.h"
#include "webservices/ServiceConfiguratore.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace fendrel;
using test::Answer;
using test::TCannedAnswer;
namespace fs = std::filesystem;

namespace {

// Every fixture path starts here; kData holds the configurator's stored answers, the expected
// request bodies and the sheets the document server serves.
const std::string kWeb = std::string(FENDREL_TEST_DATA_DIR) + "/webservices";
const std::string kData = kWeb + "/configuratore";
// The same namespace goes into settings.nameSpace and into the answer envelopes built below, so
// the client's requests and the canned answers agree on it.
const std::string kNs = "http://zelvoro.example/ServiceConfiguratore/";
// The names the two sheets must have in the chosen folder; the tests compare the folder's listing
// and each file's bytes against them.
const char *kMontaggio = "Istruzioni montaggio.pdf";
const char *kScheda = "Scheda tecnica.pdf";

// Reads a file under kData; it serves both as an answer a server sends and as the exact bytes a
// request must equal.
QByteArray Fixture(const std::string &name) { return test::ReadFixture(kData + "/" + name); }

// A stored sheet served with a PDF content type; SetUp maps it to a document-server path.
TCannedAnswer Pdf(const std::string &sheet) {
  TCannedAnswer a = Answer(Fixture("sheets/" + sheet));
  a.headers = {{"Content-Type", "application/pdf"}};
  return a;
}

// RequestConfigurationData's answer carrying the AttachFiles text, written as the service
// writes it (the text escaped).
QByteArray ConfigurationData(const std::string &attachFiles) {
  webservices::ResponseMessage m;
  m.ConfigId = "CFG-4711";
  m.AttachFiles = attachFiles;
  // The message is wrapped as RequestConfigurationDataResult inside a
  // RequestConfigurationDataResponse envelope in kNs, the shape of the second service answer that
  // Serve queues.
  QByteArray xml = platform::TSoapClient::BuildElementEnvelope(
      kNs, "RequestConfigurationDataResponse",
      {webservices::ToSoapElement("RequestConfigurationDataResult", m)});
  return xml;
}

// Reads in binary so PDF bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sorted set of the folder's entry names, so a stray temporary file or folder makes the
// comparison fail.
std::set<std::string> FolderFiles(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The probe listens on a port the system picks and stops listening when it is destroyed on return,
// so the port had a listener a moment ago and has none now.
quint16 ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

class InstructionSheetsTest : public ::testing::Test {
protected:
  test::LocalHttpServer service;
  test::LocalHttpServer documents;
  platform::TSoapClient client;
  platform::ScriptedPrompt prompt;
  // Declared after prompt because members are built in declaration order and the guard is built
  // from prompt.
  platform::ScopedPrompt promptGuard{prompt};
  core::ScopedLogCapture log;
  test::TempDir root;
  // Built from root, which is declared first for the same reason.
  fs::path folder = root / "sheets";
  webservices::TInstructionSheetSettings settings;

  void SetUp() override {
    ASSERT_TRUE(service.Listening());
    ASSERT_TRUE(documents.Listening());
    fs::create_directories(folder);
    settings.serviceUrl = service.Url("/zvwsconfiguratore.asmx");
    settings.nameSpace = kNs;
    settings.documentServer = documents.Url("/cacheengine/");
    documents.routes["/cacheengine/docs/it/VKD_montaggio.pdf"] = Pdf("VKD_montaggio.pdf");
    documents.routes["/cacheengine/docs/it/VKD_scheda.pdf"] = Pdf("VKD_scheda.pdf");
    // Any document path without a route gets this 404; the missing-sheet test relies on it and
    // finds "HTTP status 404" in the log.
    documents.answers = {Answer("<html>not here</html>", 404, "Not Found")};
    // The folder dialog's answer; the second TLS run sets it again before asking a second time.
    prompt.paths = {folder.string()};
  }

  // Queues the two service answers in call order: the document list for the first operation, then
  // the configuration data carrying the named attach fixture.
  void Serve(const std::string &attachFile) {
    service.answers = {Answer(Fixture("documents.xml")),
                       Answer(ConfigurationData(Fixture("attach/" + attachFile).toStdString()))};
  }
  void Run(const std::string &family = "VKDB") { ui::DownloadInstructionSheets(client, settings, family); }

  // The messages shown, and whether the folder dialog was asked.
  std::vector<std::string> Messages() const {
    // Only entries of kind "message"; the folder dialog is left out and checked by AskedFolder.
    std::vector<std::string> texts;
    for (const auto &s : prompt.shown)
      if (s.kind == "message") texts.push_back(s.text);
    return texts;
  }
  bool AskedFolder() const {
    return std::any_of(prompt.shown.begin(), prompt.shown.end(),
                       [](const auto &s) { return s.kind == "folder"; });
  }
  // In the order the server received them, so the tests also check the download order.
  std::vector<std::string> DocumentPaths() const {
    std::vector<std::string> paths;
    for (const auto &r : documents.requests)
      paths.push_back(r.path.toStdString());
    return paths;
  }
  bool LogHas(const std::string &text) const {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&](const std::string &line) { return line.find(text) != std::string::npos; });
  }
};

} // namespace

// With no aggregate tables allocated the family code is empty; attribute 1 is set too, so picking
// the wrong attribute would give "CORPO".
TEST(InstructionSheetFamilies, TheFamilyCodeIsTheSecondAttributesCurrentValue) {
  EXPECT_EQ(ui::LoadedFamilyCode(), "");
  ASSERT_TRUE(config::AllocateAggregateTables());
  config::Aggregate().Attribute(1).currentValue = "CORPO";
  config::Aggregate().Attribute(2).currentValue = "TS60";
  EXPECT_EQ(ui::LoadedFamilyCode(), "TS60");
}

TEST_F(InstructionSheetsTest, TwoSheetsLandWithTheServedBytesUnderTheFamilysDocuments) {
  Serve("two-sheets.xml");
  Run("VKDB");
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadComplete}));
  ASSERT_EQ(prompt.shown.front().kind, "folder");
  EXPECT_EQ(prompt.shown.front().text, "Select a directory");

  // VKDB asks for "Varnel Duo" in it-IT, then the configuration the first answer named.
  ASSERT_EQ(service.requests.size(), 2u);
  // Both request bodies must match the stored requests byte for byte.
  EXPECT_EQ(service.requests[0].body.toStdString(), Fixture("request-documents.xml").toStdString());
  EXPECT_EQ(service.requests[1].body.toStdString(), Fixture("request-configuration-data.xml").toStdString());
  // Back-slashes became slashes under the base address; the agent is the program file's name.
  EXPECT_EQ(DocumentPaths(), (std::vector<std::string>{"/cacheengine/docs/it/VKD_montaggio.pdf",
                                                       "/cacheengine/docs/it/VKD_scheda.pdf"}));
  // The User-Agent header must equal the running program file's name.
  const std::string agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  EXPECT_EQ(documents.requests[0].headers.value("user-agent").toStdString(), agent);

  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kMontaggio, kScheda}));
  EXPECT_EQ(ReadFile(folder / kMontaggio), Fixture("sheets/VKD_montaggio.pdf").toStdString());
  EXPECT_EQ(ReadFile(folder / kScheda), Fixture("sheets/VKD_scheda.pdf").toStdString());
  EXPECT_FALSE(QApplication::overrideCursor()); // the busy cursor is gone
}

TEST_F(InstructionSheetsTest, NothingToDownloadOrACancelledFolderShowsNothing) {
  // An empty fl_is_files: no folder asked, no message.
  Serve("empty-list.xml");
  Run();
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_TRUE(documents.requests.empty());

  // The folder dialog cancelled.
  Serve("two-sheets.xml");
  // An empty optional answers the folder dialog as cancelled: no sheet is fetched and no message
  // follows.
  prompt.paths = {std::nullopt};
  Run();
  EXPECT_TRUE(AskedFolder());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(documents.requests.empty());
  EXPECT_TRUE(FolderFiles(folder).empty());

  // Only blanks: no node, nothing happens.
  service.answers = {Answer(Fixture("documents.xml")), Answer(ConfigurationData("  \n"))};
  // Cleared because the cancelled run above recorded its folder dialog.
  prompt.shown.clear();
  Run();
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(InstructionSheetsTest, AMissingSheetLeavesNoFileKeepsTheEarlierOneAndTheNextStillComes) {
  // A file already in place under a sheet's name; the failing download must leave it as it is.
  std::ofstream(folder / kScheda) << "earlier sheet";
  Serve("missing-then-next.xml");
  Run();
  // One failed fetch turns the final message into the failure, even though the later sheet
  // arrives.
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadFailed}));
  EXPECT_EQ(DocumentPaths(), (std::vector<std::string>{"/cacheengine/docs/it/VKD_mancante.pdf",
                                                       "/cacheengine/docs/it/VKD_montaggio.pdf"}));
  EXPECT_EQ(ReadFile(folder / kScheda), "earlier sheet");
  EXPECT_EQ(ReadFile(folder / kMontaggio), Fixture("sheets/VKD_montaggio.pdf").toStdString());
  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kMontaggio, kScheda})); // no temporary file left
  EXPECT_TRUE(LogHas("HTTP status 404"));
}

TEST_F(InstructionSheetsTest, ANameThatLeavesTheFolderIsRefused) {
  Serve("dotdot-name.xml");
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadFailed}));
  // The refused name is never requested; only the sheet with a plain name is fetched.
  EXPECT_EQ(DocumentPaths(), (std::vector<std::string>{"/cacheengine/docs/it/VKD_montaggio.pdf"}));
  EXPECT_FALSE(fs::exists(root / "Fuori.pdf"));
  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kMontaggio}));
  EXPECT_TRUE(LogHas("\"../Fuori\" is not a plain file name"));
}

TEST_F(InstructionSheetsTest, TwoEntriesOfOneNameOverwriteTheFileInOrder) {
  Serve("same-name.xml");
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadComplete}));
  EXPECT_EQ(DocumentPaths().size(), 2u);
  // Both entries are fetched and the later one's bytes are what remain.
  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kScheda}));
  EXPECT_EQ(ReadFile(folder / kScheda), Fixture("sheets/VKD_scheda.pdf").toStdString());
}

TEST_F(InstructionSheetsTest, AFileThatCannotBeWrittenEndsTheLoop) {
  // A folder where the first sheet's file should go, which no user can write, root or not:
  // the loop ends before the second sheet.
  fs::create_directories(folder / kMontaggio);
  Serve("two-sheets.xml");
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadFailed}));
  // No document request at all: the file's place is checked before its sheet is fetched, and the
  // loop stops there.
  EXPECT_TRUE(DocumentPaths().empty());
  EXPECT_TRUE(LogHas("cannot create"));
  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kMontaggio}));
  EXPECT_TRUE(fs::is_directory(folder / kMontaggio));
}

TEST_F(InstructionSheetsTest, TheAttachedFilesTextDecidesTheMessage) {
  struct Case {
    const char *what;
    std::string attachFiles;
    std::vector<std::string> messages;
  } cases[] = {
      {"empty", "", {ui::kNoDataToDownload}},
      {"without fl_is_files", Fixture("attach/no-is-files.xml").toStdString(), {ui::kDownloadFailed}},
      {"not XML", "<fl_documents><fl_fi_files>", {ui::kDownloadFailed}},
      {"with a DTD", Fixture("attach/dtd-entity.xml").toStdString(), {ui::kDownloadFailed}},
  };
  for (const Case &c : cases) {
    prompt.shown.clear();
    // Cleared each time so the count of two belongs to this case alone.
    service.requests.clear();
    service.answers = {Answer(Fixture("documents.xml")), Answer(ConfigurationData(c.attachFiles))};
    Run();
    EXPECT_EQ(Messages(), c.messages) << c.what;
    EXPECT_FALSE(AskedFolder()) << c.what;
    EXPECT_EQ(service.requests.size(), 2u) << c.what;
  }
  EXPECT_TRUE(documents.requests.empty());
}

// The refusal of the self-signed server names its issuer: refused for trust, not for a date.
const char *const kUntrustedRefusal = "(issuer CN=127.0.0.1, O=Untrusted test server)";

TEST_F(InstructionSheetsTest, AFailedCallIsNoInternetConnection) {
  test::LocalHttpServer untrusted(kWeb + "/tls-untrusted");
  ASSERT_TRUE(untrusted.Listening());
  untrusted.answers = {Answer(Fixture("documents.xml"))};
  // The client trusts the tests' CA, which does not sign the untrusted server, so that server's
  // refusal is for trust.
  client.AddCaCertificates(QSslCertificate::fromPath(QString::fromStdString(kWeb + "/tls/test-ca.pem")));
  struct Case {
    const char *what;
    std::string url;
    std::vector<TCannedAnswer> answers;
    const char *logged;
  } cases[] = {
      {"untrusted certificate", untrusted.Url("/zvwsconfiguratore.asmx"), {}, kUntrustedRefusal},
      {"closed port",
       "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/zvwsconfiguratore.asmx",
       {},
       "Error DownLoadFI"},
      {"no address", "", {}, "no service address"},
      {"fault on the second call",
       settings.serviceUrl,
       {Answer(Fixture("documents.xml")),
        Answer(test::ReadFixture(kWeb + "/checkversion/fault.xml"), 500, "Internal Server Error")},
       "SOAP Fault"},
  };
  // Each case ends in the same no-connection message with exactly one log line that carries the
  // case's own cause, and no date-related certificate complaint.
  for (const Case &c : cases) {
    prompt.shown.clear();
    log.Clear();
    settings.serviceUrl = c.url;
    // The cases that fail before reaching a service queue no answer; the fault case queues the
    // document list, then a 500 carrying a SOAP fault.
    service.answers.assign(c.answers.begin(), c.answers.end());
    Run();
    EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kNoInternetConnection})) << c.what;
    EXPECT_FALSE(AskedFolder()) << c.what;
    EXPECT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_TRUE(LogHas(c.logged)) << c.what;
    EXPECT_FALSE(LogHas("not yet valid") || LogHas("has expired")) << c.what;
  }
  // The TLS refusal comes before any HTTP request reaches the untrusted server.
  EXPECT_TRUE(untrusted.requests.empty()); // nothing went over the unverified channel
}

TEST_F(InstructionSheetsTest, OverTlsTheTestCaIsTrustedAndAnUntrustedDocumentServerFailsItsSheets) {
  test::LocalHttpServer secureService(kWeb + "/tls");
  test::LocalHttpServer secureDocuments(kWeb + "/tls");
  test::LocalHttpServer untrustedDocuments(kWeb + "/tls-untrusted");
  ASSERT_TRUE(secureService.Listening() && secureDocuments.Listening() && untrustedDocuments.Listening());
  client.AddCaCertificates(QSslCertificate::fromPath(QString::fromStdString(kWeb + "/tls/test-ca.pem")));
  // Both TLS document servers serve the same sheet routes as the plain one.
  secureDocuments.routes = documents.routes;
  untrustedDocuments.routes = documents.routes;
  settings.serviceUrl = secureService.Url("/zvwsconfiguratore.asmx");

  settings.documentServer = secureDocuments.Url("/cacheengine/");
  secureService.answers = {Answer(Fixture("documents.xml")), Answer(Fixture("configuration-data.xml"))};
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadComplete}));
  EXPECT_EQ(ReadFile(folder / kScheda), Fixture("sheets/VKD_scheda.pdf").toStdString());

  prompt.shown.clear();
  prompt.paths = {folder.string()};
  // Removed so that its absence after the second run shows nothing was written from the untrusted
  // server.
  fs::remove(folder / kScheda);
  settings.documentServer = untrustedDocuments.Url("/cacheengine/");
  secureService.answers = {Answer(Fixture("documents.xml")), Answer(Fixture("configuration-data.xml"))};
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadFailed}));
  EXPECT_TRUE(untrustedDocuments.requests.empty());
  EXPECT_FALSE(fs::exists(folder / kScheda));
  EXPECT_TRUE(LogHas(kUntrustedRefusal));
  EXPECT_FALSE(LogHas("not yet valid") || LogHas("has expired")) << "refused for a date, not for trust";
}

TEST_F(InstructionSheetsTest, TheMenuItemAsksForTheLoadedFamilysSheets) {
  auto &s = core::ProgramSettings();
  // The menu item reads the service, namespace and document-server addresses from the program
  // settings rather than from the fixture's settings.
  s.ConfiguratorServiceUrl = settings.serviceUrl;
  s.ConfiguratorNamespace = kNs;
  s.DocumentServerUrl = settings.documentServer;
  ASSERT_TRUE(config::AllocateAggregateTables());
  // The loaded family code comes from attribute 2, so the first request must equal the same stored
  // body as Run("VKDB").
  config::Aggregate().Attribute(2).currentValue = "VKDB";
  Serve("two-sheets.xml");
  {
    // The window is destroyed at the end of the block, before the results are checked.
    ui::TSchedaCatalogo window;
    QAction *item = window.Action("muDownLoadFI");
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{ui::kDownloadComplete}));
  ASSERT_FALSE(service.requests.empty());
  EXPECT_EQ(service.requests[0].body.toStdString(), Fixture("request-documents.xml").toStdString());
  EXPECT_EQ(FolderFiles(folder), (std::set<std::string>{kMontaggio, kScheda}));
}
