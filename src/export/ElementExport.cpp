#include "export/ElementExport.h"

namespace fendrel::dlx {

void ApplyGlobalRotation() {}

} // namespace fendrel::dlx
