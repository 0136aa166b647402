#include "app/Application.h"
#include "core/Log.h"
#include "core/MessageTextHook.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/InstancePhotometry.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "platform/qt/SingleInstance.h"
#include "support/EventWait.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

struct HaltCalled {
  int code;
};

class ApplicationTest : public ::testing::Test {
protected:
  test::TempDir home;
  // A system temp of the test's own: the start sweeps the work folders that other processes
  // left in the shared one, and says so in the log.
  test::ScopedEnv systemTemp{"TMPDIR", (home / "tmp").string()};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};

  void SetUp() override {
    fs::create_directory(home / "tmp");
    platform::SetOwnTempFolder({});
    platform::SetDataHome(home.Path());
    core::HaltProcess = [](int code) { throw HaltCalled{code}; };
  }
  void TearDown() override { core::LogFile().Close(); }
};

QString ProbePath() { return QString::fromStdString(std::string(FENDREL_PROBE_PATH)); }

} // namespace

TEST_F(ApplicationTest, InitApplicationFillsStateAndOpensTheLogNamedAfterTheProgram) {
  ASSERT_TRUE(app::InitApplication("Title", false, true));
  auto *state = graphics::GrCurrentState();
  ASSERT_NE(state, nullptr);
  std::string name = platform::ExecutableBaseName().substr(0, 20);
  EXPECT_EQ(state->applicationName, name);
  EXPECT_EQ(state->iniFileName, name + ".INI");
  EXPECT_EQ(state->productTitle, "Title");
  EXPECT_EQ(state->logFileName, core::ProgramFolder() + name + ".LOG");
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(state->logFileName, text));
  EXPECT_EQ(text, "Opening log file " + state->logFileName + "\n");
}

TEST_F(ApplicationTest, LogFallsBackOnceToAShortNameWithFourDigits) {
  std::string folder = home.Path().string() + "/";
  fs::create_directory(home / "Configurator.LOG"); // the first name cannot be a file
  std::string tried;
  ASSERT_TRUE(app::OpenApplicationLog(folder, "Configurator", tried));
  std::string file = fs::path(tried).filename().string();
  ASSERT_EQ(file.size(), std::string("ConRW0000.LOG").size()) << file;
  EXPECT_EQ(file.substr(0, 5), "ConRW");
  for (int i = 5; i < 9; ++i)
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(file[i]))) << file;
  EXPECT_EQ(file[5], '0'); // below 1000: the four-digit group starts with 0
}

TEST_F(ApplicationTest, UnwritableProgramFolderShowsOneMessageAndHalts) {
  platform::SetDataHome(home / "missing" / "folder");
  try {
    app::InitApplication("Title", false, true);
    FAIL() << "expected a halt";
  } catch (const HaltCalled &) {
  }
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text.rfind("Unable to write ", 0), 0u);
  EXPECT_NE(prompt.shown[0].text.find("RW"), std::string::npos); // the second name
}

TEST_F(ApplicationTest, NoPrivateTemporaryFolderShowsOneMessageAndHalts) {
  // The system temp is a plain file: no folder of ours can be made in it.
  { std::ofstream(home / "plain") << "x"; }
  test::ScopedEnv systemTemp{"TMPDIR", (home / "plain").string()};
  platform::SetOwnTempFolder({});
  try {
    app::InitApplication("Title", false, true);
    FAIL() << "expected a halt";
  } catch (const HaltCalled &halt) {
    EXPECT_EQ(halt.code, 1);
  }
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "Unable to create a private temporary folder in " + (home / "plain").string());
  EXPECT_EQ(app::TempFolder(), "");
}

// A status bar with panels, as the main form's GUI bar is one.
class TRecordingBar : public QObject, public graphics::IGrStatusBar {
public:
  explicit TRecordingBar(QObject *parent) : QObject(parent) { setObjectName("StatusBar"); }
  void SetSimpleText(const std::string &) override {}
  bool SetPanelText(int index, const std::string &text) override {
    panels[index] = text;
    return true;
  }
  std::map<int, std::string> panels;
};

