#include "export/GeometryPass.h"

namespace fendrel::dlx {

void BuildGeometry() {}

} // namespace fendrel::dlx
