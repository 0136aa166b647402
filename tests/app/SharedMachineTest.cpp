// The program as one account among several on a Linux machine, with real processes: a real
// throw-away second account whose temporary folder name was taken first by someone else, and
// the real configurator under Xvfb closed by SIGTERM as File > Exit closes it.
#include "core/ProgramFrame.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/AccessibleWindows.h"
#include "support/EventWait.h"
#include "support/FileSystemUser.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <pwd.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fendrel::test::FindTool;
using fendrel::test::TempDir;

namespace {

QString Q(const fs::path &p) { return QString::fromStdString(p.string()); }

std::string ReadText(const fs::path &file) {
  std::string text;
  fendrel::platform::ReadWholeFile(file, text);
  return text;
}

// The lines of every log file of a folder.
std::string LogsOf(const fs::path &folder) {
  std::string all;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".LOG") all += ReadText(entry.path());
  return all;
}

// A throw-away local account, removed with its group at the end.
class ThrowAwayAccount {
public:
  ThrowAwayAccount() : name_("fdtest" + std::to_string(::getpid())) {
    QString useradd = FindTool("useradd");
    if (useradd.isEmpty()) return;
    if (::getpwnam(name_.c_str())) // a leftover of a killed run
      QProcess::execute(FindTool("userdel"), {QString::fromStdString(name_)});
    if (QProcess::execute(useradd, {"--system", "--user-group", "--no-create-home", "--shell",
                                    "/usr/sbin/nologin", QString::fromStdString(name_)}) != 0)
      return;
    if (const passwd *pw = ::getpwnam(name_.c_str())) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      created_ = true;
    }
  }
  ~ThrowAwayAccount() {
    if (created_) QProcess::execute(FindTool("userdel"), {QString::fromStdString(name_)});
  }
  ThrowAwayAccount(const ThrowAwayAccount &) = delete;
  ThrowAwayAccount &operator=(const ThrowAwayAccount &) = delete;

  bool Created() const { return created_; }
  const std::string &Name() const { return name_; }
  uid_t Uid() const { return uid_; }
  gid_t Gid() const { return gid_; }

private:
  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool created_ = false;
};

// A listening socket another account leaves at a path, open for anyone to connect to.
class PlantedListener {
public:
  explicit PlantedListener(const fs::path &path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0 &&
          ::listen(fd_, 8) == 0 && ::chmod(path.c_str(), 0777) == 0;
  }
  ~PlantedListener() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  PlantedListener(const PlantedListener &) = delete;
  PlantedListener &operator=(const PlantedListener &) = delete;
  bool Ok() const { return ok_; }

private:
  fs::path path_;
  int fd_ = -1;
  bool ok_ = false;
};

// The single-instance socket's file name for a title, as the program names it.
std::string SocketFileName(const QString &title) {
  QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return "zelvoro-fendrel-" + hash.toStdString() + ".sock";
}

std::string ValueAfter(const std::string &output, const std::string &label) {
  auto at = output.find(label + " ");
  if (at == std::string::npos) return {};
  auto end = output.find('\n', at);
  return output.substr(at + label.size() + 1, end - at - label.size() - 1);
}

} // namespace

