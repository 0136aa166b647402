// The log-in splash on the demo's users (real SQLite catalogue through the ODBC driver): the
// accepted and refused log-ins, the version label and picture, the setup offer and the
// terminate request; and once the real program refusing a log-in on a built data home.
#include "app/PresentForm.h"
#include "app/ApplicationTerminate.h"
#include "core/ProgramFrame.h"
#include "db/StartFixture.h"
#include "platform/ShellOpen.h"
#include "platform/net/SoapClient.h"
#include "support/EventWait.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/WordSearch.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(FENDREL_TEST_DATA_DIR) + "/webservices";

std::string Answer(const std::string &setupLink) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
         "<CheckUserVersionApplicationResponse><CheckUserVersionApplicationResult>"
         "<MajorVersion>13</MajorVersion><MinorVersion>0</MinorVersion><DataVersion>ver. 13.0.0</DataVersion>"
         "<LinkSetupEsterno>" +
         setupLink + "</LinkSetupEsterno><LinkSetupInterno>" + setupLink +
         "</LinkSetupInterno></CheckUserVersionApplicationResult></CheckUserVersionApplicationResponse>"
         "</s:Body></s:Envelope>";
}

// A user whose message box breaks down: the log-in's exception path.
class BrokenPrompt : public platform::ScriptedPrompt {
public:
  // Throws without recording the box, yet the exception test expects one shown entry: the log-in's
  // error text reaches the user through another of the prompt's methods, which still records it.
  platform::PromptResult MessageBox(const std::string &, const std::string &, platform::PromptButtons,
                                    platform::PromptIcon) override {
    throw std::runtime_error("no display");
  }
};

// Each test starts on the demo's databases. Halts are collected instead of ending the test binary.
// The local server stands in for the version service, and opened links are recorded rather than
// launched.
class PresentFormTest : public db::test::StartFixture {
protected:
  std::vector<int> halts;
  test::LocalHttpServer server;
  platform::TSoapClient client;
  platform::ScopedShellOpenRecorder shell;

  void SetUp() override {
    StartFixture::SetUp();
    // Column three holds the English text the prompts are compared with: 15228 gives the refusal's
    // "access denied", 204143 the setup offer's line.
    db::test::RunSql(netFile,
                     {"INSERT INTO O7_TRAD VALUES (15228, 'accesso negato', 'access denied', 'x', 'x', "
                      "'x', ''), (204143, 'Nuova versione', 'A new version is available.', 'x', 'x', "
                      "'x', '')"});
    // 8417 is the accepted password; the refusal cases use 8418 to be one digit off.
    SetIni("Brivane", "Password", "8417");
    // A refused log-in calls HaltProcess with kExitLoginRefused; here the code is only pushed, so
    // RunLogin returns and the test goes on.
    core::HaltProcess = [this](int code) { halts.push_back(code); };
    ASSERT_TRUE(db::test::StartsTheDatabases());
    // The form reads the ini through IniFileName, so it must name the same file SetIni and the
    // cases edit.
    core::IniFileName() = IniFile().string();
    ASSERT_TRUE(server.Listening());
    // Cleared after the databases start so each test sees only the lines of its own log-in.
    log.Clear();
  }

