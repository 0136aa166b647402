// The configurator's data module: its settings table O7Sets, its code table O7Gcod and the
// interpreter BrivaneLisp (with its trace inspector) on which the configurator's host
// functions are registered and the rule formulas run. Created by the entry point after the
// global data module; the configuration model reaches the interpreter and the settings table
// through ConfEngine(), which the module's creation sets.
#pragma once

#include "db/K9Table.h"
#include "lisp/Inspector.h"
#include "lisp/LispCore.h"

#include <QObject>

#include <memory>

namespace fendrel::config {

class TDMConf : public QObject {
  Q_OBJECT
public:
  explicit TDMConf(QObject *owner);
  ~TDMConf() override;

  lisp::TBvLispCore BrivaneLisp;
  lisp::TBvLispInspector BrivaneLispInspector;
  db::TK9Table O7Sets{"O7Sets"};
  db::TK9Table O7Gcod{"O7Gcod"};

  // Binds both tables to the network connection, sets their primary-key index and opens them,
  // O7Sets first; true when both are open.
  bool OpenConfiguratorTables();
};

TDMConf *DMConf();

} // namespace fendrel::config
