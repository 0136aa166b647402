#include "photometry/DMFoto.h"

namespace fendrel::photometry {

namespace {
TDMFoto *g_instance = nullptr;
}

TDMFoto::TDMFoto(QObject *owner) : QObject(owner) {
  setObjectName("DMFoto");
  g_instance = this;
}

TDMFoto::~TDMFoto() {
  if (g_instance == this) g_instance = nullptr;
}

void TDMFoto::OpenPhotometricTables() {
  // TODO: the lamp, body and colour tables join here with the photometric catalogue.
}

TDMFoto *DMFoto() { return g_instance; }

} // namespace fendrel::photometry
