// The configurator's data module: its settings table O7Sets, its code table O7Gcod and the
// interpreter BrivaneLisp (with its trace inspector) on which the configurator's host
// functions are registered and the rule formulas run. Created by the entry point after the
// global data module; the configuration model reaches the interpreter and the settings table
// through ConfEngine(), which the module's creation sets.
#pragma once

#include "db/K9Table.h"
#include "lisp/Inspector.h"
#include "lisp/LispCore.h"
#include "platform/Reason.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace fendrel::config {

// Why the configurator's tables could not be opened or its functions registered (%1 the
// driver's or the interpreter's words).
inline constexpr platform::TReasonKind kConfiguratorTablesNotOpenedReason{
    961219, "The configurator's tables O7_SETS and O7_GCOD could not be opened: %1"};
inline constexpr platform::TReasonKind kConfiguratorFunctionsNotRegisteredReason{
    961220, "The configurator's functions could not be registered: %1"};

class TDMConf : public QObject {
  Q_OBJECT
public:
  explicit TDMConf(QObject *owner);
  ~TDMConf() override;

  lisp::TBvLispCore BrivaneLisp;
  lisp::TBvLispInspector BrivaneLispInspector;
  db::TK9Table O7Sets{"O7Sets"};
  db::TK9Table O7Gcod{"O7Gcod"};

  // Reports a missing settings table in the log, then binds both tables to the network
  // connection, sets their primary-key index, opens them (O7Sets first) and registers the host
  // functions on BrivaneLisp. False, with a log line, when anything there raised; a table that
  // did not open is retried by the functions that need it. reason: what failed and why.
  bool OpenConfiguratorTables(platform::TReason &reason);
  // The module's creation: opens the tables and tells the user when that failed ("Database not
  // available", and what failed and why); start-up goes on either way.
  void DMGlobalCreate();

  // Tests: raised inside the guarded opening step, after the tables and before the
  // registration. Emptied with the program state (platform/ProgramState.h).
  static inline std::function<void()> OpeningFault;
};

TDMConf *DMConf();

} // namespace fendrel::config
