// The global data modules that the entry point creates in a fixed order, each owned by the
// application object: TOEdm, TDMGlobalP (whose creation opens the databases and logs the
// user in), then the configurator and photometric modules, the main window and the
// information dialog.
#pragma once

#include "core/ProgramFrame.h"
#include "platform/net/SoapClient.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace fendrel::app {

// The ODBC components' module; no code of its own, and nothing reaches it but its owner.
class TOEdm : public QObject {
  Q_OBJECT
public:
  explicit TOEdm(QObject* owner);
};

class TDMGlobalP : public QObject {
  Q_OBJECT
public:
  explicit TDMGlobalP(QObject* owner);
  ~TDMGlobalP() override;
  // The creation handler: opens the databases ("Database not available", what could not be
  // used and why, and halt on failure), then shows the log-in splash modally and again without
  // modality.
  void DMGlobalCreate();

  // The splash window while it exists; the entry point hides and frees it.
  QPointer<QWidget> PresentForm;
  // The SOAP client of the maker's version service, which the splash's log-in calls.
  platform::TSoapClient HttpWSCkVersioni;
};

TDMGlobalP* DMGlobalP();


} // namespace fendrel::app