  bool LogHas(const std::string &text) const {
    for (const std::string &line : log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A password standing alone in a line: a line may also name the test's folders, whose names
  // hold random digits.
  bool LogHasWord(const std::string &word) const {
    for (const std::string &line : log.Lines())
      if (test::HasWord(line, word)) return true;
    return false;
  }
  // Sets the version check's address to the local server and queues one answer naming version
  // 13.0, newer than the program's 12.0. Without it the check logs "no service address" and
  // nothing is offered.
  void ServeOutdated(const std::string &setupLink) {
    core::ProgramSettings().CheckVersionUrl = server.Url();
    test::TCannedAnswer a;
    a.body = QByteArray::fromStdString(Answer(setupLink));
    server.answers = {a};
  }
};

} // namespace

TEST_F(PresentFormTest, TheDemoUserIsLoggedInAndThePasswordStaysOutOfTheLog) {
  // No CheckVersionUrl is set here: the check fails with "no service address", and the log-in is
  // still accepted.
  app::TPresentForm form(nullptr, &client);
  form.RunLogin();
  EXPECT_TRUE(halts.empty());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(db::CurrentUser().userName, "Brivane");
  EXPECT_EQ(db::CurrentUser().rights, 10);
  EXPECT_TRUE(log.Contains("IngressoSistema: .\\ Brivane 10"));
  EXPECT_TRUE(log.Contains("Error CheckVersionApplication: no service address"));
  EXPECT_FALSE(LogHasWord("8417"));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(PresentFormTest, ARefusedLogInShowsWhyAndEndsTheStart) {
  struct Case {
    std::string login, password;
    bool withSection;
  } cases[] = {{"bloccato", "bloccato", true}, {"Brivane", "8418", true}, {"Brivane", "", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.login + " / " + c.password);
    // The section is erased before each case so one case's keys never leak into the next.
    platform::TIniFile ini(IniFile());
    ini.EraseSection("Brivane");
    if (c.withSection) {
      ini.WriteString("Brivane", "Login", c.login);
      ini.WriteString("Brivane", "Password", c.password);
    }
    halts.clear();
    prompt.shown.clear();
    log.Clear();
    app::TPresentForm form(nullptr, &client);
    form.RunLogin();
    EXPECT_EQ(halts, std::vector<int>{app::kExitLoginRefused});
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The refusal goes through the timed prompt, which closes by itself, not a message box.
    EXPECT_EQ(prompt.shown[0].kind, "timed");
    EXPECT_EQ(prompt.shown[0].text, c.login + ": access denied");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(db::CurrentUser().rights, db::kRightsRefused);
    EXPECT_TRUE(log.Contains("IngressoSistema: .\\ " + c.login + " 0"));
    // A password equal to the login is named by the log-in line itself, and an empty one can't be
    // searched for, so only the others are checked.
    if (!c.password.empty() && c.password != c.login) {
      EXPECT_FALSE(LogHasWord(c.password));
    }
    // The refused log-in ends before the version check, so the local server sees no request.
    EXPECT_TRUE(server.requests.empty()); // no version check for a refused user
  }
}

TEST_F(PresentFormTest, AnExceptionDuringTheLogInIsShownAndEndsTheStart) {
  // An outdated answer leads the accepted log-in on to the setup offer, where the broken message
  // box throws.
  ServeOutdated("https://downloads.zelvoro.example/setup.exe");
  BrokenPrompt broken;
  platform::ScopedPrompt guard(broken);
  app::TPresentForm form(nullptr, &client);
  form.RunLogin();
  // The log line and the shown text are the same string: the prefix, the ini's path and the
  // exception's what().
  std::string line = "Error opening Ini File: " + IniFile().string() + " no display";
  EXPECT_TRUE(log.Contains(line));
  ASSERT_EQ(broken.shown.size(), 1u);
  EXPECT_EQ(broken.shown[0].text, line);
  EXPECT_EQ(halts, std::vector<int>{app::kExitLoginRefused});
}

TEST_F(PresentFormTest, VersionLabelAndTheCataloguesPicture) {
  // An empty Lds folder: with no FendrelConfigurator.jpg in it the form keeps its built-in
  // picture.
  std::filesystem::create_directories(home / "Lds");
  {
    app::TPresentForm form(nullptr, &client);
    EXPECT_EQ(form.lbVersione->text().toStdString(), "Configurator - version 12.0");
    EXPECT_EQ(form.lbVersione->pos(), QPoint(250, 149));
    EXPECT_EQ(form.lbLoad->text().toStdString(), "Loading...");
    EXPECT_EQ(form.size(), QSize(726, 431));
    EXPECT_EQ(form.windowTitle().toStdString(), " ");
    EXPECT_FALSE(form.ImgVarnelDuo->isEnabled());
    // The built-in picture has the form's own 726x431 size and is drawn unstretched; a catalogue
    // picture of another size, 40x30 below, is stretched.
    EXPECT_EQ(form.ImgVarnelDuo->Image.picture.size(), QSize(726, 431)); // our own picture
    EXPECT_FALSE(form.ImgVarnelDuo->Image.stretch);
    // TimerPasswd, running at 100 ms from construction, is one of the two ways the log-in starts.
    EXPECT_TRUE(form.TimerPasswd->isActive());
    EXPECT_EQ(form.TimerPasswd->interval(), 100);
  }
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(
      picture.save(QString::fromStdString((home / "Lds" / "FendrelConfigurator.jpg").string()), "JPG"));
  // VersioneBrivane is read from the ini into ProgramSettings when the form is built.
  SetIni("Brivane", "VersioneBrivane", "ver. 12.3.4");
  app::TPresentForm form(nullptr, &client);
  EXPECT_EQ(form.ImgVarnelDuo->Image.picture.size(), QSize(40, 30));
  EXPECT_TRUE(form.ImgVarnelDuo->Image.stretch);
  EXPECT_EQ(core::ProgramSettings().VersioneBrivane, "ver. 12.3.4");
}

TEST_F(PresentFormTest, TheTimerLogsInOnceAfterTheSplashIsShown) {
  app::TPresentForm form(nullptr, &client);
  // Only a splash that never logs in meets the safety net.
  QTimer::singleShot(test::kEventWaitLimitMs, &form, [&form] { form.done(QDialog::Rejected); });
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_EQ(db::CurrentUser().userName, "Brivane");
}

TEST_F(PresentFormTest, TheFirstFrameLogsInOnceWithoutWaitingForTheTimer) {
  app::TPresentForm form(nullptr, &client);
  // A timer that cannot run before the safety net: only the splash's frame can log in.
  form.TimerPasswd->start(2 * test::kEventWaitLimitMs);
  QTimer::singleShot(test::kEventWaitLimitMs, &form, [&form] { form.done(QDialog::Rejected); });
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  // The frame's log-in stops the timer, so it can't log in a second time later.
  EXPECT_FALSE(form.TimerPasswd->isActive());
  // Shown again after the modal loop, as the data module does: no second log-in.
  form.show();
  form.repaint();
  QCoreApplication::processEvents();
  form.hide();
  QCoreApplication::processEvents();
  int logins = 0;
  for (const std::string &line : log.Lines())
    logins += line.find("IngressoSistema") != std::string::npos;
  EXPECT_EQ(logins, 1);
}

// The version service's setup link, the user's answer and the configuration code; whether
// the offer is shown, the link opened and the start ended.
struct TSetupOfferCase {
  const char *what;
  std::string link;
  platform::PromptResult answer;
  std::string confCode;
  // offered: the offer's prompt is shown; opened: the link goes to the shell; terminate: the start
  // is asked to end.
  bool offered, opened, terminate;
};

// Lets gtest print a case by its description rather than as raw bytes.
void PrintTo(const TSetupOfferCase &c, std::ostream *out) { *out << c.what; }

class SetupOfferTest : public PresentFormTest, public ::testing::WithParamInterface<TSetupOfferCase> {};

TEST_P(SetupOfferTest, TheSetupOffer) {
  const TSetupOfferCase &c = GetParam();
  SCOPED_TRACE(c.what);
  ServeOutdated(c.link);
  core::ProgramSettings().ConfCode = c.confCode;
  prompt.shown.clear();
  // The one scripted answer the offer's Yes/No prompt will get.
  prompt.answers = {c.answer};
  log.Clear();
  app::TPresentForm form(nullptr, &client);
  form.RunLogin();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(db::CurrentUser().userName, "Brivane");
  // An ASSERT, so prompt.shown[0] below is only read when an entry exists.
  ASSERT_EQ(prompt.shown.size(), c.offered ? 1u : 0u);
  if (c.offered) {
    EXPECT_EQ(prompt.shown[0].text, "A new version is available.");
    EXPECT_EQ(prompt.shown[0].caption, "Setup dowloand");
    EXPECT_EQ(prompt.shown[0].buttons, platform::PromptButtons::YesNo);
  } else {
    EXPECT_TRUE(LogHas("setup link not offered"));
  }
  // Only the offered link, unchanged, may reach the shell, and only on Yes.
  EXPECT_EQ(shell.opened, c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
  EXPECT_EQ(app::TerminateRequested(), c.terminate);
}

// Only https links are offered. Yes opens the link, and ends the start only when the configuration
// code isn't DEFAULT: " default " is trimmed and case-folded and keeps running, while SEDE01 with
// Yes ends. No neither opens nor ends.
INSTANTIATE_TEST_SUITE_P(Links, SetupOfferTest,
                         ::testing::ValuesIn(std::vector<TSetupOfferCase>{
                             {"yes opens https", "https://downloads.zelvoro.example/setup.exe",
                              platform::PromptResult::Yes, "DEFAULT", true, true, false},
                             {"no goes on", "https://downloads.zelvoro.example/setup.exe",
                              platform::PromptResult::No, "SEDE01", true, false, false},
                             {"http is not offered", "http://downloads.zelvoro.example/setup.exe",
                              platform::PromptResult::Yes, "DEFAULT", false, false, false},
                             {"a path is not offered", "/tmp/setup.sh", platform::PromptResult::Yes,
                              "DEFAULT", false, false, false},
                             {"default in lower case keeps running",
                              "https://downloads.zelvoro.example/setup.exe", platform::PromptResult::Yes,
                              " default ", true, true, false},
                             {"another code ends", "https://intranet.zelvoro.example/setup.exe",
                              platform::PromptResult::Yes, "SEDE01", true, true, true},
                         }),
                         [](const ::testing::TestParamInfo<TSetupOfferCase> &info) {
                           // gtest allows only letters, digits and underscores in parameter names:
                           // "yes opens https" becomes "yes_opens_https".
                           std::string name = info.param.what;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ApplicationTerminate, ATerminateRequestEndsWithZeroWithoutEnteringTheLoop) {
  bool loopEntered = false;
  // With a request pending, RunMessageLoop returns 0 without running the loop. The queued timer
  // stays pending and fires in the second call, which exits with 5.
  app::RequestTerminate();
  QTimer::singleShot(0, [&] {
    loopEntered = true;
    QCoreApplication::exit(5);
  });
  EXPECT_EQ(app::RunMessageLoop(), 0);
  EXPECT_FALSE(loopEntered);
  app::ResetTerminateRequest();
  EXPECT_EQ(app::RunMessageLoop(), 5); // without the request the loop runs
  EXPECT_TRUE(loopEntered);
}

// The real program on a data home built by scripts/build-demo, with the ini's log-in set to
// the demo's blocked user: it shows why and ends with the refused log-in's code, leaving no
// single-instance socket and no process behind.
TEST(PresentFormProgram, TheRealProgramEndsOnARefusedLogIn) {
  // Marks every process this test starts, for the check that none is left running.
  const std::string mark = test::NewTestProcessMark();
  test::TempDir home;
  test::TempDir runtime;
  test::TempDir systemTemp;
  // A runtime folder others could enter is refused by the program, which then puts its
  // single-instance socket into the shared system temp folder: a configurator another test
  // (or the developer) runs there would take this start over as a second open and end it.
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  test::PrivateSessionBus bus(runtime.Path(), mark);
  ASSERT_TRUE(test::BuildDemoHome(home.Path()));
  platform::TIniFile ini(home / "fendrel-configurator.INI");
  // The demo's blocked user, so the real program is refused.
  ini.WriteString("Brivane", "Login", "bloccato");
  ini.WriteString("Brivane", "Password", "bloccato");

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FENDREL_HOME", QString::fromStdString(home.Path().string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ODBCINI", QString::fromStdString((home / "odbc.ini").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
  // A private TMPDIR too, so even a fallback socket would not land in a folder shared with other
  // runs.
  env.insert("TMPDIR", QString::fromStdString(systemTemp.Path().string()));
  test::UsePrivateSessionBus(env, bus, mark, runtime.Path());
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
  env.insert("FENDREL_REGISTRY_USER", QString::fromStdString((home / "registry-user.ini").string()));
  env.insert("FENDREL_REGISTRY_MACHINE", QString::fromStdString((home / "registry-machine.ini").string()));
  program.setProcessEnvironment(env);
  program.start(FENDREL_PROGRAM_PATH, {});
  // Waits up to 60 s; a program stuck in a box fails here instead of hanging the suite.
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), app::kExitLoginRefused);
  std::string logText = db::test::ReadTextFile(home / "fendrel-configurator.LOG");
  EXPECT_NE(logText.find("IngressoSistema: .\\ bloccato 0"), std::string::npos) << logText;
  // Collects any zelvoro-fendrel-*.sock file left in the runtime folder; the refused start must
  // remove its own.
  std::vector<std::string> left;
  for (const auto &entry : fs::directory_iterator(runtime.Path()))
    if (entry.path().extension() == ".sock" &&
        entry.path().filename().string().rfind("zelvoro-fendrel-", 0) == 0)
      left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "the halt removes the single-instance socket";
}
