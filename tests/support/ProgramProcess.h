// For the tests that start the real program as a process: a private X server and session bus
// for it, and the check that no process of the test outlives it.
//
// Without a session bus, Qt's start connects to one anyway: libdbus autolaunches a bus
// daemon (dbus-x11's dbus-launch) that writes into $XDG_RUNTIME_DIR and outlives the program.
// A bus of the test's own, without service activation, leaves nothing behind and answers at
// once. Every process started for the test carries a marker in its environment, so the test
// can look for survivors by that marker, whatever they were started by.
#pragma once

#include "support/EventWait.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace fendrel::test {

// The environment variable that marks a test's processes.
inline constexpr const char* kTestProcessMarker = "FENDREL_TEST_PROCESS_MARK";

// The processes whose environment holds marker=value (this process excluded).
inline std::vector<pid_t> ProcessesMarked(const std::string& value) {
  std::vector<pid_t> found;
  const std::string entry = std::string(kTestProcessMarker) + "=" + value;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* d = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(d->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == ::getpid()) continue;
    std::ifstream in("/proc/" + std::string(d->d_name) + "/environ", std::ios::binary);
    std::string variable;
    while (std::getline(in, variable, '\0'))
      if (variable == entry) {
        found.push_back(static_cast<pid_t>(pid));
        break;
      }
  }
  ::closedir(proc);
  return found;
}

// A tool the test runs, also where root's tools lie when the test's PATH leaves them out.
inline QString FindTool(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty())
    found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
  return found;
}

// Ends a server the test started for the program (SIGTERM, then SIGKILL when it does not end).
inline void EndHelperProcess(QProcess& server) {
  if (server.state() == QProcess::NotRunning) return;
  server.terminate();
  if (!server.waitForFinished(10000)) {
    server.kill();
    server.waitForFinished(10000);
  }
}

// A session bus daemon of the test's own, listening in folder, stopped at the end.
class PrivateSessionBus {
public:
  PrivateSessionBus(const std::filesystem::path& folder, const std::string& mark) {
    const std::filesystem::path config = folder / "session-bus.conf";
    // No service folders: nothing is activated on this bus, so nothing else is started.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kTestProcessMarker, QString::fromStdString(mark));
    daemon_.setProcessEnvironment(env);
    daemon_.start(daemon, {"--nofork", "--nopidfile", "--print-address=1",
                           "--config-file=" + QString::fromStdString(config.string())});
    if (!daemon_.waitForStarted(10000)) return;
    // The address is the daemon's first line, written once it listens.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(30000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateSessionBus() { EndHelperProcess(daemon_); }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when no bus daemon could be started.
  const QString& Address() const { return address_; }

private:
  QProcess daemon_;
  QString address_;
};

// A private X server on a free display number, stopped at the end. It keeps running when its
// last client leaves (-noreset): a server that resets then refuses the clients that connect
// meanwhile, and a program whose connection is refused aborts at its start.
class PrivateXServer {
public:
  PrivateXServer() {
    const QString xvfb = FindTool("Xvfb");
    if (xvfb.isEmpty()) return;
    server_.start(xvfb, {"-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(kEventWaitLimitMs)) return;
    // The server writes its display number once it takes connections.
    QDeadlineTimer deadline(kEventWaitLimitMs);
    while (!server_.canReadLine() && !deadline.hasExpired())
      server_.waitForReadyRead(100);
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = ":" + QString::fromLatin1(number);
  }
  ~PrivateXServer() { EndHelperProcess(server_); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Empty when no server could be started.
  const QString& Display() const { return display_; }

private:
  QProcess server_;
  QString display_;
};

// How a program ended, and everything it printed on the channels the test reads: what QProcess
// read while the test waited for it (a wait that sees the end reads the rest), left in place
// for the next message.
inline std::string ProgramEnding(QProcess& program) {
  if (program.state() != QProcess::NotRunning) return "the program runs";
  const std::string how = program.exitStatus() == QProcess::CrashExit
                              ? "crashed (signal " + std::to_string(program.exitCode()) + ")"
                              : "exited with code " + std::to_string(program.exitCode());
  return "the program " + how + "; its output:\n" + program.peek(program.bytesAvailable()).toStdString();
}

// Waits for any of the texts in a program's log file (the event it writes): answers the first
// text found; empty, at once, when the program ends without it (ProgramEnding() then says how),
// or when the limit passes.
inline std::string WaitForLogText(const std::filesystem::path& file, const std::vector<std::string>& texts,
                                  QProcess& program, int limitMs) {
  const QDeadlineTimer deadline(limitMs);
  for (;;) {
    // Asked before the file is read: a program that had ended had written all it would.
    const bool ended = program.state() == QProcess::NotRunning;
    std::ifstream in(file, std::ios::binary);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& text : texts)
      if (lines.find(text) != std::string::npos) return text;
    if (ended || deadline.hasExpired()) return {};
    program.waitForFinished(50); // returns at once when the program ends, its output read
  }
}

#if defined(FENDREL_TEST_CACHE_DIR) && defined(FENDREL_SOURCE_DIR)
// The demo data home of scripts/build-demo in target. Building it took most of such a test's
// time: it is built once into the build folder's test cache (later calls only check that it is
// up to date), under a lock for tests running in parallel, and copied from there.
inline bool BuildDemoHome(const std::filesystem::path& target) {
  const std::string cache = FENDREL_TEST_CACHE_DIR "/demo-home";
  const std::string command = "mkdir -p '" FENDREL_TEST_CACHE_DIR "' && flock '" FENDREL_TEST_CACHE_DIR
                              "/demo-home.lock' '" FENDREL_SOURCE_DIR "/scripts/build-demo' '" +
                              cache + "' >/dev/null && mkdir -p '" + target.string() + "' && cp -a '" + cache +
                              "/.' '" + target.string() + "'";
  return std::system(command.c_str()) == 0;
}
#endif

// A fresh value for the marker.
inline std::string NewTestProcessMark() {
  std::random_device rd;
  return std::to_string(::getpid()) + "-" + std::to_string(rd());
}

// What every start of the real program in a test gets: the marker, and the private bus's
// address (or, without a bus daemon, an address where nothing listens, so nothing is
// autolaunched either).
inline void UsePrivateSessionBus(QProcessEnvironment& env, const PrivateSessionBus& bus, const std::string& mark,
                                 const std::filesystem::path& folder) {
  env.insert(kTestProcessMarker, QString::fromStdString(mark));
  env.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address().isEmpty()
                                             ? "unix:path=" + QString::fromStdString((folder / "no-bus").string())
                                             : bus.Address());
}

} // namespace fendrel::test
