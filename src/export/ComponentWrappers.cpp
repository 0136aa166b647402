/*
 * Wraps component calls on data items and light-emitting objects so that an exception becomes a
 * logged line and a false result instead of escaping into the export. Each wrapper runs its calls
 * inside Guarded, and Object turns a null link into such an exception. Calls after a throwing one
 * are skipped, so the export's own records change only when the component accepted the change.
 * Position wrappers copy the new position into the level records of ExportTree. Rotation wrappers
 * on light-emitting objects multiply into the registered entry's matrix, which
 * DLX_SetRotationLEO(TLeoEntry*) later turns back into Euler angles for the component.
 */
#include "export/ComponentWrappers.h"

#include "export/ExportLog.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace fendrel::dlx {

namespace {

using platform::dialux::TULDRotationRange;
using platform::dialux::TULDVector;

// A null link fails as a component call on nothing would.
template <class T> T &Object(const std::shared_ptr<T> &link) {
  if (!link) throw std::runtime_error("no object");
  return *link;
}

// Runs the component calls of one wrapper: true on success, else the log line
// prefix + ": " + message (+ " " + file where the wrapper names one) and false.
template <class Calls> bool Guarded(const char *prefix, Calls &&calls, const std::string *file = nullptr) {
  // Only std::exception is caught; anything else passes through to the caller.
  try {
    calls();
    return true;
  } catch (const std::exception &e) {
    std::string line = std::string(prefix) + ": " + e.what();
    if (file) line += " " + *file;
    AddExportLogLine(line);
  }
  return false;
}

void SetLevelPositions(const TDataItemRef &item, const TULDVector &position) {
  // Level 0 is not visited, and an item hung on several levels updates each of them.
  for (int level = 1; level <= kTreeLevels; ++level) {
    TLevelRecord &record = ExportTree().LevelRecords[static_cast<std::size_t>(level)];
    if (record.item && record.item == item) record.position = {position.X, position.Y, position.Z};
  }
}

} // namespace

void AccumulateLeoRotation(TLeoEntry *entry, double x, double y, double z) {
  if (!entry) return;
  geometry::TMatrix4 R = geometry::IdentityMatrix4;
  bool turned = false;
  const auto turn = [&](double angle, geometry::TMatrix4 (*rotation)(double)) {
    // A zero angle adds no factor, so with all three angles zero the entry's matrix is left as it
    // is.
    if (angle == 0) return;
    R = geometry::MATH_MatrixMultiply(R, rotation(angle));
    turned = true;
  };
  turn(x, geometry::MATH_RotationX);
  turn(y, geometry::MATH_RotationY);
  turn(z, geometry::MATH_RotationZ);
  // The new rotation multiplies on the right of the earlier ones, so angles added in sequence
  // build up in call order.
  if (turned) entry->matrix = geometry::MATH_MatrixMultiply(entry->matrix, R);
}

bool DLX_SetPositionDataItem(const TDataItemRef &item, double x, double y, double z, double sx, double sy,
                             double sz) {
  // The scale factors apply per axis: (1, 2, 3) with scales (10, 10, 1) gives (10, 20, 3).
  const TULDVector position{x * sx, y * sy, z * sz};
  return Guarded("DLX_SetPositionDataItem", [&] {
    Object(item).SetPosition(position);
    // Runs after SetPosition, so a rejected position leaves the level records unchanged.
    SetLevelPositions(item, position);
  });
}

bool DLX_GetPositionDataItem(const TDataItemRef &item, double &x, double &y, double &z) {
  return Guarded("DLX_GetPositionDataItem", [&] {
    const TULDVector p = Object(item).GetPosition();
    x = p.X;
    y = p.Y;
    z = p.Z;
  });
}

bool DLX_AddPositionDataItem(const TDataItemRef &item, double x, double y, double z, double sx, double sy,
                             double sz) {
  return Guarded("DLX_AddPositionDataItem", [&] {
    const TULDVector p = Object(item).GetPosition();
    const TULDVector moved{p.X + x * sx, p.Y + y * sy, p.Z + z * sz};
    // item is used directly because Object above has already thrown for a null link.
    item->SetPosition(moved);
    SetLevelPositions(item, moved);
  });
}