TEST_F(ApplicationTest, TheFrameShowsAndLogsWhatRoutinesBelowTheWindowsReport) {
  core::MessageTextHook = nullptr;
  app::InstallFrameMessageHooks();
  ASSERT_TRUE(core::MessageTextHook) << "a failed photometric calculation would go unreported";
  QObject form;
  auto *control = new QObject(&form);
  auto *bar = new TRecordingBar(&form);
  graphics::AllocateGraphicsState();
  graphics::GrCurrentState()->mainWindowObject = control;
  core::ScopedLogCapture log;
  core::MessageTextHook("Calcolo fotometrico non riuscito");
  EXPECT_EQ(bar->panels[3], "Calcolo fotometrico non riuscito"); // the fourth panel
  EXPECT_TRUE(log.Contains("Calcolo fotometrico non riuscito"));
  photometry::InstanceStatusHook()("Sorgente 2");
  EXPECT_EQ(bar->panels[3], "Sorgente 2");
}

// A write killed between its temporary file and the rename leaves the temporary behind; the
// next start removes those of ours whose writer is gone, and nothing else: not the user's own
// files of the same shape beside them.
TEST_F(ApplicationTest, TheStartRemovesTemporariesOfInterruptedWritesAndNothingElse) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  test::TempDir config;
  test::ScopedEnv registry{"FENDREL_REGISTRY_USER", (config / "registry-user.ini").string()};
  const std::string dead = ".tmp" + std::to_string(gone) + "_4711";
  const std::string alive = ".tmp" + std::to_string(::getppid()) + "_12";
  // The ini file is named after the program (here the test's executable).
  const std::string ini = platform::ExecutableBaseName() + ".INI";
  const fs::path stale[] = {home / (ini + dead), home / ("odbc.ini" + dead), home / ("O7_TREE.mec" + dead),
                            config / ("registry-user.ini" + dead)};
  const fs::path kept[] = {home / (ini + alive),      home / "notes.tmp",
                           home / "plan.tmp12_",      home / ("a.tmpx" + std::to_string(gone) + "_1"),
                           home / ("minutes" + dead), home / ("plan.txt" + dead),
                           config / ("notes" + dead)};
  for (const auto &file : stale)
    std::ofstream(file) << "half";
  for (const auto &file : kept)
    std::ofstream(file) << "x";
  fs::create_directory(home / ("Cache" + dead)); // not a file

  ASSERT_TRUE(app::InitApplication("Title", false, true));
  for (const auto &file : stale)
    EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto &file : kept)
    EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_directory(home / ("Cache" + dead)));
  std::string log;
  platform::ReadWholeFile(graphics::GrCurrentState()->logFileName, log);
  for (const auto &file : stale)
    EXPECT_NE(log.find("Removed " + file.string() + ", left by an interrupted write"), std::string::npos)
        << log;
}

// The ini file and the registry store kept through links are written beside the files the
// links lead to: the start removes what killed writes left there, and not what lies beside
// them under other names.
TEST_F(ApplicationTest, TheStartRemovesTheTemporariesBesideTheFilesTheSettingsLinksLeadTo) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  test::TempDir config, real;
  test::ScopedEnv registry{"FENDREL_REGISTRY_USER", (config / "registry-user.ini").string()};
  const std::string ini = platform::ExecutableBaseName() + ".INI";
  fs::create_symlink(real / "store.ini", config / "registry-user.ini");
  fs::create_symlink(real / "settings.ini", home / ini);
  const std::string dead = ".tmp" + std::to_string(gone) + "_4711";
  const fs::path stale[] = {real / ("store.ini" + dead), real / ("settings.ini" + dead)};
  const fs::path kept[] = {real / ("notes.ini" + dead), real / ("registry-user.ini" + dead),
                           real / (ini + dead)};
  for (const auto &file : stale)
    std::ofstream(file) << "half";
  for (const auto &file : kept)
    std::ofstream(file) << "x";

  ASSERT_TRUE(app::InitApplication("Title", false, true));
  for (const auto &file : stale)
    EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto &file : kept)
    EXPECT_TRUE(fs::exists(file)) << file;
  std::string log;
  platform::ReadWholeFile(graphics::GrCurrentState()->logFileName, log);
  for (const auto &file : stale)
    EXPECT_NE(log.find("Removed " + file.string() + ", left by an interrupted write"), std::string::npos)
        << log;
}

