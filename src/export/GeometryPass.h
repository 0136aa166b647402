// The geometry pass of the export: which enabled elements go into the luminaire's tree, how
// the light-source elements are grouped into branches along the global angles acting on
// them, and the order, kind, level and joint in which each element is exported.
#pragma once

namespace fendrel::dlx {

void BuildGeometry();

} // namespace fendrel::dlx
