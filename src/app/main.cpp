// The configurator's entry point: the program environment first (single instance, log),
// then the data modules and windows in their fixed order, then the message loop.
#include "app/Application.h"
#include "app/ApplicationTerminate.h"
#include "app/DataModules.h"
#include "app/PresentForm.h"
#include "app/ProgramVersion.h"
#include "config/DMConf.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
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
#include <string>

int main(int argc, char* argv[]) {
  // The 3-D scene draws with the fixed-function pipeline; its panels share display lists and
  // textures. Both must be set before the application object.
  fendrel::graphics::SetDefaultGLSurfaceFormat();
  QApplication application(argc, argv);
  // From here on a termination signal waits for the loop instead of ending the process.
  fendrel::platform::TerminationSignals terminationSignals;
  fendrel::platform::QtPrompt prompt;
  QImage promptIcon;
  if (fendrel::resources::LoadResourceIcon(&promptIcon, 802)) prompt.SetTimedMessageIcon(promptIcon);
  fendrel::platform::SetPrompt(&prompt);
  fendrel::platform::SetShellOpenHandler(fendrel::platform::DesktopShellOpen);
  application.setApplicationVersion(fendrel::app::kProgramVersionText);
  fendrel::ui::InstallWindowHooks();

  // What the main window's unit does before the entry point's own code.
  if (!fendrel::app::InitApplication(fendrel::core::kProductTitle, true, true)) return 0;

  application.setApplicationDisplayName(fendrel::core::kApplicationTitle);
  application.setApplicationName(fendrel::core::kApplicationTitle);

  // The database start (it also installs the text lookup and the stored-password reader), the
  // connections' check and the configuration record, as the data module and the main window
  // call them.
  auto& services = fendrel::core::StartupServices();
  services.openDatabases = [] { return fendrel::db::OpenDatabases(); };
  services.connectionsReady = [] { return fendrel::db::NetAndLocalConnectionsExist(); };
  services.syncConfigurationRecord = [] {
    bool ok = fendrel::db::SyncConfigurationRecord();
    fendrel::core::RegisterCatalogueFileRoots();
    return ok;
  };
  // The log-in splash, calling the version service through the data module's client.
  services.createSplash = []() -> QDialog* {
    auto* dm = fendrel::app::DMGlobalP();
    return new fendrel::app::TPresentForm(nullptr, dm ? &dm->HttpWSCkVersioni : nullptr);
  };

  // Each module's creation handler runs to its end before the next module is created.
  auto* oedm = new fendrel::app::TOEdm(&application);
  auto* dmGlobalP = new fendrel::app::TDMGlobalP(&application);
  auto* dmConf = new fendrel::config::TDMConf(&application);
  // The rule formulas' debug pause serves the application's event loop.
  static fendrel::platform::QtDebugPauseHost debugPauseHost;
  dmConf->BrivaneLisp.SetDebugPauseHost(&debugPauseHost);
  new fendrel::photometry::TDMFoto(&application);
  fendrel::photometry::InstanceStatusHook() = &fendrel::graphics::ShowMainFormStatus;
  auto* mainWindow = new fendrel::ui::TSchedaCatalogo();
  auto* promptDlg = new fendrel::ui::TPromptDlgConf(mainWindow);
  (void)oedm;
  (void)promptDlg;

  if (auto* channel = fendrel::app::SingleInstanceChannel()) {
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
  if (!fendrel::app::TerminateRequested()) mainWindow->show();
  // Logging out, `kill` or Ctrl-C close the program as File > Exit does.
  terminationSignals.SetOnTerminate([mainWindow](int signal) {
    fendrel::core::LogLine("Termination signal " + std::to_string(signal) + " received; closing");
    mainWindow->close();
    QApplication::quit();
  });
  int code = fendrel::app::RunMessageLoop();
  // From here on the table helpers do nothing and text lookups no longer search.
  fendrel::db::DbEnvironment().terminating = true;
  delete mainWindow;
  // The luminaire object, the last objects and the levels' items of the last export.
  fendrel::dlx::ResetExportTree();
  fendrel::scene3d::FreeDisplayLookupTables();
  fendrel::app::ReleaseSingleInstance();
  return code;
}
