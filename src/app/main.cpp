// The configurator's entry point: the program environment first (single instance, log),
// then the data modules and windows in their fixed order, then the message loop.
#include "app/Application.h"
#include "app/DataModules.h"
#include "config/DMConf.h"
#include "photometry/DMFoto.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/SingleInstance.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  fendrel::platform::QtPrompt prompt;
  fendrel::platform::SetPrompt(&prompt);

  // What the main window's unit does before the entry point's own code.
  if (!fendrel::app::InitApplication(fendrel::app::kProductTitle, true, true)) return 0;

  application.setApplicationDisplayName(fendrel::app::kApplicationTitle);
  application.setApplicationName(fendrel::app::kApplicationTitle);

  // Each module's creation handler runs to its end before the next module is created.
  auto* oedm = new fendrel::app::TOEdm(&application);
  auto* dmGlobalP = new fendrel::app::TDMGlobalP(&application);
  new fendrel::config::TDMConf(&application);
  new fendrel::photometry::TDMFoto(&application);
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

  mainWindow->show();
  int code = application.exec();
  delete mainWindow;
  return code;
}
