// The version check against a local service on 127.0.0.1 answering recorded answers: the
// request it sends, the part-by-part version comparison, the configuration code's branches,
// and every failure ending as one log line and false.
#include "webservices/CheckVersionApplication.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/net/SoapClient.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel;
using test::Answer;
using test::TCannedAnswer;
using webservices::CheckApplicationVersion;

namespace {

// Every fixture for the version check lives under this folder of the build's test data.
const std::string kData = std::string(FENDREL_TEST_DATA_DIR) + "/webservices";
// The three link constants are written into each built answer. They are also the values the
// trimmed links are expected to equal after a check.
const char *kSetupEst = "https://downloads.zelvoro.example/setup/FendrelSetup.exe";
const char *kDataEst = "https://downloads.zelvoro.example/data/FendrelData.zip";
const char *kSetupInt = "https://intranet.zelvoro.example/setup/FendrelSetup.exe";

QByteArray Fixture(const std::string &name) { return test::ReadFixture(kData + "/checkversion/" + name); }

// The version fields are pasted in unescaped, so a caller can send blanks, letters or nothing. The
// three links always appear in the order setup-external, data-external, setup-internal.
QByteArray VersionAnswer(const std::string &major, const std::string &minor, const std::string &data) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<CheckUserVersionApplicationResponse xmlns=\"urn:any\"><CheckUserVersionApplicationResult>"
      "<MajorVersion>" +
      major + "</MajorVersion><MinorVersion>" + minor + "</MinorVersion><DataVersion>" + data +
      "</DataVersion><LinkSetupEsterno>" + kSetupEst + "</LinkSetupEsterno><LinkDataEsterno>" + kDataEst +
      "</LinkDataEsterno><LinkSetupInterno>" + kSetupInt +
      "</LinkSetupInterno></CheckUserVersionApplicationResult>"
      "</CheckUserVersionApplicationResponse></soap:Body></soap:Envelope>";
  return QByteArray::fromStdString(xml);
}

// A fresh server, client, log capture and program are built for each test. ProgramSettings returns
// a shared object by reference, so SetUp rewrites the address, ConfCode and VersioneBrivane every
// time.
class CheckVersionTest : public ::testing::Test {
protected:
  test::LocalHttpServer server;
  platform::TSoapClient client;
  core::ScopedLogCapture log;
  webservices::TRunningProgram program;
  // Both links start as "old". Seeing a new value proves the check wrote them, and in the
  // non-DEFAULT cases the data link must be emptied.
  std::string setupLink = "old", dataLink = "old";

  void SetUp() override {
    ASSERT_TRUE(server.Listening());
    auto &s = core::ProgramSettings();
    s.CheckVersionUrl = server.Url();
    s.ConfCode = "DEFAULT";
    // VersioneBrivane is the local data version that the answer's DataVersion is compared with. It
    // stays "ver. 12.0.0" throughout the part-by-part cases.
    s.VersioneBrivane = "ver. 12.0.0";
    program.applicationName = "fendrel-configurator";
    // The program file must exist, or the check logs an error (see the missing-file test). The
    // running test binary's own path is used because it surely exists.
    program.programFile = QCoreApplication::applicationFilePath().toStdString();
    program.version[0] = 12;
  }