// A run killed during an export leaves its work folder; the next start removes it with its
// files, and leaves a running process's folder alone. The catalogue's folders of compiled
// aggregates are swept once the settings name them.
TEST_F(ApplicationTest, TheStartRemovesWorkFoldersOfKilledRunsAndTheCataloguesTemporaries) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const fs::path temp = platform::OwnTempFolder();
  ASSERT_FALSE(temp.empty());
  const fs::path killed[] = {temp / ("export-" + std::to_string(gone)),
                             temp / ("photometric-" + std::to_string(gone) + "-2")};
  const fs::path running = temp / ("export-" + std::to_string(::getppid()));
  for (const fs::path &folder : {killed[0], killed[1], running}) {
    fs::create_directories(folder);
    std::ofstream(folder / "SOURCE_1.LDT") << "work";
  }
  test::TempDir config;
  test::ScopedEnv registry{"FENDREL_REGISTRY_USER", (config / "registry-user.ini").string()};
  ASSERT_TRUE(app::InitApplication("Title", false, true));
  for (const fs::path &folder : killed)
    EXPECT_FALSE(fs::exists(folder)) << folder;
  EXPECT_TRUE(fs::exists(running / "SOURCE_1.LDT"));
  fs::remove_all(running);
  std::string log;
  platform::ReadWholeFile(graphics::GrCurrentState()->logFileName, log);
  for (const fs::path &folder : killed)
    EXPECT_NE(log.find("Removed " + folder.string() + ", the work folder of an interrupted run"),
              std::string::npos)
        << log;

  core::ProgramSettings().DefaultComposizioni = (home / "Catalogue" / "Lds").string() + "/";
  core::ProgramSettings().TempDir = (home / "Work" / "Temp").string() + "/";
  const std::string dead = ".tmp" + std::to_string(gone) + "_9";
  const fs::path stale[] = {home / "Catalogue" / "Lds" / ("FEN24RB.cd" + dead),
                            home / "Work" / "Lds" / ("FEN24RB.cd" + dead)};
  for (const fs::path &file : stale) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "half";
  }
  // The user's own files of the same shape in the catalogue's folders are not ours.
  const fs::path users[] = {home / "Catalogue" / "Lds" / ("notes" + dead),
                            home / "Catalogue" / "Lds" / ("FEN24RB.lds" + dead),
                            home / "Work" / "Lds" / ("minutes" + dead)};
  for (const fs::path &file : users)
    std::ofstream(file) << "mine";
  std::ofstream(home / "Catalogue" / "Lds" / "FEN24RB.cd") << "whole";
  {
    core::ScopedLogCapture lines;
    app::RemoveStaleCatalogueWriteTemporaries();
    for (const fs::path &file : stale) {
      EXPECT_FALSE(fs::exists(file)) << file;
      EXPECT_TRUE(lines.Contains("Removed " + file.string() + ", left by an interrupted write")) << file;
    }
  }
  EXPECT_TRUE(fs::exists(home / "Catalogue" / "Lds" / "FEN24RB.cd"));
  for (const fs::path &file : users)
    EXPECT_TRUE(fs::exists(file)) << file;
}

// The socket goes into the runtime folder only when that folder is private to the user; one
// that other accounts can enter, or a link, gives way to the private temporary folder.
TEST(SingleInstanceSocket, TheRuntimeFolderCountsOnlyWhenPrivate) {
  test::TempDir runtime;
  const fs::path temp = platform::OwnTempFolder();
  ASSERT_FALSE(temp.empty());
  fs::create_directory(runtime / "private");
  fs::create_directory(runtime / "shared");
  fs::create_directory_symlink(runtime / "private", runtime / "link");
  const struct {
    const char *folder;
    unsigned mode;
    bool used;
  } cases[] = {{"private", 0700, true},  {"private", 0750, false}, {"private", 0707, false},
               {"shared", 01777, false}, {"link", 0, false},       {"missing", 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.mode));
    const fs::path folder = runtime / c.folder;
    if (c.mode != 0) {
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    }
    test::ScopedEnv env{"XDG_RUNTIME_DIR", folder.string()};
    const fs::path socket = platform::SingleInstance::SocketName("Fendrel probe").toStdString();
    EXPECT_EQ(socket.parent_path(), c.used ? folder : temp);
  }
}

