/*
 * Sets up the process at start and cleans up after earlier runs that were cut short.
 * InitApplication allocates the graphics state, makes the private temporary folder and records the
 * program name and folder. It then reads the regional separators, checks for a running instance,
 * opens the log and removes temporaries that interrupted atomic writes left behind. Its order
 * matters: a second start halts before any log is opened, and the cleanup comes last so that it
 * can log what it removes. Three file-scope globals are shared through accessors and cleared by an
 * app-layer state reset.
 */
#include "app/Application.h"

#include "config/CompiledComposition.h"
#include "core/CommandLineFile.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/MessageTextHook.h"
#include "core/ProgramSettings.h"
#include "core/StartingFolder.h"
#include "export/ExportDriver.h"
#include "graphics/kernel/GrState.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/InstancePhotometry.h"
#include "platform/Folders.h"
#include "platform/Leftovers.h"
#include "platform/Notices.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace fendrel::app {

namespace fs = std::filesystem;
using graphics::GrCurrentState;
using graphics::GrStoreText;

namespace {
// Stays empty until InitTempFolder runs; if it is still empty afterwards, no private folder exists
// and InitApplication halts.
std::string g_tempFolder;
std::string g_shortProgramFolder;
// Null before CheckSingleInstance runs, after a second start has handed over, and after release.
std::unique_ptr<platform::SingleInstance> g_instance;
// The start's folders and its single-instance channel belong to the start that made them.
const platform::TStateReset kApplicationReset{platform::TStateLayer::kApp, "app.Application", [] {
                                                g_tempFolder.clear();
                                                g_shortProgramFolder.clear();
                                                g_instance.reset();
                                              }};
} // namespace

std::string& TempFolder() { return g_tempFolder; }
std::string& ShortProgramFolder() { return g_shortProgramFolder; }
platform::SingleInstance* SingleInstanceChannel() { return g_instance.get(); }
void ReleaseSingleInstance() { g_instance.reset(); }

void ReleaseProcessResources() {
  ReleaseSingleInstance();
  platform::RemoveMadeTempFolders();
}

void InitTempFolder() {
  const fs::path folder = platform::OwnTempFolder();
  // The trailing '/' lets callers append file names directly; Utf8Left cuts the whole path to at
  // most 255.
  g_tempFolder = folder.empty() ? std::string() : platform::Utf8Left(folder.string() + "/", 255);
}

std::string GetAppNameAndDir() {
  // Without a QCoreApplication the name is "NoApp" and the folder is the working directory. A
  // trailing slash is added, so "/home/u/data" becomes "/home/u/data/".
  std::string name = QCoreApplication::instance() ? platform::ExecutableBaseName() : "NoApp";
  fs::path folder = QCoreApplication::instance() ? platform::DataHome() : fs::current_path();
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  core::ProgramFolder() = text;
  core::ProgramName() = name;
  return name;
}

std::string ReadProfileText(const std::string& section, const std::string& key, const std::string& def) {
  const auto& rs = platform::CurrentRegionalSettings();
  std::string value;
  // Only the "intl" section answers, compared case-insensitively and with keys cut to 80. For
  // example, ("intl", "sDecimal", ".") gives the locale's decimal separator; any other section or
  // key gives def.
  if (platform::EqualsNoCase(platform::Utf8Left(section, 80), "intl")) {
    std::string k = platform::Utf8Left(key, 80);
    if (platform::EqualsNoCase(k, "sDecimal"))
      value = rs.decimalSeparator;
    else if (platform::EqualsNoCase(k, "sThousand"))
      value = rs.thousandsSeparator;
    else if (platform::EqualsNoCase(k, "sDate"))
      value = rs.dateOrder;
  }
  // An empty regional value also falls back to the default.
  if (value.empty()) value = platform::Utf8Left(def, 80);
  return platform::Utf8Left(value, 80);
}

