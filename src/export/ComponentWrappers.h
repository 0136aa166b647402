// The export's only way of moving, turning and loading the luminaire-data components: each
// wrapper calls the component, catches its error, writes its own name, ": " and the message
// to the export log and returns false; on success it keeps the export's own records in step
// (the level positions of the data-item tree, the accumulated rotation of every registered
// light-emitting object). The data-item tree, the element export and the geometry pass call
// them.
#pragma once

#include "export/DataItemTree.h"

#include <string>

namespace fendrel::dlx {

// entry's matrix := matrix × the rotation of (x, y, z) degrees (RotX × RotY × RotZ, an angle
// of 0 contributing nothing). Nothing without an entry.
void AccumulateLeoRotation(TLeoEntry *entry, double x, double y, double z);

// Sets the item's position to (x·sx, y·sy, z·sz); every level whose item this is takes it.
bool DLX_SetPositionDataItem(const TDataItemRef &item, double x, double y, double z, double sx, double sy,
                             double sz);
bool DLX_GetPositionDataItem(const TDataItemRef &item, double &x, double &y, double &z);
// Moves the item by (x·sx, y·sy, z·sz); every level whose item this is takes the new position.
bool DLX_AddPositionDataItem(const TDataItemRef &item, double x, double y, double z, double sx, double sy,
                             double sz);
bool DLX_SetRotationDataItem(const TDataItemRef &item, double x, double y, double z);
bool DLX_AddRotationDataItem(const TDataItemRef &item, double x, double y, double z);
bool DLX_AddPositionLEO(const TLeoRef &object, double x, double y, double z, double sx, double sy, double sz);
// Sets the object's rotation and turns its registered matrix by the same angles.
bool DLX_SetRotationLEO(const TLeoRef &object, double x, double y, double z);
// Sets the entry's object's rotation to the Euler angles of its accumulated matrix, each in
// [0, 360).
void DLX_SetRotationLEO(TLeoEntry *entry);
// Adds the angles to the object's rotation and turns its registered matrix by them.
bool DLX_AddRotationLEO(const TLeoRef &object, double x, double y, double z);
// Enables the item's rotation (an error there reaches the caller) and sets the range of axis
// 0, 1 or 2: minimum and maximum in order, a current value outside them the minimum, then the
// range clamped to -180..180. Another axis sets nothing and answers true.
bool DLX_ParametriRotazioneDataItem(const TDataItemRef &item, int axis, double minimum, double maximum,
                                    double current);
// Loads the item's 3-D model; a failure logs the message and the file.
bool DLX_LoadModel3D(const TDataItemRef &item, const std::string &file);
// Loads the object's photometric file; a failure logs the message and the file.
bool DLX_LoadFileLEO(const TLeoRef &object, const std::string &file);

} // namespace fendrel::dlx