TEST(SecondAccountTest, TemporaryFolderTakenFirstByOthersIsRefusedAndTheProgramStillStarts) {
  if (::getuid() != 0) {
    if (qEnvironmentVariableIsEmpty("CI"))
      GTEST_SKIP()
          << "needs root to create a throw-away second account (the test command runs as root in CI)";
    FAIL() << "CI runs the tests as root: this check needs to create a second account";
  }
  ThrowAwayAccount user;
  ASSERT_TRUE(user.Created()) << "useradd could not create " << user.Name();
  const QString runuser = FindTool("runuser");
  ASSERT_FALSE(runuser.isEmpty()) << "runuser (util-linux) is missing";

  TempDir base;
  ::chmod(base.Path().c_str(), 0755);
  // The system temp stand-in keeps a short name: socket paths have a length limit.
  std::string shortName = "/tmp/fdt-XXXXXX";
  ASSERT_NE(::mkdtemp(shortName.data()), nullptr);
  const fs::path tmp = shortName;
  struct RemoveAtEnd {
    fs::path path;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeTmp{tmp};
  const fs::path home = base / "home";
  const fs::path probe = base / "probe";
  ::chmod(tmp.c_str(), 01777);
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), user.Uid(), user.Gid()), 0);
  ::chmod(home.c_str(), 0700);
  fs::copy_file(FENDREL_ACCOUNT_PROBE_PATH, probe);
  ::chmod(probe.c_str(), 0755);

  const QString title = QStringLiteral("Fendrel account probe %1").arg(::getpid());
  const fs::path planted = tmp / ("zelvoro-fendrel-" + std::to_string(user.Uid()));
  std::unique_ptr<PlantedListener> listener;

  struct Case {
    const char *what;
    std::function<void()> plant;
  } cases[] = {
      {"a folder of another account with a listening socket in it",
       [&] {
         fs::create_directory(planted);
         ::chmod(planted.c_str(), 0755);
         listener = std::make_unique<PlantedListener>(planted / SocketFileName(title));
         ASSERT_TRUE(listener->Ok());
       }},
      {"a link in its place",
       [&] {
         fs::create_directory(base / "target");
         ASSERT_EQ(::chown((base / "target").c_str(), user.Uid(), user.Gid()), 0);
         ::chmod((base / "target").c_str(), 0700);
         fs::create_directory_symlink(base / "target", planted);
       }},
      {"its own folder with group access",
       [&] {
         fs::create_directory(planted);
         ASSERT_EQ(::chown(planted.c_str(), user.Uid(), user.Gid()), 0);
         ::chmod(planted.c_str(), 0770);
       }},
  };

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    listener.reset();
    fs::remove_all(planted);
    for (const auto &entry : fs::directory_iterator(home))
      fs::remove_all(entry.path());
    c.plant();

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(runuser, {"-u", QString::fromStdString(user.Name()), "--", "/usr/bin/env", "-i",
                      "PATH=/usr/bin:/bin", "HOME=" + Q(home), "TMPDIR=" + Q(tmp), "FENDREL_HOME=" + Q(home),
                      "QT_QPA_PLATFORM=offscreen", Q(probe), title});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string output = p.readAll().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << output;
    EXPECT_NE(output.find("started"), std::string::npos) << output;
    EXPECT_EQ(output.find("halted"), std::string::npos) << output;

    const fs::path used = ValueAfter(output, "temp");
    ASSERT_FALSE(used.empty()) << output;
    EXPECT_NE(used, planted);
    EXPECT_EQ(used.parent_path(), tmp);
    struct stat st {};
    ASSERT_EQ(::lstat(used.c_str(), &st), 0) << used;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, user.Uid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(fs::path(ValueAfter(output, "socket")).parent_path(), used) << output;

    const std::string log = LogsOf(home);
    EXPECT_NE(log.find("The temporary folder " + planted.string() + " cannot be used"), std::string::npos)
        << log;
    EXPECT_NE(log.find(used.string()), std::string::npos) << log;
    fs::remove_all(used);
  }
  listener.reset();
}

namespace {

// The account a real program on a display runs in: its folders under base (the runtime folder
// private to it) and an environment that names them, the data home and the display, with none
// of the caller's data sources, registry stores or Qt platform.
QProcessEnvironment AccountOnDisplay(const fs::path &base, const fs::path &data, const QString &display) {
  for (const char *folder : {"run", "config", "home", "tmp"})
    fs::create_directory(base / folder);
  ::chmod((base / "run").c_str(), 0700);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"ODBCINI", "FENDREL_REGISTRY_USER", "FENDREL_REGISTRY_MACHINE", "QT_QPA_PLATFORM"})
    env.remove(name);
  env.insert("DISPLAY", display);
  env.insert("FENDREL_HOME", Q(data));
  env.insert("HOME", Q(base / "home"));
  env.insert("XDG_RUNTIME_DIR", Q(base / "run"));
  env.insert("XDG_CONFIG_HOME", Q(base / "config"));
  env.insert("TMPDIR", Q(base / "tmp"));
  env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
  return env;
}

} // namespace

