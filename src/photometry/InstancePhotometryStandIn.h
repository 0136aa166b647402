// Stands in for the instance photometric calculation until it joins the library: the source
// build of the instance geometry calls InstCalcoloFotometricaIST for every source entry when
// the calculation is switched on. This one computes nothing and answers false.
#pragma once

#include "photometry/InstanceStore.h"

namespace fendrel::photometry {

// The photometry of source slot `slot` of the instance; n is the instance number its messages
// name.
inline bool InstCalcoloFotometricaIST(int n, TLuminaireInstance &instance, int slot) {
  (void)n, (void)instance, (void)slot;
  return false;
}

} // namespace fendrel::photometry
