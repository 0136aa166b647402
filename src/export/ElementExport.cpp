#include "export/ElementExport.h"

namespace fendrel::dlx {

void ExportElement(std::uint8_t, int, int, int, int, int, const geometry::TVector3 &, bool) {}

bool PrepareElementModel(int, int, bool) { return true; }

void ApplyGlobalRotation() {}

} // namespace fendrel::dlx
