// The geometry of an instance's light sources: where each source that the configuration
// switches on sits in the luminaire's world frame (metres), which way its beam points and the
// whole-degree azimuth, tilt and roll that the DIALux export and the EULUMDAT writer orient
// the photometry by. The preparation of the instance store calls InstBuildSources as its last
// step; the transforms and angle helpers are public for the exports and the tests.
#pragma once

#include "photometry/InstanceStore.h"

namespace fendrel::photometry {

// Entries an instance holds; an aggregate whose enabled elements carry more active sources
// has the rest left out with one log line.
inline constexpr int kMaxInstanceSources = kInstanceSources;

// The instance's placement with scale factors sx, sy, sz: placement · T(−reference point) ·
// S · Rx · Ry · Rz · T(position). A placement that is all zero becomes the identity in the
// instance; rotations of 1e-8 degrees or less are left out.
void InstanceTransform(TLuminaireInstance &instance, TMatrix4 &out, double sx, double sy, double sz);

// The transform of element e (aggregate units): its scale, its own rotations, the global
// angles acting on it at the instance's angle values, then the translation to its position.
// The identity for e outside 1 .. element count − 1.
void InstElementTransform(const TLuminaireInstance &instance, int e, TMatrix4 &out);

// Fills the instance's source entries: one per active source of every enabled element, at
// most kMaxInstanceSources. With the calculation, each entry's photometry is calculated; a
// failure is passed to core::MessageTextHook (text 3694) when that is installed.
void InstBuildSources(TLuminaireInstance &instance, bool withCalculation);

// Whole-degree azimuth and tilt of a beam direction, each in [0, 360): +X azimuth 0, +Y 90,
// straight down tilt 0, horizontal tilt 90. False for a vertical beam (x and y both below
// 1e-8 in size), whose azimuth is then meaningless.
bool DirectionToAngles(const TVector3 &direction, int &azimuth, int &tilt);

// |ax − bx| + |ay − by| + |az − bz|; true when below 0.1.
bool VectorsClose(const TVector3 &a, const TVector3 &b, double &deviation);

// The axis the roll of a beam is measured against: (1, 0, 0) unless the beam is close to one
// of the six axis directions.
void ReferenceAxisForDirection(const TVector3 &direction, TVector3 &axis);

// The whole-degree roll about the beam (in [0, 360)) that turns the luminaire's transverse
// axis, as azimuth and tilt place it, into the orientation the element matrix E gives it.
void BeamRollAngle(double azimuth, double tilt, const TVector3 &direction, const TMatrix4 &E, int &roll,
                   const TVector3 &referenceAxis);

} // namespace fendrel::photometry
