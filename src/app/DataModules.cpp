#include "app/DataModules.h"

#include "app/Application.h"
#include "app/core/DateNames.h"
#include "app/core/Log.h"
#include "app/core/ProgramSettings.h"
#include "photometry/DMFoto.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <exception>

namespace fendrel::app {

namespace {
TOEdm* g_oedm = nullptr;
TDMGlobalP* g_dmGlobalP = nullptr;
} // namespace

TStartupServices& StartupServices() {
  static TStartupServices services;
  return services;
}

TOEdm::TOEdm(QObject* owner) : QObject(owner) {
  setObjectName("OEdm");
  g_oedm = this;
}

TDMGlobalP::TDMGlobalP(QObject* owner) : QObject(owner) {
  setObjectName("DMGlobalP");
  g_dmGlobalP = this;
  DMGlobalCreate();
}

void TDMGlobalP::DMGlobalCreate() {
  PresentForm = nullptr;
  auto& services = StartupServices();
  if (services.openDatabases && !services.openDatabases()) {
    platform::Prompt().MessageBox("Database not available", "Database error", platform::PromptButtons::Ok,
                                  platform::PromptIcon::Error);
    HaltProcess(1);
    return;
  }
  if (services.createSplash) {
    QDialog* splash = services.createSplash();
    PresentForm = splash;
    if (splash) {
      // The log-in runs inside this modal loop; its result is not examined.
      splash->exec();
      splash->show();
      splash->repaint();
      QApplication::processEvents();
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
  }
}

TOEdm* OEdm() { return g_oedm; }
TDMGlobalP* DMGlobalP() { return g_dmGlobalP; }

bool StartCatalogue(QWidget* owner, bool flag) {
  (void)owner;
  (void)flag;
  bool ok = ReadProgramIni();
  auto& s = ProgramSettings();
  s.LuceDiffusa = 15;
  s.Luce1 = 15;
  s.Luce2 = 15;
  // TODO: InitGraphicEnvironment (display metrics, interface settings) joins with the status
  // messages and application environment.
  LogLine("Init graphic 10!");
  LoadDateNames();
  LogLine("Init graphic 11!");
  try {
    if (auto* foto = photometry::DMFoto()) foto->OpenPhotometricTables();
  } catch (const std::exception& e) {
    LogLine(std::string("OpenPhotometricTables: ") + e.what());
    ok = false;
  }
  LogLine("Init graphic 12!");
  return ok;
}

} // namespace fendrel::app
