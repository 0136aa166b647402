// TOJO's hooks, light-source markers, the five insertion points and the insertion-target cycle.
#include "scene3d/model/OJO.h"

#include "core/Log.h"
#include "graphics/geometry/Vectors.h"

#include <fmt/format.h>

#include <cmath>

namespace fendrel::scene3d {

using geometry::MATH_TransformPointRec;

// Derives the five insertion points from the scene box, all on its lowest plane z = zmin_. Points
// 1 to 4 are the corners (xmin,ymax), (xmax,ymax), (xmax,ymin) and (xmin,ymin), and 5 is the
// middle. The left-side points and the middle get axes left and down; the right-side ones get
// right and up. With x 0..100, y 0..40 and zmin 0, point 5 sits at (50, 20, 0). Any edit made
// through SetInsertionPointCoordinate is overwritten here.
void TOJO::RebuildInsertionPoints() {
  const double cx = (xmin_ + xmax_) / 2, cy = (ymin_ + ymax_) / 2;
  const TVector3 left{-1, 0, 0}, right{1, 0, 0}, down{0, -1, 0}, up{0, 1, 0};
  // Slot 0 is never written: points are numbered 1 to 5, and every accessor refuses other numbers.
  insertionPoints_[1] = {{xmin_, ymax_, zmin_}, left, down};
  insertionPoints_[2] = {{xmax_, ymax_, zmin_}, right, up};
  insertionPoints_[3] = {{xmax_, ymin_, zmin_}, right, up};
  insertionPoints_[4] = {{xmin_, ymin_, zmin_}, left, down};
  insertionPoints_[5] = {{cx, cy, zmin_}, left, down};
}

// Stores one hook. Points go through pointMatrix and axes through vectorMatrix; then the point
// count is settled and, for a grid hook, point1 is moved. Index -1 appends, and any other negative
// index is ignored.
void TOJO::AddHook(int index, int kind, int hookClass, int faceNumber, int symbolIndex,
                   const TMatrix4 &pointMatrix, const TMatrix4 &vectorMatrix, const TVector3 &point1,
                   const TVector3 &point2, const TVector3 &axisA, const TVector3 &axisB, double spacing,
                   int count, int aggregateHook) {
  if (index == -1) index = hooks_.Count();
  if (index < 0) return;

  // Everything is computed first: a hook refused for its point count leaves no record.
  tj_hook h;
  h.kind = kind;
  h.hookClass = hookClass;
  h.point1 = MATH_TransformPointRec(point1, pointMatrix);
  h.point2 = MATH_TransformPointRec(point2, pointMatrix);
  h.axisA = MATH_TransformPointRec(axisA, vectorMatrix);
  h.axisB = MATH_TransformPointRec(axisB, vectorMatrix);
  // An axis that cannot be normalised falls back: axis A to +z, axis B to +y.
  if (!geometry::MATH_NormalizeXYZ(h.axisA.x, h.axisA.y, h.axisA.z)) h.axisA = {0, 0, 1};
  if (!geometry::MATH_NormalizeXYZ(h.axisB.x, h.axisB.y, h.axisB.z)) h.axisB = {0, 1, 0};
  h.direction = {0, 0, 1};
  geometry::MATH_DirectionCosines(h.point1, h.point2, h.direction);
  h.normal = geometry::MATH_CrossNormalized(h.axisA, h.axisB);
  h.spacing = spacing;
  h.faceNumber = faceNumber;
  h.aggregateHook = aggregateHook;
  // A null link leaves the hook open, so TestHooksAgainstFace may later link it to the symbol
  // whose face it lies on.
  h.linkedSymbol = symbols_.Get(symbolIndex);

  h.length = geometry::MATH_Distance3D(h.point1, h.point2);
  // There are three cases. A count above 1 with no spacing derives the spacing (length 300 and
  // count 4 give 100). A spacing with no count derives the count. Otherwise count is used as
  // given.
  std::int64_t points = count;
  if (count > 1 && std::fabs(h.spacing) < 1e-5) {
    h.spacing = h.length / (count - 1);
  } else if (h.spacing > 1e-5 && count < 1) {
    // A spacing tiny against the length gives a count beyond any integer: counted in 64 bits
    // (and as a double first) so that a malformed aggregate is refused, not wrapped.
    const double n = std::trunc((h.length + 1e-5) / h.spacing) + 1;
    points = std::isfinite(n) && n <= static_cast<double>(kMaxHookPoints) ? static_cast<std::int64_t>(n)
                                                                          : kMaxHookPoints + 1;
  }
  // A refused hook leaves any record already at index unchanged.
  if (points > kMaxHookPoints) {
    core::LogLine(
        fmt::format("TOJO.AddHook: gancio {} rifiutato, numero di punti oltre {}", index, kMaxHookPoints));
    return;
  }
  h.count = static_cast<int>(points);

  // For a grid hook point2 no longer holds a point. Its x and y become the two grid steps, s along
  // axis B and t along axis A, and they replace the spacing settled above.
  if (kind == kGridHook) {
    h.spacing = h.point2.x;
    h.spacing2 = h.point2.y;
    const TVector3 &A = h.axisA, &B = h.axisB;
    const double s = h.spacing, t = h.spacing2;
    // The target lies far along -(s·B + t·A) from the world origin; point1 is pulled toward it in
    // whole grid steps while staying in the scene box.
    const TVector3 far{-1000 * (s * B.x + t * A.x), -1000 * (s * B.y + t * A.y), -1000 * (s * B.z + t * A.z)};
    const TVector3 moves[3] = {
        {-s * B.x, -s * B.y, -s * B.z}, {-t * A.x, -t * A.y, -t * A.z}, {t * A.x, t * A.y, t * A.z}};
    // point1 itself is the first candidate, so it stays put when no step inside the box gets
    // nearer.
    TVector3 best = h.point1;
    double bestDistance = geometry::MATH_Distance3D(best, far);
    // Depth-first over the three moves, at most six deep.
    auto search = [&](auto &&self, const TVector3 &from, int depth) -> void {
      // Six levels of three moves test at most 3 + 9 + … + 729 = 1092 candidates.
      if (depth >= 6) return;
      for (const TVector3 &mv : moves) {
        const TVector3 c{from.x + mv.x, from.y + mv.y, from.z + mv.z};
        // A step that leaves the box is neither kept nor searched from.
        if (!InsideSceneBox(c.x, c.y, c.z)) continue;
        const double d = geometry::MATH_Distance3D(c, far);
        if (d < bestDistance) {
          bestDistance = d;
          best = c;
        }
        self(self, c, depth + 1);
      }
    };
    search(search, h.point1, 0);
    h.point1 = best;
  }

  // When Ensure yields no record, the computed hook is dropped.
  tj_hook *record = hooks_.Ensure(index);
  if (!record) return;
  *record = h;
}

// faceNumber is written only when the hook has a positive face; otherwise the caller's value
// survives, so callers should preset it.
bool TOJO::GetHookGeometry(int index, TVector3 &point1, TVector3 &point2, TVector3 &axisA, TVector3 &axisB,
                           int &faceNumber) const {
  const tj_hook *h = GetHook(index);
  if (!h) return false;
  point1 = h->point1, point2 = h->point2, axisA = h->axisA, axisB = h->axisB;
  if (h->faceNumber > 0) faceNumber = h->faceNumber;
  return true;
}

// Returns null until IsReady. LinkHookToSymbol and GetHookSymbolIndex read hooks_ directly and so
// work before that.
tj_hook *TOJO::GetHook(int index) const { return IsReady() ? hooks_.Get(index) : nullptr; }

int TOJO::GetHookClass(int index) const {
  const tj_hook *h = GetHook(index);
  return h ? h->hookClass : -1;
}

// An index with no symbol clears the link.
void TOJO::LinkHookToSymbol(int hookIndex, int symbolIndex) {
  if (tj_hook *h = hooks_.Get(hookIndex)) h->linkedSymbol = symbols_.Get(symbolIndex);
}

int TOJO::GetHookSymbolIndex(int hookIndex) const {
  const tj_hook *h = hooks_.Get(hookIndex);
  return h ? symbols_.IndexOf(h->linkedSymbol) : -1;
}

void TOJO::LinkMarkerToSymbol(int markerIndex, int symbolIndex) {
  if (tj_source *m = markers_.Get(markerIndex)) m->linkedSymbol = symbols_.Get(symbolIndex);
}

int TOJO::GetMarkerSymbolIndex(int markerIndex) const {
  const tj_source *m = markers_.Get(markerIndex);
  return m ? symbols_.IndexOf(m->linkedSymbol) : -1;
}

// Index -1 appends. source is kept as a pointer; the marker does not own it.
void TOJO::AddSourceMarker(int index, bool visible, double x, double y, double z, int kind, int symbolIndex,
                           const config::SourceRecord *source) {
  if (index == -1) index = markers_.Count();
  tj_source *m = markers_.Ensure(index);
  if (!m) return;
  m->position = {x, y, z};
  m->visible = visible ? 1 : 0;
  m->kind = kind;
  m->linkedSymbol = symbols_.Get(symbolIndex);
  m->source = source;
}

// Returns the new visibility; a missing marker also gives false.
bool TOJO::ToggleSourceMarker(int index) {
  tj_source *m = markers_.Get(index);
  if (!m) return false;
  m->visible = m->visible ? 0 : 1;
  return m->visible != 0;
}

// Unlike ToggleSourceMarker, this needs IsReady.
bool TOJO::GetSourceMarkerPosition(int index, double &x, double &y, double &z) const {
  if (!IsReady()) return false;
  const tj_source *m = markers_.Get(index);
  if (!m) return false;
  x = m->position.x, y = m->position.y, z = m->position.z;
  return true;
}

// A hook and an insertion point are never selected together: choosing a hook sets the point to 0
// and clears the suggestion flag.
void TOJO::SelectHook(int index) {
  const tj_hook *h = GetHook(index);
  if (!h) return;
  selectedHook_ = index;
  selectedHookFace_ = h->faceNumber;
  selectedInsertionPoint_ = 0;
  insertionPointSuggested_ = false;
}

// The counterpart of SelectHook: the hook goes to -1 and its face to 0.
void TOJO::SelectInsertionPoint(int n) {
  if (!IsReady() || n < 1 || n > 5) return;
  selectedInsertionPoint_ = n;
  selectedHook_ = -1;
  selectedHookFace_ = 0;
  insertionPointSuggested_ = false;
}

void TOJO::SuggestInsertionPoint(int n) {
  if (!IsReady() || n < 1 || n > 5) return;
  SelectInsertionPoint(n);
  // Set after SelectInsertionPoint, which clears the flag.
  insertionPointSuggested_ = true;
}

// Steps the target through the hooks, then the insertion points, then nothing. With two hooks,
// starting from nothing (H = P = -1), the order is hook 0, hook 1, then H = -1 with P = 0, then
// points 1 to 5, then nothing again. Without hooks the cycle is points 1 to 5 and nothing. With no
// hook selected, a P outside -1..5 is left as it is. The hook's face number is not updated here.
void TOJO::SelectNextInsertionTarget() {
  const int hookCount = hooks_.Count();
  int &H = selectedHook_;
  int &P = selectedInsertionPoint_;
  insertionPointSuggested_ = false;
  if (hookCount > 0 && H == -1 && P == -1) {
    H = 0;
    return;
  }
  if (hookCount == 0 || H < 0) {
    if (P == 5) {
      H = -1;
      P = -1;
    } else if (P >= -1 && P <= 4) {
      P = std::max(P, 0) + 1;
      H = -1;
    }
    return;
  }
  if (H + 1 < hookCount) {
    ++H;
  } else {
    // P = 0 with no hook makes the next call go to point 1.
    P = 0;
    H = -1;
  }
}

bool TOJO::GetInsertionPoint(int n, TVector3 &position, TVector3 &axis1, TVector3 &axis2) const {
  if (!IsReady() || n < 1 || n > 5) return false;
  const tj_inspoint &p = insertionPoints_[static_cast<std::size_t>(n)];
  position = p.position, axis1 = p.axis1, axis2 = p.axis2;
  return true;
}

// Coordinate 0, 1 or 2 sets x, y or z; other values do nothing. There is no IsReady check here,
// and the next RebuildInsertionPoints overwrites the edit.
void TOJO::SetInsertionPointCoordinate(int n, int coordinate, double value) {
  if (n < 1 || n > 5) return;
  TVector3 &p = insertionPoints_[static_cast<std::size_t>(n)].position;
  switch (coordinate) {
  case 0:
    p.x = value;
    break;
  case 1:
    p.y = value;
    break;
  case 2:
    p.z = value;
    break;
  default:
    break;
  }
}

// Each bound has a 0.0001 tolerance, so a point lying on a face of the box, or a hair beyond it,
// counts as inside.
bool TOJO::InsideSceneBox(double x, double y, double z) const {
  // The lower z bound is 0, not the scene's zmin: hooks below the floor plane stay out.
  return x + 0.0001 > xmin_ && y + 0.0001 > ymin_ && z + 0.0001 > 0 && x - 0.0001 < xmax_ &&
         y - 0.0001 < ymax_ && z - 0.0001 < zmax_;
}

} // namespace fendrel::scene3d
