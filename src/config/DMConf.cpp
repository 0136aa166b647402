/*
 * Creates the configurator's data module and keeps the last one created for DMConf(). The
 * interpreter and settings table are published through ConfEngine() before the tables are opened
 * and the host functions registered. A failed opening is logged and shown to the user, and
 * start-up still goes on.
 */
#include "config/DMConf.h"

#include "config/ConfEngine.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "core/Log.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/CmdbTableInfo.h"
#include "db/DbConnections.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"

#include <exception>

namespace fendrel::config {

namespace {
// Set by each constructor and cleared only by that same instance's destructor, so DMConf() is null
// before creation and after destruction.
TDMConf *g_instance = nullptr;

// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kOpeningFaultReset{platform::TStateLayer::kConfig, "config.DMConf.OpeningFault",
                                               [] { TDMConf::OpeningFault = nullptr; }};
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
  // Published before DMGlobalCreate, so the engine is set even when the tables then fail to open.
  ConfEngine() = {&BrivaneLisp, &O7Sets};
  DMGlobalCreate();
}

void TDMConf::DMGlobalCreate() {
  platform::TReason reason;
  if (!OpenConfiguratorTables(reason))
    platform::Prompt().MessageBox("Database not available\n\n" + core::TradReason(reason), "Database error",
                                  platform::PromptButtons::Ok, platform::PromptIcon::Error);
}

TDMConf::~TDMConf() {
  // Cleared only while it still points at this module, so an engine a test installed since stays
  // in place.
  if (ConfEngine().lisp == &BrivaneLisp) ConfEngine() = {};
  ForgetConfiguratorCore(&BrivaneLisp);
  BrivaneLispInspector.Detach();
  if (g_instance == this) g_instance = nullptr;
}

bool TDMConf::OpenConfiguratorTables(platform::TReason &reason) {
  if (!db::Cmdb_TableExists("O7_SETS.DB", "NELONET")) core::LogLine("Error O7_SETS do not exist...");
  // The step under way, which a failure names.
  const platform::TReasonKind *step = &kConfiguratorTablesNotOpenedReason;
  try {
    O7Sets.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
    O7Gcod.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
    db::Cmdb_SetIndex(O7Sets, "");
    db::Cmdb_SetIndex(O7Gcod, "");
    db::Cmdb_ActivateTable(O7Sets);
    db::Cmdb_ActivateTable(O7Gcod);
    if (OpeningFault) OpeningFault();
    // Moved on only after both tables opened, so a caught exception names the step that raised it.
    step = &kConfiguratorFunctionsNotRegisteredReason;
    RegisterConfiguratorPrimitives(&BrivaneLisp);
  } catch (const std::exception &e) {
    core::LogLine("Error Dmglobl.O7_SETS do not exist...");
    reason = platform::TReason(*step, {e.what()});
    return false;
  }
  return true;
}

TDMConf *DMConf() { return g_instance; }

} // namespace fendrel::config