bool DLX_SetRotationDataItem(const TDataItemRef &item, double x, double y, double z) {
  return Guarded("DLX_SetRotationDataItem", [&] { Object(item).SetRotation({x, y, z}); });
}

bool DLX_AddRotationDataItem(const TDataItemRef &item, double x, double y, double z) {
  return Guarded("DLX_AddRotationDataItem", [&] {
    const TULDVector r = Object(item).GetRotation();
    item->SetRotation({r.X + x, r.Y + y, r.Z + z});
  });
}

bool DLX_AddPositionLEO(const TLeoRef &object, double x, double y, double z, double sx, double sy,
                        double sz) {
  return Guarded("DLX_AddPositionLEO", [&] {
    const TULDVector p = Object(object).GetPosition();
    object->SetPosition({p.X + x * sx, p.Y + y * sy, p.Z + z * sz});
  });
}

bool DLX_SetRotationLEO(const TLeoRef &object, double x, double y, double z) {
  // The matrix turns only once the component took the rotation.
  return Guarded("DLX_SetRotationLEO", [&] {
    Object(object).SetRotation({x, y, z});
    // With no registered entry, FindLeoEntry gives null and only the component's rotation changes.
    AccumulateLeoRotation(FindLeoEntry(object), x, y, z);
  });
}

void DLX_SetRotationLEO(TLeoEntry *entry) {
  if (!entry) return;
  // The result is not returned, so a failure shows only in the export log.
  Guarded("DLX_SetRotationLEO", [&] {
    double ax = 0, ay = 0, az = 0;
    // The angles come from the accumulated matrix, not from the component's current rotation.
    geometry::MATH_MatrixToEulerDeg(entry->matrix, ax, ay, az);
    Object(entry->object)
        .SetRotation({geometry::MATH_NormalizeAngle(ax), geometry::MATH_NormalizeAngle(ay),
                      geometry::MATH_NormalizeAngle(az)});
  });
}

bool DLX_AddRotationLEO(const TLeoRef &object, double x, double y, double z) {
  return Guarded("DLX_AddRotationLEO", [&] {
    const TULDVector r = Object(object).GetRotation();
    object->SetRotation({r.X + x, r.Y + y, r.Z + z});
    AccumulateLeoRotation(FindLeoEntry(object), x, y, z);
  });
}

bool DLX_ParametriRotazioneDataItem(const TDataItemRef &item, int axis, double minimum, double maximum,
                                    double current) {
  // Outside the guard: an item that refuses rotation ends the caller's step.
  Object(item).EnableRotation(1);
  return Guarded("DLX_ParametriRotazioneDataItem", [&] {
    // Example: minimum 30, maximum -30 and current 50 become -30, 30 and current -30.
    if (minimum > maximum) std::swap(minimum, maximum);
    if (current < minimum || current > maximum) current = minimum;
    // The current value was settled first, so it may lie outside the clamped range.
    minimum = std::max(minimum, -180.0);
    maximum = std::min(maximum, 180.0);
    const TULDRotationRange range{true, minimum, maximum, 1.0, current};
    switch (axis) {
    case 0:
      item->SetRotationRangeX(range);
      break;
    case 1:
      item->SetRotationRangeY(range);
      break;
    case 2:
      item->SetRotationRangeZ(range);
      break;
    // Any other axis sets no range and still answers true, with rotation already enabled.
    default:
      break;
    }
  });
}

bool DLX_LoadModel3D(const TDataItemRef &item, const std::string &file) {
  // Passing the file name makes a failure's log line end with it.
  return Guarded(
      "DLX_LoadModel3D", [&] { Object(item).LoadModel3D(file); }, &file);
}

bool DLX_LoadFileLEO(const TLeoRef &object, const std::string &file) {
  return Guarded(
      "DLX_LoadFileLEO", [&] { Object(object).LoadFile(file); }, &file);
}

} // namespace fendrel::dlx
