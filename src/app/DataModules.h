// The global data modules that the entry point creates in a fixed order, each owned by the
// application object: TOEdm, TDMGlobalP (whose creation opens the databases and logs the
// user in), then the configurator and photometric modules, the main window and the
// information dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace fendrel::app {

// The ODBC components' module; no code of its own.
class TOEdm : public QObject {
  Q_OBJECT
public:
  explicit TOEdm(QObject* owner);
};

class TDMGlobalP : public QObject {
  Q_OBJECT
public:
  explicit TDMGlobalP(QObject* owner);
  // The creation handler: opens the databases ("Database not available" and halt on
  // failure), then shows the log-in splash modally and again without modality.
  void DMGlobalCreate();

  // The splash window while it exists; the entry point hides and frees it.
  QPointer<QWidget> PresentForm;
};

TOEdm* OEdm();
TDMGlobalP* DMGlobalP();

// The database start and the log-in splash, installed by the modules that build them.
struct TStartupServices {
  std::function<bool()> openDatabases;       // false: "Database not available", halt
  std::function<QDialog*()> createSplash;    // the splash form (shown modally, then kept)
  std::function<bool()> connectionsReady;    // network and local connections connected
  std::function<bool()> syncConfigurationRecord;
};
TStartupServices& StartupServices();

// The catalogue start run by the main window: second ini reading, light settings 15, month
// and day names, photometric tables.
bool StartCatalogue(QWidget* owner, bool flag);

} // namespace fendrel::app
