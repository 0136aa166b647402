// The photometric data module: the catalogue tables of lamps, bodies and colours that the
// instances and descriptions read. The entry point creates it after the configurator's data
// module and before the main window; the catalogue start opens its tables. The product table
// O7Prod is handed to the configuration model (config::ProductTable) for the product states of
// the attribute tree.
#pragma once

#include "db/K9Table.h"

#include <QObject>

namespace fendrel::photometry {

class TDMFoto : public QObject {
  Q_OBJECT
public:
  explicit TDMFoto(QObject *owner);
  ~TDMFoto() override;

  db::TK9Table O7Prod{"O7Prod"};

  // Binds the module's tables to the active connections and opens them; raises on failure.
  void OpenPhotometricTables();
};

// The single instance (null before the entry point creates it).
TDMFoto *DMFoto();

} // namespace fendrel::photometry
