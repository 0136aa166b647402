// The transforms of the composition's elements and the global angles that turn them: a
// rotation record as a matrix, an element's world and rotation matrices, and setting, resetting
// and mapping the angles' values. The composition rebuild asks for both matrices of every
// element on every rebuild: ElementMatrices builds them from one walk over the element's
// rotations and the per-element index of the angles' entries.
#pragma once

#include "config/AggregateRecords.h"

namespace fendrel::config {

// The rotation of the record by angle × factor about its axis; with aboutCentre and a centre
// away from the origin, about the centre transformed by C.
TMatrix4 RotationRecordMatrix(const RotationRecord &record, const TMatrix4 &C, double factor,
                              bool aboutCentre);
// Scale, own rotations, global angles, then translation to the element's position. An element
// outside 1 .. count - 1 leaves out unchanged.
void ElementWorldMatrix(int e, TMatrix4 &out);
// The same without scale and translation.
void ElementRotationMatrix(int e, TMatrix4 &out);
// Both of the above from one walk; an element outside the table leaves both unchanged.
void ElementMatrices(int e, TMatrix4 &world, TMatrix4 &rotation);

bool AngleActsOnElement(int g, int e);
// The first entry j of angle g that names element e; -1 and false when none.
bool FindAngleElementIndex(int g, int e, int &j);
// The angle of every entry of g := value (degrees); nothing for g outside 1 .. count - 1.
void SetAngleValue(int g, double value);
void ResetAngles();
// value brought into g's range, then mapped linearly onto g's output range; a range without
// width answers the output minimum. Other g: value unchanged.
double MapAngleValue(int g, double value);

} // namespace fendrel::config
