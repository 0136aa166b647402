// The end-to-end test of the whole program on the demo catalogue. The outer test builds a
// fresh data home with scripts/build-demo (its own registry store, ini file, data sources and
// runtime folder) and a private X server, then runs the program three ways: in a child process
// of this executable through app::RunConfigurator, whose shown-callback runs the sections of
// EndToEndSession.cpp (the program's globals allow one run per process); once more with the
// saved configuration file's path on its command line; and as the real executable, started a
// second time and ended by SIGTERM. Between the runs it checks what the close left behind.
#include "app/EndToEnd.h"
#include "app/EndToEndSession.h"
#include "app/RunConfigurator.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "support/EventWait.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace fendrel::test::e2e {

namespace fs = std::filesystem;

namespace {

// What one run of a child left: its exit, its output and the lines it printed.
struct TChildRun {
  bool finished = false;
  int code = -1;
  std::string output;
  std::string After(const std::string &label) const {
    const std::size_t at = output.find(label);
    if (at == std::string::npos) return {};
    const std::size_t start = at + label.size();
    return output.substr(start, output.find('\n', start) - start);
  }
};

// The demo ini's keys the close writes back: removed before each run.
void RemoveCloseKeys(const fs::path &ini) {
  std::string text = ReadText(ini);
  for (const char *line : {"UnitaMisura=0\n"}) {
    const std::size_t at = text.find(line);
    if (at != std::string::npos) text.erase(at, std::string(line).size());
  }
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
}

// Ends a program the test started, whatever way the test ends.
struct TKillAtEnd {
  QProcess &p;
  ~TKillAtEnd() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }
};

class EndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    base_ = std::make_unique<TempDir>();
    xvfb_ = std::make_unique<PrivateXServer>();
    const fs::path &b = base_->Path();
    data_ = b / "data";
    work_ = b / "work";
    for (const char *folder : {"run", "config", "home", "tmp", "work"})
      fs::create_directories(b / folder);
    ::chmod((b / "run").c_str(), 0700);
    const std::string build =
        "\"" FENDREL_SOURCE_DIR "/scripts/build-demo\" \"" + data_.string() + "\" >/dev/null";
    built_ = std::system(build.c_str()) == 0;

    // The registry store: the catalogue's visibility level 0 (FEN24RB) and the lighting-design
    // program's stand-in, its home in the data home.
    const fs::path registry = b / "registry-user.ini";
    std::ofstream(registry) << "[" << std::string(core::kRegistryOx7Key).substr(1) << "]\nCompoSpeciale=0\n";
    ::chmod(registry.c_str(), 0600);

    env_ = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ODBCINI", "FENDREL_REGISTRY_MACHINE", kRoleVariable})
      env_.remove(name);
    env_.insert("DISPLAY", xvfb_->Display());
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env_.insert("FENDREL_HOME", Q(data_));
    env_.insert("FENDREL_REGISTRY_USER", Q(registry));
    env_.insert("FENDREL_REGISTRY_MACHINE", Q(b / "registry-machine.ini"));
    env_.insert("HOME", Q(b / "home"));
    env_.insert("XDG_RUNTIME_DIR", Q(b / "run"));
    env_.insert("XDG_CONFIG_HOME", Q(b / "config"));
    env_.insert("TMPDIR", Q(b / "tmp"));
    env_.insert(kWorkVariable, Q(work_));
    mark_ = NewTestProcessMark();
    bus_ = std::make_unique<PrivateSessionBus>(b, mark_);
    UsePrivateSessionBus(env_, *bus_, mark_, b);

    // The program takes its ini and log names from its executable's name: the child runs this
    // executable under the program's name.
    fs::create_directories(b / "bin");
    program_ = b / "bin" / fs::path(FENDREL_PROGRAM_PATH).filename();
    std::error_code ec;
    fs::create_hard_link(QCoreApplication::applicationFilePath().toStdString(), program_, ec);
    if (ec) fs::copy_file(QCoreApplication::applicationFilePath().toStdString(), program_, ec);

    QProcess home;
    home.setProcessEnvironment(env_);
    home.start("python3", {FENDREL_SOURCE_DIR "/scripts/dialux-home", Q(data_ / "DIALux")});
    home.waitForFinished(30000);
    dialuxHome_ = home.readAllStandardOutput().trimmed().toStdString();
    if (!dialuxHome_.empty()) {
      fs::create_directories(fs::path(dialuxHome_) / "Project");
      fs::create_directories(fs::path(dialuxHome_) / "Furniture" / "Zelvoro");
    }
  }
  static void TearDownTestSuite() {
    bus_.reset();
    xvfb_.reset();
    base_.reset();
    EXPECT_EQ(ProcessesMarked(mark_), std::vector<pid_t>{}) << "processes of the test still run";
  }

  void SetUp() override {
    ASSERT_TRUE(built_) << "scripts/build-demo failed";
    ASSERT_FALSE(xvfb_->Display().isEmpty()) << "Xvfb did not start";
    ASSERT_FALSE(dialuxHome_.empty()) << "scripts/dialux-home failed";
    ASSERT_TRUE(fs::is_regular_file(program_));
  }

  // This executable as the program: RunConfigurator with the role's sections as its callback.
  static TChildRun RunChild(const char *role, const QStringList &arguments, const fs::path &folder = {}) {
    QProcessEnvironment env = env_;
    env.insert(kRoleVariable, role);
    QProcess child;
    child.setProcessEnvironment(env);
    if (!folder.empty()) child.setWorkingDirectory(Q(folder));
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList all = arguments;
    // The lead's switch for the sections still disabled reaches the child too.
    if (GTEST_FLAG_GET(also_run_disabled_tests)) all.prepend("--gtest_also_run_disabled_tests");
    child.start(Q(program_), all);
    TChildRun run;
    if (!child.waitForStarted(10000)) return run;
    run.finished = child.waitForFinished(240000);
    if (!run.finished) {
      child.kill();
      child.waitForFinished(5000);
    }
    run.code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = child.readAll().toStdString();
    return run;
  }

  static fs::path Ini() { return data_ / "fendrel-configurator.INI"; }
  static fs::path Log() { return data_ / "fendrel-configurator.LOG"; }

  static std::unique_ptr<TempDir> base_;
  static std::unique_ptr<PrivateXServer> xvfb_;
  static std::unique_ptr<PrivateSessionBus> bus_;
  static std::string mark_;
  static fs::path data_, work_, program_;
  static std::string dialuxHome_;
  static bool built_;
  static QProcessEnvironment env_;
  static TChildRun session_;
};

