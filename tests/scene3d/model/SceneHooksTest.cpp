// Hooks (spacing and count, grid nodes, axes, the aggregate reference, a malformed hook),
// light-source markers, the insertion points and the insertion-target cycle.
#include "core/Log.h"
#include "graphics/geometry/Matrices.h"
#include "scene3d/model/SceneFixture.h"

using namespace fendrel;
using namespace fendrel::scene3d;
using geometry::IdentityMatrix4;
using scene3d::test::SceneFixture;

namespace {

// Adds helpers to the shared fixture. Line appends a hook at a new index (the -1 first argument),
// with identity matrices, axis A along z, axis B along y and aggregate reference 7. Last reads the
// record at the highest index, and gives null when that slot is empty or no hook exists.
struct HooksTest : SceneFixture {
  void Line(TVector3 p1, TVector3 p2, double spacing, int count, int kind = kLineHook) {
    scene->AddHook(-1, kind, 1, -1, 0, IdentityMatrix4, IdentityMatrix4, p1, p2, {0, 0, 1}, {0, 1, 0},
                   spacing, count, 7);
  }
  tj_hook *Last() {
    tj_hook *h = nullptr;
    scene->GetHookRecord(scene->GetHookCount() - 1, h);
    return h;
  }
};

// Each case appends its own hook, and Last reads that hook back. For a line of length 100: a count
// of 5 gives a spacing of 100 / (5 - 1) = 25. A spacing of 30 gives floor(100 / 30) + 1 = 4
// points. A spacing of 25 gives 100 / 25 + 1 = 5 points. A spacing as small as 1e-6 is stored as
// given but, like a negative one, leaves the count at 0.
TEST_F(HooksTest, SpacingAndCountOfLineHooks) {
  struct Case {
    double spacing;
    int count;
    double wantSpacing;
    int wantCount;
  };
  const Case cases[] = {
      {0, 5, 25, 5},  // count given: spacing from the length
      {30, 0, 30, 4}, // spacing given: count from the length
      {25, 0, 25, 5}, // the length an exact multiple
      {0, 1, 0, 1},   // a single point keeps spacing 0
      {-3, 0, -3, 0}, // a negative spacing computes nothing
      {1e-6, 0, 1e-6, 0},
  };
  ReadyBox(200, 200, 200);
  for (const Case &c : cases) {
    Line({0, 0, 0}, {100, 0, 0}, c.spacing, c.count);
    const tj_hook *h = Last();
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(h->spacing, c.wantSpacing) << c.spacing << " " << c.count;
    EXPECT_EQ(h->count, c.wantCount) << c.spacing << " " << c.count;
    EXPECT_DOUBLE_EQ(h->length, 100);
    EXPECT_EQ(h->aggregateHook, 7);
  }
}

// The points take only the move matrix: (1, 0, 0) + (10, 20, 30) gives x 11 and z 30. The axes
// take only the turn matrix and come out at unit length: A (0, 0, 5) becomes (0, 0, 1), and B (3,
// 0, 0) becomes (1, 0, 0) before it is turned. The normal is A x B = (0, 0, 1) x (0, 1, 0) = (-1,
// 0, 0).
TEST_F(HooksTest, PointsAndAxesAreTransformedAndNormalised) {
  ReadyBox(200, 200, 200);
  const TMatrix4 move = geometry::MATH_TranslationMatrix({10, 20, 30});
  const TMatrix4 turn = geometry::MATH_RotationZ(90);
  scene->AddHook(-1, kPointHook, 4, -1, 0, move, turn, {1, 0, 0}, {1, 0, 0}, {0, 0, 5}, {3, 0, 0}, 0, 0, 2);
  const tj_hook *h = Last();
  EXPECT_DOUBLE_EQ(h->point1.x, 11);
  EXPECT_DOUBLE_EQ(h->point1.z, 30);
  EXPECT_NEAR(h->axisA.z, 1, 1e-12);
  EXPECT_NEAR(h->axisB.y, 1, 1e-12);   // (1, 0, 0) turned about z
  EXPECT_NEAR(h->normal.x, -1, 1e-12); // A x B
  EXPECT_DOUBLE_EQ(h->direction.z, 1); // coinciding points: default direction
  EXPECT_EQ(h->hookClass, 4);
  EXPECT_EQ(scene->GetHookClass(0), 4);
  // Index 1 does not exist yet, so the class query gives -1.
  EXPECT_EQ(scene->GetHookClass(1), -1);
  EXPECT_EQ(scene->GetHookSymbolIndex(0), 0);

  // Zero-length axes fall back to A = z and B = y. A -1 in the fifth argument leaves the hook with
  // no symbol until LinkHookToSymbol sets one.
  scene->AddHook(-1, kPointHook, 1, -1, -1, IdentityMatrix4, IdentityMatrix4, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                 {0, 0, 0}, 0, 0, -1);
  const tj_hook *d = Last();
  EXPECT_DOUBLE_EQ(d->axisA.z, 1);
  EXPECT_DOUBLE_EQ(d->axisB.y, 1);
  EXPECT_EQ(d->aggregateHook, -1);
  EXPECT_EQ(scene->GetHookSymbolIndex(1), -1);
  scene->LinkHookToSymbol(1, 0);
  EXPECT_EQ(scene->GetHookSymbolIndex(1), 0);

  // An existing index is overwritten.
  scene->AddHook(0, kLineHook, 3, -1, -1, IdentityMatrix4, IdentityMatrix4, {0, 0, 0}, {0, 0, 10}, {0, 0, 1},
                 {0, 1, 0}, 0, 0, 5);
  // Writing at index 0 replaces that record in place, so the count stays at 2.
  EXPECT_EQ(scene->GetHookCount(), 2);
  EXPECT_EQ(scene->GetHookClass(0), 3);
  TVector3 p1, p2, a, b;
  int face = 9;
  ASSERT_TRUE(scene->GetHookGeometry(0, p1, p2, a, b, face));
  // The face argument was -1, so GetHookGeometry leaves the caller's 9 in place.
  EXPECT_EQ(face, 9); // written only when above 0
  EXPECT_DOUBLE_EQ(p2.z, 10);
}

// Both refusals go through the captured log, one line each. In the first, a length of 1e9 at a
// spacing of 2e-5 would need 5e13 points. A length of 39999 at a spacing of 1 gives 39999 / 1 + 1
// = 40000 points.
TEST_F(HooksTest, AMalformedHookWithAHugeCountIsRefused) {
  ReadyBox(200, 200, 200);
  core::ScopedLogCapture log;
  Line({0, 0, 0}, {1e9, 0, 0}, 2e-5, 0); // the count would overflow an integer
  EXPECT_EQ(scene->GetHookCount(), 0);
  Line({0, 0, 0}, {100, 0, 0}, 0, 2000000000); // a count far beyond the pick table
  EXPECT_EQ(scene->GetHookCount(), 0);
  EXPECT_EQ(log.Lines().size(), 2u);
  Line({0, 0, 0}, {39999, 0, 0}, 1, 0); // 40000 points: the largest accepted
  ASSERT_EQ(scene->GetHookCount(), 1);
  EXPECT_EQ(Last()->count, 40000);
}

// The second point (10, 10) sets both spacings to 10. Starting at (35, 35), the hook steps by 10
// toward -x and -y: 25, then 15, then 5 on each axis. The next step would reach -5, which is
// outside the box's 0 to 100, so the hook stops at 5.
TEST_F(HooksTest, GridHooksMoveToTheNodeNearestTheFarCorner) {
  ReadyBox(100, 100, 50); // box 0..100, 0..100, 0..50
  // Grid 10 by 10 (second point x, y), axes A = y, B = x: the far point lies at -x, -y.
  scene->AddHook(-1, kGridHook, 1, -1, 0, IdentityMatrix4, IdentityMatrix4, {35, 35, 10}, {10, 10, 0},
                 {0, 1, 0}, {1, 0, 0}, 0, 0, 0);
  const tj_hook *h = Last();
  EXPECT_DOUBLE_EQ(h->spacing, 10);
  EXPECT_DOUBLE_EQ(h->spacing2, 10);
  EXPECT_DOUBLE_EQ(h->point1.x, 5); // three moves along each axis reach the box's edge
  EXPECT_DOUBLE_EQ(h->point1.y, 5);
  // All neighbours outside: the first point stays.
  scene->AddHook(-1, kGridHook, 1, -1, 0, IdentityMatrix4, IdentityMatrix4, {2, 2, 10}, {10, 10, 0},
                 {0, 1, 0}, {1, 0, 0}, 0, 0, 0);
  // From (2, 2) the first step would already reach -8, outside the box, so no move is taken.
  EXPECT_DOUBLE_EQ(Last()->point1.x, 2);
  EXPECT_DOUBLE_EQ(Last()->point1.y, 2);
  // Far from the edge the search stops after six moves.
  scene->ClearScene();
  ReadyBox(1000, 1000, 50);
  scene->AddHook(-1, kGridHook, 1, -1, 0, IdentityMatrix4, IdentityMatrix4, {500, 500, 10}, {10, 10, 0},
                 {0, 1, 0}, {1, 0, 0}, 0, 0, 0);
  // In a 1000 by 1000 box no edge is reached, so six steps of 10 take 60 off the sum x + y, which
  // starts at 500 + 500.
  EXPECT_DOUBLE_EQ(Last()->point1.x + Last()->point1.y, 1000 - 60);
}

// The drawing spans z from 5 to 8, yet the lower bound tested is 0. Every bound allows a margin of
// 1e-4: 0.00005 past a bound counts as inside, while 0.0002 past it counts as outside, on x as
// well as z.
TEST_F(HooksTest, InsideSceneBoxUsesZeroAsItsLowerZBound) {
  WriteCxf("HIGH.cxf", [] { dxf::CxfFace(0, {0, 0, 5}, {10, 0, 5}, {10, 10, 8}, {0, 10, 8}, true, 0); });
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(AddDrawing("HIGH.DXF"), 0);
  struct Case {
    TVector3 p;
    bool inside;
  };
  const Case cases[] = {
      {{5, 5, -0.00005}, true}, // below zmin (5) but above 0 - 0.0001
      {{5, 5, -0.0002}, false}, {{5, 5, 8.00005}, true},  {{5, 5, 8.0002}, false},
      {{-0.00005, 5, 6}, true}, {{-0.0002, 5, 6}, false}, {{10.00005, 10.00005, 6}, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(scene->InsideSceneBox(c.p.x, c.p.y, c.p.z), c.inside) << c.p.x << c.p.z;
}

// The first marker goes to index 0 (the -1 first argument), and the second is placed at index 3,
// which leaves slots 1 and 2 empty; the count is therefore 4. Toggling flips an existing marker on
// and then off, while toggling the empty slot 2 gives false.
TEST_F(HooksTest, SourceMarkers) {
  ReadyBox(10, 10, 10);
  scene->AddSourceMarker(-1, true, 1, 2, 3, 0, 0, nullptr);
  scene->AddSourceMarker(3, false, 4, 5, 6, 0, -1, nullptr);
  EXPECT_EQ(scene->GetSourceMarkerCount(), 4);
  double x, y, z;
  ASSERT_TRUE(scene->GetSourceMarkerPosition(0, x, y, z));
  EXPECT_EQ(std::tie(x, y, z), std::make_tuple(1.0, 2.0, 3.0));
  EXPECT_FALSE(scene->GetSourceMarkerPosition(1, x, y, z));
  EXPECT_EQ(scene->GetMarkerSymbolIndex(0), 0);
  EXPECT_EQ(scene->GetMarkerSymbolIndex(3), -1);
  scene->LinkMarkerToSymbol(3, 0);
  EXPECT_EQ(scene->GetMarkerSymbolIndex(3), 0);
  EXPECT_TRUE(scene->ToggleSourceMarker(3));
  EXPECT_FALSE(scene->ToggleSourceMarker(3));
  EXPECT_FALSE(scene->ToggleSourceMarker(2));
}

// The 100 by 50 by 20 box moved by (-50, -25, 10) spans x -50 to 50, y -25 to 25 and z 10 to 30.
// Points 1 to 4 are its corners at the lowest z, in the order (-x, +y), (+x, +y), (+x, -y), (-x,
// -y). Point 5 is the centre.
TEST_F(HooksTest, InsertionPointsFollowTheSceneBox) {
  WriteBox("BOX.cxf", 100, 50, 20);
  scene->AttachPanel(&panel, 200, 200);
  ASSERT_EQ(AddDrawing("BOX.DXF", 1, geometry::MATH_TranslationMatrix({-50, -25, 10})), 0);
  TVector3 p, a1, a2;
  const TVector3 want[6] = {{}, {-50, 25, 10}, {50, 25, 10}, {50, -25, 10}, {-50, -25, 10}, {0, 0, 10}};
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(scene->GetInsertionPoint(n, p, a1, a2));
    EXPECT_EQ(std::tie(p.x, p.y, p.z), std::tie(want[n].x, want[n].y, want[n].z)) << n;
  }
  ASSERT_TRUE(scene->GetInsertionPoint(2, p, a1, a2));
  EXPECT_EQ(a1.x, 1);
  EXPECT_EQ(a2.y, 1);
  // Only points 1 to 5 exist, so 0 and 6 are refused.
  EXPECT_FALSE(scene->GetInsertionPoint(0, p, a1, a2));
  EXPECT_FALSE(scene->GetInsertionPoint(6, p, a1, a2));
  // Coordinate 2 is z, so point 5 moves to z 30. The coordinate index 3 and the point 6 in the
  // next two calls are ignored.
  scene->SetInsertionPointCoordinate(5, 2, 30);
  scene->SetInsertionPointCoordinate(5, 3, 99); // no such coordinate
  scene->SetInsertionPointCoordinate(6, 0, 99);
  ASSERT_TRUE(scene->GetInsertionPoint(5, p, a1, a2));
  EXPECT_EQ(std::tie(p.x, p.y, p.z), std::make_tuple(0.0, 0.0, 30.0));
}

// ClearScene drops the two hooks added before it, so the cycle sees only the two added afterwards,
// at indices 0 and 1. With hooks present, the order runs points 1 to 5, then the state with
// nothing selected (-1, -1), then each hook, then point 0, then back to 1. With no hooks, the
// state with nothing selected leads straight back to point 1.
TEST_F(HooksTest, TheInsertionTargetCyclesThroughPointsAndHooks) {
  ReadyBox(10, 10, 10);
  Line({0, 0, 0}, {1, 0, 0}, 0, 0);
  Line({0, 0, 0}, {2, 0, 0}, 0, 0);
  scene->ClearScene();
  ReadyBox(10, 10, 10);
  Line({0, 0, 0}, {1, 0, 0}, 0, 0);
  Line({0, 0, 0}, {2, 0, 0}, 0, 0);
  std::vector<std::pair<int, int>> seen; // (insertion point, hook)
  for (int i = 0; i < 10; ++i) {
    scene->SelectNextInsertionTarget();
    seen.emplace_back(scene->GetSelectedInsertionPoint(), scene->GetSelectedHook());
  }
  const std::vector<std::pair<int, int>> want = {{1, -1},  {2, -1}, {3, -1}, {4, -1}, {5, -1},
                                                 {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}};
  EXPECT_EQ(seen, want);

  scene->ClearScene();
  ReadyBox(10, 10, 10);
  seen.clear();
  for (int i = 0; i < 7; ++i) {
    scene->SelectNextInsertionTarget();
    seen.emplace_back(scene->GetSelectedInsertionPoint(), scene->GetSelectedHook());
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                      {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {-1, -1}, {1, -1}}));
}

// Selecting hook 0 takes its face, 4, from the record and sets the selected insertion point to 0.
// Hook 3 and point 6 do not exist, so those calls change nothing. Selecting the valid point 5
// clears the hook to -1 and the face to 0.
TEST_F(HooksTest, SelectingAHookOrAPoint) {
  ReadyBox(10, 10, 10);
  scene->AddHook(-1, kPointHook, 1, 4, 0, IdentityMatrix4, IdentityMatrix4, {1, 1, 1}, {1, 1, 1}, {0, 0, 1},
                 {0, 1, 0}, 0, 0, 0);
  scene->SelectInsertionPoint(2);
  scene->SelectHook(0);
  EXPECT_EQ(scene->GetSelectedHook(), 0);
  EXPECT_EQ(scene->GetSelectedHookFace(), 4);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 0);
  scene->SelectHook(3); // missing: nothing changes
  EXPECT_EQ(scene->GetSelectedHook(), 0);
  scene->SelectInsertionPoint(6);
  EXPECT_EQ(scene->GetSelectedHook(), 0);
  scene->SelectInsertionPoint(5);
  EXPECT_EQ(scene->GetSelectedHook(), -1);
  EXPECT_EQ(scene->GetSelectedHookFace(), 0);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 5);
}

} // namespace
