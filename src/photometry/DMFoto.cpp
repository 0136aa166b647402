#include "photometry/DMFoto.h"

#include "config/GenerationLoop.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"

namespace fendrel::photometry {

namespace {
TDMFoto *g_instance = nullptr;
}

TDMFoto::TDMFoto(QObject *owner) : QObject(owner) {
  setObjectName("DMFoto");
  g_instance = this;
  O7Prod.SetDatabaseName("NeloNet");
  O7Prod.SetTableName("O7_Prod");
}

TDMFoto::~TDMFoto() {
  if (config::ProductTable() == &O7Prod) config::ProductTable() = nullptr;
  if (g_instance == this) g_instance = nullptr;
}

void TDMFoto::OpenPhotometricTables() {
  O7Prod.Close();
  O7Prod.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
  db::Cmdb_SetIndex(O7Prod, "");
  db::Cmdb_ActivateTable(O7Prod);
  config::ProductTable() = &O7Prod;
  // TODO: the lamp, body and colour tables join here with the photometric catalogue.
}

TDMFoto *DMFoto() { return g_instance; }

} // namespace fendrel::photometry
