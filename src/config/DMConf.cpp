#include "config/DMConf.h"

namespace fendrel::config {

namespace {
TDMConf* g_instance = nullptr;
}

TDMConf::TDMConf(QObject* owner) : QObject(owner) {
  setObjectName("DMConf");
  g_instance = this;
  // TODO: open the settings and code tables and register the host functions.
}

TDMConf::~TDMConf() {
  if (g_instance == this) g_instance = nullptr;
}

TDMConf* DMConf() { return g_instance; }

} // namespace fendrel::config