// The real program started with its data home named by a relative path, from the folder that
// holds it: the data home is that folder's, though the program enters it before it reads the
// ini file. A relative XDG_DATA_HOME is ignored, and the data home is the one under HOME.
TEST(DataHomeTest, ARelativeDataHomeIsTheOneInTheStartFolder) {
  const std::string mark = fendrel::test::NewTestProcessMark();
  {
    fendrel::test::PrivateXServer xvfb;
    ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
    TempDir base;
    const fs::path start = base / "start";
    fs::create_directories(start / "share");
    fendrel::test::PrivateSessionBus bus(base.Path(), mark);
    const struct {
      const char *what;
      const char *variable;
      fs::path data; // where the demo home is
    } cases[] = {
        {"FENDREL_HOME=homeA", "FENDREL_HOME", start / "homeA"},
        {"XDG_DATA_HOME=share", "XDG_DATA_HOME", base / "home" / ".local" / "share" / "zelvoro-fendrel"},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(fendrel::test::BuildDemoHome(c.data));
      QProcessEnvironment env = AccountOnDisplay(base.Path(), c.data, xvfb.Display());
      env.remove("FENDREL_HOME");
      env.insert(c.variable, std::string(c.variable) == "FENDREL_HOME" ? "homeA" : "share");
      fendrel::test::UsePrivateSessionBus(env, bus, mark, base.Path());
      const fs::path ini = c.data / "fendrel-configurator.INI";
      const fs::path log = c.data / "fendrel-configurator.LOG";
      // A setting the close writes back.
      std::string text = ReadText(ini);
      const auto unit = text.find("UnitaMisura=0\n");
      ASSERT_NE(unit, std::string::npos);
      text.erase(unit, std::string("UnitaMisura=0\n").size());
      ASSERT_TRUE(fendrel::platform::WriteFileAtomically(ini, text));

      QProcess program;
      program.setProcessEnvironment(env);
      program.setProcessChannelMode(QProcess::MergedChannels);
      program.setWorkingDirectory(Q(start));
      program.start(FENDREL_PROGRAM_PATH, QStringList{});
      ASSERT_TRUE(program.waitForStarted(10000));
      // The main window's catalogue start ends with the first line; a start without its ini file
      // stops in a box after the second.
      const std::string shown = fendrel::test::WaitForLogText(
          log, {"Init graphic 12!", "Unknown database engine/driver"}, program, 120000);
      program.terminate(); // SIGTERM
      if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished(10000);
      }
      const std::string lines = ReadText(log);
      EXPECT_EQ(shown, "Init graphic 12!") << lines << program.readAll().toStdString();
      EXPECT_EQ(lines.find(" does not exist; data home"), std::string::npos) << lines;
      EXPECT_NE(lines.find("Configurator closed"), std::string::npos) << lines;
      EXPECT_NE(ReadText(ini).find("UnitaMisura=0"), std::string::npos)
          << "the close kept its settings there";
      // Nothing of the program's own beside the data home that is meant.
      for (const fs::path &stray : {start / "homeA" / "homeA", start / "share" / "zelvoro-fendrel",
                                    start / "fendrel-configurator.LOG"})
        EXPECT_FALSE(fs::exists(stray)) << stray;
    }
  }
  EXPECT_EQ(fendrel::test::ProcessesMarked(mark), std::vector<pid_t>{}) << "processes of the test still run";
}