std::unique_ptr<TempDir> EndToEnd::base_;
std::unique_ptr<PrivateXServer> EndToEnd::xvfb_;
std::unique_ptr<PrivateSessionBus> EndToEnd::bus_;
std::string EndToEnd::mark_;
fs::path EndToEnd::data_, EndToEnd::work_, EndToEnd::program_;
std::string EndToEnd::dialuxHome_;
bool EndToEnd::built_ = false;
QProcessEnvironment EndToEnd::env_;
TChildRun EndToEnd::session_;

} // namespace

TEST_F(EndToEnd, TheProgramRunsEverySectionThroughRunConfigurator) {
  RemoveCloseKeys(Ini());
  session_ = RunChild(kSessionRole, {});
  // The sections' own report.
  std::printf("---- the program's run ----\n%s---- end of the program's run ----\n", session_.output.c_str());
  ASSERT_TRUE(session_.finished) << "the program did not end";
  EXPECT_EQ(session_.code, 0);
  EXPECT_NE(session_.output.find("[  PASSED  ]"), std::string::npos);
  EXPECT_EQ(session_.output.find("[  FAILED  ]"), std::string::npos);
}

TEST_F(EndToEnd, TheCloseWritesTheSettingsAndEmptiesTheTemporaryFolder) {
  ASSERT_TRUE(session_.finished);
  EXPECT_EQ(session_.After(kReturnedLine), "0");
  const std::string ini = ReadText(Ini());
  EXPECT_NE(ini.find("UnitaMisura=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SchedaCatalogo_Panel11_W="), std::string::npos) << "layout keys written";
  const fs::path temp = session_.After(kTempFolderLine);
  ASSERT_FALSE(temp.empty()) << session_.output;
  EXPECT_FALSE(fs::exists(temp / "e2e-work.tmp")) << "temporary folder emptied";
  const std::string log = ReadText(Log());
  EXPECT_NE(log.find("Configurator closed"), std::string::npos) << log;
  // The data sources of this data home, and the registry store of the test's own.
  EXPECT_TRUE(fs::exists(data_ / "odbc.ini"));
  EXPECT_FALSE(fs::exists(base_->Path() / "config" / "zelvoro-fendrel" / "registry-user.ini"));
}

TEST_F(EndToEnd, ASecondProcessGetsTheSavedFileOnItsCommandLine) {
  const fs::path saved = SavedConfiguration(work_);
  ASSERT_TRUE(fs::is_regular_file(saved)) << "saved by the program's run";
  // The path split at its blank: two arguments. Typed whole, and relative to the folder the
  // program is started in (the start makes the program folder current before the window
  // looks at the name).
  const struct {
    const char *what;
    std::string path;
    fs::path folder;
  } cases[] = {
      {"absolute", saved.string(), {}},
      {"relative", saved.lexically_relative(work_).string(), work_},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t blank = c.path.find(' ');
    ASSERT_NE(blank, std::string::npos);
    const TChildRun run =
        RunChild(kSecondRole, {Q(c.path.substr(0, blank)), Q(c.path.substr(blank + 1))}, c.folder);
    std::printf("---- the second run, %s ----\n%s---- end of the second run ----\n", c.what,
                run.output.c_str());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.After(kReturnedLine), "0");
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos);
  }
}

