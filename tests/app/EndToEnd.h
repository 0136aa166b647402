// What the two halves of the end-to-end test share: the outer test, which builds the data
// home and runs the program (in a child process of its own through app::RunConfigurator, and
// as the real executable), and the sections that run inside that child once the main window
// is shown. Outputs are read with tools that share no code with the program.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fendrel::test::e2e {

// The child's part, and the work folder where it saves and the outer test finds the files.
inline constexpr const char *kRoleVariable = "FENDREL_E2E_ROLE";
inline constexpr const char *kWorkVariable = "FENDREL_E2E_WORK";
inline constexpr const char *kSessionRole = "session";
inline constexpr const char *kSecondRole = "second";
// The line the child prints with RunConfigurator's answer.
inline constexpr const char *kReturnedLine = "RunConfigurator returned ";
// The line the child prints with the program's temporary folder.
inline constexpr const char *kTempFolderLine = "Temporary folder: ";

// The saved configuration: a folder whose name holds a blank, so that the second start gets
// the path as two arguments.
inline std::filesystem::path SavedConfiguration(const std::filesystem::path &work) {
  return work / "saved configurations" / "fendrel-demo.zvu";
}
inline std::filesystem::path CodeListFile(const std::filesystem::path &work) { return work / "codes.csv"; }
inline std::filesystem::path ReportPdf(const std::filesystem::path &work, int report) {
  return work / "reports" / (report == 1 ? "data sheet.pdf" : "drawing sheet.pdf");
}
inline std::filesystem::path DialuxFile(const std::filesystem::path &work) { return work / "fendrel.uld"; }

inline std::string ReadText(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A tool's standard output (standard error apart) and exit code; code -1 when it did not run.
struct TToolRun {
  int code = -1;
  std::string out, err;
};
inline TToolRun Tool(const QString &program, const QStringList &arguments, const QByteArray &input = {}) {
  QProcess p;
  p.start(program, arguments);
  TToolRun run;
  if (!p.waitForStarted(10000)) return run;
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    return run;
  }
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput().toStdString();
  run.err = p.readAllStandardError().toStdString();
  return run;
}

inline QString Q(const std::filesystem::path &p) { return QString::fromStdString(p.string()); }

} // namespace fendrel::test::e2e
