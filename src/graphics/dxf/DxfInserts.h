// Block insertion in the DXF compiler: an INSERT of the ENTITIES section draws its stored
// block (DxfBlockStore.h) through its insertion matrix, and inserts nested in blocks are drawn
// recursively, depth first, up to a nesting depth that stops blocks that insert themselves.
#pragma once

#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>

namespace fendrel::dxf {

// Deepest nesting of block insertions; a deeper insert stops its blocks with a log line.
inline constexpr int MaxBlockNesting = 64;

// A top-level INSERT read from the source. False when its block is missing or drawing it
// failed; an insert in paper space is skipped (true).
bool DrawInsert();

// Draws the block's records with the inherited colour and layer; depth is the nesting depth
// of this insertion (1 for an INSERT of the ENTITIES section). False when a nested block is
// missing, the nesting is too deep or a stored polyline run is broken.
bool DrawBlock(std::int32_t colour, const TDxfBlockRecord &block, const geometry::TMatrix4 &matrix,
               std::int32_t insertLayer, bool insertFrozen, std::int32_t insertPaperSpace, int depth = 1);

} // namespace fendrel::dxf