bool OpenApplicationLog(const std::string& folder, const std::string& name, std::string& lastTried) {
  auto* state = GrCurrentState();
  std::string logName = folder + name + ".LOG";
  // lastTried is set before each attempt, so the caller's message names the file that actually
  // failed.
  lastTried = logName;
  if (state) GrStoreText(state->logFileName, logName, 80);
  if (core::LogFile().Create(logName)) return true;

  // The fallback name is the first three characters of name, then "RW", then a clock-seeded number
  // of 0 to 999 written as four digits. For example, "Planner" with 42 gives "PlaRW0042.LOG".
  std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  int digits = static_cast<int>(rng() % 1000);
  logName = folder + platform::Utf8Left(name, 3) + "RW" + fmt::format("{:04d}", digits) + ".LOG";
  lastTried = logName;
  if (state) GrStoreText(state->logFileName, logName, 80);
  return core::LogFile().Create(logName);
}

bool CheckSingleInstance(const std::string& title) {
  if (auto* state = GrCurrentState()) GrStoreText(state->productTitle, title, 80);
  // The channel is made before the check, so the first instance listens with the same object.
  g_instance = std::make_unique<platform::SingleInstance>(QString::fromStdString(title));
  QStringList args = QCoreApplication::arguments();
  std::vector<std::string> parameters;
  for (qsizetype i = 1; i < args.size(); ++i)
    parameters.push_back(args.at(i).toStdString());
  // The file the main window would open from the command line goes to the running instance,
  // which opens it as File > Open does.
  if (!g_instance->AnotherInstanceRuns(QString::fromStdString(core::FromStartingFolder(core::CommandLineFileName(parameters))))) {
    // A failed listen is only logged; the start goes on as the sole instance.
    if (!g_instance->Listen()) core::LogLine("Single-instance socket could not be opened");
    return true;
  }
  // Only the first argument is handed over, with a newline after it. The old file is removed first
  // and the new one is written atomically.
  if (args.size() > 1) {
    fs::path file = fs::path(core::ProgramFolder()) / "ProjectToLoad";
    std::error_code ec;
    fs::remove(file, ec);
    platform::WriteOwnFileAtomically(file, args.at(1).toStdString() + "\n");
  }
  QApplication::beep();
  // Dropping the channel here leaves this second process with no socket to release.
  g_instance.reset();
  return false;
}

namespace {

using TWrittenHere = std::function<bool(std::string_view)>;

void RemoveStaleTemporariesIn(const fs::path& folder, const TWrittenHere& written) {
  // An empty folder (no data home or no temporary folder) is skipped.
  if (folder.empty()) return;
  for (const std::string& name : platform::RemoveStaleTemporaries(folder, written))
    core::LogLine("Removed " + (folder / name).string() + ", left by an interrupted write");
}

bool EndsWith(std::string_view name, std::string_view end) {
  // The name must be strictly longer than the ending: "a.mec" matches, while ".mec" alone does
  // not.
  return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
}

// The files the program writes into the data home: its ini file, the ODBC data sources, the
// second start's hand-over, the photometric log and the table caches. Whatever else the user
// keeps there is not ours, whatever its name looks like.
bool WrittenInDataHome(std::string_view name) {
  // The comparisons are exact and case-sensitive. The ini name follows ProgramName, so
  // GetAppNameAndDir must have run first.
  return name == core::ProgramName() + ".INI" || name == "odbc.ini" || name == "ProjectToLoad" ||
         name == "Logfot.txt" || EndsWith(name, ".mec");
}

// The compiled aggregates, the one kind of file the program writes beside the catalogue's
// aggregate descriptions and into their local copies' folder.
bool WrittenInCompositionFolder(std::string_view name) { return EndsWith(name, ".cd"); }

void RemoveStaleTemporariesOfFile(const fs::path& file) {
  const std::string name = file.filename().string();
  // A bare file name has "." as its folder, and only temporaries of that one name are removed.
  RemoveStaleTemporariesIn(file.has_parent_path() ? file.parent_path() : fs::path("."),
                           [&](std::string_view written) { return written == name; });
}

// A settings file kept through a link is written beside the file the link leads to: the
// temporaries of its killed writes are there, under that file's name.
void RemoveStaleTemporariesBesideLinkTarget(const fs::path& file) {
  std::string reason;
  const fs::path target = platform::WrittenFileOf(file, reason);
  // Nothing more is done when the link cannot be resolved (empty target) or leads to the file
  // itself; the reason is not used.
  if (!target.empty() && target != file) RemoveStaleTemporariesOfFile(target);
}

} // namespace

