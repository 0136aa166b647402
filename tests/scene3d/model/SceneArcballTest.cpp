// The arcball: the sphere mapping, the buttons, the spin and its timer, and the orbit state.
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Trackball.h"
#include "scene3d/model/SceneFixture.h"
#include "support/EventWait.h"

#include <QCoreApplication>

#include <cmath>

using namespace fendrel;
using namespace fendrel::scene3d;
using scene3d::test::SceneFixture;

namespace {

// Every test starts from a 100 by 100 by 100 box in a 200 by 100 view, painted once, so a press at
// (100, 50) lands on the view's centre.
struct ArcballTest : SceneFixture {
  ArcballTest() {
    ReadyBox(100, 100, 100, 200, 100);
    Paint();
  }
};

// Pixels map onto a unit sphere: the centre is (0, 0, 1) and the middle of the right edge is (1,
// 0, 0). The angle is the chord between two sphere vectors times 90. From (0, 0, 1) to (1, 0, 0)
// the chord is sqrt 2, so the angle is about 127.3 degrees.
TEST_F(ArcballTest, APressAtTheCentreMapsToTheViewerAndACornerToTheRim) {
  scene->ArcballDown(1, 100, 50);
  scene->ArcballMove(200, 50); // the right edge: (1, 0, 0)
  EXPECT_NEAR(scene->SpinAngle(), std::sqrt(2.0) * 90, 1e-9);
  // The axis is the plain cross product of the two vectors, without normalising. Its y is 1 here
  // only because both vectors are unit length and at right angles.
  EXPECT_NEAR(scene->SpinAxis().y, 1, 1e-9); // (0, 0, 1) x (1, 0, 0)
  scene->ArcballMove(0, 0);                  // the upper left corner: (-1, 1, 0) normalised, z = 0
  const double c = 1 / std::sqrt(2.0);
  // The axis is (1, 0, 0) x (-c, c, 0): z only, and the angle the chord's length.
  EXPECT_NEAR(scene->SpinAxis().z, c, 1e-9);
  EXPECT_NEAR(std::fabs(scene->SpinAxis().x) + std::fabs(scene->SpinAxis().y), 0, 1e-9);
  // The second move is measured from the first move's vector, not from the press. The chord from
  // (1, 0, 0) to (-c, c, 0) is hypot(1 + c, c), about 1.848, so the angle is about 166.3 degrees.
  EXPECT_NEAR(scene->SpinAngle(), std::hypot(1 + c, c) * 90, 1e-9);
}

// A move that gives the same sphere vector as the last one is not taken as a step of angle 0, so
// the angle and axis still compare exactly equal.
TEST_F(ArcballTest, AMoveToTheSameSphereVectorChangesNothing) {
  scene->ArcballDown(1, 120, 40);
  scene->ArcballMove(130, 40);
  const double angle = scene->SpinAngle();
  const TVector3 axis = scene->SpinAxis();
  scene->ArcballMove(130, 40);
  EXPECT_EQ(scene->SpinAngle(), angle);
  EXPECT_EQ(scene->SpinAxis().x, axis.x);
}

// Only button 1 drives the arcball. Button 2 starts no rotation, no angle and no timer, and
// releasing button 2 does not end a rotation that button 1 holds.
TEST_F(ArcballTest, AnotherButtonStartsNoRotation) {
  scene->ArcballDown(2, 100, 50);
  EXPECT_FALSE(scene->IsRotating());
  scene->ArcballMove(150, 50);
  EXPECT_EQ(scene->SpinAngle(), 0);
  EXPECT_FALSE(scene->IsSpinTimerActive());
  scene->ArcballDown(1, 100, 50);
  scene->ArcballUp(2, 150, 50);
  EXPECT_TRUE(scene->IsRotating()); // still held
}

// A release at the press point zeroes the angle and ends rotating, but the timer keeps running
// until the next SpinTick stops it. By then the panel has counted one repaint.
TEST_F(ArcballTest, AReleaseInPlaceStopsTheSpinAtTheNextTick) {
  scene->ArcballDown(1, 100, 50);
  EXPECT_TRUE(scene->IsRotating());
  scene->ArcballMove(120, 50);
  EXPECT_TRUE(scene->IsSpinTimerActive());
  scene->ArcballUp(1, 100, 50);
  EXPECT_EQ(scene->SpinAngle(), 0);
  EXPECT_FALSE(scene->IsRotating());
  EXPECT_TRUE(scene->IsSpinTimerActive());
  scene->SpinTick();
  EXPECT_FALSE(scene->IsSpinTimerActive());
  EXPECT_EQ(panel.repaints, 1);
}

// WaitUntil runs the event loop, so the real timer fires; the QCoreApplication made in main
// supplies the dispatcher it needs.
TEST_F(ArcballTest, AReleasedDragKeepsSpinningOnTheTimer) {
  scene->ArcballDown(1, 100, 50);
  scene->ArcballMove(110, 50);
  scene->ArcballUp(1, 110, 50);
  EXPECT_TRUE(scene->IsRotating()); // spinning, not held
  EXPECT_GT(scene->SpinAngle(), 0);
  EXPECT_TRUE(fendrel::test::WaitUntil([&] { return panel.repaints >= 2; }));
  EXPECT_GE(panel.repaints, 2);
  EXPECT_TRUE(scene->IsSpinTimerActive());
  // A click in place stops it.
  scene->ArcballDown(1, 60, 60);
  scene->ArcballUp(1, 60, 60);
  scene->SpinTick();
  EXPECT_FALSE(scene->IsSpinTimerActive());
  EXPECT_FALSE(scene->IsRotating());
}

// ResetArcball clears the drag, the timer and the angle. It also sets the axis back to (0, 0, 1)
// and the accumulated rotation to an exact identity.
TEST_F(ArcballTest, ResetAndOrbitState) {
  scene->ArcballDown(1, 100, 50);
  scene->ArcballMove(140, 20);
  scene->SetAccumulatedRotation(geometry::MATH_RotationZ(30));
  scene->ResetArcball();
  EXPECT_FALSE(scene->IsRotating());
  EXPECT_FALSE(scene->IsSpinTimerActive());
  EXPECT_EQ(scene->SpinAngle(), 0);
  EXPECT_EQ(scene->SpinAxis().z, 1);
  EXPECT_TRUE(geometry::IsExactIdentity(scene->AccumulatedRotation()));

  TVector3 right;
  geometry::TMatrix4f trackball;
  ASSERT_TRUE(scene->GetOrbitFrame(right, trackball));
  // Preset 1 (turned 45 degrees about z): the screen's right runs along (1, -1, 0).
  EXPECT_NEAR(right.x, 1 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(right.y, -1 / std::sqrt(2.0), 1e-9);
  EXPECT_EQ(trackball.m[2][2], 1);
  TOJO unready;
  // A default-constructed TOJO gives no orbit frame.
  EXPECT_FALSE(unready.GetOrbitFrame(right, trackball));

  const TVector3 centre = scene->GetRotationCentre();
  EXPECT_EQ(std::tie(centre.x, centre.y, centre.z), std::make_tuple(50.0, 50.0, 50.0));
  // The orbit turns the model-view about the centre: the centre stays where it was.
  scene->SetViewPreset(0);
  Paint();
  double x0, y0, z0;
  ASSERT_TRUE(scene->WorldToScreen(50, 50, 50, x0, y0, z0));
  // The orbit takes its turn from Trackball[0], filled here from a trackball drag from (0, 0) to
  // (0.3, 0.2).
  scene->Trackball[0] = geometry::MATH_QuatToMatrixF(geometry::MATH_Trackball(0, 0, 0, 0.3f, 0.2f));
  scene->BeginOrbit();
  EXPECT_TRUE(scene->IsOrbitActive());
  Paint();
  double x1, y1, z1, xa, ya, za;
  ASSERT_TRUE(scene->WorldToScreen(50, 50, 50, x1, y1, z1));
  EXPECT_NEAR(x1, x0, 1e-6);
  EXPECT_NEAR(y1, y0, 1e-6);
  ASSERT_TRUE(scene->WorldToScreen(100, 50, 50, xa, ya, za));
  EXPECT_GT(std::fabs(ya - y1), 1); // a point off the centre turned
  scene->EndOrbit();
  EXPECT_FALSE(scene->IsOrbitActive());
}

} // namespace