TEST_F(EndToEnd, TheRealExecutableStartsHandsOverASecondStartAndClosesOnSigterm) {
  const fs::path saved = SavedConfiguration(work_);
  ASSERT_TRUE(fs::is_regular_file(saved));
  RemoveCloseKeys(Ini());
  fs::remove(data_ / "ProjectToLoad");
  // The earlier runs' log aside: the start's wait reads only what this run writes.
  std::error_code ec;
  fs::rename(Log(), data_ / "fendrel-configurator.LOG.before", ec);
  ASSERT_FALSE(fs::exists(Log())) << ec.message();
  QProcessEnvironment env = env_;
  env.remove(kWorkVariable);
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(FENDREL_PROGRAM_PATH, {Q(saved)});
  ASSERT_TRUE(program.waitForStarted(10000));
  TKillAtEnd killAtEnd{program};

  const std::string started = WaitForLogText(Log(), {"Init graphic 51!"}, program, 120000);
  ASSERT_TRUE(!started.empty() && program.state() == QProcess::Running)
      << (started.empty() ? "no start in the log; " : "") << ProgramEnding(program) << "\nits log:\n"
      << ReadText(Log());
  // The main window, found by its title on the X server.
  bool listed = false;
  std::string tree;
  const QDeadlineTimer listing(fendrel::test::kEventWaitLimitMs);
  while (!listed && !listing.hasExpired() && program.state() == QProcess::Running) {
    QProcess xwininfo;
    xwininfo.setProcessEnvironment(env);
    xwininfo.start("xwininfo", {"-root", "-tree"});
    xwininfo.waitForFinished(10000);
    tree = xwininfo.readAllStandardOutput().toStdString();
    listed = tree.find(std::string("\"") + core::kProductTitle) != std::string::npos;
    if (!listed) program.waitForFinished(100);
  }
  ASSERT_TRUE(listed) << "no main window; the X server's windows:\n"
                      << tree << "\n"
                      << ProgramEnding(program) << "\nits log:\n"
                      << ReadText(Log());
  const std::string log = ReadText(Log());
  EXPECT_NE(log.find("IngressoSistema: "), std::string::npos) << log;

  // A second start with an argument hands it over and ends; the first keeps running.
  QProcess second;
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(FENDREL_PROGRAM_PATH, {"handed-over.zvu"});
  TKillAtEnd killSecondAtEnd{second};
  ASSERT_TRUE(second.waitForFinished(fendrel::test::kEventWaitLimitMs))
      << "the second start did not end; its output:\n"
      << second.readAll().toStdString() << "\nProjectToLoad: " << ReadText(data_ / "ProjectToLoad")
      << "\nthe first: " << ProgramEnding(program);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << ProgramEnding(second);
  EXPECT_EQ(second.exitCode(), 0) << ProgramEnding(second);
  EXPECT_EQ(ReadText(data_ / "ProjectToLoad"), "handed-over.zvu\n");
  // The first must not end on the hand-over: a short wait for its end must run out.
  EXPECT_FALSE(program.waitForFinished(300)) << ProgramEnding(program);

  // SIGTERM closes it as File > Exit does.
  const fs::path temp = session_.After(kTempFolderLine);
  if (!temp.empty()) std::ofstream(temp / "e2e-work.tmp") << "work";
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(fendrel::test::kEventWaitLimitMs)) << "SIGTERM did not end the program";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << ProgramEnding(program);
  EXPECT_EQ(program.exitCode(), 0) << ProgramEnding(program);
  EXPECT_NE(ReadText(Ini()).find("UnitaMisura=0"), std::string::npos) << "settings written";
  if (!temp.empty()) {
    EXPECT_FALSE(fs::exists(temp / "e2e-work.tmp")) << "temporary folder emptied";
  }
  EXPECT_NE(ReadText(Log()).find("Termination signal 15 received; closing"), std::string::npos);
}

} // namespace fendrel::test::e2e

// The outer test runs its own suite; as the program (the role in the environment) the
// executable runs RunConfigurator and the role's sections from its shown-callback.
int main(int argc, char *argv[]) {
  using namespace fendrel::test::e2e;
  ::testing::InitGoogleTest(&argc, argv);
  const QByteArray role = qgetenv(kRoleVariable);
  if (role.isEmpty()) {
    QCoreApplication application(argc, argv);
    if (GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, "EndToEnd.*");
    return RUN_ALL_TESTS();
  }
  // Line by line: what a stuck run printed is still there when the outer test ends it.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  GTEST_FLAG_SET(filter, role == kSessionRole ? "InTheProgram.*:Reports.*:Dialux.*" : "SecondStart.*");
  const std::filesystem::path work = qgetenv(kWorkVariable).toStdString();
  bool shown = false;
  int result = 1;
  const int code = fendrel::app::RunConfigurator(argc, argv, [&] {
    shown = true;
    PrepareSession(work);
    result = RUN_ALL_TESTS();
    CloseSession();
  });
  EndSession();
  std::printf("%s%d\n", kReturnedLine, code);
  std::fflush(stdout);
  if (!shown) {
    std::printf("The main window was never shown\n");
    return 3;
  }
  return result != 0 ? 1 : code;
}
