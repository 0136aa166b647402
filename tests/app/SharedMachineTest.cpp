// The program as one account among several on a Linux machine, with real processes: a real
// throw-away second account whose temporary folder name was taken first by someone else, and
// the real configurator under Xvfb closed by SIGTERM as File > Exit closes it.
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <fstream>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fendrel::test::TempDir;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

std::string ReadText(const fs::path& file) {
  std::string text;
  fendrel::platform::ReadWholeFile(file, text);
  return text;
}

// The lines of every log file of a folder.
std::string LogsOf(const fs::path& folder) {
  std::string all;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".LOG") all += ReadText(entry.path());
  return all;
}

QString FindTool(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty())
    found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
  return found;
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
    if (const passwd* pw = ::getpwnam(name_.c_str())) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      created_ = true;
    }
  }
  ~ThrowAwayAccount() {
    if (created_) QProcess::execute(FindTool("userdel"), {QString::fromStdString(name_)});
  }
  ThrowAwayAccount(const ThrowAwayAccount&) = delete;
  ThrowAwayAccount& operator=(const ThrowAwayAccount&) = delete;

  bool Created() const { return created_; }
  const std::string& Name() const { return name_; }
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
  explicit PlantedListener(const fs::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
          ::listen(fd_, 8) == 0 && ::chmod(path.c_str(), 0777) == 0;
  }
  ~PlantedListener() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  PlantedListener(const PlantedListener&) = delete;
  PlantedListener& operator=(const PlantedListener&) = delete;
  bool Ok() const { return ok_; }

private:
  fs::path path_;
  int fd_ = -1;
  bool ok_ = false;
};

// The single-instance socket's file name for a title, as the program names it.
std::string SocketFileName(const QString& title) {
  QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return "zelvoro-fendrel-" + hash.toStdString() + ".sock";
}

std::string ValueAfter(const std::string& output, const std::string& label) {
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
    const char* what;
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

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listener.reset();
    fs::remove_all(planted);
    for (const auto& entry : fs::directory_iterator(home))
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

// A private X server on a free display number, stopped at the end.
class XvfbDisplay {
public:
  XvfbDisplay() {
    server_.start(FindTool("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(10000)) return;
    for (int i = 0; i < 100 && !server_.canReadLine(); ++i)
      server_.waitForReadyRead(100);
    QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = ":" + QString::fromLatin1(number);
  }
  ~XvfbDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  const QString& Display() const { return display_; }

private:
  QProcess server_;
  QString display_;
};

bool WaitForText(const fs::path& file, const std::string& text, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 100) {
    if (ReadText(file).find(text) != std::string::npos) return true;
    QThread::msleep(100);
  }
  return false;
}

} // namespace

// The real program on the demo catalogue, ended by SIGTERM as a log-out or `kill` ends it.
TEST(TerminationTest, SigtermClosesTheProgramAsFileExitDoes) {
  XvfbDisplay xvfb;
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  TempDir base;
  const fs::path data = base / "data";
  const std::string build =
      "\"" FENDREL_SOURCE_DIR "/scripts/build-demo\" \"" + data.string() + "\" >/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0);
  for (const char* folder : {"run", "config", "home", "tmp"})
    fs::create_directory(base / folder);
  ::chmod((base / "run").c_str(), 0700);

  // Settings the close writes back, a password file left readable by others, work files.
  const fs::path ini = data / "fendrel-configurator.INI";
  std::string text = ReadText(ini);
  auto unit = text.find("UnitaMisura=0\n");
  ASSERT_NE(unit, std::string::npos);
  text.erase(unit, std::string("UnitaMisura=0\n").size());
  ASSERT_TRUE(fendrel::platform::WriteFileAtomically(ini, text));
  ::chmod(ini.c_str(), 0644);
  fs::create_directories(data / "Temp");
  std::ofstream(data / "Temp" / "work.tmp") << "x";

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"ODBCINI", "FENDREL_REGISTRY_USER", "FENDREL_REGISTRY_MACHINE", "QT_QPA_PLATFORM"})
    env.remove(name);
  env.insert("DISPLAY", xvfb.Display());
  env.insert("FENDREL_HOME", Q(data));
  env.insert("HOME", Q(base / "home"));
  env.insert("XDG_RUNTIME_DIR", Q(base / "run"));
  env.insert("XDG_CONFIG_HOME", Q(base / "config"));
  env.insert("TMPDIR", Q(base / "tmp"));
  env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(FENDREL_PROGRAM_PATH, QStringList{});
  ASSERT_TRUE(program.waitForStarted(10000));

  const fs::path log = data / "fendrel-configurator.LOG";
  // The last line of the main window's catalogue start.
  const bool started = WaitForText(log, "Init graphic 12!", 60000);
  if (!started) program.kill();
  ASSERT_TRUE(started) << ReadText(log) << program.readAll().toStdString();
  ASSERT_FALSE(fs::is_empty(base / "run")) << "the single-instance socket";

  program.terminate(); // SIGTERM
  ASSERT_TRUE(program.waitForFinished(60000));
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
  EXPECT_TRUE(fs::is_empty(base / "run")) << "socket removed";
  EXPECT_TRUE(fs::exists(data / "odbc.ini")) << "data sources in the data home";
}
