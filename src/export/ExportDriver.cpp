#include "export/ExportDriver.h"

namespace fendrel::dlx {

bool ExportToDialux(std::string &exportName) {
  (void)exportName;
  return false;
}

} // namespace fendrel::dlx
