#include "config/DMConf.h"

#include "config/ConfEngine.h"
#include "db/CmdbTableInfo.h"
#include "db/DbConnections.h"

#include <exception>

namespace fendrel::config {

namespace {
TDMConf *g_instance = nullptr;

bool OpenOnNetwork(db::TK9Table &table) {
  try {
    table.Close();
    table.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
    db::Cmdb_SetIndex(table, "");
    return db::Cmdb_ActivateTable(table);
  } catch (const std::exception &) {
    return false;
  }
}
} // namespace

TDMConf::TDMConf(QObject *owner) : QObject(owner) {
  setObjectName("DMConf");
  g_instance = this;
  BrivaneLisp.SetTraceEnabled(false);
  BrivaneLisp.RedefineDefunLock = false;
  BrivaneLispInspector.HistorySize = 0;
  BrivaneLispInspector.SetLispCore(&BrivaneLisp);
  BrivaneLispInspector.Loaded();
  O7Sets.SetDatabaseName("NeloNet");
  O7Sets.SetTableName("O7_Sets.db");
  O7Gcod.SetDatabaseName("NeloNet");
  O7Gcod.SetTableName("O7_Gcod.db");
  OpenConfiguratorTables();
  ConfEngine() = {&BrivaneLisp, &O7Sets};
}

TDMConf::~TDMConf() {
  if (ConfEngine().lisp == &BrivaneLisp) ConfEngine() = {};
  BrivaneLispInspector.Detach();
  if (g_instance == this) g_instance = nullptr;
}

bool TDMConf::OpenConfiguratorTables() {
  const bool sets = OpenOnNetwork(O7Sets);
  const bool gcod = OpenOnNetwork(O7Gcod);
  return sets && gcod;
}

TDMConf *DMConf() { return g_instance; }

} // namespace fendrel::config
