// The configurator's data module: its settings and code tables and the interpreter on which
// the configurator's host functions are registered. Created by the entry point after the
// global data module.
#pragma once

#include <QObject>

namespace fendrel::config {

class TDMConf : public QObject {
  Q_OBJECT
public:
  explicit TDMConf(QObject* owner);
  ~TDMConf() override;
};

TDMConf* DMConf();

} // namespace fendrel::config
