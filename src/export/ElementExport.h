// Every element the export takes over as a data item with its light-emitting objects, placed,
// turned and made rotatable about its angles; and the aggregate's global rotation applied to
// everything exported. The geometry pass decides each element's kind, level and joint and
// calls ExportElement and PrepareElementModel; the export driver calls ApplyGlobalRotation once
// the tree is complete. The placement helpers are public for the tests.
#pragma once

#include "export/DataItemTree.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <stdexcept>

namespace fendrel::config {
struct RotationRecord;
}

namespace fendrel::dlx {

// A word of the aggregate's angle text that should be an integer and is not. It ends the
// whole export: nothing catches it on the way to the driver's caller.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Exports element (its data item and, for a source of 1 or more, the light-emitting objects of
// the export slot) as the given kind 0..9 on the given tree level. entryIndex is the
// element's position in the context's ElementSources (negative: it carries no source); joint
// is the branch's joint position in millimetres; jointFlag marks the joint of a two-angle
// branch whose two angles act on the same elements.
void ExportElement(std::uint8_t kind, int exportSlot, int element, int entryIndex, int source, int level,
                   const geometry::TVector3 &joint, bool jointFlag);

// False only for a "DUMMY" model outside every light path and not a joint.
bool PrepareElementModel(int element, int entryIndex, bool jointFlag);

// Turns every exported item and light-emitting object by the angles of the aggregate's angle
// text, then sets every object's rotation from its accumulated matrix. Raises EConvertError
// for a flag word that is not an integer.
void ApplyGlobalRotation();

// The rotation, the rotatable global angles and the position of a data item. relative places
// it against the sum of the positions of the levels above it.
void PlaceDataItem(int kind, bool relative, int element, const TDataItemRef &item, int level);

// Orientation and position of the light-emitting objects registered for level and source (the
// objects of every element exported there with that source). attach places them against the
// element of the level's item.
void PlaceLightEmittingObj(int level, int element, int source, bool attach);

// The angles (degrees about X, Y, Z) of the angle text "name fx fy fz angle": the angle for
// every axis whose flag is not 0; missing words leave zeros, further words are ignored.
// Raises EConvertError for a flag word that is not an integer.
void ReadGlobalRotationAngles(double &x, double &y, double &z);

// The rotation of record by its angle × factor about its axis; offCentre tells whether its
// centre lies away from the origin, and with centring the rotation then turns about the
// centre transformed by C.
geometry::TMatrix4 ExportRotationMatrix(const config::RotationRecord &record, const geometry::TMatrix4 &C,
                                        double factor, bool centring, bool &offCentre);

// The translation by the sum of the positions (millimetres) of the items on levels 1..level-1.
geometry::TMatrix4 ParentLevelsTranslation(int level);

// Whether angle already stands among the rotatable angles of one of the levels 1..level-1.
bool AngleOnAnyLevel(int angle, int level);

// The axis (0, 1, 2) and factor an angle acting on an element turned by M takes in the item's
// own frame: the axis vector × factor turned by the inverse of M; a component of magnitude 1
// (within 1e-4) becomes the axis and its sign multiplies the factor. Another axis stays.
void MapRotationAxis(const geometry::TMatrix4 &M, int &axis, double &factor);

// The value and range of a mirrored axis: ±360 limits become ±180, the value and the range are
// negated and each brought into [-180, 180].
void MirrorAngleRange(double &angle, double &minimum, double &maximum);

} // namespace fendrel::dlx
