// TOJO's arcball (Shift and the left button turn the model; a drag released away from its
// start keeps it spinning every 100 ms) and the orbit tool's trackball state.
#include "scene3d/model/OJO.h"

#include "graphics/geometry/Vectors.h"
#include "scene3d/model/ScenePanel.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace fendrel::scene3d {

// Maps a window pixel onto the unit arcball sphere: u runs from -1 at the left edge to 1 at the
// right, v from -1 at the bottom to 1 at the top, and z = cos(r·π/2) is 1 at the centre and 0 from
// the rim outward. In a 200 by 100 viewport, pixel (150, 25) gives u = 0.5, v = 0.5, r ≈ 0.707 and
// z ≈ 0.44; the vector is then normalised.
TVector3 TOJO::SphereVector(int x, int y) const {
  const double w = viewportWidth_, h = viewportHeight_;
  const double u = (2.0 * x - w) / w, v = (h - 2.0 * y) / h;
  const double r = std::sqrt(u * u + v * v);
  TVector3 p{u, v, std::cos(std::min(r, 1.0) * geometry::Pi / 2)};
  geometry::MATH_Normalize(p);
  return p;
}

void TOJO::ArcballDown(int button, int x, int y) {
  // Only button 1 on a ready scene starts a drag; rotationState_ 1 keeps IsRotating true until a
  // release in place.
  if (!IsReady() || button != 1) return;
  rotationState_ = 1;
  arcballHeld_ = true;
  arcballMoved_ = false;
  pressX_ = x;
  pressY_ = y;
  lastSphereVector_ = SphereVector(x, y);
}

void TOJO::ArcballMove(int x, int y) {
  if (!IsReady() || !arcballHeld_) return;
  const TVector3 v = SphereVector(x, y);
  const TVector3 d{v.x - lastSphereVector_.x, v.y - lastSphereVector_.y, v.z - lastSphereVector_.z};
  // A move that lands on the same sphere vector leaves the previous spin step as it was.
  if (d.x == 0 && d.y == 0 && d.z == 0) return;
  // The step is the chord between successive sphere vectors times 90 degrees, about their cross
  // product, so the last move's size becomes the spin's speed after release.
  spinAngle_ = geometry::MATH_Length(d) * 90;
  const TVector3 &l = lastSphereVector_;
  spinAxis_ = {l.y * v.z - l.z * v.y, l.z * v.x - l.x * v.z, l.x * v.y - l.y * v.x};
  lastSphereVector_ = v;
  StartSpin();
}

void TOJO::ArcballUp(int button, int x, int y) {
  if (!IsReady() || button != 1 || rotationState_ != 1) return;
  arcballHeld_ = false;
  // A release at the press pixel zeroes the angle and ends the rotation state; a release elsewhere
  // keeps the last step, and the timer goes on spinning with it.
  if (x == pressX_ && y == pressY_) {
    spinAngle_ = 0;
    arcballMoved_ = false;
  } else {
    arcballMoved_ = true;
  }
  if (!arcballMoved_) rotationState_ = 0;
  StartSpin();
}

void TOJO::StartSpin() {
  SetRedrawNeeded(true);
  if (!spinCallbackInstalled_) {
    spinCallbackInstalled_ = true;
    // Disconnecting first keeps exactly one timeout connection on the timer.
    QObject::disconnect(spinTimer_.get(), nullptr, nullptr, nullptr);
    QObject::connect(spinTimer_.get(), &QTimer::timeout, [this] { SpinTick(); });
    spinTimer_->start();
  }
}

void TOJO::SpinTick() {
  // arcballMoved_ is false during a drag and after a release in place, so the timer stops after
  // one repaint; only a release away from the press keeps it ticking.
  if (!arcballMoved_) {
    spinCallbackInstalled_ = false;
    QObject::disconnect(spinTimer_.get(), nullptr, nullptr, nullptr);
    spinTimer_->stop();
  }
  if (panel_) panel_->Invalidate();
}

bool TOJO::IsSpinTimerActive() const { return spinTimer_->isActive(); }

void TOJO::ResetArcball() {
  spinCallbackInstalled_ = false;
  if (spinTimer_) {
    QObject::disconnect(spinTimer_.get(), nullptr, nullptr, nullptr);
    spinTimer_->stop();
  }
  arcballHeld_ = false;
  rotationState_ = 0;
  spinAngle_ = 0;
  spinAxis_ = {0, 0, 1};
  accumulatedRotation_ = geometry::IdentityMatrix4;
}

bool TOJO::GetOrbitFrame(TVector3 &screenRight, geometry::TMatrix4f &trackball) const {
  if (!IsReady()) return false;
  screenRight = screenRight_;
  trackball = Trackball[0];
  return true;
}

TVector3 TOJO::GetRotationCentre() {
  // The centre of the scene box is recomputed on each call and cached in rotationCentre_.
  rotationCentre_ = {(xmin_ + xmax_) / 2, (ymin_ + ymax_) / 2, (zmin_ + zmax_) / 2};
  return rotationCentre_;
}

} // namespace fendrel::scene3d
