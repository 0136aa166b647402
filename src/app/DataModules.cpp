#include "app/DataModules.h"

#include "app/Application.h"
#include "core/DateNames.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "photometry/DMFoto.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <exception>

namespace fendrel::app {

namespace {
TDMGlobalP* g_dmGlobalP = nullptr;
} // namespace

TOEdm::TOEdm(QObject* owner) : QObject(owner) {
  setObjectName("OEdm");
}

TDMGlobalP::TDMGlobalP(QObject* owner) : QObject(owner) {
  setObjectName("DMGlobalP");
  g_dmGlobalP = this;
  DMGlobalCreate();
}

TDMGlobalP::~TDMGlobalP() {
  if (g_dmGlobalP == this) g_dmGlobalP = nullptr;
}

void TDMGlobalP::DMGlobalCreate() {
  PresentForm = nullptr;
  auto& services = core::StartupServices();
  platform::TReason reason;
  if (services.openDatabases && !services.openDatabases(reason)) {
    // What could not be used and why, which the log has said in English, under the message: in
    // the program's language when the text table can still be read.
    platform::Prompt().MessageBox(reason.Empty() ? "Database not available"
                                                 : "Database not available\n\n" + core::TradReason(reason),
                                  "Database error", platform::PromptButtons::Ok, platform::PromptIcon::Error);
    core::HaltProcess(1);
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

TDMGlobalP* DMGlobalP() { return g_dmGlobalP; }

} // namespace fendrel::app