  // Check returns true only when the application is out of date. Up to date and every failure both
  // give false.
  bool Check() { return CheckApplicationVersion(client, setupLink, dataLink, program); }
  // Matches a substring in any captured line, so only part of a message needs to be given.
  bool LogHas(const std::string &text) const {
    for (const std::string &line : log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

} // namespace

// The code "SEDE&<01" makes the request carry characters that must be escaped. The namespace is
// reset to the default of a fresh TProgramSettings, so the body compares against one fixed file.
TEST_F(CheckVersionTest, TheRequestMatchesTheGoldenFileWithItsCodeEscaped) {
  core::ProgramSettings().ConfCode = "SEDE&<01";
  core::ProgramSettings().CheckVersionNamespace = core::TProgramSettings{}.CheckVersionNamespace;
  server.answers = {Answer(Fixture("current.xml"))};
  Check();
  ASSERT_EQ(server.requests.size(), 1u);
  const auto &req = server.requests[0];
  QByteArray golden = Fixture("request.xml");
  // The user name is not fixed in the file; it is filled in at run time from
  // CheckVersionUserName().
  golden.replace("@USER@", QByteArray::fromStdString(webservices::CheckVersionUserName()));
  EXPECT_EQ(req.body.toStdString(), golden.toStdString());
  // Method, path and the two headers are joined into text lines and compared with a text fixture.
  QByteArray headers = req.method + " " + req.path + "\ncontent-type: " + req.headers.value("content-type") +
                       "\nsoapaction: " + req.headers.value("soapaction") + "\n";
  EXPECT_EQ(headers.toStdString(), Fixture("request-headers.txt").toStdString());
}

// Up to date gives false, and the links are still written.
TEST_F(CheckVersionTest, TheCurrentVersionIsUpToDate) {
  server.answers = {Answer(Fixture("current.xml"))};
  EXPECT_FALSE(Check());
  EXPECT_TRUE(LogHas("CheckVersionApplication - The application: fendrel-configurator is up to date"));
  // Links are trimmed and follow the DEFAULT branch even when nothing is offered.
  EXPECT_EQ(setupLink, kSetupEst);
  EXPECT_EQ(dataLink, kDataEst);
}

// Each part counts on its own: the service being ahead in any part means out of date. For example,
// local 3.0 against service 2.5 is out of date because minor 0 is below 5. Local 12.3 against " 12
// "." 2 " is up to date, because the blanks are trimmed and being ahead counts for nothing.
// ConfCode " default " still takes the DEFAULT branch. SEDE01 ignores the data version, takes the
// internal setup link and empties the data link.
TEST_F(CheckVersionTest, VersionsAreComparedPartByPart) {
  struct Case {
    int major, minor;
    std::string serviceMajor, serviceMinor, dataVersion, confCode;
    bool outOfDate;
    const char *setup;
    const char *data;
  } cases[] = {
      {12, 0, "12", "0", "ver. 12.0.0", "DEFAULT", false, kSetupEst, kDataEst},
      {12, 0, "13", "0", "ver. 12.0.0", "DEFAULT", true, kSetupEst, kDataEst},
      {12, 0, "12", "1", "ver. 12.0.0", "DEFAULT", true, kSetupEst, kDataEst},
      {3, 0, "2", "5", "ver. 12.0.0", "DEFAULT", true, kSetupEst, kDataEst}, // 0 is below 5
      {2, 9, "3", "0", "ver. 12.0.0", "DEFAULT", true, kSetupEst, kDataEst},
      {12, 3, " 12 ", " 2 ", "ver. 12.0.0", "DEFAULT", false, kSetupEst, kDataEst},
      // A different data version counts only with DEFAULT.
      {12, 0, "12", "0", "ver. 12.1.0", "DEFAULT", true, kSetupEst, kDataEst},
      {12, 0, "12", "0", "ver. 12.1.0", " default ", true, kSetupEst, kDataEst},
      {12, 0, "12", "0", "ver. 12.1.0", "SEDE01", false, kSetupInt, ""},
      {12, 0, "13", "0", "ver. 12.0.0", "SEDE01", true, kSetupInt, ""},
  };
  for (const Case &c : cases) {
    // The trace names the case in every failure message inside the loop.
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " against " + c.serviceMajor +
                 "." + c.serviceMinor + " " + c.dataVersion + " " + c.confCode);
    program.version[0] = c.major;
    program.version[1] = c.minor;
    core::ProgramSettings().ConfCode = c.confCode;
    server.answers = {Answer(VersionAnswer(c.serviceMajor, c.serviceMinor, c.dataVersion))};
    // Clearing the capture makes LogHas see only this case's lines.
    log.Clear();
    EXPECT_EQ(Check(), c.outOfDate);
    EXPECT_TRUE(LogHas(std::string("The application: fendrel-configurator is ") +
                       (c.outOfDate ? "not up to date" : "up to date")));
    EXPECT_EQ(setupLink, c.setup);
    EXPECT_EQ(dataLink, c.data);
  }
}

TEST_F(CheckVersionTest, FailuresEndAsOneLogLineAndFalse) {
  test::TempDir dir;
  // A temporary file with a marker text is named inside the external-entity fixture. The checks
  // below require that marker never to reach the log line or the setup link.
  std::filesystem::path secret = dir / "secret.txt";
  std::ofstream(secret) << "SECRET-CONTENT";
  QByteArray external = Fixture("dtd-external-entity.xml");
  external.replace("@SECRET_FILE@", QByteArray::fromStdString(secret.string()));

  struct Case {
    const char *what;
    QByteArray answer;
    const char *line;
    int missing = 0; // bytes the server declared and never sent
  } cases[] = {
      {"error code", Fixture("error-code.xml"), "Error CheckVersionApplication: 7 - Unknown application"},
      {"empty links", Fixture("empty-links.xml"), "Error CheckVersionApplication - PathDownload null"},
      {"not an integer", VersionAnswer("13a", "0", "x"),
       "Error CheckVersionApplication: '13a' is not a valid"},
      {"missing version", VersionAnswer("", "0", "x"), "Error CheckVersionApplication: '' is not a valid"},
      {"fault", Fixture("fault.xml"), "Error CheckVersionApplication: SOAP Fault: soap:Server"},
      {"malformed", Fixture("malformed.xml"), "Error CheckVersionApplication: malformed XML"},
      {"entity bomb", Fixture("dtd-entity-bomb.xml"),
       "Error CheckVersionApplication: the answer holds a document"},
      {"external entity", external, "Error CheckVersionApplication: the answer holds a document"},
      // The whole envelope arrived, the rest the server declared did not.
      {"cut short after the envelope", Fixture("outdated.xml"),
       "Error CheckVersionApplication: the answer was cut short: ", 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    server.answers = {Answer(c.answer)};
    // Only the last case sets missing, so the answer is sent whole in every other case.
    server.answers.front().missing = c.missing;
    log.Clear();
    EXPECT_FALSE(Check());
    // Each failure must end as exactly one log line.
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind(text, 0) == 0 is a prefix test: the line must begin with the expected text, and
    // anything after it is free.
    EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
    EXPECT_EQ(log.Lines()[0].find("BOMB"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].find("SECRET-CONTENT"), std::string::npos);
    EXPECT_EQ(setupLink.find("SECRET"), std::string::npos);
  }
}

// An outdated answer still gives false when the program file is missing, and the path appears in
// the log.
TEST_F(CheckVersionTest, AMissingProgramFileIsLogged) {
  program.programFile = "/nonexistent/fendrel-configurator";
  server.answers = {Answer(Fixture("outdated.xml"))};
  EXPECT_FALSE(Check());
  EXPECT_TRUE(LogHas("Error CheckVersionApplication - File: /nonexistent/fendrel-configurator not exists"));
}

// With no address, no request reaches the server at all.
TEST_F(CheckVersionTest, NoAddressOrAClosedPortLogsAndGoesOn) {
  core::ProgramSettings().CheckVersionUrl = "";
  EXPECT_FALSE(Check());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error CheckVersionApplication: no service address"});
  EXPECT_TRUE(server.requests.empty());

  // A listener on port 0 is given a free port by the system. It closes when the block ends, so the
  // following connection most likely finds nothing listening.
  quint16 closedPort;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  core::ProgramSettings().CheckVersionUrl = "http://127.0.0.1:" + std::to_string(closedPort) + "/x.asmx";
  log.Clear();
  EXPECT_FALSE(Check());
  ASSERT_EQ(log.Lines().size(), 1u);
  // Only the prefix is checked, because the rest of the message comes from the network layer.
  EXPECT_EQ(log.Lines()[0].rfind("Error CheckVersionApplication: ", 0), 0u) << log.Lines()[0];
}