// The locale whose settings the start finds (empty: the settings' defaults) and the
// separators the graphics state takes from them.
struct TSeparatorCase {
  const char *locale;
  const char *decimal, *thousands;
};

void PrintTo(const TSeparatorCase &c, std::ostream *out) { *out << (*c.locale ? c.locale : "defaults"); }

class SeparatorTest : public ApplicationTest, public ::testing::WithParamInterface<TSeparatorCase> {};

TEST_P(SeparatorTest, SeparatorsComeFromTheRegionalSettings) {
  platform::RegionalSettings rs;
  if (*GetParam().locale) {
    ASSERT_TRUE(platform::ReadRegionalSettingsOf(GetParam().locale, rs))
        << GetParam().locale << " must be installed";
  }
  platform::SetCurrentRegionalSettings(rs);
  app::InitApplication("Title", false, false);
  EXPECT_EQ(graphics::GrCurrentState()->decimalSeparator, GetParam().decimal);
  EXPECT_EQ(graphics::GrCurrentState()->thousandsSeparator, GetParam().thousands);
}

INSTANTIATE_TEST_SUITE_P(Locales, SeparatorTest,
                         ::testing::Values(TSeparatorCase{"it_IT.UTF-8", ",", "."},
                                           TSeparatorCase{"", ".", "."}),
                         [](const ::testing::TestParamInfo<TSeparatorCase> &info) {
                           return *info.param.locale ? std::string("Italian") : std::string("Defaults");
                         });

// Two real processes: the first listens, a second start hands its argument over.
class SingleInstanceTest : public ::testing::Test {
protected:
  test::TempDir runtime;
  test::TempDir homeA;
  test::TempDir homeB;
  const QString title = QStringLiteral("Fendrel probe %1").arg(::getpid());

  // A runtime folder as the system makes it: private to the user.
  void SetUp() override { fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace); }

  std::unique_ptr<QProcess> Start(const test::TempDir &home, const QString &t, QStringList extra = {},
                                  const fs::path &folder = {}, bool busy = false) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
    env.insert("FENDREL_HOME", QString::fromStdString(home.Path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (busy) env.insert("FENDREL_PROBE_BUSY", "1");
    p->setProcessEnvironment(env);
    if (!folder.empty()) p->setWorkingDirectory(QString::fromStdString(folder.string()));
    p->start(ProbePath(), QStringList{t} + extra);
    return p;
  }
  static bool WaitForLine(QProcess &p, const QByteArray &line) {
    QDeadlineTimer deadline(test::kEventWaitLimitMs);
    while (!deadline.hasExpired()) {
      if (p.canReadLine() || p.waitForReadyRead(100)) {
        while (p.canReadLine())
          if (p.readLine().trimmed() == line) return true;
      }
      if (p.state() == QProcess::NotRunning && !p.canReadLine()) return false;
    }
    return false;
  }
};

TEST_F(SingleInstanceTest, SecondStartHandsOverItsArgumentAndTheFirstComesForward) {
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
  auto first = Start(homeA, title);
  ASSERT_TRUE(WaitForLine(*first, "first"));

  fs::path handOver = homeB / "ProjectToLoad";
  platform::WriteFileAtomically(handOver, "old\nlines\n");
  auto second = Start(homeB, title, {"/x/Lamp.zvu"});
  ASSERT_TRUE(second->waitForFinished(test::kEventWaitLimitMs));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(second->readAllStandardOutput().contains("halted 0"));
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(handOver, text));
  EXPECT_EQ(text, "/x/Lamp.zvu\n");
  EXPECT_TRUE(WaitForLine(*first, "activated"));
  first->waitForFinished(5000);

  // Without an argument nothing is written.
  fs::remove(handOver);
  auto again = Start(homeA, title);
  ASSERT_TRUE(WaitForLine(*again, "first"));
  auto third = Start(homeB, title);
  ASSERT_TRUE(third->waitForFinished(test::kEventWaitLimitMs));
  EXPECT_FALSE(fs::exists(handOver));
  again->waitForFinished(5000);
}

