/*
 * Tests whether the straight segment from P1 to P2 passes through a planar face of the scene's
 * symbols that share one id. SegmentClearOfFaces walks each such symbol, widens its extents by
 * kSegmentBoxMargin and hands each planar face item to SegmentCrossesFace. That function finds
 * where the line meets the face's plane, then checks the point against the widened box, the
 * segment and the face's four corners. The indices of the symbols that are hit are gathered in
 * hitText.
 */
#include "export/SegmentTest.h"

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/Vectors.h"
#include "photometry/SurfaceNames.h"
#include "scene3d/model/OJO.h"

#include <cmath>
#include <exception>

namespace fendrel::dlx {

namespace {

using geometry::TVector3;

// Only face and filled-face records are tested; any other item type is skipped by the caller.
bool IsFace(const scene3d::tj_item &item) {
  const auto type = static_cast<dxf::TCxfRecordType>(item.Type());
  return type == dxf::TCxfRecordType::Face || type == dxf::TCxfRecordType::FilledFace;
}

// Whether the segment crosses the face inside the symbol's widened box and inside the face's
// quadrilateral.
bool SegmentCrossesFace(const scene3d::tj_item &item, const TVector3 &boxMin, const TVector3 &boxMax,
                        const TVector3 &P1, const TVector3 &P2, double segmentLength) {
  // The plane's coefficients are kept in single precision.
  const auto f = [&item](const TVector3 &p) {
    return static_cast<double>(item.plane[0]) * p.x + static_cast<double>(item.plane[1]) * p.y +
           static_cast<double>(item.plane[2]) * p.z + static_cast<double>(item.plane[3]);
  };
  const double f2 = f(P2);
  // t is the ratio of the two plane values: with f(P1) = -1 and f(P2) = 1, t = -1 and X below is
  // the midpoint (P1 + P2) / 2. A near-zero f(P2), or equal values when the segment runs parallel
  // to the plane, gives t near 1, where dividing by 1 - t would blow up, so these count as no
  // crossing.
  const double t = std::fabs(f2) > kSegmentPlaneTolerance ? f(P1) / f2 : 1.0;
  if (std::fabs(t - 1.0) <= kSegmentPlaneTolerance) return false;
  // Where the line through P1 and P2 meets the plane.
  const TVector3 X{(P1.x - t * P2.x) / (1 - t), (P1.y - t * P2.y) / (1 - t), (P1.z - t * P2.z) / (1 - t)};
  if (!photometry::PointInBox(X, boxMin, boxMax)) return false;
  const double d1 = geometry::MATH_Distance3D(X, P1), d2 = geometry::MATH_Distance3D(X, P2);
  // A meeting point at either end of the segment does not count as a crossing.
  if (!(d1 > 0 && d2 > 0)) return false;
  // The two distances add up to segmentLength only when X lies between P1 and P2, taking
  // segmentLength as the distance from P1 to P2.
  if (!(std::fabs(d1 + d2 - segmentLength) < kSegmentLengthTolerance)) return false;
  const dxf::CxfRecord &r = item.record;
  return geometry::MATH_PointInQuad(r.Point(dxf::CxfP1), r.Point(dxf::CxfP2), r.Point(dxf::CxfP3),
                                    r.Point(dxf::CxfP4), X);
}

} // namespace

bool SegmentClearOfFaces(int symbolId, int excludedSymbol, int excludedItem, const TVector3 &P1,
                         const TVector3 &P2, double segmentLength, const scene3d::TOJO *scene,
                         std::string &hitText, int /*unused1*/, int /*unused2*/) {
  bool clear = true;
  hitText.clear();
  // Without a scene, or without a symbol of this id, the segment is clear and hitText stays empty.
  if (!scene) return clear;
  const int first = scene->FindSymbolById(symbolId);
  if (first < 0) return clear;
  // Symbols with the same id are taken to sit at consecutive indices from the first match; the
  // walk stops at the first index with no symbol or another id.
  for (int i = first;; ++i) {
    const scene3d::tj_symbol *symbol = scene->GetSymbol(i);
    if (!symbol || symbol->id != symbolId) break;
    TVector3 boxMin, boxMax;
    if (!scene->GetSymbolExtents(i, boxMin.x, boxMin.y, boxMin.z, boxMax.x, boxMax.y, boxMax.z)) continue;
    boxMin = {boxMin.x - kSegmentBoxMargin, boxMin.y - kSegmentBoxMargin, boxMin.z - kSegmentBoxMargin};
    boxMax = {boxMax.x + kSegmentBoxMargin, boxMax.y + kSegmentBoxMargin, boxMax.z + kSegmentBoxMargin};
    // Item indices start at 1, and a null item ends the symbol.
    for (int j = 1;; ++j) {
      const scene3d::tj_item *item = scene->GetSymbolItem(i, j);
      if (!item) break;
      if (!IsFace(*item) || (i == excludedSymbol && j == excludedItem) ||
          !scene3d::GeometryItemIsPlanar(*item))
        continue;
      bool hit = false;
      // An exception while testing one face counts as no hit rather than ending the walk.
      try {
        hit = SegmentCrossesFace(*item, boxMin, boxMax, P1, P2, segmentLength);
      } catch (const std::exception &) {
        hit = false;
      }
      if (!hit) continue;
      // One hit is enough per symbol: its index is appended, space-separated, and the next symbol
      // is tested. For example, hits in symbols 3 and 5 give "3 5".
      if (!hitText.empty()) hitText += " ";
      hitText += std::to_string(i);
      clear = false;
      break;
    }
  }
  return clear;
}

} // namespace fendrel::dlx
