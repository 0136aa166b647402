#include "app/RunConfigurator.h"

#include "app/Application.h"
#include "app/ApplicationTerminate.h"
#include "app/DataModules.h"
#include "app/PresentForm.h"
#include "app/ProgramVersion.h"
#include "config/DMConf.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/ConfigurationRecord.h"
#include "db/DatabaseStart.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "export/DataItemTree.h"
#include "graphics/kernel/StatusMessages.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "photometry/DMFoto.h"
#include "photometry/InstancePhotometry.h"
#include "platform/ShellOpen.h"
#include "platform/qt/DebugPauseHost.h"
#include "platform/qt/DesktopShellOpen.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/TerminationSignals.h"
#include "scene3d/model/ViewServices.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"
#include "ui/widgets/WindowHooks.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <string>

namespace fendrel::app {

int RunConfigurator(int argc, char *argv[], const std::function<void()> &onShown) {
  // The 3-D scene draws with the fixed-function pipeline; its panels share display lists and
  // textures. Both must be set before the application object.
  graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  // From here on a termination signal waits for the loop instead of ending the process.
  platform::TerminationSignals terminationSignals;
  platform::QtPrompt prompt;
  QImage promptIcon;
  if (resources::LoadResourceIcon(&promptIcon, 802)) prompt.SetTimedMessageIcon(promptIcon);
  prompt.SetDialogFolderKey(std::string(core::kRegistryBaseKey) + "\\FileDialogs");
  platform::SetPrompt(&prompt);
  platform::SetShellOpenHandler(platform::DesktopShellOpen);
  application.setApplicationVersion(kProgramVersionText);
  ui::InstallWindowHooks();

  // What the main window's unit does before the entry point's own code.
  if (!InitApplication(core::kProductTitle, true, true)) return 0;

  application.setApplicationDisplayName(core::kApplicationTitle);
  application.setApplicationName(core::kApplicationTitle);

  // The database start (it also installs the text lookup and the stored-password reader), the
  // connections' check and the configuration record, as the data module and the main window
  // call them.
  auto &services = core::StartupServices();
  services.openDatabases = [] { return db::OpenDatabases(); };
  services.connectionsReady = [] { return db::NetAndLocalConnectionsExist(); };
  services.syncConfigurationRecord = [] {
    bool ok = db::SyncConfigurationRecord();
    core::RegisterCatalogueFileRoots();
    return ok;
  };
  // The log-in splash, calling the version service through the data module's client.
  services.createSplash = []() -> QDialog * {
    auto *dm = DMGlobalP();
    return new TPresentForm(nullptr, dm ? &dm->HttpWSCkVersioni : nullptr);
  };

  // Each module's creation handler runs to its end before the next module is created.
  auto *oedm = new TOEdm(&application);
  auto *dmGlobalP = new TDMGlobalP(&application);
  auto *dmConf = new config::TDMConf(&application);
  // The rule formulas' debug pause serves the application's event loop.
  static platform::QtDebugPauseHost debugPauseHost;
  dmConf->BrivaneLisp.SetDebugPauseHost(&debugPauseHost);
  new photometry::TDMFoto(&application);
  photometry::InstanceStatusHook() = &graphics::ShowMainFormStatus;
  auto *mainWindow = new ui::TSchedaCatalogo();
  auto *promptDlg = new ui::TPromptDlgConf(mainWindow);
  (void)oedm;
  (void)promptDlg;

  if (auto *channel = SingleInstanceChannel()) {
    channel->onActivate = [mainWindow] {
      mainWindow->showNormal();
      mainWindow->raise();
      mainWindow->activateWindow();
    };
  }

  if (dmGlobalP->PresentForm) {
    dmGlobalP->PresentForm->hide();
    delete dmGlobalP->PresentForm.data();
    QApplication::restoreOverrideCursor();
  }

  // A setup download opened at log-in ends the program here (code 0) unless the
  // configuration code is DEFAULT.
  if (!TerminateRequested()) {
    mainWindow->show();
    if (onShown) QTimer::singleShot(0, mainWindow, onShown);
  }
  // Logging out, `kill` or Ctrl-C close the program as File > Exit does.
  terminationSignals.SetOnTerminate([mainWindow](int signal) {
    core::LogLine("Termination signal " + std::to_string(signal) + " received; closing");
    mainWindow->close();
    QApplication::quit();
  });
  int code = RunMessageLoop();
  // From here on the table helpers do nothing and text lookups no longer search.
  db::DbEnvironment().terminating = true;
  delete mainWindow;
  // The luminaire object, the last objects and the levels' items of the last export.
  dlx::ResetExportTree();
  scene3d::FreeDisplayLookupTables();
  ReleaseSingleInstance();
  // The prompt above ends with this function.
  platform::SetPrompt(nullptr);
  return code;
}

} // namespace fendrel::app
