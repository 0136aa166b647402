// The segment test against the faces of the 3-D scene's symbols: whether the straight segment
// between two points passes through none of the planar faces of the symbols that carry an
// identifier, and which of those symbols it does pass through. Meant for checking that the
// light leaving a source (from its position to a point along its emission direction) is not
// blocked by the luminaire's own parts, the source's own face excluded. The scene is the one
// of the main window's navigation panel (its TJComp). Nothing in the program calls it yet.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <string>

namespace fendrel::scene3d {
class TOJO;
}

namespace fendrel::dlx {

// Tolerances of the test: a plane value or parameter closer than this to its limit counts as
// on it; the box around a symbol's extents; how far the crossing may stray from the segment.
inline constexpr double kSegmentPlaneTolerance = 1e-14;
inline constexpr double kSegmentBoxMargin = 0.01;
inline constexpr double kSegmentLengthTolerance = 0.001;

// True when the segment P1-P2 (segmentLength, the distance between them as the caller
// computed it) crosses no planar face (items of kind 4 or 5) of the symbols i, i + 1, ... that
// follow the first one with the identifier and carry it, item excludedItem of symbol
// excludedSymbol left out. hitText gets the numbers of the symbols crossed, one blank apart,
// in scene order, each once. A null scene, or one without such a symbol, gives true and an
// empty text. The last two arguments are accepted and not used.
bool SegmentClearOfFaces(int symbolId, int excludedSymbol, int excludedItem, const geometry::TVector3 &P1,
                         const geometry::TVector3 &P2, double segmentLength, const scene3d::TOJO *scene,
                         std::string &hitText, int unused1 = 0, int unused2 = 0);

} // namespace fendrel::dlx
