// The photometric data module: the catalogue tables of lamps, bodies and colours that the
// instances and descriptions read. The entry point creates it after the configurator's data
// module and before the main window; the catalogue start opens its tables.
#pragma once

#include <QObject>

namespace fendrel::photometry {

class TDMFoto : public QObject {
  Q_OBJECT
public:
  explicit TDMFoto(QObject *owner);
  ~TDMFoto() override;

  // Binds the module's tables to the active connections and opens them; raises on failure.
  void OpenPhotometricTables();
};

// The single instance (null before the entry point creates it).
TDMFoto *DMFoto();

} // namespace fendrel::photometry
