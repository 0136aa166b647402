// What the lighting-design export needs of one element of the aggregate: its local and
// placement matrices, its own rotations handed to a light-emitting object, the test whether it
// (or its light source) is turned by 90 degrees about the vertical axis, its drawn length, the
// names of its 3-D model and the level order of standalone elements.
// The per-source files, the element objects and the geometry pass call them; they change
// nothing in the aggregate tables beyond one call.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::platform::dialux {
class TULDLightEmittingObj;
}

namespace fendrel::dlx {

using geometry::TMatrix4;

// Scale (or identity), the element's active rotations, then the translation to its position.
// An element outside the aggregate leaves out unchanged.
void ElementLocalMatrix(int e, bool withRotations, bool withScale, TMatrix4 &out);

// Local matrix × the translation by minus the header's reference centre × the header's
// geometry matrix × the drawing's insertion base (with useModelBase, the rotations then turn
// about minus that base for the call); rotation := the element's rotation matrix. Nothing
// without an aggregate code or attributes.
void ElementPlacementMatrix(int e, bool useModelBase, bool withRotations, bool withScale, TMatrix4 &placement,
                            TMatrix4 &rotation);

// Adds each active rotation of e, in order, to the object's rotation and its registered
// matrix (DLX_AddRotationLEO about the rotation's axis). Nothing for an element outside the
// aggregate.
void AddElementRotationsToLeo(int e, const std::shared_ptr<platform::dialux::TULDLightEmittingObj> &object);

// True (and Turned90 set) when an active rotation of e about Z is exactly ±90 degrees or the
// tuple chosen for source s turns its photometry by exactly ±90 degrees.
bool ElementTurned90(int e, int s);

// The length of the element's body as the 3-D view draws it, in millimetres: its drawing's
// extent along x or y, whichever is longer, times the element's scale on that axis. The drawing
// is compiled when its compiled form is missing or older, as the scene does. 0 for an element
// without drawing, or whose drawing cannot be compiled or has no extents.
double ElementDrawnLength(int e);

// Drawing name without folder and extension + "_" + sx, sy, sz × 1000 as "0000" each.
void ElementModelName(int e, std::string &name);
// Drawing name without folder and extension.
void ElementDisplayName(int e, std::string &name);

// Level of the element whose number is the text; 0 when it names no valid element. The
// standalone elements of the export are sorted by it.
int ElementLevel(const std::string &number);
// Level of the element numbered a minus that of the element numbered b; a text that names no
// valid element counts as level 0. The export sorts its standalone elements with it.
int CompareElementLevels(const std::string &a, const std::string &b);

} // namespace fendrel::dlx