// What a second start's arguments make the running instance open: the command line's file
// name, taken against the second start's folder; nothing for no name or "NONE".
TEST_F(SingleInstanceTest, SecondStartHandsTheCommandLineFileOverAsAnAbsolutePath) {
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
  const std::string here = fs::canonical(homeB.Path()).string();
  const struct {
    const char *what;
    QStringList arguments;
    std::string opened; // empty: nothing
  } cases[] = {
      {"relative name", {"Lamp.zvu"}, here + "/Lamp.zvu"},
      {"older extension", {"/x/Lamp.zvl"}, "/x/Lamp.zvl"},
      {"quoted and split at a blank", {"\"/x/my", "lamp.zvu\""}, "/x/my lamp.zvu"},
      {"characters outside ASCII, a percent and a line break",
       {QString::fromUtf8("/x/L\u00e4mpe 100%\n.zvu")},
       "/x/L\u00e4mpe 100%\n.zvu"},
      {"no argument", {}, ""},
      {"NONE", {"NONE"}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto first = Start(homeA, title);
    ASSERT_TRUE(WaitForLine(*first, "first"));
    auto second = Start(homeB, title, c.arguments, homeB.Path());
    ASSERT_TRUE(second->waitForFinished(test::kEventWaitLimitMs));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(first->waitForFinished(test::kEventWaitLimitMs));
    const QByteArray said = first->readAllStandardOutput();
    EXPECT_TRUE(said.startsWith("activated\n")) << said.toStdString();
    EXPECT_EQ(said.contains("open "), !c.opened.empty()) << said.toStdString();
    if (!c.opened.empty()) {
      EXPECT_TRUE(said.contains(QByteArray::fromStdString("open " + c.opened + "\n")));
    }
  }
}

// A running instance that does not answer at once (its loop busy) still gets the file, and
// the second start does not wait for it.
TEST_F(SingleInstanceTest, ABusyInstanceFindsTheHandedOverFileWhenItsLoopTurns) {
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
  auto first = Start(homeA, title, {}, {}, true);
  ASSERT_TRUE(WaitForLine(*first, "first"));
  auto second = Start(homeB, title, {"/x/Busy.zvu"});
  ASSERT_TRUE(second->waitForFinished(test::kEventWaitLimitMs));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(WaitForLine(*first, "activated"));
  EXPECT_TRUE(WaitForLine(*first, "open /x/Busy.zvu"));
  first->waitForFinished(5000);
}

TEST_F(SingleInstanceTest, TitleDifferingInLetterCaseIsAnotherProgram) {
  auto first = Start(homeA, title);
  ASSERT_TRUE(WaitForLine(*first, "first"));
  auto other = Start(homeB, title.toUpper(), {"a.zvu"});
  EXPECT_TRUE(WaitForLine(*other, "first"));
  other->kill();
  first->kill();
  other->waitForFinished();
  first->waitForFinished();
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedInstanceIsReplaced) {
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
  std::string path = platform::SingleInstance::SocketName(title).toStdString();
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
  ::close(fd); // the file stays, nobody listens
  ASSERT_TRUE(fs::exists(path));
  auto first = Start(homeA, title, {"x.zvu"});
  ASSERT_TRUE(WaitForLine(*first, "first"));
  EXPECT_FALSE(fs::exists(homeA / "ProjectToLoad"));

  // The replacement socket listens: a later start finds the new instance and hands over.
  auto second = Start(homeB, title, {"y.zvu"});
  ASSERT_TRUE(second->waitForFinished(test::kEventWaitLimitMs));
  EXPECT_TRUE(second->readAllStandardOutput().contains("halted 0"));
  std::string text;
  EXPECT_TRUE(platform::ReadWholeFile(homeB / "ProjectToLoad", text));
  EXPECT_EQ(text, "y.zvu\n");
  EXPECT_TRUE(WaitForLine(*first, "activated"));
  first->kill();
  first->waitForFinished();
}