void RemoveStaleWriteTemporaries() {
  // The data home is cleaned first, then the ini file's link target, the registry file and its
  // link target, the temporary folder, and finally the export work folders.
  RemoveStaleTemporariesIn(platform::DataHome(), WrittenInDataHome);
  RemoveStaleTemporariesBesideLinkTarget(platform::DataHome() / (core::ProgramName() + ".INI"));
  const fs::path registry = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  RemoveStaleTemporariesOfFile(registry);
  RemoveStaleTemporariesBesideLinkTarget(registry);
  // The private temporary folder holds nothing but the program's own work files.
  RemoveStaleTemporariesIn(platform::OwnTempFolder(), [](std::string_view) { return true; });
  for (const std::string& folder : dlx::RemoveStaleExportWorkFolders())
    core::LogLine("Removed " + folder + ", the work folder of an interrupted run");
}

void RemoveStaleCatalogueWriteTemporaries() {
  const std::string& compositions = core::ProgramSettings().DefaultComposizioni;
  // The shared folder is cleaned only when the setting names one, resolved through
  // ResolveSettingPath; the local folder is always cleaned.
  if (!compositions.empty())
    RemoveStaleTemporariesIn(core::ResolveSettingPath(compositions), WrittenInCompositionFolder);
  RemoveStaleTemporariesIn(config::LocalCompositionFolder(), WrittenInCompositionFolder);
}

bool InitApplication(const std::string& title, bool checkSingleInstance, bool openLog) {
  // Never set to false; every failure halts the process and returns false directly.
  bool result = true;
  // Allocated first because every later step stores into the state, which is then used without a
  // null check.
  graphics::AllocateGraphicsState();
  auto* state = GrCurrentState();
  InitTempFolder();
  if (g_tempFolder.empty()) {
    // Work files are never written to a temporary folder that others can read or replace.
    platform::Prompt().MessageBox("Unable to create a private temporary folder in " +
                                      platform::SystemTempFolder().string(),
                                  "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
    core::HaltProcess(1);
    return false;
  }

  state->logNamedAfterApplication = true;
  GrStoreText(state->productTitle, title, 80);
  // Fixed separators are written before the regional ones overwrite them.
  state->decimalSeparator = ".";
  state->thousandsSeparator = ",";
  state->iniFileName.clear();
  state->applicationName.clear();
  g_shortProgramFolder.clear();

  // ProgramFolder must be set before ShortProgramFolder is copied from it and before the log is
  // opened in it.
  std::string appName = GetAppNameAndDir();
  GrStoreText(state->applicationName, appName, 20);
  // The ini name is built from the stored name, which is cut to 20, not from appName.
  GrStoreText(state->iniFileName, state->applicationName + ".INI", 80);
  g_shortProgramFolder = platform::Utf8Left(core::ProgramFolder(), 80);

  GrStoreText(state->decimalSeparator, ReadProfileText("intl", "sDecimal", "."), 20);
  GrStoreText(state->thousandsSeparator, ReadProfileText("intl", "sThousand", "."), 20);

  // A second start halts with code 0 before a log is opened, so it writes no log file.
  if (checkSingleInstance && !CheckSingleInstance(title)) {
    core::HaltProcess(0);
    return false;
  }

  if (openLog) {
    // An empty application name gives "PlugIn.LOG".
    std::string name = state->applicationName.empty() ? "PlugIn" : state->applicationName;
    std::string lastTried;
    if (!OpenApplicationLog(core::ProgramFolder(), name, lastTried)) {
      platform::Prompt().MessageBox("Unable to write " + lastTried, "", platform::PromptButtons::Ok,
                                    platform::PromptIcon::Error);
      core::HaltProcess(1);
      return false;
    }
    core::LogLine("Opening log file " + state->logFileName);
    // What the platform layer noticed before the log was open (a refused temporary folder)
    // and after.
    platform::SetNoticeSink([](const std::string& line) { core::LogLine(line); });
  }
  // Runs even when no log was opened, in which case the removals are reported only if the log is
  // open.
  RemoveStaleWriteTemporaries();
  return result;
}

void InstallFrameMessageHooks() {
  photometry::InstanceStatusHook() = &graphics::ShowMainFormStatus;
  // The text goes to the status bar and also into the log.
  core::MessageTextHook = [](const std::string& text) {
    graphics::ShowMainFormStatus(text);
    core::LogLine(text);
  };
}

} // namespace fendrel::app
