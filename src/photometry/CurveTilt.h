// The photometry of a luminaire mounted rotated about its vertical axis and inclined,
// re-expressed in the fixed C-gamma system. The curve loaders call TiltRecord and TiltCurve
// after the filters. The geometry runs on a sphere of radius 10 centred on (0, 0, 10): the
// direction at gamma g and azimuth c is (10 sin g cos c, 10 sin g sin c, 10 - 10 cos g), so
// gamma 0 points down.
#pragma once

#include "graphics/geometry/GeometryTypes.h"
#include "photometry/PhotometricData.h"

namespace fendrel::photometry {

// The centre every tilt works around.
inline constexpr geometry::TVector3 kTiltCentre{0, 0, 10};

// The luminaire's own photometric frame seen in the fixed one: its axis (unit vector) and
// its C0 and C90 half-planes, each oriented so that its own side of the frame is positive.
struct TTiltedFrame {
  geometry::TVector3 axis;
  geometry::TPlane c0;
  geometry::TPlane c90;
};

// x0 + radius sin(gamma) cos(c), y0 + radius sin(gamma) sin(c), z0 - radius cos(gamma);
// angles in degrees.
void SphericalPoint(double &x, double &y, double &z, double x0, double y0, double z0, double radius, double c,
                    double gamma);
geometry::TVector3 SphericalPoint(const geometry::TVector3 &centre, double radius, double c, double gamma);

// False on a degenerate frame, with one log line naming the plane that failed.
bool InitTiltedFrame(double rotation, double tilt, const geometry::TVector3 &centre, TTiltedFrame &frame);

// The angles (radians) at which the point, seen from the centre, lies in the tilted frame.
void DirectionToTiltedAngles(const geometry::TVector3 &point, const geometry::TVector3 &centre,
                             const TTiltedFrame &frame, double rotation, double tilt, double &gamma,
                             double &c);

// -1, 0 or 1: the side of the plane the point lies on (0 within 1e-8).
int PlaneSideOfPoint(const geometry::TPlane &plane, const geometry::TVector3 &point);

// Re-expresses the record's grid for a luminaire rotated by `rotation` degrees about the
// vertical and inclined by `tilt` degrees towards that azimuth; a tilt of exactly 90 counts
// as none. False (record unchanged) on a degenerate frame or a plane without a positive gamma
// step.
bool TiltRecord(PhotometricRecord &record, double rotation, double tilt);

// The same for a curve (first the rotation, then the inclination when both are set), after
// which the record's grid is resampled from the tilted curve onto 72 planes. False on a
// degenerate frame or a section without a positive gamma step; the curve is then as before
// the failing pass.
bool TiltCurve(SectionedCurve &curve, PhotometricRecord &record, double rotation, double tilt);

} // namespace fendrel::photometry