// The real program on the demo catalogue, ended by SIGTERM as a log-out or `kill` ends it:
// once with its main window shown, once while a message box of the window's show waits (a
// configuration file from the command line that is refused).
TEST(TerminationTest, SigtermClosesTheProgramAsFileExitDoes) {
  const std::string mark = fendrel::test::NewTestProcessMark();
  {
    fendrel::test::PrivateXServer xvfb;
    ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
    TempDir base;
    const fs::path data = base / "data";
    ASSERT_TRUE(fendrel::test::BuildDemoHome(data));
    QProcessEnvironment env = AccountOnDisplay(base.Path(), data, xvfb.Display());
    const fs::path huge = base / "huge.zvu";
    { std::ofstream(huge) << "<att_attrib>"; }
    fs::resize_file(huge, 100u << 20); // beyond the size cap: refused before it is read

    fendrel::test::PrivateSessionBus bus(base.Path(), mark);
    fendrel::test::UsePrivateSessionBus(env, bus, mark, base.Path());
    const fs::path socket = base / "run" / SocketFileName(fendrel::core::kProductTitle);
    const fs::path ini = data / "fendrel-configurator.INI";
    const fs::path log = data / "fendrel-configurator.LOG";

    struct Case {
      const char *what;
      QStringList arguments;
      const char *waitFor; // the log line after which the signal comes
    } cases[] = {
        {"the main window shown", {}, "Init graphic 12!"}, // the last line of its catalogue start
        {"a message box of the window's show open",
         {Q(huge)},
         "OpenConfigurationFile: The configuration file"},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // Settings the close writes back, a password file left readable by others, work files.
      std::string text = ReadText(ini);
      auto unit = text.find("UnitaMisura=0\n");
      ASSERT_NE(unit, std::string::npos);
      text.erase(unit, std::string("UnitaMisura=0\n").size());
      ASSERT_TRUE(fendrel::platform::WriteFileAtomically(ini, text));
      ::chmod(ini.c_str(), 0644);
      fs::create_directories(data / "Temp");
      std::ofstream(data / "Temp" / "work.tmp") << "x";
      fs::remove(log);
      fs::remove_all(base / "config" / "zelvoro-fendrel");

      QElapsedTimer clock;
      clock.start();
      QProcess program;
      program.setProcessEnvironment(env);
      program.setProcessChannelMode(QProcess::MergedChannels);
      program.start(FENDREL_PROGRAM_PATH, c.arguments);
      ASSERT_TRUE(program.waitForStarted(10000));

      if (fendrel::test::WaitForLogText(log, {c.waitFor}, program, 120000).empty()) {
        const std::string seen = ReadText(log) + fendrel::test::ProgramEnding(program);
        program.kill();
        program.waitForFinished(10000);
        FAIL() << seen;
      }
      const qint64 startMs = clock.restart();
      ASSERT_TRUE(fs::exists(socket)) << "the single-instance socket";

      program.terminate(); // SIGTERM
      const bool ended = program.waitForFinished(120000);
      if (!ended) {
        program.kill();
        program.waitForFinished(10000);
      }
      ASSERT_TRUE(ended) << "SIGTERM did not end the program";
      // Where the time goes, for a slow run's report.
      std::printf("%s: start %lld ms, close %lld ms\n", c.what, static_cast<long long>(startMs),
                  static_cast<long long>(clock.elapsed()));
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();

      const std::string lines = ReadText(log);
      EXPECT_NE(lines.find("Termination signal 15 received; closing"), std::string::npos) << lines;
      EXPECT_NE(lines.find("Configurator closed"), std::string::npos) << lines;
      EXPECT_NE(ReadText(ini).find("UnitaMisura=0"), std::string::npos) << "settings written";
      struct stat st {};
      ASSERT_EQ(::stat(ini.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << "the ini file holds the log-in password";
      EXPECT_NE(lines.find("it is now private (0600)"), std::string::npos) << lines;
      EXPECT_TRUE(fs::exists(base / "config" / "zelvoro-fendrel" / "registry-user.ini"))
          << "registry store written";
      EXPECT_FALSE(fs::exists(data / "Temp" / "work.tmp")) << "temporary folder emptied";
      EXPECT_FALSE(fs::exists(socket)) << "socket removed";
      EXPECT_TRUE(fs::exists(data / "odbc.ini")) << "data sources in the data home";
    }
  }
  EXPECT_EQ(fendrel::test::ProcessesMarked(mark), std::vector<pid_t>{}) << "processes of the test still run";
}

// The real program on the demo catalogue with a registry store of 50 MB, far beyond what a
// settings file is: the start and the close after SIGTERM leave it byte for byte and name it
// once in the log, and the program starts and closes as without it.
TEST(TerminationTest, AnOversizedRegistryStoreIsLeftAsItIs) {
  const std::string mark = fendrel::test::NewTestProcessMark();
  {
    fendrel::test::PrivateXServer xvfb;
    ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
    TempDir base;
    const fs::path data = base / "data";
    ASSERT_TRUE(fendrel::test::BuildDemoHome(data));
    QProcessEnvironment env = AccountOnDisplay(base.Path(), data, xvfb.Display());
    const fs::path store = base / "config" / "registry-user.ini";
    std::string text;
    for (int i = 0; text.size() < (50u << 20); ++i)
      text +=
          "[Software\\Marvikon\\Filler\\" + std::to_string(i) + "]\nValue=" + std::string(200, 'x') + "\n";
    ASSERT_TRUE(fendrel::platform::WriteFileAtomically(store, text));
    struct stat before {};
    ASSERT_EQ(::stat(store.c_str(), &before), 0);

    env.insert("FENDREL_REGISTRY_USER", Q(store));
    fendrel::test::PrivateSessionBus bus(base.Path(), mark);
    fendrel::test::UsePrivateSessionBus(env, bus, mark, base.Path());
    const fs::path log = data / "fendrel-configurator.LOG";

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(FENDREL_PROGRAM_PATH, QStringList{});
    ASSERT_TRUE(program.waitForStarted(10000));
    if (fendrel::test::WaitForLogText(log, {"Init graphic 12!"}, program, 120000).empty()) {
      const std::string seen = ReadText(log) + fendrel::test::ProgramEnding(program);
      program.kill();
      program.waitForFinished(10000);
      FAIL() << seen;
    }
    program.terminate(); // SIGTERM
    const bool ended = program.waitForFinished(120000);
    if (!ended) {
      program.kill();
      program.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "SIGTERM did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();

    const std::string lines = ReadText(log);
    EXPECT_NE(lines.find("Configurator closed"), std::string::npos) << lines;
    const std::string refusal = "The settings file " + store.string() + " was not read: it is larger than " +
                                std::to_string(fendrel::platform::kMaxSettingsFileBytes / 1024) + " KB (" +
                                std::to_string(text.size()) + " bytes)";
    const std::size_t first = lines.find(refusal);
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(lines.find(refusal, first + 1), std::string::npos) << "named more than once:\n" << lines;
    struct stat after {};
    ASSERT_EQ(::stat(store.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the store was replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(ReadText(store) == text) << "the store's bytes changed";
  }
  EXPECT_EQ(fendrel::test::ProcessesMarked(mark), std::vector<pid_t>{}) << "processes of the test still run";
}

// The start of the real program stopped in a message box by an unusable ini file: the log
// names the ini and what is wrong with it before the box waits, and SIGTERM ends the start as
// a failed start ends, leaving neither socket nor process behind.
TEST(TerminationTest, SigtermEndsAStartThatWaitsInAMessageBox) {
  const std::string mark = fendrel::test::NewTestProcessMark();
  TempDir base;
  for (const char *folder : {"run", "config", "home", "tmp", "data"})
    fs::create_directory(base / folder);
  ::chmod((base / "run").c_str(), 0700);
  auto bus = std::make_unique<fendrel::test::PrivateSessionBus>(base.Path(), mark);
  const fs::path data = base / "data";
  const fs::path ini = data / "fendrel-configurator.INI";
  const fs::path log = data / "fendrel-configurator.LOG";

  std::string random(4096, '\0');
  std::mt19937 bytes(7);
  for (char &c : random)
    c = static_cast<char>(bytes());
  struct Case {
    const char *what;
    std::string text;
    std::string named; // the log's line about the ini
  } cases[] = {
      {"empty", "", "The ini file " + ini.string() + " is empty"},
      {"random bytes", random, "The ini file " + ini.string() + " holds no section (it is not an ini file)"},
      {"no [Database] section", "[Brivane]\nLogin=Brivane\n",
       "The ini file " + ini.string() + " has no [Database] section"},
      {"an unknown engine", "[Database]\nNetDatabaseDriverName=ORACLE\n",
       "Unknown database engine/driver: NetDatabaseDriverName=ORACLE in [Database] of " + ini.string()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ODBCINI", "FENDREL_REGISTRY_MACHINE", "DISPLAY"})
      env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("FENDREL_HOME", Q(data));
    env.insert("FENDREL_REGISTRY_USER", Q(base / "config" / "registry-user.ini"));
    env.insert("HOME", Q(base / "home"));
    env.insert("XDG_RUNTIME_DIR", Q(base / "run"));
    env.insert("XDG_CONFIG_HOME", Q(base / "config"));
    env.insert("TMPDIR", Q(base / "tmp"));
    fendrel::test::UsePrivateSessionBus(env, *bus, mark, base.Path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(FENDREL_PROGRAM_PATH, QStringList{});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The unknown engine's line comes last, just before the box.
    const bool waiting =
        !fendrel::test::WaitForLogText(log, {"Unknown database engine/driver: "}, program, 120000).empty();
    EXPECT_TRUE(waiting) << ReadText(log) << fendrel::test::ProgramEnding(program);
    EXPECT_NE(ReadText(log).find(c.named), std::string::npos) << ReadText(log);
    EXPECT_EQ(program.state(), QProcess::Running) << "the box waits for the user";
    program.terminate(); // SIGTERM
    const bool ended = program.waitForFinished(120000);
    if (!ended) {
      program.kill();
      program.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "SIGTERM did not end the start";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2) << program.readAll().toStdString();
    EXPECT_NE(ReadText(log).find("Termination signal 15 received during the start; ending"),
              std::string::npos)
        << ReadText(log);
    EXPECT_FALSE(fs::exists(base / "run" / SocketFileName(fendrel::core::kProductTitle))) << "socket removed";
  }
  bus.reset();
  EXPECT_EQ(fendrel::test::ProcessesMarked(mark), std::vector<pid_t>{}) << "processes of the test still run";
}

namespace {

// The windows as a failure shows them: each title, then its texts.
std::string Described(const std::vector<fendrel::test::TShownWindow> &windows) {
  std::string out = windows.empty() ? "no window shown" : "";
  for (const auto &window : windows) {
    out += "[" + window.title + "]";
    for (const std::string &text : window.texts)
      out += " \"" + text + "\"";
    out += "\n";
  }
  return out;
}

} // namespace

// The real program started by an account that cannot read its local database (BvLoc.sqlite of
// mode 000, the rest of the data home its own): the start ends in one box that names the file
// and the system's reason, and the log says it too, in an English and a German window alike
// (the start ends before the text table is read, so the reason keeps its English words). The
// box's text is read from the real window as a screen reader reads it. Root reads any file: as
// root, the program runs as a throw-away second account.
TEST(SecondAccountTest, ALocalDatabaseTheAccountCannotReadEndsTheStartNamingItsFileAndWhy) {
  const bool asRoot = ::getuid() == 0;
  if (asRoot && FindTool("useradd").isEmpty())
    GTEST_SKIP() << "useradd is missing: there is no second account to run the program as";
  ASSERT_TRUE(fs::exists(fendrel::test::kAtSpiBusLauncher))
      << "at-spi2-core is missing (scripts/setup installs it): the box's text cannot be read";
  std::unique_ptr<ThrowAwayAccount> user;
  QStringList asAccount;
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (asRoot) {
    user = std::make_unique<ThrowAwayAccount>();
    ASSERT_TRUE(user->Created()) << "useradd could not create " << user->Name();
    const QString runuser = FindTool("runuser");
    ASSERT_FALSE(runuser.isEmpty()) << "runuser (util-linux) is missing";
    asAccount = {runuser, "-u", QString::fromStdString(user->Name()), "--"};
    uid = user->Uid();
    gid = user->Gid();
  }

  const std::string mark = fendrel::test::NewTestProcessMark();
  {
    fendrel::test::PrivateXServer xvfb;
    ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
    TempDir base;
    ::chmod(base.Path().c_str(), 0755);
    // The build folder may lie where the account cannot reach it.
    const fs::path program = base / "bin" / fs::path(FENDREL_PROGRAM_PATH).filename();
    fs::create_directory(base / "bin");
    fs::copy_file(FENDREL_PROGRAM_PATH, program);
    ::chmod((base / "bin").c_str(), 0755);
    ::chmod(program.c_str(), 0755);

    const struct {
      const char *what;
      int language;
    } cases[] = {{"English window", 1}, {"German window", 2}};
    for (const auto &c : cases) {
      SCOPED_TRACE(c.what);
      const fs::path account = base / ("language-" + std::to_string(c.language));
      const fs::path data = account / "data";
      ASSERT_TRUE(fendrel::test::BuildDemoHome(data));
      ASSERT_TRUE(fendrel::platform::TIniFile(data / "fendrel-configurator.INI")
                      .WriteString("Eseguibili", "Lingua", std::to_string(c.language)));
      for (const char *folder : {"run", "config", "home", "tmp"})
        fs::create_directory(account / folder);
      ::chmod((account / "run").c_str(), 0700);
      ASSERT_TRUE(fendrel::test::ChownTree(account, uid, gid));
      const fs::path local = data / "BvLoc.sqlite";
      ASSERT_EQ(::chmod(local.c_str(), 0), 0);
      const fs::path log = data / "fendrel-configurator.LOG";
      const fs::path pidFile = account / "tmp" / "program.pid";

      // The program in a session bus of its own, beside the launcher of the accessibility bus;
      // its process id in pidFile, for the signal that ends it.
      QStringList command = asAccount;
      command << "/usr/bin/env"
              << "-i"
              << "PATH=/usr/bin:/bin"
              << "HOME=" + Q(account / "home") << "XDG_RUNTIME_DIR=" + Q(account / "run")
              << "XDG_CONFIG_HOME=" + Q(account / "config") << "TMPDIR=" + Q(account / "tmp")
              << "FENDREL_HOME=" + Q(data)
              << "FENDREL_REGISTRY_MACHINE=" + Q(account / "registry-machine.ini")
              << "DISPLAY=" + xvfb.Display() << "QT_QPA_PLATFORM=xcb"
              << "LIBGL_ALWAYS_SOFTWARE=1"
              << "LANG=C.UTF-8"
              << "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
              << QString(fendrel::test::kTestProcessMarker) + "=" + QString::fromStdString(mark)
              << "dbus-run-session"
              << "--"
              << "/bin/sh"
              << "-c"
              << "launcher=\"$1\" pidfile=\"$2\"; shift 2; \"$launcher\" & echo $$ >\"$pidfile\"; exec \"$@\""
              << "sh" << fendrel::test::kAtSpiBusLauncher << Q(pidFile) << Q(program);
      QProcess session;
      session.setProcessChannelMode(QProcess::MergedChannels);
      session.start(command.first(), command.mid(1));
      ASSERT_TRUE(session.waitForStarted(10000));

      fendrel::test::TAccessibilityBus accessibility(account / "run");
      std::vector<fendrel::test::TShownWindow> windows;
      const auto boxes = [&windows] {
        std::vector<fendrel::test::TShownWindow> found;
        std::copy_if(windows.begin(), windows.end(), std::back_inserter(found),
                     [](const auto &w) { return w.title == "Database error"; });
        return found;
      };
      fendrel::test::WaitUntil([&] {
        windows = accessibility.Windows();
        return !boxes().empty() || session.state() == QProcess::NotRunning;
      });

      // SIGTERM ends the start as a failed start ends.
      pid_t pid = 0;
      std::ifstream(pidFile) >> pid;
      if (pid > 0) ::kill(pid, SIGTERM);
      if (!session.waitForFinished(120000)) {
        session.kill();
        session.waitForFinished(10000);
      }
      const std::string lines = ReadText(log);
      const std::string reason = "The connection to the local database " + local.string() +
                                 " failed: it cannot be read (Permission denied)";
      const std::vector<fendrel::test::TShownWindow> shown = boxes();
      ASSERT_EQ(shown.size(), 1u) << Described(windows) << lines << fendrel::test::ProgramEnding(session);
      ASSERT_FALSE(shown[0].texts.empty()) << Described(windows);
      EXPECT_EQ(shown[0].texts[0], "Database not available\n\n" + reason) << Described(windows);
      std::printf("%s: the box [%s] says \"%s\"\n", c.what, shown[0].title.c_str(),
                  shown[0].texts[0].c_str());
      EXPECT_NE(lines.find(reason), std::string::npos) << lines;
    }
  }
  // The session's bus, the launcher and the accessibility bus end once the program has ended.
  EXPECT_TRUE(fendrel::test::WaitUntil([&mark] { return fendrel::test::ProcessesMarked(mark).empty(); }))
      << "processes of the test still run";
  for (const pid_t pid : fendrel::test::ProcessesMarked(mark))
    ::kill(pid, SIGKILL);
}
