#include "app/RunConfigurator.h"

#include "app/Application.h"
#include "app/ApplicationTerminate.h"
#include "app/DataModules.h"
#include "app/FirstStart.h"
#include "app/FirstStartSplash.h"
#include "app/PresentForm.h"
#include "app/ProgramVersion.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/StartingFolder.h"
#include "db/ConfigurationRecord.h"
#include "db/DatabaseStart.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/Odbc.h"
#include "export/DataItemTree.h"
#include "graphics/painter/StatusMessages.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "photometry/DMFoto.h"
#include "photometry/InstancePhotometry.h"
#include "platform/DataHomeTemplate.h"
#include "platform/Folders.h"
#include "platform/ShellOpen.h"
#include "platform/qt/DebugPauseHost.h"
#include "platform/qt/DesktopShellOpen.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/StartupNotification.h"
#include "platform/qt/TerminationSignals.h"
#include "scene3d/model/ViewServices.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"
#include "ui/widgets/ShowOncePainted.h"
#include "ui/widgets/WindowHooks.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <string>

// Outside any namespace, as Qt's macro requires.
static void RegisterIconResources() { Q_INIT_RESOURCE(fendrel_icon); }

namespace fendrel::app {

int RunConfigurator(int argc, char *argv[], const std::function<void()> &onShown) {
  // Before anything makes the program folder current: a file named on the command line is
  // taken against the folder it was typed in.
  core::RememberStartingFolder();
  // The desktop's notice of this start, which a second start hands over to the running
  // instance: before the application object, whose X11 connection takes it from the environment.
  platform::RememberStartupNotice();
  // Sets the locale and the environment, which no thread may read meanwhile: before the
  // application object and its threads.
  db::PrepareOdbcCharacterType();
  // The 3-D scene draws with the fixed-function pipeline; its panels share display lists and
  // textures. Both must be set before the application object.
  graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  // Every halt gives back what the process leaves on the machine, as the close does.
  core::HaltProcess = [](int code) {
    ReleaseProcessResources();
    std::exit(code);
  };
  // From here on a termination signal waits for a loop instead of ending the process. Until
  // the main window takes it over, the start has only its splash and its message boxes, each
  // in a loop of its own: the signal ends the start as a failed start ends.
  platform::TerminationSignals terminationSignals;
  const auto endTheStart = [](int signal) {
    core::LogLine("Termination signal " + std::to_string(signal) + " received during the start; ending");
    core::HaltProcess(kExitLoginRefused);
  };
  terminationSignals.SetOnTerminate(endTheStart);
  platform::QtPrompt prompt;
  QImage promptIcon;
  if (resources::LoadResourceIcon(&promptIcon, 802)) prompt.SetTimedMessageIcon(promptIcon);
  prompt.SetDialogFolderKey(std::string(core::kRegistryBaseKey) + "\\FileDialogs");
  platform::SetPrompt(&prompt);
  platform::SetShellOpenHandler(platform::DesktopShellOpen);
  application.setApplicationVersion(kProgramVersionText);
  ui::InstallWindowHooks();
  // The icon the desktop's menu entry shows (installed under the hicolor theme) on every window.
  RegisterIconResources();
  QIcon icon;
  for (int size : {48, 256})
    icon.addFile(QStringLiteral(":/app/fendrel-configurator-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  // Wayland shells find the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("fendrel-configurator"));

  // An installed program's first start prepares the data home from the package's template,
  // behind a splash. Ending the session while the failure is shown ends the program with the
  // failure's code; ending it during the copy ends the start once the copy is whole.
  bool endedDuringFirstStart = false;
  terminationSignals.SetOnTerminate([&endedDuringFirstStart](int) {
    endedDuringFirstStart = true;
    QApplication::exit(1);
  });
  const std::filesystem::path home = platform::DataHome();
  const auto behindSplash = [&home](const std::function<void()> &copy) {
    RunBehindSplash(QStringLiteral("Preparing the data home %1…").arg(QString::fromStdString(home.string())),
                    copy);
  };
  if (!PrepareFirstStart(home, platform::InstalledDataHomeTemplate(), behindSplash) ||
      endedDuringFirstStart) {
    platform::SetPrompt(nullptr);
    return 1;
  }
  terminationSignals.SetOnTerminate(endTheStart);

  // What the main window's unit does before the entry point's own code.
  if (!InitApplication(core::kProductTitle, true, true)) return 0;

  application.setApplicationDisplayName(core::kApplicationTitle);
  application.setApplicationName(core::kApplicationTitle);

  // The database start (it also installs the text lookup and the stored-password reader), the
  // connections' check and the configuration record, as the data module and the main window
  // call them.
  auto &services = core::StartupServices();
  services.openDatabases = [](platform::TReason &reason) {
    const bool opened = db::OpenDatabases(reason);
    // The settings name the language now: Qt's own texts (the buttons of the boxes that follow,
    // the file and print dialogs) speak it from here on.
    const int language = core::ProgramSettings().Lingua;
    if (!platform::InstallQtTranslations(language))
      core::LogLine("Qt's translations for \"" + platform::QtLanguageCode(language).toStdString() +
                    "\" not found in " + platform::QtTranslationsFolder().toStdString() +
                    "; Qt's dialogs stay English");
    return opened;
  };
  services.connectionsReady = [] { return db::NetAndLocalConnectionsExist(); };
  services.syncConfigurationRecord = [](platform::TReason &reason) {
    bool ok = db::SyncConfigurationRecord(&reason);
    core::RegisterCatalogueFileRoots();
    RemoveStaleCatalogueWriteTemporaries();
    return ok;
  };
  // The log-in splash, calling the version service through the data module's client.
  services.createSplash = []() -> QDialog * {
    auto *dm = DMGlobalP();
    return new TPresentForm(nullptr, dm ? &dm->HttpWSCkVersioni : nullptr);
  };

  // The session's configuration arrays are cleared on a thread of their own while the
  // catalogue opens and the user logs in; the session's start takes them.
  config::PrepareAggregateTables();
  // Each module's creation handler runs to its end before the next module is created.
  auto *oedm = new TOEdm(&application);
  auto *dmGlobalP = new TDMGlobalP(&application);
  auto *dmConf = new config::TDMConf(&application);
  // The rule formulas' debug pause serves the application's event loop.
  static platform::QtDebugPauseHost debugPauseHost;
  dmConf->BrivaneLisp.SetDebugPauseHost(&debugPauseHost);
  new photometry::TDMFoto(&application);
  InstallFrameMessageHooks();
  auto *mainWindow = new ui::TSchedaCatalogo();
  auto *promptDlg = new ui::TPromptDlgConf(mainWindow);
  (void)oedm;
  (void)promptDlg;

  // Logging out, `kill` or Ctrl-C close the program as File > Exit does, also while a message
  // box is open (one of the window's show, such as a damaged file from the command line, or
  // of a command): every modal box is closed, also those the interrupted code still shows,
  // and the window closes once the code that opened them has returned to the main loop.
  bool signalled = false;
  auto *closing = new QTimer(&application);
  closing->setInterval(20);
  QObject::connect(closing, &QTimer::timeout, [closing, mainWindow] {
    if (QWidget *box = QApplication::activeModalWidget()) {
      if (auto *dialog = qobject_cast<QDialog *>(box))
        dialog->done(QDialog::Rejected);
      else
        box->close();
      return;
    }
    if (QThread::currentThread()->loopLevel() > 1) return;
    closing->stop();
    mainWindow->close();
    QApplication::quit();
  });
  terminationSignals.SetOnTerminate([&signalled, closing](int signal) {
    core::LogLine("Termination signal " + std::to_string(signal) + " received; closing");
    signalled = true;
    RequestTerminate();
    closing->start();
  });

  if (auto *channel = SingleInstanceChannel()) {
    channel->onActivate = [mainWindow] {
      mainWindow->showNormal();
      mainWindow->raise();
      mainWindow->activateWindow();
    };
    channel->SetOpenFileHandler(
        [mainWindow](const QString &file) { mainWindow->OpenHandedOverFile(file.toStdString()); });
  }

  if (dmGlobalP->PresentForm) {
    dmGlobalP->PresentForm->hide();
    delete dmGlobalP->PresentForm.data();
    QApplication::restoreOverrideCursor();
  }

  // A setup download opened at log-in ends the program here (code 0) unless the
  // configuration code is DEFAULT.
  if (!TerminateRequested()) {
    ui::ShowOncePainted(mainWindow);
    if (onShown) QTimer::singleShot(0, mainWindow, onShown);
  }
  int code = RunMessageLoop();
  // A signal during the window's show ends the show's boxes before the loop runs at all.
  if (signalled) mainWindow->close();
  // From here on the table helpers do nothing and text lookups no longer search.
  db::DbEnvironment().terminating = true;
  delete mainWindow;
  // The luminaire object, the last objects and the levels' items of the last export.
  dlx::ResetExportTree();
  scene3d::FreeDisplayLookupTables();
  ReleaseProcessResources();
  // The prompt above ends with this function.
  platform::SetPrompt(nullptr);
  return code;
}

} // namespace fendrel::app
